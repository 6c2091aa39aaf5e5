// The structure upgrade steps and the field type conversions.
#include "database/access.h"
#include "database/opendb.h"
#include "database/upgrade.h"
#include "database/upgradesupport.h"
#include "platform/dao/schemasql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace database;

namespace {

// Every field that the upgrade steps and the conversions add: table, field, type, size.
struct AddedField {
    // Table and field names are looked up without regard to case, so the spelling here need not be
    // the stored one.
    const char* table;
    const char* field;
    int type;
    // Declared length for texts, 0 for memo fields, otherwise the byte width of the type: 1 for
    // yes/no, 4 for whole and single numbers, 8 for dates and doubles.
    int size;
};

// The fields are checked in their final state, after steps and conversions have both run. A new
// upgrade step or conversion needs its line here to be covered by FreshDatabaseHasEveryAddedField.
const AddedField kAddedFields[] = {
    {"USERS", "PSSWH", dao::dbText, 255},
    {"products", "schif", dao::dbText, 100}, {"products", "plpris", dao::dbSingle, 4},
    {"products", "trueVit", dao::dbBoolean, 1}, {"products", "trueLak", dao::dbBoolean, 1},
    {"products", "rule_okr", dao::dbLong, 4}, {"products", "procNe", dao::dbSingle, 4},
    {"storage", "IDSS", dao::dbLong, 4}, {"storage", "sum_NDS", dao::dbSingle, 4}, {"storage", "OrgOc", dao::dbMemo, 0},
    {"storage", "tempHr", dao::dbSingle, 4}, {"order_point", "IDSS", dao::dbLong, 4},
    {"card_recipes", "cost", dao::dbSingle, 4}, {"card_recipes", "pr_fat", dao::dbSingle, 4},
    {"card_recipes", "pr_protein", dao::dbSingle, 4}, {"card_recipes", "pr_carbohyd", dao::dbSingle, 4},
    {"card_recipes", "pr_c", dao::dbSingle, 4}, {"card_recipes", "pr_ca", dao::dbSingle, 4},
    {"card_recipes", "pr_fe", dao::dbSingle, 4}, {"card_recipes", "pr_call", dao::dbSingle, 4},
    {"card_recipes", "pr_b1", dao::dbSingle, 4}, {"card_recipes", "pr_b2", dao::dbSingle, 4},
    {"card_recipes", "numRec", dao::dbText, 50}, {"card_recipes", "fat_vih", dao::dbSingle, 4},
    {"card_recipes", "protein_vih", dao::dbSingle, 4}, {"card_recipes", "carbohyd_vih", dao::dbSingle, 4},
    {"card_recipes", "calories_vih", dao::dbSingle, 4}, {"card_recipes", "vih", dao::dbLong, 4},
    {"card_recipes", "pr_calories", dao::dbSingle, 4}, {"card_recipes", "depthLevel", dao::dbLong, 4},
    {"card_recipes", "nacenka", dao::dbSingle, 4}, {"order_point", "quantity", dao::dbSingle, 4},
    {"INF", "wordAll", dao::dbBoolean, 1}, {"INF", "allrazd", dao::dbBoolean, 1}, {"INF", "famMat", dao::dbText, 100},
    {"INF", "ImMat", dao::dbText, 100}, {"INF", "OtchMat", dao::dbText, 100}, {"INF", "famB", dao::dbText, 100},
    {"INF", "ImB", dao::dbText, 100}, {"INF", "OtchB", dao::dbText, 100}, {"INF", "famMS", dao::dbText, 100},
    {"INF", "ImMS", dao::dbText, 100}, {"INF", "OtchMS", dao::dbText, 100}, {"INF", "famK", dao::dbText, 100},
    {"INF", "ImK", dao::dbText, 100}, {"INF", "OtchK", dao::dbText, 100}, {"INF", "famP", dao::dbText, 100},
    {"INF", "ImP", dao::dbText, 100}, {"INF", "OtchP", dao::dbText, 100}, {"INF", "Sezonnost", dao::dbBoolean, 1},
    {"INF", "ImPP", dao::dbText, 100}, {"INF", "Galka", dao::dbBoolean, 1}, {"INF", "arhividmenu", dao::dbMemo, 0},
    {"INF", "struktur", dao::dbText, 255}, {"INF", "okpo", dao::dbText, 255}, {"INF", "tupe_dou", dao::dbText, 255},
    {"INF", "TKlist", dao::dbBoolean, 1}, {"INF", "allPrint", dao::dbLong, 4}, {"INF", "out", dao::dbLong, 4},
    {"INF", "vloj", dao::dbBoolean, 1}, {"INF", "genVloj", dao::dbBoolean, 1}, {"INF", "schab", dao::dbLong, 4},
    {"INF", "sanPin", dao::dbBoolean, 1}, {"INF", "VestSkl", dao::dbBoolean, 1}, {"INF", "AvtSpis", dao::dbBoolean, 1},
    {"INF", "vidsbornik", dao::dbLong, 4}, {"INF", "NewSanpin", dao::dbLong, 4}, {"INF", "NDS_PR", dao::dbSingle, 4},
    {"INF", "NDS", dao::dbBoolean, 1}, {"INF", "TaimOut", dao::dbLong, 4}, {"INF", "nazvSbornik", dao::dbMemo, 0},
    {"INF", "DopRekvizit", dao::dbBoolean, 1}, {"recipes", "isCard", dao::dbBoolean, 1},
    {"recipes", "vih_kol", dao::dbLong, 4}, {"recipes", "brutto2", dao::dbSingle, 4},
    {"recipes", "netto2", dao::dbSingle, 4}, {"card_recipes", "number", dao::dbText, 10},
    {"products", "P_NDS", dao::dbSingle, 4}, {"storage", "rddate", dao::dbDate, 8}, {"day_menu", "nom", dao::dbText, 10},
    {"day_menu", "filtr", dao::dbLong, 4}, {"day_menu", "idd_tm", dao::dbText, 255},
    {"vitamin_report", "PRO", dao::dbBoolean, 1}, {"vitamin_report", "qv", dao::dbSingle, 4},
    {"eating", "TIME", dao::dbDate, 8}, {"MENUTM", "IDSkl", dao::dbLong, 4}, {"MENUTM1", "IDSkl", dao::dbLong, 4},
    {"type_eating", "Pes", dao::dbBoolean, 1}, {"type_eating", "Kod", dao::dbText, 10},
    {"vitamin", "ispCard", dao::dbBoolean, 1}, {"CARD_VITAMIN", "kol_vih", dao::dbSingle, 4},
    {"CARD_VITAMIN", "vih", dao::dbLong, 4}, {"card_recipes", "id_receptur", dao::dbLong, 4},
    {"AVTZAK1", "status", dao::dbBoolean, 1}, {"VREM_TAB_KOL", "idss_verm", dao::dbLong, 4},
    {"RECEPTUR", "OsnSbor", dao::dbBoolean, 1}, {"type_menu", "sumdolpotr", dao::dbSingle, 4},
    {"type_menu", "sezon", dao::dbLong, 4}, {"receipt", "nomerNakl", dao::dbLong, 4},
    {"receipt", "nomerNaklText", dao::dbText, 255}, {"INF", "vidsbornikSCH", dao::dbLong, 4},
    {"INF", "NewSanpinSCH", dao::dbLong, 4}, {"INF", "nazvSbornikSCH", dao::dbMemo, 0},
    // Conversions
    {"day_menu", "SUM", dao::dbDouble, 8}, {"receipt", "SUM", dao::dbDouble, 8},
    {"expence_docum", "SUM", dao::dbDouble, 8}, {"spisanie", "SUM", dao::dbDouble, 8},
    {"orders", "SUM", dao::dbDouble, 8}, {"MENUTR", "STOIM", dao::dbDouble, 8},
    {"card_recipes", "ORGOC", dao::dbMemo, 0}, {"products", "PNAME", dao::dbMemo, 0},
};

// The stored spelling of a field, "" when the table lacks it.
QString fieldName(dao::Database& db, const QString& table, const QString& field) {
    // Looks the field up without regard to case but returns the name as declared, so a test can
    // ask for "ProcNe" and learn that the column is called "procNe". That also makes a change of
    // spelling visible after a conversion.
    const dao::TableDef def = db.tableDef(table);
    const int k = def.fieldIndex(field);
    return k < 0 ? QString() : def.fields[k].name;
}

// A missing field gives a default FieldDef with an empty name, so its type and size mean something
// only once the name is known not to be empty.
dao::FieldDef fieldOf(dao::Database& db, const QString& table, const QString& field) {
    const dao::TableDef def = db.tableDef(table);
    const int k = def.fieldIndex(field);
    return k < 0 ? dao::FieldDef{} : def.fields[k];
}

// For queries with a single value; a Null in the database arrives as a null QVariant, which the
// tests ask for with isNull.
QVariant value(dao::Database& db, const QString& sql) { return db.scalar(sql); }

// Every row of every table, as text, for telling whether an open changed anything.
std::map<QString, QStringList> snapshot(dao::Database& db) {
    std::map<QString, QStringList> all;
    for (const QString& t : db.tableNames()) {
        const dao::TableDef def = db.tableDef(t);
        // The number of fields is part of the key, so an added or dropped column changes the
        // snapshot even for a table without rows.
        QStringList& rows = all[t + "(" + QString::number(def.fields.size()) + ")"];
        auto rs = db.openRecordset(t);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->fieldName(i) + "=" + (rs->value(i).isNull() ? "Null" : rs->value(i).toString());
            // Each cell carries its field name, so a renamed column, or a value moved to another
            // column, shows up as a difference too.
            rows << cells.join("|");
        }
    }
    return all;
}

