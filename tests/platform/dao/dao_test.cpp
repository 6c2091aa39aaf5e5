// What the rest of the program relies on from the engine: Jet's text, number and yes/no
// semantics, recordsets with add/edit, definitions that read back as declared, exclusive use.
#include "platform/dao/dao.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace dao;

namespace {

// Builds the table most tests here start from. The order of the fields matters:
// FieldsReadBackAsDeclared compares them by position, and another test reads qty as fields[3]. The
// limit of 10 on name is what OverlongTextIsRefused runs into.
std::unique_ptr<Database> memoryWithNames() {
    auto db = Database::openMemory();
    TableDef t;
    t.name = "names";
    t.fields = {makeCounter("id"), makeField("name", dbText, 10), makeField("flag", dbBoolean),
                makeField("qty", dbSingle), makeField("d", dbDate), makeField("memo", dbMemo)};
    t.indexes = {{"PrimaryKey", "+id"}};
    db->createTable(t);
    return db;
}

// Collects the first column of the result in row order. A NULL comes out as an empty string, so
// the list cannot tell the two apart.
QStringList column(Database& db, const QString& sql) {
    QStringList out;
    for (auto rs = db.openRecordset(sql); !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
    return out;
}

}  // namespace

TEST(DaoTextSemantics, CyrillicComparesWithoutCase) {
    auto db = memoryWithNames();
    for (const char* n : {"Молоко", "МОЛОКО", "молоко", "Ёжик", "ежевика", "Яблоко", "Ель"})
        db->execute("INSERT INTO names (name) VALUES (?1)", {QString::fromUtf8(n)});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names WHERE name = ?1", {QString("мОлОкО")}).toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names WHERE name LIKE ?1", {QString("%ЛОК%")}).toInt(), 4);  // Яблоко too
    // The seven rows fold to five names, as the three spellings of молоко count as one. Grouping
    // and DISTINCT must use the same comparison as the = above.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM (SELECT name FROM names GROUP BY name)").toInt(), 5);
    EXPECT_EQ(db->scalar("SELECT count(DISTINCT name) FROM names").toInt(), 5);
    // Russian order: Е, then Ё, then Ж…; a plain code-point compare would put ё after я.
    EXPECT_EQ(column(*db, "SELECT DISTINCT name FROM names WHERE name NOT LIKE 'м%' ORDER BY name"),
              (QStringList{"ежевика", "Ель", "Ёжик", "Яблоко"}));
    EXPECT_LT(compareRu("Е", "ё"), 0);
    EXPECT_LT(compareRu("ё", "Ж"), 0);
    EXPECT_EQ(compareRu("ЁЖ", "ёж"), 0);
    // Every letter of the Cyrillic block folds as Unicode folds it: the same as its lower case,
    // and in the order of the lower cases (Ё apart).
    for (char32_t c = 0x400; c < 0x500; ++c) {
        const QChar upper{char16_t(c)}, lower = upper.toLower();
        EXPECT_EQ(compareRu(QString(upper), QString(lower)), 0) << int(c);
        // The neighbour is lowered too, so order is checked between lower cases. For Я the lower
        // case is U+044F and its neighbour is а, U+0430: the code points go up but the lower cases
        // go down, and compareRu must say so.
        const QChar next = QChar(char16_t(c + 1)).toLower();
        // Leaves out pairs with ё, which sorts away from its code point, and pairs that are the
        // two cases of one letter, such as U+0460 and U+0461, which compare equal.
        if (lower.unicode() != 0x451 && next.unicode() != 0x451 && lower != next) {
            EXPECT_EQ(compareRu(QString(upper), QString(next)) < 0, lower < next) << int(c);
        }
    }
}

