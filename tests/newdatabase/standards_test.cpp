/*
 * Feeds small XML packages of standards to ImportSanPinXml and then reads back with SQL what
 * reached the tables. The fixture first stores a few meals, a vitamin and products, because the
 * import links its rows to these by name; other names in the packages stand for unknown ones. A
 * test joins its package from strings, passes it through import() and checks the rows, sometimes
 * importing again into the same database, so earlier rows count too. The sample test builds a new
 * database for each length of stay and imports products before standards. The last test checks
 * ListContains on plain strings.
 */
#include "fixture.h"

#include "newdatabase/loaders.h"
#include "newdatabase/standards.h"
#include "data.h"
#include "samples.h"

namespace {

using newdatabase::ImportSanPinXml;

class StandardsImport : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // These names are capitalised, while some packages below write them in small letters, so a
        // found link also proves that the lookup ignores case in Cyrillic.
        db().executeScript("INSERT INTO eating (ename) VALUES ('Завтрак А'); INSERT INTO eating (ename) VALUES ('Обед А');"
                           "INSERT INTO vitamin (vname, shname, ispCard) VALUES ('Витамин Х', 'Х', 0);"
                           "INSERT INTO products (pname) VALUES ('Мука А'); INSERT INTO products (pname) VALUES ('Рис А');");
    }
    // The body is pasted in as raw XML, so callers must keep it well formed and escape it
    // themselves. By default a taken short name is not numbered.
    void import(const QString& body, bool numberDuplicates = false) {
        // The declaration names no encoding, which XML reads as UTF-8, so the body has to be
        // converted to the same.
        const QByteArray doc = "<?xml version=\"1.0\"?><entities><sanpin>А</sanpin><time>9</time>" + body.toUtf8() +
                               "</entities>";
        ImportSanPinXml(ctx, writeDocument("СанПиН_9.xml", doc), numberDuplicates);
    }
    // Builds one type of eaters. Its own ename stands before the menu and the sections, because
    // the import takes the first ename it meets anywhere below the element; a nested meal name
    // placed earlier would win.
    static QString eater(const QString& shortName, const QString& sections = {}, const QString& menu = "<type_menu><tname>Меню</tname><status>0</status><sumdolpotr>80</sumdolpotr><sezon></sezon></type_menu>") {
        return "<type_eating><shname>" + shortName + "</shname><ename>Имя</ename>" + menu + sections + "</type_eating>";
    }
    // Here count() serves to read one integer, the id itself. Tests check that it is above 0
    // before they rely on it.
    qint64 eaterId(const QString& shortName) { return count("SELECT id FROM type_eating WHERE shname = ?1", {shortName}); }
    double real(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toDouble(); }
};

// One package covers the number formats: a decimal comma, a missing leading zero, a space between
// thousands and negative values. Norms of nutrients keep two decimals and those of vitamins four,
// while a product norm is stored unrounded and may be negative.
TEST_F(StandardsImport, NumbersAreReadAndRoundedAsEachFieldWants) {
    import(eater("Н1", "<fnorms><f><nfat>3,146</nfat><nprotein>0,125</nprotein>"
                      "<fnorms_vits><v><kol>0,123456</kol><shname>х</shname></v></fnorms_vits></f></fnorms>"
                      "<normss><n><norm>-5</norm><norms_points><p><ename>Завтрак А</ename><kol>,5</kol></p>"
                      "<p><ename>обед а</ename><kol>-5</kol></p><p><ename>Ужин Б</ename><kol>7</kol></p></norms_points></n>"
                      "<n><norm>1 234,5</norm></n></normss>"));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    const qint64 id = eaterId("Н1");
    ASSERT_GT(id, 0);
    EXPECT_NEAR(real("SELECT nfat FROM FNORMS WHERE id_type_eating = ?1", {id}), 3.15, 1e-6);
    // 0.125 lies exactly between two results and goes to the even one, 0.12; rounding halves up
    // would give 0.13 and fail here.
    EXPECT_NEAR(real("SELECT nprotein FROM FNORMS WHERE id_type_eating = ?1", {id}), 0.12, 1e-6);
    // The package says "х" and the table "Х". SQLite's own NOCASE folds only ASCII letters, so a
    // plain NOCASE comparison would not find this vitamin.
    EXPECT_NEAR(real("SELECT kol FROM FNORMS_VIT WHERE id_vitamin = (SELECT id FROM vitamin WHERE shname = 'Х')"), 0.1235, 1e-6);
    // The norm keeps its -5, unlike the share with the same text below it, which becomes 0.
    const qint64 norm = count("SELECT id FROM norms WHERE id_type_eating = ?1 AND norm = -5", {id});
    ASSERT_GT(norm, 0);
    EXPECT_EQ(count("SELECT count(*) FROM norms WHERE id_type_eating = ?1 AND norm = 1234.5", {id}), 1);
    // The share of an unknown meal is dropped; ",5" is 0.5 and "-5" is 0.
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT WHERE id_norms = ?1", {norm}), 2);
    // The sum is 0.5 + 0. A share kept as -5 would make it -4.5, and the unknown meal's 7 would
    // make it 7.5.
    EXPECT_NEAR(real("SELECT sum(kol) FROM NORMS_POINT WHERE id_norms = ?1", {norm}), 0.5, 1e-6);
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT WHERE id_norms = ?1 AND kol = 0", {norm}), 1);
}