// A file of an older version: the base tables as a new file has them, made older by `age`.
QString olderFile(const test::TempDir& dir, const std::function<void(dao::Database&)>& age) {
    // Mode 1 creates the base tables without running the upgrade, which is why such a file can
    // stand for an older one. The tests upgrade it with a later mode 0 open.
    const QString path = dir.file("old.mdb");
    EXPECT_TRUE(OpenOrCreateDatabase(path, 1));
    auto db = dao::Database::open(path);
    // Runs on a connection that ends with this function, so the file is free when the test opens
    // it.
    age(*db);
    return path;
}

// A file made and opened once, as the program makes a new one; empty when either failed.
QString openedOnce(const test::TempDir& dir) {
    // The second call runs only if the first succeeded. Callers must check for the empty string
    // first, or they would go on without a file.
    const QString path = dir.file("trapev.mdb");
    return OpenOrCreateDatabase(path, 1) && OpenOrCreateDatabase(path, 0) ? path : QString();
}

// Callers give a size only where a text is shorter than 255 or where they want it spelled out; for
// number and yes/no fields the default is simply passed along.
void addField(dao::Database& db, const char* table, const char* field, int type, int size = 255) {
    db.addField(table, dao::makeField(field, type, size));
}

}  // namespace

// Compares the fixture's new file with kAddedFields and then checks the special cases: the doubled
// columns of rule A, a step that must not add a second column, and a step that is not run.
TEST(UpgradeSteps, FreshDatabaseHasEveryAddedField) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    for (const AddedField& a : kAddedFields) {
        const dao::FieldDef f = fieldOf(db, a.table, a.field);
        // Stops at the first missing field and names it, since the default type and size of a
        // missing field would only give misleading messages.
        ASSERT_FALSE(f.name.isEmpty()) << a.table << "." << a.field;
        EXPECT_EQ(f.type, a.type) << a.table << "." << a.field;
        EXPECT_EQ(f.size, a.size) << a.table << "." << a.field;
    }
    // A new file gets both columns of rule A at once, as a reopen would leave them.
    EXPECT_EQ(fieldOf(db, "order_point", "quantity1").type, dao::dbSingle);
    EXPECT_EQ(fieldOf(db, "order_point", "quantity").type, dao::dbSingle);
    EXPECT_EQ(fieldOf(db, "card_recipes", "number1").size, 10);
    EXPECT_EQ(fieldOf(db, "card_recipes", "number").size, 10);
    // The step named "ProcNe" adds nothing beside procNe; the 29th step is not run.
    EXPECT_EQ(fieldName(db, "products", "ProcNe"), QString("procNe"));
    // The empty string means that the column is absent, which is what is wanted here.
    EXPECT_EQ(fieldName(db, "RASPS_CALL", "vidTipDovl"), QString());
    // The conversions name their fields in capitals.
    EXPECT_EQ(fieldName(db, "products", "pname"), QString("PNAME"));
    EXPECT_EQ(fieldName(db, "card_recipes", "orgoc"), QString("ORGOC"));
}

