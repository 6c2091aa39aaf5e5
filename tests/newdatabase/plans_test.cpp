/*
 * Checks the import of a collection's meal plan: how season texts and menu type names are read,
 * which days, meals and plan rows come out of the entries, and how a package is asked whether it
 * has a plan at all. PlanImport seeds menu types, a dish category, a meal and cards under fixed
 * ids, builds entries from small XML helpers and runs ImportPlansXml over them. Results are read
 * back from days, eating and plan_menu. The order of elements within an entry matters, since the
 * day is placed under the menu type read so far.
 */
#include "fixture.h"

#include "newdatabase/plans.h"
#include "platform/xml/xml.h"
#include "samples.h"

namespace {

using newdatabase::seasonNumber;
using newdatabase::splitMenuTypeName;

// Season 8 is both the number of "(летне-осенний)" and the fallback: an empty text and "(Зимний)"
// with a capital letter get it too, so the comparison minds letter case.
TEST(PlanSeasons, SeasonTextsAndMenuTypeNames) {
    const std::pair<const char*, int> seasons[] = {
        {"(осенне-зимний)", 1}, {"(весенне-летний)", 2}, {"(весенний)", 3}, {"(летний)", 4},
        {"(зимний)", 5},        {"(осенний)", 6},        {"(зимне-весенний)", 7}, {"(летне-осенний)", 8},
        {"(Зимний)", 8},        {"", 8},
    };
    for (const auto& [text, number] : seasons) EXPECT_EQ(seasonNumber(QString::fromUtf8(text)), number) << text;

    // The name ends before the blank in front of "Сезон:", and the bracketed text after it is
    // turned into the number 5.
    const auto winter = splitMenuTypeName("Меню 1 Сезон: (зимний)");
    ASSERT_TRUE(winter);
    EXPECT_EQ(winter->name, "Меню 1");
    EXPECT_EQ(winter->season, 5);
    const auto plain = splitMenuTypeName("Меню 1");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "Меню 1");
    // A name without a season leaves the season unset, which is not the same as the fallback
    // season 8 for a text that is unknown.
    EXPECT_FALSE(plain->season);
    // "Сезон:" without the blank before it gives no name to look for.
    EXPECT_FALSE(splitMenuTypeName("Меню 1Сезон: (зимний)"));
}

class PlanImport : public test::ImportFixture {
protected:
    // Hides the base method, so that one has to be called here or the program folder would not be
    // set.
    void SetUp() override {
        ImportFixture::SetUp();
        // Two menu types share a name and differ only in season: "(зимний)", season 5, must find
        // id 2, while the name without a season finds id 1.
        db().execute("INSERT INTO type_menu (id, tname, sezon) VALUES (1, 'Основное меню', 1), (2, 'Основное меню', 5), "
                     "(3, 'Меню 1', 8)");
        db().execute("INSERT INTO type_meal (id, tname) VALUES (7, 'Супы')");
        db().execute("INSERT INTO eating (id, ename) VALUES (4, 'Обед')");
        // The two cards named Суп agree in name and number and are told apart only by numRec: 20
        // gives card 13, and without a collection number the first, card 11, is taken. Card 12 has
        // a double quote in its number.
        db().execute("INSERT INTO card_recipes (id, cname, number, numRec) VALUES (11, 'Суп', '1', '10'), "
                     "(12, 'Каша', '1\"a', NULL), (13, 'Суп', '1', '20')");
    }
    // Imports a collection whose plan holds the entries given as XML.
    void importPlans(const QString& entries) {
        pugi::xml_document doc;
        const QString text = "<?xml version=\"1.0\"?><entities><plans>" + entries + "</plans></entities>";
        ASSERT_TRUE(xml::loadText(doc, text.toUtf8()));
        // Made anew for each import, after the seeded rows are in the database.
        newdatabase::ImportTables tables(db());
        newdatabase::ImportPlansXml(ctx, tables, doc);
    }
    // These helpers build an entry inside out and add no text of their own, so a test decides
    // which elements appear and in what order. Names go in unescaped and must therefore hold no
    // markup characters.
    static QString entry(const QString& children) { return "<planStr>" + children + "</planStr>"; }
    static QString menu(const QString& name) { return "<type_menu_Name>" + name + "</type_menu_Name>"; }
    static QString day(const QString& name) { return "<day><dname>" + name + "</dname></day>"; }
    static QString meal(const QString& inner) { return "<eating>" + inner + "</eating>"; }
    static QString category(const QString& name) { return "<type_meal><tname>" + name + "</tname></type_meal>"; }
    static QString card(const QString& inner) { return "<cards>" + inner + "</cards>"; }
    // Ordered by id, the rows come in the order they were written, so they can be compared with
    // the entries one by one.
    QList<QVariantList> planRows() {
        QList<QVariantList> rows;
        for (auto rs = db().openRecordset("SELECT id_day, id_eating, id_card_recipes, id_type_meal FROM plan_menu ORDER BY id");
             !rs->eof(); rs->moveNext())
            rows << QVariantList{rs->value(0), rs->value(1), rs->value(2), rs->value(3)};
        return rows;
    }
    // Gives 0 when there is no such day under that menu type, which is why the checks ask for a
    // value above 0.
    qint64 dayId(const QString& name, qint64 menuType) {
        return count("SELECT id FROM days WHERE dname = ?1 AND id_type_menu = ?2", {name, menuType});
    }
};