// A package without the children/staff mark, or with an empty one, gives the children's type, as a
// new type is; a mark given is kept.
TEST_F(StandardsImport, ATypeWithoutItsMarkIsStoredAsTheChildrens) {
    import(eater("Н1") + eater("Н2", "<pes></pes>") + eater("Н3", "<pes>1</pes>") + eater("Н4", "<pes>0</pes>"));
    // True is stored as -1, not 1. The rows are sorted in the inner query because group_concat has
    // no order of its own here.
    EXPECT_EQ(value("SELECT group_concat(shname || '=' || pes, ', ') FROM (SELECT shname, pes FROM type_eating "
                    "WHERE shname LIKE 'Н_' ORDER BY shname)")
                  .toString(),
              "Н1=0, Н2=0, Н3=-1, Н4=0");
}

// Short names clash regardless of case. Without numbering the second type is left out together
// with its norms; with numbering it is stored under the first free "(n)".
TEST_F(StandardsImport, ATakenShortNameIsLeftOutOrNumbered) {
    import(eater("Ясли", "<fnorms><f><nfat>1</nfat></f></fnorms>") +
           eater("ясли", "<fnorms><f><nfat>2</nfat></f></fnorms>",
                 "<type_menu><tname>Второе меню</tname><status>0</status></type_menu>"));
    EXPECT_EQ(count("SELECT count(*) FROM type_eating WHERE shname LIKE 'Ясли%'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM FNORMS WHERE id_type_eating = ?1", {eaterId("Ясли")}), 1);
    // Counts the whole table, so it also catches norms stored under a second type spelled "ясли",
    // which the LIKE above would miss if it compares Cyrillic letters exactly.
    EXPECT_EQ(count("SELECT count(*) FROM FNORMS"), 1);
    // The menu type of the left-out eater type is stored all the same.
    EXPECT_EQ(count("SELECT count(*) FROM type_menu WHERE tname = 'Второе меню'"), 1);

    import(eater("Ясли"), true);
    EXPECT_GT(eaterId("Ясли (1)"), 0);
    db().execute("DELETE FROM type_eating WHERE shname = 'Ясли (1)'");
    // Now "(1)" is free and "(2)" is taken. The next import must fill the gap with "(1)" rather
    // than go on from the highest number to "(3)".
    db().execute("INSERT INTO type_eating (shname) VALUES ('Ясли (2)')");
    import(eater("Ясли"), true);
    EXPECT_GT(eaterId("Ясли (1)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM type_eating WHERE shname = 'Ясли (3)'"), 0);
}