// A new file is made at once with the current tables; a file of an older version (here one
// whose base tables already hold a row) takes the same fields one step at a time. Both end alike,
// column order included, and the settings row holds the same values.
TEST(UpgradeSteps, ANewFileMadeAtOnceEqualsAnOlderFileBroughtUpStepByStep) {
    test::FreshDatabase fresh;
    test::TempDir dir;
    const QString older = olderFile(dir, [](dao::Database& db) {
        db.execute("INSERT INTO type_meal (tname) VALUES ('Каши')");
    });
    // This single open runs the whole upgrade on the older file; the fixture has already done the
    // same for the new one.
    ASSERT_TRUE(OpenOrCreateDatabase(older, 0));
    auto stepped = dao::Database::open(older);
    // The definitions are compared as lines of text with their order, so a column added at a
    // different position in one of the two ways fails the test.
    EXPECT_EQ(test::schemaLines(*stepped), test::schemaLines(fresh.db()));
    const QString settings = "SELECT * FROM INF";
    auto a = fresh.db().openRecordset(settings);
    auto b = stepped->openRecordset(settings);
    // The loop below reads both records by position, so they must have the same number of fields.
    ASSERT_EQ(a->fieldCount(), b->fieldCount());
    for (int k = 0; k < a->fieldCount(); ++k) EXPECT_EQ(a->value(k), b->value(k)) << a->fieldName(k).toStdString();
}

// The settings row of a new file must hold the values that the upgrade rules give, not merely the
// defaults of its columns.
TEST(UpgradeSteps, FreshSettingsRowHasTheValuesOfTheRules) {
    test::FreshDatabase fresh;
    auto inf = fresh.db().openRecordset("INF");
    ASSERT_FALSE(inf->eof());
    // For yes/no fields -1 is Yes and 0 is No. The whole-number fields, such as allPrint, TaimOut
    // and NewSanpinSCH, hold plain numbers.
    const std::map<QString, QVariant> expected = {
        {"wordAll", 0},     {"allrazd", -1},  {"Galka", -1},    {"allPrint", 1},        {"out", 1},
        {"vloj", 0},        {"genVloj", 0},   {"schab", 0},     {"sanPin", 0},          {"VestSkl", -1},
        {"AvtSpis", 0},     {"vidsbornik", -1}, {"NewSanpin", 0}, {"NDS_PR", 0},        {"NDS", 0},
        {"TaimOut", 150},   {"DopRekvizit", 0}, {"vidsbornikSCH", 0}, {"NewSanpinSCH", 1},
        // A yes/no field no rule fills holds No.
        {"Sezonnost", 0},   {"TKlist", 0},
    };
    // Both sides are compared as doubles, so it does not matter which numeric type the database
    // returns.
    for (const auto& [field, v] : expected) EXPECT_EQ(inf->value(field).toDouble(), v.toDouble()) << field.toStdString();
    // Text and memo fields for which a new file has no source value stay Null and are not filled
    // with an empty text.
    for (const char* empty : {"ImP", "ImPP", "famMat", "arhividmenu", "nazvSbornik", "nazvSbornikSCH"})
        EXPECT_TRUE(inf->value(empty).isNull()) << empty;
    EXPECT_EQ(inf->value("appMajor").toInt(), kAppMajor);
}

