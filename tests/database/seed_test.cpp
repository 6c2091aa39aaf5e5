// The seed rows of later tables created in an open.
#include "database/access.h"
#include "database/opendb.h"
#include "database/schema.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

// For queries that give a single value, such as a field of the one settings row or a sum.
QVariant value(dao::Database& db, const QString& sql) { return db.scalar(sql); }
// The table name is joined into the SQL as it stands, so callers pass plain table names.
int count(dao::Database& db, const QString& table) { return db.scalar("SELECT count(*) FROM " + table).toInt(); }

// One string per row with its cells joined by "|", so a whole result compares with a QStringList
// in one step. Null is written as a word and differs from an empty text; the order comes from the
// query.
QStringList rows(dao::Database& db, const QString& sql) {
    QStringList out;
    auto rs = db.openRecordset(sql);
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) cells << (rs->value(i).isNull() ? "Null" : rs->value(i).toString());
        out << cells.join("|");
    }
    return out;
}

// A file that an older version left: base tables only, filled by `fill`.
QString olderFile(const test::TempDir& dir, const std::function<void(dao::Database&)>& fill) {
    // Mode 1 only creates the file. The tests then open it with mode 0, and that is the call that
    // adds and seeds the later tables. EXPECT is used because the ASSERT macros return without a
    // value, which a function returning a QString cannot do.
    const QString path = dir.file("old.mdb");
    EXPECT_TRUE(OpenOrCreateDatabase(path, 1));
    auto db = dao::Database::open(path);
    // The base tables come without this column, and the test data need it for product names.
    db->addField("products", dao::makeField("pname", dao::dbText, 255));
    // The connection ends when this function returns, before the test opens the file again.
    fill(*db);
    return path;
}

}  // namespace

// Checks the seed rows of a new file: some of NAMETABLE by position, all of them by total length,
// and the small tables in full.
TEST(SeedRows, NewFileAfterCreateAndOpen) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();

    const QStringList names = rows(db, "SELECT namePole, nomTable, xpole FROM NAMETABLE ORDER BY IDNT");
    // An ASSERT, because the lines below index into the list up to 42.
    ASSERT_EQ(names.size(), 43);
    EXPECT_EQ(names[0], "Наименование|0|1");
    EXPECT_EQ(names[4], "Номер рецептуры|2|2");
    EXPECT_EQ(names[9], "Описание|4|13");
    EXPECT_EQ(names[15], "Шифр|12|3");
    EXPECT_EQ(names[28], "Поставщик|28|6");
    EXPECT_EQ(names[39], "Пользователь|36|1");
    EXPECT_EQ(names[42], "Краткое наименование|43|2");
    // The lengths of all 43 rows add up to 560, and with 128 that makes 688. A lost or added
    // character in a row not compared above changes the total.
    EXPECT_EQ(value(db, "SELECT sum(length(namePole) + length(nomTable) + length(xpole)) + 128 FROM NAMETABLE").toInt(), 688);

    EXPECT_EQ(rows(db, "SELECT IDVAL, namev, shnamev, status FROM VALUTA"), QStringList{"1|Тенге|тг.|-1"});
    EXPECT_EQ(rows(db, "SELECT IDSS, name FROM STORAGES"), QStringList{"1|Склад №1"});
    EXPECT_EQ(rows(db, "SELECT ID, namev, namesh FROM RECEPTUR"), QStringList{"1|Сборник|Сборник"});
    // These tables exist but are empty: a new file has no products, cards or norms from which
    // their rows could be derived.
    for (const char* empty : {"SEZON", "CARD_VITAMIN", "FNORMS_VIT", "vitamin"}) EXPECT_EQ(count(db, empty), 0) << empty;

    // The settings row carries the values of the upgrade rules and the version stamp.
    EXPECT_EQ(value(db, "SELECT allrazd || '/' || wordAll || '/' || Galka || '/' || TaimOut FROM INF").toString(), "-1/0/-1/150");
    // The stamp is compared with the program's constants, so this test needs no change when the
    // version is raised.
    EXPECT_EQ(value(db, "SELECT appMajor FROM INF").toInt(), kAppMajor);
    EXPECT_EQ(value(db, "SELECT appMinor FROM INF").toInt(), kAppMinor);
    EXPECT_EQ(value(db, "SELECT appRevision FROM INF").toInt(), kAppRevision);
}