// The name is searched in document order at any depth, so the meal inside sobbluds beats the
// type's own later ename.
TEST_F(StandardsImport, TheFirstNameBelowTheEaterTypeAndTheMenuTypeBySeason) {
    import("<type_eating><shname>Поздно</shname><sobbluds><s><ename>Обед А</ename></s></sobbluds><ename>Своё</ename>"
           "</type_eating>");
    EXPECT_EQ(value("SELECT ename FROM type_eating WHERE shname = 'Поздно'").toString(), "Обед А");

    // The stored menu type has season 3. An empty season matches it by name alone and "3" matches
    // it exactly, but "0" does not.
    db().execute("INSERT INTO type_menu (tname, sezon) VALUES ('Сезонное', 3)");
    const qint64 existing = count("SELECT id FROM type_menu WHERE tname = 'Сезонное'");
    auto menu = [](const char* season) {
        return QString("<type_menu><tname>Сезонное</tname><status>1</status><sumdolpotr>80</sumdolpotr><sezon>%1</sezon>"
                       "</type_menu>").arg(season);
    };
    import(eater("С1", "", menu("")) + eater("С2", "", menu("3")) + eater("С3", "", menu("0")) + eater("С4", "", menu("0")));
    EXPECT_EQ(count("SELECT id_type_menu FROM type_eating WHERE shname = 'С1'"), existing);
    EXPECT_EQ(count("SELECT id_type_menu FROM type_eating WHERE shname = 'С2'"), existing);
    // Season 0 is stored as NULL. С3 and С4 each add a row, so a menu type just added with season
    // 0 is not reused by the next eater type.
    EXPECT_EQ(count("SELECT count(*) FROM type_menu WHERE tname = 'Сезонное' AND sezon IS NULL AND status = 1"), 2);
    EXPECT_NE(count("SELECT id_type_menu FROM type_eating WHERE shname = 'С3'"),
              count("SELECT id_type_menu FROM type_eating WHERE shname = 'С4'"));
}