// Opens an already upgraded file twice more. The first open must not repeat the renaming of rule
// A; the second must change nothing but the missing share of a menu type, which a snapshot of all
// tables proves.
TEST(UpgradeSteps, LaterOpensKeepTheRowsAndChangeOnlyMenuTypeShares) {
    test::TempDir dir;
    const QString path = openedOnce(dir);
    ASSERT_FALSE(path.isEmpty());
    {
        auto db = dao::Database::open(path);
        // Written to the new columns quantity and number, while quantity1 and number1 stay empty.
        // If rule A ran again, these values would move to the other column.
        db->execute("INSERT INTO order_point (id_product, quantity) VALUES (1, 2.5)");
        db->execute("INSERT INTO card_recipes (cname, number) VALUES ('Каша', '12')");
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    std::map<QString, QStringList> before;
    {
        auto db = dao::Database::open(path);
        EXPECT_EQ(fieldOf(*db, "order_point", "quantity1").type, dao::dbSingle);
        EXPECT_EQ(fieldOf(*db, "order_point", "quantity").type, dao::dbSingle);
        EXPECT_EQ(fieldOf(*db, "card_recipes", "number1").size, 10);
        EXPECT_EQ(fieldOf(*db, "card_recipes", "number").size, 10);
        // Nothing is renamed any more: the rows keep what was written where it was written.
        EXPECT_TRUE(value(*db, "SELECT quantity1 FROM order_point").isNull());
        EXPECT_EQ(value(*db, "SELECT quantity FROM order_point").toDouble(), 2.5);
        EXPECT_TRUE(value(*db, "SELECT number1 FROM card_recipes").isNull());
        EXPECT_EQ(value(*db, "SELECT number FROM card_recipes").toString(), "12");
        db->execute("INSERT INTO type_menu (tname, sumdolpotr, sezon) VALUES ('Ясли', 0, 1), ('Сад', 55, 1)");
        // The status chooses which percentage counts: proz1 for 0 and proz2 for -1. That gives 20
        // + 17 = 37; the 90 and the 5 are not used.
        db->execute("INSERT INTO RASPS_CALL (status, proz1, proz2) VALUES (0, 20, 90), (-1, 5, 17)");
        // Taken after the inserts and before the next open, so it holds the share of 0 that the
        // open is to replace.
        before = snapshot(*db);
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty());
    auto db = dao::Database::open(path);
    // Only the share of 0 is filled, with the 37 worked out from RASPS_CALL; the 55 below is kept.
    EXPECT_EQ(value(*db, "SELECT sumdolpotr FROM type_menu WHERE tname = 'Ясли'").toDouble(), 37.0);
    EXPECT_EQ(value(*db, "SELECT sumdolpotr FROM type_menu WHERE tname = 'Сад'").toDouble(), 55.0);
    // Takes back the one change that is expected, so that everything else can be compared with the
    // snapshot in one step.
    db->execute("UPDATE type_menu SET sumdolpotr = 0 WHERE tname = 'Ясли'");
    EXPECT_EQ(snapshot(*db), before);
}

// A type of eaters that an older import left without its children/staff mark is the children's
// once the file is opened; marked types keep their mark.
TEST(UpgradeSteps, AnEaterTypeWithoutItsMarkBecomesTheChildrens) {
    test::TempDir dir;
    const QString path = openedOnce(dir);
    ASSERT_FALSE(path.isEmpty());
    {
        auto db = dao::Database::open(path);
        // One type without a mark and one of each marked kind, so the test shows both the filling
        // and the keeping of marks.
        db->execute("INSERT INTO type_eating (shname, pes) VALUES ('Без отметки', NULL), ('Дети', 0), ('Сотрудники', -1)");
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty());
    auto db = dao::Database::open(path);
    // A mark that were still Null would make its whole text Null, and group_concat leaves Nulls
    // out, so the type would be missing from the list. The inner query fixes the order by id.
    EXPECT_EQ(value(*db, "SELECT group_concat(shname || '=' || pes, ', ') FROM (SELECT shname, pes FROM type_eating ORDER BY id)")
                  .toString(),
              "Без отметки=0, Дети=0, Сотрудники=-1");
}

// The percentages present when the file is opened, with the share that menu types lacking one must
// then receive.
struct ShareCase {
    // Written as value lists that can follow VALUES directly.
    const char* rows;  // RASPS_CALL rows (status, proz1, proz2), "" for none
    double share;
};

// Uses a file that is already upgraded, so the only thing varied is the content of RASPS_CALL.
class MenuTypeShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(MenuTypeShare, FillsTypesWithoutTheirShare) {
    test::TempDir dir;
    const QString path = openedOnce(dir);
    ASSERT_FALSE(path.isEmpty());
    {
        auto db = dao::Database::open(path);
        // Type a has no share, b has 0, and both count as missing; c has a share of its own and
        // must keep 12 in each case.
        db->execute("INSERT INTO type_menu (tname, sumdolpotr) VALUES ('a', NULL), ('b', 0), ('c', 12)");
        // An empty list cannot follow VALUES, so the case without percentages leaves the table
        // empty.
        if (*GetParam().rows) db->execute(QString("INSERT INTO RASPS_CALL (status, proz1, proz2) VALUES ") + GetParam().rows);
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    // Compared with EXPECT_DOUBLE_EQ because the share is a sum of floating-point values.
    EXPECT_DOUBLE_EQ(value(*db, "SELECT sumdolpotr FROM type_menu WHERE tname = 'a'").toDouble(), GetParam().share);
    EXPECT_DOUBLE_EQ(value(*db, "SELECT sumdolpotr FROM type_menu WHERE tname = 'b'").toDouble(), GetParam().share);
    EXPECT_DOUBLE_EQ(value(*db, "SELECT sumdolpotr FROM type_menu WHERE tname = 'c'").toDouble(), 12.0);
}

// The share is the sum of proz1 for status 0 and proz2 for status -1, for example 30 + 7 = 37. A
// sum of 0, below 0 or above 100 gives 100, as do no rows at all: the 50 in "(0, 0, 50)" does not
// count, 150 is too large and -5 too small. A Null status counts as 0, so its proz1 of 1 is taken
// and not the 20.
INSTANTIATE_TEST_SUITE_P(Totals, MenuTypeShare,
                         ::testing::Values(ShareCase{"", 100}, ShareCase{"(0, 0, 50)", 100}, ShareCase{"(0, 60, 0), (0, 40, 0)", 100},
                                           ShareCase{"(0, 150, 0)", 100}, ShareCase{"(0, -5, 0)", 100},
                                           ShareCase{"(0, 30, 1), (-1, 1, 7)", 37},
                                           // A status written empty is No, as a Yes/No field always holds one.
                                           ShareCase{"(NULL, 1, 20)", 1}));

// A file of an older version, with the older field types and names, and data in them.
TEST(UpgradeAndConversion, OlderFileKeepsItsData) {
    test::TempDir dir;
    // Each block of columns and rows prepares one conversion or rule checked below. Values that
    // must be carried over stand beside Nulls that must not turn into 0 or an empty text.
    const QString path = olderFile(dir, [](dao::Database& db) {
        addField(db, "receipt", "SUM", dao::dbSingle);
        addField(db, "receipt", "nomerNakl", dao::dbLong);
        db.execute("INSERT INTO receipt (id, SUM, nomerNakl) VALUES (1, 12.5, 17), (2, NULL, NULL)");
        // Lower-case name and whole-number type: the conversion has to change the spelling, to
        // SUM, as well as the type.
        addField(db, "day_menu", "sum", dao::dbLong);
        db.execute("INSERT INTO day_menu (id, sum) VALUES (1, 40)");
        // The outer blanks of row 1 are there to be trimmed; the single blank between its two
        // words must stay.
        addField(db, "products", "pname", dao::dbText, 255);
        db.execute("INSERT INTO products (id, pname) VALUES (1, '  Картофель молодой  '), (2, NULL), (3, 'Капуста')");
        addField(db, "card_recipes", "number", dao::dbText, 10);
        addField(db, "card_recipes", "orgOc", dao::dbText, 255);
        db.execute("INSERT INTO card_recipes (id, cname, number, orgOc) VALUES (1, 'Суп', '7', ' хорошо '), (2, 'Чай', NULL, NULL)");
        // A whole-number column is given so that the old and the new column of rule A can be told
        // apart by type afterwards.
        addField(db, "order_point", "quantity", dao::dbLong);
        db.execute("INSERT INTO order_point (id, quantity) VALUES (1, 3), (2, NULL)");
        // The products of the two quantities probe the rounding to three places, and the last two
        // rows each lack one factor.
        db.execute("INSERT INTO vitamin_report (id, quantity_eatings, quantity_vita) VALUES "
                   "(1, 3, 0.3333), (2, 1, 0.0625), (3, NULL, 2), (4, 2, NULL)");
        addField(db, "INF", "ImP", dao::dbText, 100);
        addField(db, "INF", "sanPin", dao::dbBoolean);
        // Sources for later columns: ImP is to be copied to ImPP, and sanPin set to Yes is to give
        // NewSanpin 1.
        db.execute("UPDATE INF SET ImP = 'Иван', sanPin = -1");
        // The short names differ in case on purpose. C and Fe are among the vitamins marked for
        // cards, K is not.
        db.execute("INSERT INTO vitamin (id, vname, shname) VALUES (1, 'Витамин С', 'c'), (2, 'Железо', 'Fe'), (3, 'Калий', 'K')");
        db.execute("INSERT INTO storage (id, quantity) VALUES (1, 4)");
        db.execute("INSERT INTO recipes (id, brutto) VALUES (1, 10)");
        db.execute("INSERT INTO type_eating (id, ename) VALUES (1, 'Ясли')");
    });
    // This one open runs the upgrade steps and the conversions together; the checks below read the
    // file through a connection of their own.
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    auto db = dao::Database::open(path);

    // Conversions: numbers keep their value, Null stays Null, texts lose their outer blanks.
    EXPECT_EQ(fieldOf(*db, "receipt", "SUM").type, dao::dbDouble);
    EXPECT_EQ(value(*db, "SELECT SUM FROM receipt WHERE id = 1"), QVariant(12.5));
    EXPECT_TRUE(value(*db, "SELECT SUM FROM receipt WHERE id = 2").isNull());
    // The lookup ignores case, so the returned spelling shows that the column is now declared as
    // SUM.
    EXPECT_EQ(fieldName(*db, "day_menu", "sum"), QString("SUM"));
    EXPECT_EQ(value(*db, "SELECT SUM FROM day_menu").toDouble(), 40.0);
    EXPECT_EQ(fieldOf(*db, "products", "pname").type, dao::dbMemo);
    // Only the outer blanks are gone; the one between the words is still there.
    EXPECT_EQ(value(*db, "SELECT PNAME FROM products WHERE id = 1").toString(), "Картофель молодой");
    EXPECT_TRUE(value(*db, "SELECT PNAME FROM products WHERE id = 2").isNull());
    EXPECT_EQ(value(*db, "SELECT PNAME FROM products WHERE id = 3").toString(), "Капуста");
    EXPECT_EQ(fieldName(*db, "card_recipes", "orgoc"), QString("ORGOC"));
    EXPECT_EQ(fieldOf(*db, "card_recipes", "orgoc").type, dao::dbMemo);
    EXPECT_EQ(value(*db, "SELECT ORGOC FROM card_recipes WHERE id = 1").toString(), "хорошо");
    // The conversions use a second column with a 2 at the end of its name while they work; none
    // may be left behind.
    for (const char* t : {"receipt", "day_menu", "products", "card_recipes"})
        for (const char* f : {"SUM2", "PNAME2", "ORGOC2"}) EXPECT_EQ(fieldName(*db, t, f), QString()) << t << f;

    // Rule A on a file that had the column.
    EXPECT_EQ(fieldOf(*db, "order_point", "quantity1").type, dao::dbLong);
    // The old column lives on as quantity1 with its whole-number type, and its values are copied
    // to a new single-precision column quantity. The 3 is therefore found in both.
    EXPECT_EQ(value(*db, "SELECT quantity1 FROM order_point WHERE id = 1").toInt(), 3);
    EXPECT_EQ(value(*db, "SELECT quantity FROM order_point WHERE id = 1").toDouble(), 3.0);
    // A Null is copied as Null, not as 0.
    EXPECT_TRUE(value(*db, "SELECT quantity FROM order_point WHERE id = 2").isNull());
    // The same for the card number: the old text is in number1 and a copy in number.
    EXPECT_EQ(value(*db, "SELECT number1 FROM card_recipes WHERE id = 1").toString(), "7");
    EXPECT_EQ(value(*db, "SELECT number FROM card_recipes WHERE id = 1").toString(), "7");

    // Rules B to E on the rows that were there.
    EXPECT_EQ(value(*db, "SELECT qv FROM vitamin_report WHERE id = 1").toDouble(), 1.0);
    // 1 * 0.0625 is 0.0625, and the half in the fourth place goes to the even neighbour, 0.062 and
    // not 0.063. Row 1 gives 3 * 0.3333 = 0.9999, which becomes 1.
    EXPECT_EQ(value(*db, "SELECT qv FROM vitamin_report WHERE id = 2").toDouble(), 0.062);
    // If either factor is Null the result stays Null, as rows 3 and 4 show.
    EXPECT_TRUE(value(*db, "SELECT qv FROM vitamin_report WHERE id = 3").isNull());
    EXPECT_TRUE(value(*db, "SELECT qv FROM vitamin_report WHERE id = 4").isNull());
    EXPECT_EQ(value(*db, "SELECT ImPP FROM INF").toString(), "Иван");
    // Derived from sanPin, which itself keeps its -1.
    EXPECT_EQ(value(*db, "SELECT NewSanpin FROM INF").toInt(), 1);
    EXPECT_EQ(value(*db, "SELECT sanPin FROM INF").toInt(), -1);
    // The delivery number is copied into the text field as "17", without decimals; the Null of row
    // 2 stays Null.
    EXPECT_EQ(value(*db, "SELECT nomerNaklText FROM receipt WHERE id = 1"), QVariant(QString("17")));
    EXPECT_TRUE(value(*db, "SELECT nomerNaklText FROM receipt WHERE id = 2").isNull());
    // The short name was written "c", so the choice of vitamins for the card does not depend on
    // case. Iron is marked as well, potassium is not.
    EXPECT_EQ(value(*db, "SELECT ispCard FROM vitamin WHERE id = 1").toInt(), -1);
    EXPECT_EQ(value(*db, "SELECT ispCard FROM vitamin WHERE id = 2").toInt(), -1);
    EXPECT_EQ(value(*db, "SELECT ispCard FROM vitamin WHERE id = 3").toInt(), 0);
    // Both existing cards must meet all the conditions: collection 1, the listed loss fields
    // filled with 0, while pr_calories and cost are left Null because not each added number field
    // gets a value.
    EXPECT_EQ(value(*db, "SELECT count(*) FROM card_recipes WHERE id_receptur = 1 AND pr_fat = 0 AND pr_b2 = 0 "
                         "AND pr_calories IS NULL AND cost IS NULL").toInt(), 2);
    EXPECT_EQ(value(*db, "SELECT concat(IDSS, '/', sum_NDS, '/', tempHr) FROM storage"), QVariant(QString("1/0/0")));
    EXPECT_TRUE(value(*db, "SELECT OrgOc FROM storage").isNull());
    // An existing composition line gets 100 as its vih_kol, where the other two added fields start
    // from 0.
    EXPECT_EQ(value(*db, "SELECT concat(isCard, '/', vih_kol, '/', brutto2) FROM recipes"), QVariant(QString("0/100/0")));
    EXPECT_EQ(value(*db, "SELECT Pes || '/' || Kod FROM type_eating"), QVariant(QString("0/1")));
    // Row 2 has no quantity, yet it is assigned to storage 1 like other rows.
    EXPECT_EQ(value(*db, "SELECT IDSS FROM order_point WHERE id = 2").toInt(), 1);
}

TEST(UpgradeSteps, AFailedValueListLeavesItsFieldToTheNextOpen) {
    // The open drops a file's triggers, so the refusing trigger is put in after an open, on a
    // file that lacks the two fields again.
    test::TempDir dir;
    // Nothing is added to the base tables; the file is only needed to be opened and then damaged.
    const QString path = olderFile(dir, [](dao::Database&) {});
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    // Both steps have already run on this file. Without their columns they have work to do again,
    // each adding a field and then filling it.
    db->dropField("INF", "allrazd");
    db->dropField("INF", "Galka");
    // Refuses each UPDATE of INF. Adding a column does not fire the trigger, so a step gets as far
    // as the new column and fails only when it fills it.
    db->execute("CREATE TRIGGER no_change BEFORE UPDATE ON INF BEGIN SELECT RAISE(ABORT, 'locked'); END");
    // Messages of the preparation must not be counted among those of the steps.
    test::messages().clear();
    // Called directly, since a full open would remove the trigger first.
    EXPECT_FALSE(RunUpgradeSteps(*db));
    // Two fillings fail but only one message is shown, which belongs to Galka; the failure of
    // allrazd does not stop the steps.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text,
              "Не удалось обновить структуру таблицы INF. Продолжение работы с базой данных невозможно!");
    EXPECT_EQ(test::messages().shown[0].icon, ui::Critical);
    // allrazd failed silently (rule D); Galka failed loudly and is not there.
    EXPECT_FALSE(fieldName(*db, "INF", "allrazd").isEmpty());
    // The failed step takes its new column away again, so the next open finds the field missing
    // and can add and fill it.
    EXPECT_TRUE(fieldName(*db, "INF", "Galka").isEmpty());
    EXPECT_EQ(value(*db, "SELECT allrazd FROM INF"), QVariant(qlonglong(0)));  // the new column's No
    // Releases this connection before the file is opened by path again.
    db.reset();
    test::messages().clear();
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    db = dao::Database::open(path);
    // With the trigger gone the step for Galka runs in full and writes its -1.
    EXPECT_EQ(value(*db, "SELECT Galka FROM INF").toInt(), -1);
    EXPECT_EQ(value(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 0);
}

// A table that a step needs but the file lacks is not created by the step. The run returns false
// after a single message, which names the table in capitals.
TEST(UpgradeSteps, MissingStepTableFailsTheOpen) {
    test::FreshDatabase fresh;
    fresh.db().dropTable("storage");
    // Called directly on the damaged database, so only the steps themselves can produce the
    // message.
    EXPECT_FALSE(RunUpgradeSteps(fresh.db()));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: "
                                           "STORAGE. Продолжение работы с этим файлом невозможно.");
}

// The conversions have the same rule as the upgrade steps: a missing table ends the run with one
// critical message and a result of false.
TEST(FieldConversions, MissingTableFailsTheOpen) {
    test::FreshDatabase fresh;
    fresh.db().dropTable("products");
    EXPECT_FALSE(RunFieldConversions(fresh.db()));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: "
                                           "PRODUCTS. Продолжение работы с этим файлом невозможно.");
    EXPECT_EQ(test::messages().shown[0].icon, ui::Critical);
}

