// A value written into a number, yes/no or date column keeps the column's type on every write
// path: converted as the recordset converts it, or refused with the conversion error.
#include "platform/dao/dao.h"
#include "platform/dao/schemasql.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace dao;

namespace {

std::unique_ptr<Database> typedTable() {
    auto db = Database::openMemory();
    TableDef t;
    t.name = "typed";
    t.fields = {makeCounter("id"),         makeField("sng", dbSingle), makeField("dbl", dbDouble),
                makeField("lng", dbLong),  makeField("itg", dbInteger), makeField("byt", dbByte),
                makeField("flag", dbBoolean), makeField("d", dbDate),   makeField("txt", dbText, 20)};
    db->createTable(t);
    return db;
}

// A good value: the text a person types, and what the column then holds.
struct Good {
    const char* column;
    const char* text;
    QVariant stored;
};

const Good kGood[] = {
    {"sng", "12,5", 12.5},   {"sng", "12.5", 12.5},        {"dbl", "1 234,75", 1234.75}, {"dbl", "1234.75", 1234.75},
    {"lng", "1 234", 1234},  {"lng", "1234", 1234},        {"itg", "-12,4", -12},        {"itg", "-12.4", -12},
    {"byt", "12,6", 13},     {"byt", "12.6", 13},          {"flag", "Да", -1},           {"flag", "-1", -1},
    {"d", "05.04.2026", QString("2026-04-05")},            {"d", "2026-04-05", QString("2026-04-05")},
};

const char* const kColumns[] = {"sng", "dbl", "lng", "itg", "byt", "flag", "d"};
const char* const kBad[] = {"", "двенадцать", "12,5,1"};

// The three write paths a value can take: an INSERT, an UPDATE and the recordset.
enum class Path { Insert, Update, Recordset };

void write(Database& db, Path path, const QString& column, const QVariant& v) {
    switch (path) {
    case Path::Insert: db.execute(QString("INSERT INTO typed (txt, %1) VALUES ('x', ?1)").arg(column), {v}); return;
    case Path::Update: {
        db.execute("INSERT INTO typed (txt) VALUES ('x')");
        db.execute(QString("UPDATE typed SET %1 = ?2 WHERE id = ?1").arg(column), {db.lastInsertId(), v});
        return;
    }
    case Path::Recordset: {
        auto rs = db.openRecordset("typed");
        rs->addNew();
        rs->setValue("txt", "x");
        rs->setValue(column, v);
        rs->update();
        return;
    }
    }
}

}  // namespace

TEST(DaoTypedWrites, TextIsConvertedByTheColumnTypeOnEveryPath) {
    for (Path path : {Path::Insert, Path::Update, Path::Recordset})
        for (const Good& c : kGood) {
            auto db = typedTable();
            const QString where = QString("%1 via path %2").arg(c.text).arg(int(path));
            ASSERT_NO_THROW(write(*db, path, c.column, QString::fromUtf8(c.text))) << where.toStdString();
            const QString storedType = c.stored.typeId() == QMetaType::QString ? "text"
                                       : c.stored.typeId() == QMetaType::Double ? "real"
                                                                                : "integer";
            EXPECT_EQ(db->scalar(QString("SELECT typeof(%1) FROM typed").arg(c.column)).toString(), storedType)
                << where.toStdString();
            const QVariant got = db->scalar(QString("SELECT %1 FROM typed").arg(c.column));
            if (c.stored.typeId() == QMetaType::QString)
                EXPECT_EQ(toIsoText(got), c.stored.toString()) << where.toStdString();
            else
                EXPECT_DOUBLE_EQ(got.toDouble(), c.stored.toDouble()) << where.toStdString();
        }
}