// Each child value repeats the number of its parent, so a join on equal values counts only the
// children attached to the right row. If both shares of 10 and 20 hung on the first norm, the
// count would be 1, not 2.
TEST_F(StandardsImport, EachNormAndShareCarriesItsOwnParent) {
    import(eater("Д", "<fnorms><f><nfat>1</nfat><fnorms_vits><v><kol>1</kol><shname>Х</shname></v></fnorms_vits></f>"
                      "<f><nfat>2</nfat><fnorms_vits><v><kol>2</kol><shname>Х</shname></v></fnorms_vits></f></fnorms>"
                      "<normss><n><norm>10</norm><norms_points><p><ename>Завтрак А</ename><kol>10</kol></p></norms_points></n>"
                      "<n><norm>20</norm><norms_points><p><ename>Завтрак А</ename><kol>20</kol></p></norms_points></n></normss>"));
    EXPECT_EQ(count("SELECT count(*) FROM FNORMS_VIT v JOIN FNORMS f ON f.IDF = v.idf WHERE f.nfat = v.kol"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT p JOIN norms n ON n.id = p.id_norms WHERE n.norm = p.kol"), 2);
}

// The same package is imported under both rules: its written norm is 100, while its shares add up
// to 95.
TEST_F(StandardsImport, UnderTheNewRulesTheNormIsTheSumOfItsShares) {
    const QString norm = "<normss><n><norm>100</norm><norms_points><p><ename>Завтрак А</ename><kol>20</kol></p>"
                         "<p><ename>Обед А</ename><kol>30</kol></p><p><ename>Нет</ename><kol>45</kol></p></norms_points></n>"
                         "</normss>";
    // The mode lives in ctx, which both imports share, so it has to be set before each of them.
    ctx.newSanpinMode = 3;
    import(eater("Новые", norm));
    // 20 + 30 + 45 = 95: the share of the unknown meal "Нет" counts in the sum, though no row is
    // stored for it.
    EXPECT_NEAR(real("SELECT norm FROM norms WHERE id_type_eating = ?1", {eaterId("Новые")}), 95, 1e-6);
    // Counts the whole table, so it must run before the second import adds its own shares.
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT"), 2);
    ctx.newSanpinMode = 0;
    import(eater("Старые", norm));
    EXPECT_NEAR(real("SELECT norm FROM norms WHERE id_type_eating = ?1", {eaterId("Старые")}), 100, 1e-6);
}

// Keys written in a package, such as id 77 or IDRC 900, are ignored: links are found by name and
// new rows get their own ids. The body is imported twice to show which tables grow.
TEST_F(StandardsImport, ReplacementsAndMealTimesNeverWriteKeys) {
    const QString body =
        "<replaces><r><pname>мука а</pname><pname_replace>Рис А</pname_replace><pr_weight>12,5</pr_weight><id>77</id>"
        "<id_product_replace>5</id_product_replace></r>"
        "<r><pname>Нет такого</pname><pname_replace>Рис А</pname_replace></r></replaces>"
        "<rasps_calls><c><eating><ename>завтрак а</ename><time>07:00</time></eating><proz1>20</proz1><status>TRUE</status></c>"
        "<c><eating><ename>Полдник Б</ename><time>15:30</time></eating><status>1</status><vidTipDovl>1</vidTipDovl></c>"
        "<c><proz1>5</proz1><IDRC>900</IDRC></c></rasps_calls>";
    import(body);
    // The second replacement names an unknown product, so it leaves no row.
    EXPECT_EQ(count("SELECT count(*) FROM replace"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM replace WHERE id_product = (SELECT id FROM products WHERE pname = 'Мука А') "
                    "AND id_product_replace = (SELECT id FROM products WHERE pname = 'Рис А') AND pr_weight = 12.5 AND id <> 77"),
              1);
    // Taken after the first import, which has already added the unknown meal "Полдник Б"; the
    // second import has to find it again instead of adding a twin.
    const qint64 meals = count("SELECT count(*) FROM eating");
    import(body);
    // Replacements are added again on each import, 1 and then 2, whereas the meal times stay at
    // three rows.
    EXPECT_EQ(count("SELECT count(*) FROM replace"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM eating"), meals);
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call WHERE IDRC = 900"), 0);
    // A row without a meal is kept, with NULL as its link.
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call WHERE id_eating IS NULL AND proz1 = 5"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call WHERE status = -1 AND id_eating = "
                    "(SELECT id FROM eating WHERE ename = 'Завтрак А')"),
              1);
    // "1" is no "true", and a row without its status has No.
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call WHERE status = 0"), 2);
    // Only the time of day is compared, so the date part stored with it does not matter.
    EXPECT_EQ(value("SELECT TIME FROM eating WHERE ename = 'Полдник Б'").toDateTime().time(), QTime(15, 30));
}

// Any letter case of "true" sets the flag, but "1" does not. Ф4 comes three times, empty, true and
// false, and ends at 0, so a later entry can clear the flag. An unknown vitamin is not added.
TEST_F(StandardsImport, VitaminFlagsAreSetOnlyByTheWordTrue) {
    db().executeScript("INSERT INTO vitamin (vname, shname) VALUES ('Ф1', 'ф1'); INSERT INTO vitamin (vname, shname) VALUES ('Ф2', 'ф2');"
                       "INSERT INTO vitamin (vname, shname) VALUES ('Ф3', 'ф3'); INSERT INTO vitamin (vname, shname) VALUES ('Ф4', 'ф4');");
    import("<vitamins><v><vname>Ф1</vname><f>TRUE</f></v><v><vname>Ф2</vname><f>True</f></v>"
           "<v><vname>Ф3</vname><f>1</f></v><v><vname>Ф4</vname><f></f></v><v><vname>Ф4</vname><f>true</f></v>"
           "<v><vname>Ф4</vname><f>false</f></v><v><vname>Новый</vname><f>true</f></v></vitamins>");
    EXPECT_EQ(value("SELECT group_concat(ispCard) FROM (SELECT ispCard FROM vitamin WHERE vname LIKE 'Ф_' ORDER BY vname)")
                  .toString(),
              "-1,-1,0,0");
    EXPECT_EQ(count("SELECT count(*) FROM vitamin WHERE vname = 'Новый'"), 0);
}

// When the database refuses one norm, the import goes on with the next one and stores no shares
// for the refused one.
TEST_F(StandardsImport, ARefusedNormLeavesNoOrphanSharesAndKeepsTheOthers) {
    // The trigger makes just the insert of norm 13 fail; ABORT undoes that statement and leaves
    // earlier ones of the transaction in place.
    db().executeScript("CREATE TRIGGER refuse_norm BEFORE INSERT ON norms WHEN NEW.norm = 13 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    import(eater("О", "<normss><n><norm>13</norm><norms_points><p><ename>Завтрак А</ename><kol>13</kol></p></norms_points></n>"
                      "<n><norm>14</norm><norms_points><p><ename>Завтрак А</ename><kol>14</kol></p></norms_points></n></normss>"));
    EXPECT_EQ(count("SELECT count(*) FROM norms"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT"), 1);
    // NOT IN skips a share whose id_norms is NULL, so the total of one share above is needed as
    // well to rule out such a row.
    EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT WHERE id_norms NOT IN (SELECT id FROM norms)"), 0);
}

// Each stay gets its own folder and database, so the counts below are not mixed between 9, 12 and
// 24 hours.
TEST(SampleStandards, EachStayFillsAFreshDatabase) {
    for (int hours : {9, 12, 24}) {
        test::TempDir folder;
        files::setProgramFolder(folder.path());
        test::FreshDatabase fresh;
        test::CountingProgress progress;
        newdatabase::ImportContext ctx(fresh.db(), progress);
        const QString work = files::tempFolder();
        QFile products(QDir(work).filePath("Продукты.xml")), standards(QDir(work).filePath("СанПиН.xml"));
        ASSERT_TRUE(products.open(QIODevice::WriteOnly) && standards.open(QIODevice::WriteOnly));
        products.write(samples::productsDocument());
        standards.write(samples::standardsDocument(hours));
        // Closing flushes what QFile still buffers; the imports open the documents by name and
        // need them complete.
        products.close();
        standards.close();
        // Products go first, because the norms of the standards are linked to products already
        // stored.
        newdatabase::ImportProductsXml(ctx, products.fileName());
        ImportSanPinXml(ctx, standards.fileName(), false);
        EXPECT_TRUE(test::messages().shown.empty()) << hours;
        // The one progress object serves both imports, so 6 is their joint number of steps.
        EXPECT_EQ(progress.advances, 6);
        auto count = [&](const char* sql) { return fresh.db().scalar(QString::fromUtf8(sql)).toInt(); };
        EXPECT_EQ(count("SELECT count(*) FROM type_eating WHERE shname IN ('Ясли', 'Сад')"),
                  int(samples::data::eaterTypes().size()));
        // A longer stay has more meals: 4 for 9 hours, 5 for 12 and 6 for 24.
        EXPECT_EQ(count("SELECT count(*) FROM rasps_call"), hours == 9 ? 4 : hours == 12 ? 5 : 6) << hours;
        // A 0 here would be a share stored without its meal having been found.
        EXPECT_EQ(count("SELECT count(*) FROM NORMS_POINT WHERE id_eating = 0"), 0);
        EXPECT_GT(count("SELECT count(*) FROM norms WHERE id_product > 0"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM FNORMS_VIT WHERE id_vitamin = 0"), 0);
        // Both types of eaters must point to one menu type, not to a copy each.
        EXPECT_EQ(count("SELECT count(DISTINCT id_type_menu) FROM type_eating WHERE shname IN ('Ясли', 'Сад')"), 1);
        files::setProgramFolder({});
    }
}

}  // namespace

namespace {

// Items are compared whole and with case, and a trailing space counts. An empty name is found
// between two adjacent slashes, but an empty list holds no items, not even an empty one.
TEST(ListContains, ExactItemsBetweenSlashes) {
    struct Case {
        const char *name, *list;
        bool expected;
    } cases[] = {{"Обед", "Завтрак/Обед/Ужин", true}, {"Обед", "Завтрак/обед", false}, {"", "", false},
                 {"Обед", "", false},                 {"", "Завтрак//Ужин", true},    {"Обед ", "Обед", false}};
    for (const Case& c : cases) EXPECT_EQ(newdatabase::ListContains(c.name, c.list), c.expected) << c.name << "|" << c.list;
}

}  // namespace