// SUM2 is the working column of the conversion of SUM. One that is already in the file must
// neither block the conversion nor lend it its data.
TEST(FieldConversions, LeftOverTemporaryColumnIsDropped) {
    test::TempDir dir;
    const QString path = olderFile(dir, [](dao::Database& db) {
        addField(db, "receipt", "SUM", dao::dbSingle);
        addField(db, "receipt", "SUM2", dao::dbDouble);
        // The two columns hold different values, so the result tells which of them was read.
        db.execute("INSERT INTO receipt (id, SUM, SUM2) VALUES (1, 3.25, 99)");
    });
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    EXPECT_EQ(fieldName(*db, "receipt", "SUM2"), QString());
    // The value comes from SUM; had the leftover column been taken as finished work, it would be
    // 99.
    EXPECT_EQ(value(*db, "SELECT SUM FROM receipt"), QVariant(3.25));
}

// The parameter is the number of the conversion step after which the hook throws.
class ConversionFailure : public ::testing::TestWithParam<int> {};

// A conversion that breaks off at any of its steps must leave the file as it was before that
// conversion, and a later open without the failure must complete it.
TEST_P(ConversionFailure, LeavesTheOldColumnAndItsData) {
    test::TempDir dir;
    const QString path = olderFile(dir, [](dao::Database& db) {
        // A single-precision SUM gives the conversion of receipt something to do, so the hook is
        // reached in this table.
        addField(db, "receipt", "SUM", dao::dbSingle);
        db.execute("INSERT INTO receipt (id, SUM) VALUES (1, 12.5), (2, NULL)");
    });
    const int failAt = GetParam();
    // Throws the same type of exception as a database error would, so the failure takes the normal
    // path of error handling. Other step numbers pass without effect.
    ConversionStepHook = [failAt](int step) {
        if (step == failAt) throw dao::DaoError(dao::errGeneric, "сбой");
    };
    // The result is kept and the hook removed before anything is checked, because the hook is
    // global and would break the second open below and later tests.
    const bool opened = OpenOrCreateDatabase(path, 0);
    ConversionStepHook = nullptr;
    EXPECT_FALSE(opened);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    // The error number and text in the middle come from the thrown DaoError; the table name is
    // written in capitals.
    EXPECT_EQ(test::messages().shown[0].text,
              "Не удалось изменить размер текстового поля в таблице RECEIPT. Ошибка: 3000 сбой Закройте другие "
              "программы, использующие базу данных и отройте программу в монопольном режиме.");
    EXPECT_EQ(test::messages().shown[0].icon, ui::NoIcon);
    EXPECT_EQ(test::messages().shown[0].buttons, ui::OkOnly);
    {
        auto db = dao::Database::open(path);
        // Type, values and the absence of SUM2 together show that the conversion was undone as a
        // whole, whichever step failed.
        EXPECT_EQ(fieldOf(*db, "receipt", "SUM").type, dao::dbSingle);
        EXPECT_EQ(fieldName(*db, "receipt", "SUM2"), QString());
        EXPECT_EQ(value(*db, "SELECT SUM FROM receipt WHERE id = 1"), QVariant(12.5));
        EXPECT_TRUE(value(*db, "SELECT SUM FROM receipt WHERE id = 2").isNull());
        // The conversions after it did not run, nor did the stamp.
        EXPECT_EQ(fieldName(*db, "products", "PNAME"), QString());
        // The version stamp is still empty, so a file whose conversion failed is not marked as
        // brought up to date.
        EXPECT_TRUE(value(*db, "SELECT appMajor FROM INF").isNull());
    }
    test::messages().clear();
    // The same file opens once the failure is gone, which shows that nothing left behind stands in
    // the way of another try.
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    EXPECT_EQ(fieldOf(*db, "receipt", "SUM").type, dao::dbDouble);
    EXPECT_EQ(value(*db, "SELECT SUM FROM receipt WHERE id = 1"), QVariant(12.5));
}