TEST(DaoTypedWrites, TextThatIsNoValueOfTheTypeIsRefusedAndNothingIsWritten) {
    for (Path path : {Path::Insert, Path::Update, Path::Recordset})
        for (const char* column : kColumns)
            for (const char* bad : kBad) {
                auto db = typedTable();
                const std::string where = std::string(column) + " <- '" + bad + "' via path " + std::to_string(int(path));
                try {
                    write(*db, path, column, QString::fromUtf8(bad));
                    ADD_FAILURE() << where << ": accepted";
                } catch (const DaoError& e) {
                    EXPECT_EQ(e.number(), errConversion) << where;
                }
                // A row written without the column holds nothing in it, or No in a yes/no column.
                const QString unwritten = QString::fromLatin1(column) == "flag" ? "0" : "NULL";
                EXPECT_EQ(db->scalar(QString("SELECT count(*) FROM typed WHERE %1 IS NOT %2").arg(column, unwritten)).toInt(), 0)
                    << where;
            }
}

TEST(DaoTypedWrites, AWriteTheStatementHidesIsRefusedByTheColumnCheck) {
    auto db = typedTable();
    try {
        db->execute("INSERT INTO typed (sng) SELECT 'около ' || ?1", {QString("12,5")});
        FAIL() << "text went into a number column";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), errConversion);
        EXPECT_TRUE(e.description().contains("sng")) << e.description().toStdString();
    }
    try {
        db->execute("UPDATE typed SET d = '05.04.2026'");
        db->execute("INSERT INTO typed (d) VALUES ('05.04.2026')");
        FAIL() << "a Russian date text went into a date column";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), errConversion);
    }
    // What the engine computes keeps its type and passes.
    db->execute("INSERT INTO typed (sng, d, flag) SELECT ?1 * 2, date('2026-04-05', '+1 day'), 1 = 1", {1.25});
    EXPECT_EQ(db->scalar("SELECT d FROM typed WHERE sng = 2.5").toDate(), QDate(2026, 4, 6));
}

TEST(DaoTypedWrites, AFileMadeWithoutTypeChecksStillConvertsItsWrites) {
    auto db = Database::openMemory();
    db->executeScript("CREATE TABLE old (id INTEGER PRIMARY KEY AUTOINCREMENT, qty SINGLE REAL, n LONG, d DATETIME);"
                      "INSERT INTO old (qty) VALUES ('7');");
    // Bare and named parameters, a column list left out, coalesce around the value.
    db->execute("INSERT INTO old VALUES (?, ?, ?, ?)", {QVariant(), QString("12,5"), QString("3"), QString("05.04.2026")});
    db->execute("UPDATE old SET n = coalesce(:n, n), d = :d WHERE id = 1", {QString("1 000"), QString("01.02.2026")});
    auto rs = db->openRecordset("SELECT qty, typeof(n), n, d FROM old ORDER BY id");
    EXPECT_DOUBLE_EQ(rs->value(0).toDouble(), 7);
    EXPECT_EQ(rs->value(1).toString(), "integer");
    EXPECT_EQ(rs->value(3).toDate(), QDate(2026, 2, 1));
    rs->moveNext();
    EXPECT_DOUBLE_EQ(rs->value(0).toDouble(), 12.5);
    EXPECT_EQ(rs->value(2).toInt(), 3);
    EXPECT_EQ(rs->value(3).toDate(), QDate(2026, 4, 5));
    EXPECT_THROW(db->execute("UPDATE old SET qty = ?1", {QString("много")}), DaoError);
}