// The engine's Russian order agrees with compareRu on names that share long beginnings and part
// anywhere, within a code point of two, three or four bytes too: a seeded sweep.
TEST(DaoTextSemantics, TheEnginesOrderIsCompareRuWhereverTwoNamesPart) {
    auto db = Database::openMemory();
    // Mixes both cases, Ё, digits and punctuation with characters of two, three and four UTF-8
    // bytes. The last one takes two QChars, a surrogate pair.
    const QString letters = QStringLiteral("аАеЕёЁжЖяЯzZ09 -\u00e9\u0416\u20ac\u4e2d") + QString::fromUcs4(U"\U0001F34E", 1);
    const unsigned seed = 20240310;
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto text = [&](int length) {
        QString t;
        for (int i = 0; i < length; ++i) {
            const int at = pick(int(letters.size()));
            // A pick that lands on either half of the surrogate pair takes the whole pair, so the
            // text never holds a lone surrogate, which has no valid UTF-8 form.
            t += letters.at(at).isHighSurrogate() ? letters.mid(at, 2) : letters.at(at).isLowSurrogate() ? letters.mid(at - 1, 2) : letters.mid(at, 1);
        }
        return t;
    };
    for (int round = 0; round < 2000; ++round) {
        // The shared beginning has 0 to 11 characters and each tail 0 to 3, so the sweep also
        // reaches equal texts and texts where one is the beginning of the other.
        const QString common = text(pick(12));
        const QString a = common + text(pick(4)), b = common + text(pick(4));
        // Bound values carry no collation of their own, so COLLATE RU has to be named in both
        // comparisons; without it they would be compared byte by byte.
        const int engine = db->scalar("SELECT CASE WHEN ?1 = ?2 COLLATE RU THEN 0 WHEN ?1 < ?2 COLLATE RU THEN -1 ELSE 1 END", {a, b}).toInt();
        const int reference = compareRu(a, b);
        // Just the sign of compareRu is used, since its size is not part of the agreement. The
        // seed is printed so that a failing pair can be produced again.
        ASSERT_EQ(engine, reference < 0 ? -1 : reference > 0 ? 1 : 0) << "seed " << seed << ": " << a.toStdString() << " | " << b.toStdString();
    }
}

TEST(DaoTextSemantics, UpperLowerAndLikeAreUnicode) {
    auto db = Database::openMemory();
    // SQLite's built-in upper and lower change ASCII letters alone by default, so this depends on
    // the Unicode versions being in place on the connection.
    EXPECT_EQ(db->scalar("SELECT upper('ёлка')").toString(), QString("ЁЛКА"));
    EXPECT_EQ(db->scalar("SELECT lower('ХЛЕБ')").toString(), QString("хлеб"));
    // The underscore stands for one character, not one byte: here it matches а, which takes two
    // bytes in UTF-8.
    EXPECT_EQ(db->scalar("SELECT 'Хлеб ржаной' LIKE '%РЖ_НОЙ'").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT 'a%b' LIKE 'a!%b' ESCAPE '!'").toInt(), 1);
    // With ! as the escape the percent sign is a plain character, so x does not match it; as a
    // wildcard it would.
    EXPECT_EQ(db->scalar("SELECT 'axb' LIKE 'a!%b' ESCAPE '!'").toInt(), 0);
}

TEST(DaoTextSemantics, NullJoinsAsEmptyTextAndNumbersInRussianForm) {
    auto db = Database::openMemory();
    // A plain SQL || would turn the whole result into NULL. Here the NULL adds nothing, and 12.5
    // is written with a decimal comma.
    EXPECT_EQ(db->scalar("SELECT concat('Суп', NULL, ' ', 12.5)").toString(), QString("Суп 12,5"));
    // Text in the form of an ISO date is turned round to day.month.year when joined.
    EXPECT_EQ(db->scalar("SELECT concat('на ', '2024-03-05')").toString(), QString("на 05.03.2024"));
}

TEST(DaoTextSemantics, DoubleQuotedWordIsAlwaysAName) {
    auto db = memoryWithNames();
    db->execute("INSERT INTO names (name) VALUES ('x')");
    // With the string fallback on, "nosuch" would silently become a text constant.
    EXPECT_THROW(db->scalar("SELECT count(*) FROM names WHERE name = \"nosuch\""), DaoError);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names WHERE \"name\" = 'x'").toInt(), 1);
}