TEST_F(PlanImport, EntriesBecomeDaysMealsAndPlannedDishes) {
    // Splits into "Основное меню" and season 5, which is menu type 2.
    const QString winter = menu("Основное меню Сезон: (зимний)");
    importPlans(
        // The winter menu type; a new day and a new meal with its time; the card with its collection number.
        entry(winter + day("День 1") + meal("<ename>Завтрак</ename><time>08:30</time>") + category("Супы") +
              card("<cname>Суп</cname><number>1</number><numrec>20</numrec>")) +
        // The same day and meal found again; a double quote in the card number finds its card.
        entry(winter + day("день 1") + meal("<ename>Завтрак</ename><time>09:00</time>") +
              card("<cname>Каша</cname><number>1\"a</number>")) +
        // The card keys of the entry before do not carry over: no card, no row; its day stays.
        entry(menu("Основное меню") + day("День 2") + meal("<ename>Обед</ename>") + card("<number>1</number>")) +
        // The day is read before the menu type: it goes under menu type 0.
        entry(day("День 3") + menu("Меню 1") + category("Супы") + card("<cname>Суп</cname><number>1</number>")) +
        // A dish category without a meal still gives a row; a dish and a day alone do not.
        entry(winter + day("День 1") + category("Супы") + card("<cname>Суп</cname><number>1</number><numrec>10</numrec>")) +
        entry(winter + day("День 1") + card("<cname>Суп</cname><number>1</number>")) +
        // A meal with one child has no time; with an empty second child a Null one.
        entry(winter + day("День 1") + meal("<ename>Полдник</ename>") + card("<cname>Суп</cname><number>1</number>")) +
        entry(winter + day("День 1") + meal("<ename>Ужин</ename><time/>") + card("<cname>Суп</cname><number>1</number>")) +
        // A day that holds its name as its own text gives no day; an unknown season takes season 8.
        entry("<day>День 9</day>" + meal("<ename>Обед</ename>") + card("<cname>Суп</cname><number>1</number>")) +
        entry(menu("Меню 1 Сезон: (летне-осенний)") + day("День 4") + meal("<ename>Обед</ename>") +
              card("<cname>Суп</cname><number>1</number><numrec>99</numrec>")));

    const qint64 day1 = dayId("День 1", 2);
    ASSERT_GT(day1, 0);
    // Ten entries name День 1 to День 4: "день 1" in small letters found the existing day, and
    // День 9 gave none.
    EXPECT_EQ(count("SELECT count(*) FROM days"), 4);
    EXPECT_GT(dayId("День 2", 1), 0);
    EXPECT_GT(dayId("День 3", 0), 0);
    // "Меню 1" with season 8 is menu type 3. Its collection number 99 fits no card, so this entry
    // leaves a day but no plan row.
    EXPECT_GT(dayId("День 4", 3), 0);
    const qint64 breakfast = count("SELECT id FROM eating WHERE ename = 'Завтрак'");
    // The second entry gave 09:00 for the same meal; a meal that is found again keeps the time it
    // has.
    EXPECT_EQ(value("SELECT time FROM eating WHERE id = ?1", {breakfast}).toDateTime().time(), QTime(8, 30));
    EXPECT_EQ(count("SELECT count(*) FROM eating"), 4);  // Обед was there
    EXPECT_TRUE(value("SELECT time FROM eating WHERE ename = 'Полдник'").isNull());
    EXPECT_TRUE(value("SELECT time FROM eating WHERE ename = 'Ужин'").isNull());
    const qint64 snack = count("SELECT id FROM eating WHERE ename = 'Полдник'");
    const qint64 supper = count("SELECT id FROM eating WHERE ename = 'Ужин'");

    // Six rows from ten entries. Those for День 2 and День 4 lack a card, День 9 lacks a day, and
    // one has only a day and a dish. The second row has category 0 although the entry before it
    // named Супы, so the category does not carry over either. A meal of 0 means the entry named
    // none.
    const QList<QVariantList> expected = {
        {day1, breakfast, 13, 7},
        {day1, breakfast, 12, 0},
        {dayId("День 3", 0), 0, 11, 7},
        {day1, 0, 11, 7},
        {day1, snack, 11, 0},
        {day1, supper, 11, 0},
    };
    const QList<QVariantList> rows = planRows();
    ASSERT_EQ(rows.size(), expected.size());
    // Compared as integers, where Null reads as 0: a 0 expected above stands for either.
    for (int i = 0; i < rows.size(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[i][k].toLongLong(), expected[i][k].toLongLong()) << i << "," << k;
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(PlanImport, NothingIsWrittenWhenThePlanMenuIsNotChosen) {
    // With the choice off, a complete entry that would otherwise give a day, a meal and a row must
    // leave no trace.
    ctx.FillPlanMenuChoice = false;
    importPlans(entry(menu("Основное меню") + day("День 1") + meal("<ename>Завтрак</ename>") +
                      card("<cname>Суп</cname><number>1</number>")));
    EXPECT_EQ(count("SELECT count(*) FROM days"), 0);
    // The one meal is Обед from SetUp; Завтрак was not added.
    EXPECT_EQ(count("SELECT count(*) FROM eating"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM plan_menu"), 0);
}

TEST_F(PlanImport, HasIdealMenuAnswersForThePackagesPlan) {
    // An empty path and a path to a file that does not exist are each answered with false and a
    // message of their own, hence two messages.
    EXPECT_FALSE(newdatabase::HasIdealMenu(""));
    EXPECT_EQ(test::messages().lastText(), "Файл не был найден.");
    EXPECT_FALSE(newdatabase::HasIdealMenu(folder.file("none.zip")));
    EXPECT_EQ(test::messages().shown.size(), 2u);

    struct Case {
        const char* name;
        QList<samples::PackageFile> files;
        bool answer;
        const char* message;  // the start of the one message shown, or none
    };
    // A sound collection that merely lacks a plan is a normal answer and not an error, so no
    // message is expected for it.
    samples::DocumentOptions withoutPlans;
    withoutPlans.plans = false;
    // The plan is there, but its entry is called plan and not planStr, so it does not count.
    const QByteArray otherEntries =
        "<?xml version=\"1.0\"?><entities><plans><plan><day><dname>1</dname></day></plan></plans></entities>";
    const Case cases[] = {
        {"no collection", {{"Продукты.xml", samples::productsDocument()}}, false,
         "В пакете \"package.zip\" нет сборника рецептур: XML-файла, в имени которого есть слово \"Сборник\"."},
        {"damaged collection", {{"Сборник.xml", "<entities><plans>"}}, false, "Обнаружены ошибки в формате файла. "},
        {"no plan", {{"Сборник.xml", samples::collectionDocument(withoutPlans)}}, false, nullptr},
        {"entries named otherwise", {{"Сборник.xml", otherEntries}}, false, nullptr},
        {"plan", {{"Сборник.xml", samples::collectionDocument()}}, true, nullptr},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case, so the number checked below belongs to this case
        // alone. The package is written to the same path each time, which keeps the file name in
        // the expected message fixed.
        test::messages().clear();
        const QString package = folder.file("package.zip");
        ASSERT_TRUE(samples::writeZip(package, c.files));
        EXPECT_EQ(newdatabase::HasIdealMenu(package), c.answer) << c.name;
        // Ends the test on a wrong number, because lastText() below needs a message to read.
        ASSERT_EQ(test::messages().shown.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_TRUE(test::messages().lastText().startsWith(QString::fromUtf8(c.message))) << c.name;
        }
        // The question only reads the package; no day may reach the database.
        EXPECT_EQ(count("SELECT count(*) FROM days"), 0);
    }
}

}  // namespace