// Each of the seven steps is made to fail once. As the test expects the open to fail, a number the
// conversion never reaches would be noticed.
INSTANTIATE_TEST_SUITE_P(AfterEachStatement, ConversionFailure, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

// An older version declared yes/no columns without a default, allowing empty values, and wrote
// rows without them: the automatic order without its delivery mark among them. Opened, the file
// holds No in every such value and declares its columns as a new file does.
TEST(UpgradeSteps, AnOlderFilesEmptyYesNoValuesBecomeNoAndTheirColumnsNeverEmpty) {
    test::TempDir dir;
    const QString path = openedOnce(dir);
    ASSERT_FALSE(path.isEmpty());
    {
        auto db = dao::Database::open(path);
        // Read before the change, so that it can be raised by one afterwards.
        const qint64 version = db->scalar("PRAGMA schema_version").toLongLong();
        // SQLite refuses to write to sqlite_master without this setting.
        db->execute("PRAGMA writable_schema = ON");
        // Removes the constraint, with the blank before it, from the stored text of the tables.
        // This makes the columns look as an older version declared them, without rebuilding a
        // table.
        db->execute("UPDATE sqlite_master SET sql = replace(sql, ?1, '') WHERE type = 'table'",
                    {QString(" ") + dao::kYesNoConstraint});
        // A raised schema version makes SQLite treat the table definitions it has already read as
        // out of date.
        db->execute(QString("PRAGMA schema_version = %1").arg(version + 1));
        // Turns the setting off and makes this connection read the edited definitions again. Until
        // then it would keep working with the old ones, and the empty values below could not be
        // relied on.
        db->execute("PRAGMA writable_schema = RESET");
        // Makes sure that the preparation worked; otherwise the test would pass on a file that
        // never had such columns.
        ASSERT_FALSE(test::yesNoColumnsAllowingEmpty(*db).isEmpty());
        // The field status1 is left out and, having no default any more, stays Null.
        db->execute("INSERT INTO orders (odate, \"№docum\", status, sum) VALUES ('2024-03-01', '1', -1, 0)");
        // Leaves trueLak out as well as writing a Null to trueVit, so this row has two empty
        // yes/no values.
        db->execute("INSERT INTO products (id, PNAME, trueVit) VALUES (1, 'Молоко', NULL)");
        db->execute("INSERT INTO type_eating (id, shname, status, Pes) VALUES (1, 'Ясли', -1, NULL)");
        db->execute("UPDATE INF SET Sezonnost = NULL, VestSkl = -1");
        // One in orders, two in products, one in type_eating and one in INF.
        ASSERT_EQ(test::emptyYesNoValues(*db).size(), 5) << test::emptyYesNoValues(*db).join(", ").toStdString();
    }
    test::messages().clear();
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    auto db = dao::Database::open(path);
    // Both must be empty: the first list is about the values in the rows, the second about the
    // declarations, which would otherwise let new empty values in.
    EXPECT_EQ(test::emptyYesNoValues(*db), QStringList());
    EXPECT_EQ(test::yesNoColumnsAllowingEmpty(*db), QStringList());
    // Definitions and rows have both been changed, so SQLite's own check confirms that they still
    // fit together.
    EXPECT_EQ(value(*db, "PRAGMA integrity_check").toString(), "ok");
    // The values that were there stay; the order is open, as the receipt's list of orders asks.
    EXPECT_EQ(value(*db, "SELECT concat(VestSkl, '/', Sezonnost) FROM INF").toString(), "-1/0");
    EXPECT_EQ(value(*db, "SELECT concat(status, '/', Pes) FROM type_eating").toString(), "-1/0");
    // The order is found by comparing status1 with 0, which a Null would never satisfy.
    EXPECT_EQ(value(*db, "SELECT count(*) FROM orders WHERE status = -1 AND status1 = 0").toInt(), 1);
    // Declared as a new file declares them, statement for statement.
    test::FreshDatabase fresh;
    // Joins the statements of the tables in the order of their names, so two files can be compared
    // by one text whatever order their tables were created in.
    const QString tables = "SELECT group_concat(sql, char(10)) FROM (SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY name)";
    EXPECT_EQ(value(*db, tables).toString(), value(fresh.db(), tables).toString());
}

// A copy chosen for a restore is checked on a staged file of its own: each message of its check
// names the copy and says that the database in use is unchanged, not that work cannot go on.
TEST(CheckingACopy, EveryMessageNamesTheCopyAndKeepsTheDatabaseInUse) {
    // Only a name for the messages. The file that is really checked is the staged one, and this
    // path is never opened by the test itself.
    const QString chosen = "/media/флешка/trapev.mdb";
    // Describes how the copy is made different, whether a conversion step is to fail, and the
    // result expected from the check.
    struct Case {
        const char* what;
        std::function<void(dao::Database&)> age;
        // The conversion steps count from 1, so 0 matches none of them.
        int failConversionAt;  // 0: no failure
        bool passes;
    };
    // A copy stamped by a newer program still passes, but with a message; a failed conversion
    // gives a message and rejects the copy. Both wordings are therefore tested, the notice and the
    // refusal.
    const Case cases[] = {
        {"a copy stamped by a newer program", [](dao::Database& db) { db.execute("UPDATE INF SET appMajor = 99"); }, 0, true},
        {"a copy whose field conversion fails",
         [](dao::Database& db) {
             // Gives the receipt conversion a column to work on, so that step 1 is reached.
             addField(db, "receipt", "SUM", dao::dbSingle);
             db.execute("INSERT INTO receipt (id, SUM) VALUES (1, 12.5)");
         },
         1, false},
    };
    // Three conditions for a message: it names the chosen file, says that the current database is
    // unchanged, and does not claim that work cannot go on, which is true only of the database in
    // use.
    auto expectAboutTheCopy = [&](const QString& said) {
        EXPECT_TRUE(said.contains(chosen)) << said.toStdString();
        EXPECT_TRUE(said.contains("Текущая база данных не изменена")) << said.toStdString();
        EXPECT_FALSE(said.contains("Продолжение работы с базой данных невозможно")) << said.toStdString();
    };
    for (const Case& c : cases) {
        // Adds the description of the case to each failure, since both cases run through the same
        // lines.
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const QString staged = olderFile(dir, c.age);
        // Holds a reference to the case of this round, so it must be removed before the round
        // ends.
        ConversionStepHook = [&](int step) {
            if (step == c.failConversionAt) throw dao::DaoError(dao::errGeneric, "сбой");
        };
        test::messages().clear();
        // The first path is the file that is checked and possibly changed, the second the one to
        // be named to the user.
        const bool passed = CheckDatabaseCopy(staged, chosen);
        ConversionStepHook = nullptr;
        EXPECT_EQ(passed, c.passes);
        // One message in either case, also when the copy passes.
        ASSERT_EQ(test::messages().shown.size(), 1u);
        expectAboutTheCopy(test::messages().lastText());
        // The staged path means nothing to the user and must not appear.
        EXPECT_FALSE(test::messages().lastText().contains(staged));
    }
    // The upgrade steps' own failure, while a copy is checked and while the database is opened.
    test::messages().clear();
    {
        // While this object exists, failures are worded for the chosen copy. The surrounding block
        // ends it before the ordinary wording is tested below.
        const upgrade::CheckingCopy checking(chosen);
        // The function shows its message first and then throws Failed to end the run, so the test
        // catches the exception here and reads the text afterwards.
        EXPECT_THROW(upgrade::failStructureUpdate("INF"), upgrade::Failed);
        EXPECT_THROW(upgrade::failMissingTable("INF"), upgrade::Failed);
    }
    // One message from each of the two failures, in the order of the calls.
    ASSERT_EQ(test::messages().shown.size(), 2u);
    for (const ui::Message& m : test::messages().shown) expectAboutTheCopy(m.text);
    test::messages().clear();
    // With the object gone, the same call gives the wording for the database in use again, so the
    // state does not outlast the check of a copy.
    EXPECT_THROW(upgrade::failStructureUpdate("INF"), upgrade::Failed);
    EXPECT_EQ(test::messages().lastText(), "Не удалось обновить структуру таблицы INF. Продолжение работы с базой данных невозможно!");
}