TEST(DaoTextSemantics, OverlongTextIsRefused) {
    auto db = memoryWithNames();
    try {
        db->execute("INSERT INTO names (name) VALUES (?1)", {QString("12345678901")});
        FAIL() << "an 11-character text went into Text(10)";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), errFieldTooLong);
    }
    db->execute("INSERT INTO names (name) VALUES (?1)", {QString("Ёёёёёёёёёё")});  // 10 letters, 20 bytes
    // One row: the refused insert left nothing behind, and the ten letters fitted because length
    // is counted in characters.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names").toInt(), 1);
}

TEST(DaoValues, YesNoIsMinusOneAndHalvesRoundToEven) {
    auto db = memoryWithNames();
    db->execute("INSERT INTO names (flag) VALUES (?1)", {true});
    EXPECT_EQ(db->scalar("SELECT flag FROM names").toInt(), -1);
    struct Case { double x; int digits; double expected; };
    // A tie goes to the even last digit: 2.665 gives 2.66 and 2.675 gives 2.68. As a double 2.675
    // lies slightly below the half, so rounding the raw binary value would give 2.67.
    for (const Case& c : {Case{2.5, 0, 2}, Case{3.5, 0, 4}, Case{-2.5, 0, -2}, Case{2.675, 2, 2.68},
                          Case{2.665, 2, 2.66}, Case{1.005, 2, 1.0}, Case{0.125, 2, 0.12}, Case{7.3449, 2, 7.34}}) {
        EXPECT_DOUBLE_EQ(roundHalfEven(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
        // The SQL round must give the same results as roundHalfEven, so that a figure does not
        // depend on where it was rounded.
        EXPECT_DOUBLE_EQ(db->scalar("SELECT round(?1, ?2)", {c.x, c.digits}).toDouble(), c.expected) << c.x;
    }
}

// A yes/no field is never empty: whatever path leaves it out or writes it empty, it holds No, and
// a new recordset row shows No before it is saved.
TEST(DaoValues, AYesNoFieldLeftOutOrWrittenEmptyHoldsNo) {
    auto db = memoryWithNames();
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"left out", [&] { db->execute("INSERT INTO names (name) VALUES ('a')"); }},
        {"default values", [&] { db->execute("INSERT INTO names DEFAULT VALUES"); }},
        {"bound empty", [&] { db->execute("INSERT INTO names (name, flag) VALUES ('b', ?1)", {QVariant()}); }},
        {"literal empty", [&] { db->execute("INSERT INTO names (name, flag) VALUES ('c', NULL)"); }},
        {"copied empty", [&] { db->execute("INSERT INTO names (name, flag) SELECT 'd', NULL"); }},
        {"recordset", [&] {
             auto rs = db->openRecordset("names");
             rs->addNew();
             // The whole QVariant is compared, because toInt() gives 0 for a null as well and
             // would hide an empty field.
             EXPECT_EQ(rs->value("flag"), QVariant(qlonglong(0)));
             rs->setValue("name", "e");
             rs->update();
         }},
    };
    for (const auto& [how, write] : writes) {
        // Starting from an empty table makes the count below mean one thing: the row just written
        // exists and holds 0. A NULL flag would not satisfy flag = 0 and would count as none.
        db->execute("DELETE FROM names");
        write();
        EXPECT_EQ(db->scalar("SELECT count(*) FROM names WHERE flag = 0").toInt(), 1) << how;
    }
    // Sets Yes first, so that an update which ignored the empty value would leave -1 and be
    // noticed.
    db->execute("UPDATE names SET flag = -1");
    db->execute("UPDATE names SET flag = ?1", {QVariant()});
    EXPECT_EQ(db->scalar("SELECT flag FROM names"), QVariant(qlonglong(0)));
}