// Number-like text that the engine computes with inside an expression: it would count "12,5" as
// 12 or store it raw, so it is converted for the number column the expression fills and refused
// where that column is not known. A compared value stores nothing and passes as it is.
TEST(DaoTypedWrites, NumberTextInsideAnExpressionIsConvertedForItsColumnOrRefused) {
    struct Case {
        const char* sql;
        QVariant qty;  // what row 1 then holds; null when the statement is refused
        const char* name = "имя";
    };
    const Case cases[] = {
        {"UPDATE old SET qty = qty + ?1", 22.5},
        {"UPDATE old SET qty = ?1 * 1", 12.5},
        {"UPDATE old SET qty = CASE WHEN id > 0 THEN ?1 END", 12.5},
        {"UPDATE old SET (n, qty) = (1, ?1)", 12.5},
        {"UPDATE old SET qty = ?1 || ''", 12.5},
        {"INSERT INTO old (id, qty) VALUES (1, 0) ON CONFLICT(id) DO UPDATE SET qty = ?1", 12.5},
        {"INSERT INTO old (id, qty) VALUES (1, 0) ON CONFLICT(id) DO UPDATE SET qty = excluded.qty + ?1", 12.5},
        {"UPDATE old SET name = ?1 || ' кг'", 10.0, "12,5 кг"},
        {"UPDATE old SET qty = 1 WHERE ?1 = '12,5' OR n IN (?1, 2)", 1.0},
        {"WITH v(x) AS (SELECT ?1) UPDATE old SET qty = (SELECT x FROM v)", QVariant()},
        {"UPDATE old SET d = date('now', ?1 || ' days')", QVariant()},
    };
    for (const Case& c : cases) {
        auto db = Database::openMemory();
        db->executeScript("CREATE TABLE old (id INTEGER PRIMARY KEY, qty SINGLE REAL, n LONG, d DATETIME, name TEXT);"
                          "INSERT INTO old VALUES (1, 10, 0, NULL, 'имя');");
        try {
            db->execute(QString::fromUtf8(c.sql), {QString("12,5")});
            EXPECT_FALSE(c.qty.isNull()) << c.sql << ": accepted";
        } catch (const DaoError& e) {
            EXPECT_TRUE(c.qty.isNull()) << c.sql << ": " << e.description().toStdString();
            EXPECT_EQ(e.number(), errConversion) << c.sql;
        }
        auto rs = db->openRecordset("SELECT typeof(qty), qty, name FROM old WHERE id = 1");
        EXPECT_EQ(rs->value(0).toString(), "real") << c.sql;
        EXPECT_DOUBLE_EQ(rs->value(1).toDouble(), c.qty.isNull() ? 10.0 : c.qty.toDouble()) << c.sql;
        EXPECT_EQ(rs->value(2).toString(), QString::fromUtf8(c.name)) << c.sql;
    }
}

namespace {

// Whether the statement's program builds a work table (an ephemeral one) when it runs.
bool buildsWorkTable(Database& db, const QString& sql) {
    for (auto rs = db.openRecordset("EXPLAIN " + sql); !rs->eof(); rs->moveNext())
        if (rs->value(1).toString() == "OpenEphemeral") return true;
    return false;
}

}  // namespace

// A number column's type check is compared in place: with a list of three allowed types the
// engine built a work table at every write of a row. A file with the older checks gets the
// current ones, which refuse the same values, and keeps its rows.
TEST(DaoTypedWrites, TypeChecksBuildNoWorkTableAndOlderOnesAreRestated) {
    const QString insert = "INSERT INTO old (qty, n) VALUES (1.5, 2)";
    auto made = typedTable();
    EXPECT_FALSE(buildsWorkTable(*made, "INSERT INTO typed (sng, lng, flag) VALUES (1.5, 2, -1)"));

    test::TempDir dir;
    auto db = Database::open(dir.file("old.mdb"), Database::Mode::Create);
    db->executeScript("CREATE TABLE old (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "qty SINGLE REAL CONSTRAINT \"typeof(\"\"qty\"\")\" CHECK (typeof(\"qty\") IN ('integer', 'real', 'null')), "
                      "n LONG CONSTRAINT \"typeof(\"\"n\"\")\" CHECK (typeof(\"n\") IN ('integer', 'real', 'null')));"
                      "INSERT INTO old (qty, n) VALUES (7, NULL);");
    ASSERT_TRUE(buildsWorkTable(*db, insert));
    updateTypeChecks(*db);
    EXPECT_FALSE(buildsWorkTable(*db, insert));
    db->execute(insert);
    EXPECT_EQ(db->scalar("SELECT count(*) || '/' || total(qty) FROM old").toString(), "2/8.5");
    for (const char* bad : {"'семь'", "x'00'"}) {
        try {
            db->executeScript(QString("INSERT INTO old (n) VALUES (%1)").arg(bad));
            ADD_FAILURE() << bad << " accepted";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), errConversion) << bad;
            EXPECT_TRUE(e.description().contains("\"n\"") || e.description().contains(" n")) << e.description().toStdString();
        }
    }
    updateTypeChecks(*db);  // nothing left to restate
    db.reset();
    db = Database::open(dir.file("old.mdb"));
    EXPECT_FALSE(buildsWorkTable(*db, insert));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'").toInt(), 0);
}
