// The stored statements of a file made by an older version, restated in their current form: its
// yes/no columns, declared without a default and allowing empty values, become never empty.
#include "platform/dao/dao.h"
#include "platform/dao/schemasql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace dao;

namespace {

const FieldDef kLate = makeField("late", dbBoolean);

TableDef flags(bool withLate) {
    TableDef t;
    t.name = "flags";
    t.fields = {makeCounter("id"), makeField("done", dbBoolean), makeField("qty", dbLong), makeField("5week", dbBoolean)};
    if (withLate) t.fields.push_back(kLate);
    return t;
}

// The statement this version makes for the table.
QString currentStatement(bool withLate) {
    auto db = Database::openMemory();
    db->createTable(flags(withLate));
    return db->scalar("SELECT sql FROM sqlite_master WHERE name = 'flags'").toString();
}

// What an older version wrote: the same without the yes/no declaration.
QString withoutYesNo(QString statement) { return statement.remove(QLatin1Char(' ') + QLatin1String(kYesNoConstraint)); }

struct OlderForm {
    const char* name;
    QString table;
    QString late;  // the column added to the table later
    bool restated;  // the declarations are in a form this program wrote
};

std::vector<OlderForm> olderForms() {
    return {
        {"checked", withoutYesNo(currentStatement(false)), withoutYesNo(quoteName(kLate.name) + ' ' + columnDeclaration(kLate)), true},
        {"before the type checks",
         R"sql(CREATE TABLE "flags" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "done" BIT, "qty" LONG, "5week" BIT))sql",
         R"sql("late" BIT)sql", true},
        {"with the older type checks",
         R"sql(CREATE TABLE "flags" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "done" BIT CONSTRAINT "typeof(""done"")" )sql"
         R"sql(CHECK (typeof("done") IN ('integer', 'real', 'null')), "qty" LONG, "5week" BIT))sql",
         R"sql("late" BIT CONSTRAINT "typeof(""late"")" CHECK (typeof("late") IN ('integer', 'real', 'null')))sql", true},
        {"someone else's", R"sql(CREATE TABLE "flags" (id INTEGER PRIMARY KEY, done bit, qty LONG, "5week" BIT NULL))sql", "late bit",
         false},
    };
}

QString text(Database& db, const QString& sql) { return db.scalar(sql).toString(); }

}  // namespace

TEST(DaoStoredSchema, AnOlderFilesYesNoColumnsBecomeNeverEmpty) {
    for (const OlderForm& form : olderForms()) {
        test::TempDir dir;
        auto db = Database::open(dir.file("old.mdb"), Database::Mode::Create);
        db->execute(form.table);
        db->execute("INSERT INTO flags (done, qty, \"5week\") VALUES (NULL, 1, -1), (-1, 2, NULL), (0, 3, NULL)");
        // Added later: the rows before it hold no value of their own.
        db->execute("ALTER TABLE flags ADD COLUMN " + form.late);
        ASSERT_EQ(text(*db, "SELECT count(*) FROM flags WHERE late IS NULL"), "3") << form.name;

        declareYesNoColumns(*db);
        EXPECT_EQ(text(*db, "SELECT group_concat(concat(done, '/', \"5week\", '/', late), ' ') FROM flags"), "0/-1/0 -1/0/0 0/0/0")
            << form.name;
        EXPECT_EQ(text(*db, "PRAGMA integrity_check"), "ok") << form.name;
        EXPECT_EQ(text(*db, "SELECT count(*) FROM pragma_table_info('flags') WHERE \"notnull\" = 1"), form.restated ? "3" : "0")
            << form.name;
        if (form.name == std::string("checked")) {
            EXPECT_EQ(text(*db, "SELECT sql FROM sqlite_master WHERE name = 'flags'"), currentStatement(true));
        }
        // A restated column stores an empty value written later as No.
        db->execute("UPDATE flags SET done = NULL WHERE qty = 1");
        EXPECT_EQ(text(*db, "SELECT ifnull(done, 'пусто') FROM flags WHERE qty = 1"), form.restated ? "0" : "пусто") << form.name;
        // Opened again, a restated file is not written.
        if (form.restated) {
            const QString version = text(*db, "PRAGMA schema_version");
            declareYesNoColumns(*db);
            EXPECT_EQ(text(*db, "PRAGMA schema_version"), version) << form.name;
        }
    }
}