TEST(DaoValues, JetFunctions) {
    auto db = Database::openMemory();
    EXPECT_EQ(db->scalar("SELECT iif(1 = 1, 'да', 'нет')").toString(), QString("да"));
    EXPECT_EQ(db->scalar("SELECT nz(NULL, 0)").toInt(), 0);
    // int goes down to the next whole number, while fix cuts towards zero; they differ for
    // negative values, -3 against -2.
    EXPECT_EQ(db->scalar("SELECT int(-2.5)").toInt(), -3);
    EXPECT_EQ(db->scalar("SELECT fix(-2.5)").toInt(), -2);
    // val reads the number at the start of the text and stops at the first letter.
    EXPECT_DOUBLE_EQ(db->scalar("SELECT val('12.5кг')").toDouble(), 12.5);
    EXPECT_EQ(db->scalar("SELECT year('2024-03-05') * 100 + month('2024-03-05')").toInt(), 202403);
    EXPECT_EQ(db->scalar("SELECT weekday('2024-03-03')").toInt(), 1);  // a Sunday
    // A month past 12 carries into the next year: month 13 of 2024 is January 2025.
    EXPECT_EQ(db->scalar("SELECT dateserial(2024, 13, 1)").toString(), QString("2025-01-01"));
    // February 2024 has 29 days, so 29 days lead to 1 March and the thirtieth to 2 March.
    EXPECT_EQ(db->scalar("SELECT dateadd('d', 30, '2024-02-01')").toString(), QString("2024-03-02"));
}

TEST(DaoValues, ConversionOnAssignment) {
    const FieldDef num = makeField("n", dbSingle), whole = makeField("w", dbInteger), date = makeField("d", dbDate);
    const FieldDef yes = makeField("b", dbBoolean), text = makeField("t", dbText, 5);
    EXPECT_DOUBLE_EQ(convertForField(num, QString("12,5")).toDouble(), 12.5);
    // Either a comma or a point is accepted as the decimal sign, and spaces around the number or
    // between its digits are dropped.
    EXPECT_DOUBLE_EQ(convertForField(num, QString(" 1 000.25 ")).toDouble(), 1000.25);
    // Assigning to a whole-number field rounds the half to even, as in roundHalfEven, so 2.5
    // becomes 2 and not 3.
    EXPECT_EQ(convertForField(whole, 2.5).toInt(), 2);
    EXPECT_EQ(convertForField(date, QString("05.03.2024")).toString(), QString("2024-03-05"));
    EXPECT_EQ(convertForField(yes, true).toInt(), -1);
    EXPECT_EQ(convertForField(text, 1.5).toString(), QString("1,5"));
    EXPECT_TRUE(convertForField(num, QVariant()).isNull());
    // Values that cannot be held are refused rather than cut or replaced: text that is no number,
    // 40000 against the 32767 limit of a Jet Integer, a day that does not exist, and six letters
    // for Text(5).
    for (auto [f, v] : std::initializer_list<std::pair<FieldDef, QVariant>>{
             {num, QString("abc")}, {whole, 40000}, {date, QString("32.01.2024")}, {text, QString("длинно")}})
        EXPECT_THROW(convertForField(f, v), DaoError) << f.name.toStdString();
}

TEST(DaoRecordset, AddNewGivesTheAutoNumberBeforeUpdate) {
    auto db = memoryWithNames();
    db->execute("INSERT INTO names (name) VALUES ('a')");
    auto rs = db->openRecordset("names");
    ASSERT_TRUE(rs->updatable());
    rs->addNew();
    const qint64 id = rs->value("id").toLongLong();
    // One row with id 1 exists, so the new row already shows 2 although nothing has been saved;
    // callers can use the number before update().
    EXPECT_EQ(id, 2);
    rs->setValue("name", "б");
    rs->setValue("qty", "3,25");
    rs->setValue("d", "01.02.2024");
    // A failed field leaves the others of the row in place.
    EXPECT_THROW(rs->setValue("qty", "много"), DaoError);
    rs->update();
    EXPECT_EQ(rs->lastModified(), id);
    auto back = db->openRecordset("SELECT * FROM names WHERE id = ?1", {id});
    ASSERT_FALSE(back->eof());
    EXPECT_EQ(back->value("name").toString(), QString("б"));
    // Still the 3.25 set before the failed assignment, which changed neither this field nor the
    // rest of the pending row.
    EXPECT_DOUBLE_EQ(back->value("qty").toDouble(), 3.25);
    EXPECT_EQ(back->value("d").toDate(), QDate(2024, 2, 1));
}