// Seeding belongs to the creation of a table, not to its being empty. The first mode 0 open
// creates and seeds the tables; the second finds them and must leave them as they are.
TEST(SeedRows, ExistingTablesAreNeverSeededAgain) {
    test::TempDir dir;
    const QString path = dir.file("trapev.mdb");
    ASSERT_TRUE(OpenOrCreateDatabase(path, 1));
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    {
        auto db = dao::Database::open(path);
        // An emptied table stands for rows the user removed; they must not come back.
        db->execute("DELETE FROM VALUTA");
        // This name would give four seasonal rows if SEZON were created now, so the count of 0
        // below shows that the existing table is not filled later.
        db->execute("INSERT INTO products (id, PNAME) VALUES (1, 'Картофель')");
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    EXPECT_EQ(count(*db, "NAMETABLE"), 43);
    EXPECT_EQ(count(*db, "VALUTA"), 0);
    EXPECT_EQ(count(*db, "STORAGES"), 1);
    EXPECT_EQ(count(*db, "RECEPTUR"), 1);
    EXPECT_EQ(count(*db, "SEZON"), 0);
}

// VALUTA is missing and STORAGES is only empty, so one open shows both sides: the first is created
// with its row, the second stays empty.
TEST(SeedRows, OnlyTheMissingTableIsCreatedAndSeeded) {
    test::FreshDatabase fresh;
    fresh.db().dropTable("VALUTA");
    fresh.db().execute("DELETE FROM STORAGES");
    // Ends the program's own connection before the same file is opened again by path.
    database::CloseDatabase();
    ASSERT_TRUE(OpenOrCreateDatabase(fresh.path(), 0));
    auto db = dao::Database::open(fresh.path());
    EXPECT_EQ(rows(*db, "SELECT namev, shnamev, status FROM VALUTA"), QStringList{"Тенге|тг.|-1"});
    EXPECT_EQ(count(*db, "STORAGES"), 0);
    EXPECT_EQ(count(*db, "NAMETABLE"), 43);
}

// Products that exist when SEZON is created get seasonal rows according to words in their names,
// potatoes four rows each, carrots and beets two.
TEST(SeedRows, SeasonalLossesOfOlderProducts) {
    test::TempDir dir;
    const QString path = olderFile(dir, [](dao::Database& db) {
        // The names probe the matching: further words around it, both vegetables in one name, an
        // inflected form, the spelling with ё, a Null and a product without seasonal losses.
        db.execute("INSERT INTO products (id, pname) VALUES (1, 'Картофель'), (2, 'Морковь столовая'), "
                   "(3, 'Свекла'), (4, 'Капуста'), (5, 'Морковь с картофелем'), (6, 'Свёкла'), (7, NULL), "
                   "(8, 'Пюре: морковь, картофель')");
    });
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    // Product 8 names both vegetables and gets only the potato rows. Product 5 has the potato in
    // an inflected form, which does not match, so it gets the carrot rows. Products 4, 6 and 7 get
    // none: another vegetable, the ё spelling and a Null name.
    EXPECT_EQ(rows(*db, "SELECT id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ FROM SEZON ORDER BY idSEZ"),
              (QStringList{"1|1|8|31|9|25", "1|1|10|31|11|30", "1|1|0|29|1|35", "1|1|2|31|7|40", "2|1|8|31|12|20",
                           "2|1|0|31|7|25", "3|1|8|31|12|20", "3|1|0|31|7|25", "5|1|8|31|12|20", "5|1|0|31|7|25",
                           "8|1|8|31|9|25", "8|1|10|31|11|30", "8|1|0|29|1|35", "8|1|2|31|7|40"}));
}

// The five vitamin columns of older cards and norms become rows of CARD_VITAMIN and FNORMS_VIT,
// linked to vitamin rows found by short name or created when missing.
TEST(SeedRows, VitaminsOfOlderCardsAndNorms) {
    test::TempDir dir;
    const QString path = olderFile(dir, [](dao::Database& db) {
        // The amount of ca differs from card to card, i * 1.5, so card 2 must show 3. The Null in
        // b1 checks that an empty amount still gets its row.
        for (int i = 1; i <= 10; ++i)
            db.execute("INSERT INTO card_recipes (id, cname, ca, fe, b1, b2, c) VALUES (?1, ?2, ?3, 2, NULL, 4, 5)",
                       {i, QString("Блюдо %1").arg(i), i * 1.5});
        // The short name is in capitals, yet this row is found and used, so iron keeps id 7 and no
        // second iron row appears.
        db.execute("INSERT INTO vitamin (id, vname, shname) VALUES (7, 'Железо', 'FE')");
        db.createTable(*DefineTable(2));  // FNORMS of an older version, without FNORMS_VIT
        db.execute("INSERT INTO FNORMS (IDF, nCa, nFe, nB1, nB2, nC) VALUES (3, 800, 10, 0.9, 1.0, 45)");
    });
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    auto db = dao::Database::open(path);
    // Missing vitamins are created once; ispCard comes with the upgrade step of the same open.
    EXPECT_EQ(rows(*db, "SELECT id, vname, shname, ispCard FROM vitamin ORDER BY id"),
              (QStringList{"7|Железо|FE|-1", "8|Кальций|Ca|-1", "9|Витамин В1|B1|-1", "10|Витамин В2|B2|-1",
                           "11|Витамин С|C|-1"}));
    // Ten cards with five vitamins each, Null amounts included.
    EXPECT_EQ(count(*db, "CARD_VITAMIN"), 50);
    // The order of IDcv is the order of writing: ca, fe, b1, b2, c. Iron has id 7 and the created
    // vitamins follow from 8, so the ids read 8, 7, 9, 10, 11.
    EXPECT_EQ(rows(*db, "SELECT id_vitamin, id_card_recipes, kol, kolpr FROM CARD_VITAMIN WHERE id_card_recipes = 2 ORDER BY IDcv"),
              (QStringList{"8|2|3|Null", "7|2|2|Null", "9|2|Null|Null", "10|2|4|Null", "11|2|5|Null"}));
    EXPECT_EQ(rows(*db, "SELECT idf, id_vitamin, kol FROM FNORMS_VIT ORDER BY idfv"),
              (QStringList{"3|8|800", "3|7|10", "3|9|0.9", "3|10|1", "3|11|45"}));
}

// Without cards no vitamins are created, so a norm can meet a vitamin that is not there. Its row
// is still written with the amount and a vitamin id of 0.
TEST(SeedRows, NormVitaminNotFoundGetsZero) {
    test::TempDir dir;
    const QString path = olderFile(dir, [](dao::Database& db) {
        db.execute("INSERT INTO vitamin (id, vname, shname) VALUES (1, 'Кальций', 'Ca'), (2, 'C', 'c')");
        db.createTable(*DefineTable(2));
        db.execute("INSERT INTO FNORMS (IDF, nCa, nFe, nB1, nB2, nC) VALUES (1, 800, 10, 0.9, 1.0, 45)");
    });
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    auto db = dao::Database::open(path);
    // Ca is found as 1 and the lower-case "c" as 2; the other three keep their amounts under id 0.
    EXPECT_EQ(rows(*db, "SELECT idf, id_vitamin, kol FROM FNORMS_VIT ORDER BY idfv"),
              (QStringList{"1|1|800", "1|0|10", "1|0|0.9", "1|0|1", "1|2|45"}));
    EXPECT_EQ(count(*db, "vitamin"), 2);
    EXPECT_EQ(count(*db, "CARD_VITAMIN"), 0);
}