TEST(DaoRecordset, EditDeleteAndNavigation) {
    auto db = memoryWithNames();
    for (const char* n : {"a", "b", "c"}) db->execute("INSERT INTO names (name) VALUES (?1)", {QString(n)});
    auto rs = db->openRecordset("SELECT id, name FROM names ORDER BY id");
    EXPECT_EQ(rs->recordCount(), 3);
    rs->moveNext();
    rs->edit();
    rs->setValue("name", "B");
    // The change goes to the table, and the recordset stays on the same row, so the delete below
    // removes b.
    rs->update();
    EXPECT_EQ(db->scalar("SELECT name FROM names WHERE id = 2").toString(), QString("B"));
    rs->deleteCurrent();
    // Deleting does not move the position by itself; this step leads from the deleted row to c. A
    // loop that deletes rows must still call moveNext.
    rs->moveNext();
    EXPECT_EQ(rs->value("name").toString(), QString("c"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names").toInt(), 2);
    // With no rows both ends are reported at once, and reading a field throws instead of giving an
    // empty value.
    auto empty = db->openRecordset("SELECT * FROM names WHERE id < 0");
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_THROW(empty->value("name"), DaoError);
}

TEST(DaoRecordset, SnapshotKeepsItsRowsWhileTheTableChanges) {
    auto db = memoryWithNames();
    db->execute("INSERT INTO names (name) VALUES ('a')");
    // The rows are held by the recordset itself, so emptying the table afterwards changes neither
    // its count nor its current row.
    auto rs = db->openRecordset("names");
    db->execute("DELETE FROM names");
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value("name").toString(), QString("a"));
}

TEST(DaoDefinitions, FieldsReadBackAsDeclared) {
    auto db = memoryWithNames();
    // The table is found whatever the letter case, but the definition gives back the name as it
    // was declared.
    const TableDef def = db->tableDef("NAMES");
    EXPECT_EQ(def.name, QString("names"));
    // Stops the test here if the count is wrong, since the loop below indexes six fields.
    ASSERT_EQ(def.fields.size(), 6);
    struct Expect { int type, size, attributes; };
    // Type, size and attributes in the order memoryWithNames declares the fields. Text gives its
    // declared length and Memo gives 0.
    const Expect expected[] = {{dbLong, 4, 17}, {dbText, 10, 2}, {dbBoolean, 1, 1},
                               {dbSingle, 4, 1}, {dbDate, 8, 1}, {dbMemo, 0, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(def.fields[i].type, expected[i].type) << i;
        EXPECT_EQ(def.fields[i].size, expected[i].size) << i;
        EXPECT_EQ(def.fields[i].attributes, expected[i].attributes) << i;
    }
    ASSERT_EQ(def.indexes.size(), 1);
    EXPECT_EQ(def.indexes[0].name, QString("PrimaryKey"));
    EXPECT_EQ(def.indexes[0].fields, QString("+id"));
    db->createIndex("names", {"byName", "+name;-d"});
    // The signs and the order of the fields must survive being stored and read back.
    EXPECT_EQ(db->tableDef("names").indexes.back().fields, QString("+name;-d"));
}

TEST(DaoDefinitions, FieldsAddRenameDropAndMakeTable) {
    auto db = memoryWithNames();
    db->execute("INSERT INTO names (name, qty) VALUES ('Ёж', 2)");
    db->addField("names", makeField("extra", dbText, 50));
    db->renameField("names", "extra", "other");
    EXPECT_GE(db->tableDef("names").fieldIndex("OTHER"), 0);
    db->dropField("names", "other");
    // A negative index means there is no such field; the lookup ignores letter case, as the search
    // for OTHER above shows.
    EXPECT_LT(db->tableDef("names").fieldIndex("other"), 0);
    // The new table takes its columns and rows from the query, here the one row whose qty 2 is
    // above 1. The copied name still compares without case, and the counter reads back as dbLong.
    db->makeTable("copy", "SELECT id, name FROM names WHERE qty > ?1", {1});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM copy WHERE name = 'ёж'").toInt(), 1);
    EXPECT_EQ(db->tableDef("copy").fields[0].type, dbLong);
}

TEST(DaoDefinitions, SavedQueriesAreReplacedByName) {
    auto db = memoryWithNames();
    db->createQueryDef("q", "SELECT 1 AS x");
    // A second definition under the same name replaces the first instead of failing, and a saved
    // query can then be read from like a table.
    db->createQueryDef("q", "SELECT 2 AS x");
    EXPECT_EQ(db->scalar("SELECT x FROM q").toInt(), 2);
    EXPECT_TRUE(db->hasQueryDef("Q"));
    db->deleteQueryDef("q");
    EXPECT_FALSE(db->hasQueryDef("q"));
}

TEST(DaoTransactions, GuardRollsBackUnlessCommitted) {
    auto db = memoryWithNames();
    {
        // Leaving the block without commit() undoes the insert, so a return or an exception
        // halfway needs no cleanup code.
        Transaction t(*db);
        db->execute("INSERT INTO names (name) VALUES ('lost')");
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM names").toInt(), 0);
    {
        Transaction outer(*db);
        db->execute("INSERT INTO names (name) VALUES ('kept')");
        {
            // The inner guard is left uncommitted and undoes its own insert alone; the outer one
            // can still commit what it wrote before.
            Transaction inner(*db);
            db->execute("INSERT INTO names (name) VALUES ('undone')");
        }
        outer.commit();
    }
    EXPECT_EQ(column(*db, "SELECT name FROM names"), QStringList{"kept"});
}

TEST(DaoFile, OpenedForExclusiveUse) {
    test::TempDir dir;
    const QString path = dir.file("trapev.mdb");
    {
        // The block closes this connection, so the next attempt to create meets an existing file
        // and not a locked one.
        auto created = Database::open(path, Database::Mode::Create);
        created->execute("CREATE TABLE t (x LONG)");
    }
    try {
        Database::open(path, Database::Mode::Create);
        FAIL() << "created over an existing file";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), errFileExists);
    }
    // Held open on purpose: while this connection lives, a second one is refused, even within the
    // same process.
    auto first = Database::open(path);
    try {
        auto second = Database::open(path);
        FAIL() << "a second connection opened the file";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), errLocked);
    }
    // Destroying the connection gives up the exclusive hold, after which the file opens again.
    // Opening without Create does not make a missing file.
    first.reset();
    EXPECT_NO_THROW(Database::open(path));
    EXPECT_THROW(Database::open(dir.file("missing.mdb")), DaoError);
}

TEST(DaoValues, DivisionOfStoredWholeNumbersIsAFraction) {
    auto db = memoryWithNames();
    // 120 is bound as an integer, and SQLite divides two integers to an integer, which would give
    // 0 here. The Single field must store it as a fraction type to give 0.12.
    db->execute("INSERT INTO names (qty) VALUES (?1)", {120});
    // Jet's / always gives a fraction; stored quantities must not divide as whole numbers.
    EXPECT_DOUBLE_EQ(db->scalar("SELECT qty / 1000 FROM names").toDouble(), 0.12);
    EXPECT_EQ(db->tableDef("names").fields[3].type, dbSingle);
}
