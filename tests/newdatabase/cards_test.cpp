/*
 * Imports small recipe collections written as XML text and checks the rows they leave in the
 * database. The helper functions build ingredients and recipes, import wraps them in a document
 * with one eater type, and the tests then query by card name, since the ids are given by the
 * database. Most of the cases concern references: nested cards, products, vitamins, collections
 * and main rows have to be found or added once, and what can't be resolved has a fixed stored
 * form. Messages and the status text are checked where the import reports what it left out.
 */
#include "fixture.h"

#include "newdatabase/cards.h"
#include "newdatabase/loaders.h"
#include "platform/ui/status.h"

namespace {

using newdatabase::ImportRecipeCollectionXml;

// The short name Сад is the one that the weight element of recipe() refers to, so its output finds
// an eater type.
const char* const kEaters = "<type_eating><shname>Сад</shname><ename>Дети сада</ename><status>1</status>"
                            "<type_menu><tname>Меню</tname><status>0</status><sezon>1</sezon></type_menu></type_eating>";

// The text in extra goes between the name and the weights, for a product description or flags. The
// gross weight is 10 in each line built here, which the trigger of the refusal test relies on.
QString ingredient(const QString& name, const QString& extra = {}) {
    return "<ingredient><isCard>0</isCard><isComment>0</isComment><name>" + name + "</name>" + extra +
           "<brutto>10</brutto><netto>8</netto></ingredient>";
}
// For a nested card the name element carries the document id of the other recipe, not its title.
QString nested(int id) { return QString("<ingredient><isCard>1</isCard><name>%1</name><brutto>5</brutto></ingredient>").arg(id); }
QString recipe(int id, const QString& name, const QString& body = {}) {
    // The first placeholder occurs twice, so the number of a card equals its document id. The name
    // and the body are filled in by one two-argument call, so a percent sign inside the name is
    // not taken for a placeholder.
    return QString("<recipe><id>%1</id><name>%2</name><number>%1</number><type>Блюда</type><sub-type>Варка</sub-type>"
                   "<author><id>1</id><namev>Полный сборник</namev><namesh>Сб</namesh></author>"
                   "<weight><type>Сад</type><output1>150</output1></weight>%3</recipe>")
        .arg(id)
        .arg(name, body);
}

class CardsImport : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // These rows exist before each import, so the tests can tell finding from adding. The
        // doubled quotes are SQL escapes: the stored product name is Сыр "Дом" 'А', with both
        // kinds of quotes.
        db().executeScript("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000);"
                           "INSERT INTO products (pname) VALUES ('Молоко');"
                           "INSERT INTO products (pname) VALUES ('Сыр \"Дом\" ''А''');"
                           "INSERT INTO vitamin (vname, shname, ispCard) VALUES ('Витамин C', 'C', -1);");
    }
    void import(const QString& body) {
        const QByteArray doc = "<?xml version=\"1.0\"?><entities version=\"1\"><title>Т</title>" + QByteArray(kEaters) +
                               body.toUtf8() + "</entities>";
        ImportRecipeCollectionXml(ctx, writeDocument("Сборник.xml", doc));
    }
    // Gives 0 when no card has the name, which the refusal test uses.
    qint64 card(const QString& name) { return count("SELECT id FROM card_recipes WHERE cname = ?1", {name}); }
    // Returns the raw value, because a nested card that was not found is stored as NULL and has to
    // differ from 0.
    QVariant nestedOf(const QString& name) {
        return value("SELECT id_product FROM recipes WHERE isCard = -1 AND id_card_recipes = ?1", {card(name)});
    }
};

// A product that a card describes takes its storage-time unit only when the program knows it.
TEST_F(CardsImport, ACardsProductWithAnUnknownStorageUnitIsMadeWithoutIt) {
    import(recipe(1, "Каша", ingredient("Пшено", "<product><time_storage>9</time_storage><time_period>4</time_period></product>") +
                                 ingredient("Овёс", "<product><time_storage>9</time_storage><time_period>0</time_period></product>")));
    // The unit 4 is known and is stored. The 0 of the second product is not, so that column stays
    // NULL, the storage time of 9 is kept, and the message names the value, the card and its place
    // in the package.
    EXPECT_EQ(count("SELECT time_period FROM products WHERE pname = 'Пшено'"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE pname = 'Овёс' AND time_period IS NULL AND time_storage = 9"), 1);
    EXPECT_TRUE(test::messages().lastText().endsWith("1 значений не загружены: products.time_period = «0» (технологическая карта «Каша», 1-я в пакете)."))
        << test::messages().lastText().toStdString();
}

TEST_F(CardsImport, CardsWithoutNestedCardsComeFirstAndANestedCardBeforeItsUser) {
    import(recipe(1, "А", nested(2)) + recipe(2, "Б", ingredient("Молоко")) + recipe(3, "В", nested(4)) +
           recipe(4, "Г", ingredient("Молоко")) + recipe(10, "Е", nested(11)) + recipe(11, "Ж", nested(12)) +
           recipe(12, "З", ingredient("Молоко")) + recipe(13, "И", nested(99)) + recipe(20, "Х", nested(21)) +
           recipe(21, "Ц", nested(20)));
    // Ids grow in the order of writing, so comparing them compares that order. Б and Г nest
    // nothing and come first although А stands before them in the document; then А and В follow.
    EXPECT_LT(card("Б"), card("Г"));
    EXPECT_LT(card("Г"), card("А"));
    EXPECT_LT(card("А"), card("В"));
    EXPECT_EQ(nestedOf("А").toLongLong(), card("Б"));
    EXPECT_EQ(nestedOf("Е").toLongLong(), card("Ж"));  // held twice, placed after its user
    EXPECT_EQ(nestedOf("Ж").toLongLong(), card("З"));
    // Recipe 99 does not exist, so the line of И is kept with an empty reference.
    EXPECT_TRUE(nestedOf("И").isNull());
    // Х and Ц nest each other. Х is written first, while Ц has no id yet, and its reference stays
    // empty; Ц then finds Х. The status text reports the circle.
    EXPECT_TRUE(nestedOf("Х").isNull());
    EXPECT_EQ(nestedOf("Ц").toLongLong(), card("Х"));
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isCard = -1 AND id_product = 0"), 0);
    EXPECT_TRUE(ui::statusText().contains("Вложенные карты не найдены")) << ui::statusText().toStdString();
    EXPECT_TRUE(ui::statusText().contains("по кругу"));
    // The two labels differ only in their ending. The first counts the cards without nested ones,
    // Б, Г and З; the second counts the other seven, which adds up to the ten recipes.
    EXPECT_EQ(progress.labels.count("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут."), 3);
    EXPECT_EQ(progress.labels.count("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут..."), 7);
}

TEST_F(CardsImport, TheFrameFindsOrAddsItsReferencesOnce) {
    import(recipe(1, "Один", "<nutrition><fat>3,5</fat><c>1,5</c><PP>0,2</PP></nutrition><weight><type>Сад</type><output1>12,5</output1></weight>") +
           recipe(2, "Два") +
           "<recipe><id>3</id><name>Голый</name></recipe>");
    // Both full recipes name the same author and dish type, so one row of each must serve them.
    EXPECT_EQ(count("SELECT count(*) FROM receptur WHERE namesh = 'Сб' AND namev = 'Полный сборник'"), 1);
    EXPECT_EQ(count("SELECT count(DISTINCT id_receptur) FROM card_recipes WHERE cname IN ('Один', 'Два')"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM type_meal WHERE tname = 'Блюда'"), 1);
    const qint64 bare = card("Голый");
    // The third recipe has only an id and a name. Missing references are stored as -1, a missing
    // number as б/н and a missing orgOc as one space.
    EXPECT_EQ(count("SELECT id_receptur FROM card_recipes WHERE id = ?1", {bare}), -1);
    EXPECT_EQ(count("SELECT id_type_meal FROM card_recipes WHERE id = ?1", {bare}), -1);
    EXPECT_EQ(count("SELECT id_type_culinary FROM card_recipes WHERE id = ?1", {bare}), -1);
    EXPECT_EQ(value("SELECT number FROM card_recipes WHERE id = ?1", {bare}).toString(), "б/н");
    EXPECT_EQ(value("SELECT orgOc FROM card_recipes WHERE id = ?1", {bare}).toString(), " ");
    EXPECT_EQ(count("SELECT fat + protein + carbohyd + calories FROM card_recipes WHERE id = ?1", {bare}), 0);
    const qint64 one = card("Один");
    EXPECT_NEAR(value("SELECT fat FROM card_recipes WHERE id = ?1", {one}).toDouble(), 3.5, 1e-6);
    // A nutrient absent from the nutrition block is left NULL and not turned into zero.
    EXPECT_TRUE(value("SELECT protein FROM card_recipes WHERE id = ?1", {one}).isNull());
    // C was there before the import, so its count stays at one. PP was not, and it is added with
    // ispCard -1 because it came from a card's nutrition.
    EXPECT_EQ(count("SELECT count(*) FROM vitamin WHERE shname = 'C'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM vitamin WHERE shname = 'PP' AND ispCard = -1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM card_vitamin WHERE id_card_recipes = ?1", {one}), 2);
    // The recipe has two weight elements, the one built in by recipe() and its own. Both give a
    // row, in document order, and 12,5 is stored as 12.
    EXPECT_EQ(value("SELECT group_concat(output1) FROM (SELECT output1 FROM output WHERE id_card_recipe = ?1 ORDER BY id)",
                    {one}).toString(),
              "150,12");
}

TEST_F(CardsImport, NewProductsAreMadeOnceFromTheirDescription) {
    // Numbers use a decimal comma. Ca is unknown to the database and C is known, so one vitamin is
    // added while the product gets two quantities.
    const QString description = "<product><ed_izmer><ename>шт</ename><koef>40</koef></ed_izmer><product_group>Новое</product_group>"
                                "<fat>12,5</fat><time_storage>12,5</time_storage><Ca>1,25</Ca><C>2</C></product>";
    import(recipe(1, "Блюдо", ingredient("Новинка", description) + ingredient("новинка", description) +
                                  ingredient("Сыр \"Дом\" 'А'") + ingredient("Без единицы", "<product><fat>1</fat></product>")));
    const qint64 product = count("SELECT id FROM products WHERE pname = 'Новинка'");
    // The second ingredient spells the name with a small first letter and still has to find the
    // product made by the first.
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE pname = 'Новинка'"), 1);
    EXPECT_NEAR(value("SELECT fat FROM products WHERE id = ?1", {product}).toDouble(), 12.5, 1e-6);
    EXPECT_EQ(count("SELECT time_storage FROM products WHERE id = ?1", {product}), 12);
    EXPECT_EQ(value("SELECT schif FROM products WHERE id = ?1", {product}).toString(), " ");
    EXPECT_EQ(count("SELECT count(*) FROM ed_izmer WHERE ename = 'шт' AND koef = 40"), 1);
    // A vitamin that first appears in a product's description is added with ispCard 0, unlike PP,
    // which came from a card.
    EXPECT_EQ(count("SELECT count(*) FROM vitamin WHERE shname = 'Ca' AND ispCard = 0"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM vitamin_quantity WHERE id_product = ?1", {product}), 2);
    // A description without a unit does not stop the product: it is made with an empty unit, and
    // the status text counts it.
    EXPECT_TRUE(value("SELECT id_ed_izmer FROM products WHERE pname = 'Без единицы'").isNull());
    EXPECT_TRUE(ui::statusText().contains("без единицы измерения: 1"));
    const qint64 cheese = count("SELECT id FROM products WHERE pname LIKE 'Сыр%'");
    // The quoted name has to find the product from SetUp, so the lookup must cope with both kinds
    // of quotes.
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id_product = ?1", {cheese}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id_card_recipes = ?1", {card("Блюдо")}), 4);
}

// Only the number at the start of the text counts. 2abc gives 2 and so yes; 0,5 gives 0 because
// reading stops at the comma; a text without a leading number counts as 0.
TEST(CardFlags, ALeadingNumberOtherThanZeroMeansYes) {
    for (const char* yes : {"1", "-1", "2abc"}) EXPECT_TRUE(newdatabase::flagValue(yes)) << yes;
    for (const char* no : {"0", "", "abc", "0,5"}) EXPECT_FALSE(newdatabase::flagValue(no)) << no;
}

TEST_F(CardsImport, CommentsAndVariantsAttachToTheirMainRow) {
    import(recipe(1, "Суп",
                  ingredient("Молоко") +
                      "<ingredient><isComment>1</isComment><MainCard>Молоко</MainCard><comment>Кипятить</comment></ingredient>"
                      "<ingredient><isComment>1</isComment><MainCard>Никто</MainCard></ingredient>" +
                      ingredient("Сыр \"Дом\" 'А'", "<isVariant>1</isVariant><MainCard>Молоко</MainCard>")));
    const qint64 soup = card("Суп");
    // The milk line is the first ingredient and so has the lowest row id. MainCard names a line by
    // its product, and the import has to turn that name into this id.
    const qint64 milkRow = count("SELECT id FROM recipes WHERE id_card_recipes = ?1 ORDER BY id LIMIT 1", {soup});
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isComment = -1 AND id_MainCard = ?1 AND comment = 'Кипятить' "
                    "AND id_product = 0",
                    {milkRow}),
              1);
    // A comment whose main line does not exist is still stored, with 0 as its main row.
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isComment = -1 AND id_MainCard = 0"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isVariant = -1 AND id_MainCard = ?1", {milkRow}), 1);
}

TEST_F(CardsImport, EaterTypesOfTheCollectionKeepExistingRows) {
    // An eater type with this short name already exists, so the document's new long name must not
    // overwrite the old one.
    db().execute("INSERT INTO type_eating (shname, ename) VALUES ('Ясли', 'Старое имя')");
    const QByteArray doc = "<?xml version=\"1.0\"?><entities version=\"1\"><title>Т</title>"
                           "<type_eating><shname>Ясли</shname><ename>Новое имя</ename></type_eating>"
                           "<type_eating><shname>Новые</shname><type_menu><tname></tname><status>1</status><sezon>0</sezon>"
                           "</type_menu></type_eating>"
                           "<type_eating><shname>Новые2</shname><type_menu><tname></tname><sezon></sezon></type_menu>"
                           "<kod></kod></type_eating></entities>";
    ImportRecipeCollectionXml(ctx, writeDocument("Сборник.xml", doc));
    EXPECT_EQ(value("SELECT ename FROM type_eating WHERE shname = 'Ясли'").toString(), "Старое имя");
    // Both menu types have an empty name and share the row Общее. It has status 0 and season 1,
    // although the first element gives 1 and 0.
    EXPECT_EQ(count("SELECT count(*) FROM type_menu WHERE tname = 'Общее' AND status = 0 AND sezon = 1"), 1);
    EXPECT_EQ(count("SELECT count(DISTINCT id_type_menu) FROM type_eating WHERE shname IN ('Новые', 'Новые2')"), 1);
    EXPECT_TRUE(value("SELECT kod FROM type_eating WHERE shname = 'Новые2'").isNull());
    // The list also contains Ясли, which was found and not added.
    EXPECT_EQ(ctx.ImportedEaterTypes.size(), 3u);
    EXPECT_EQ(test::messages().lastText(),
              "В файле нет данных о технологических картах. Заполнение технологических карт невозможно.");
}

TEST_F(CardsImport, ARefusedCardLeavesNothingAndTheOthersStay) {
    // Stands in for a database error in the middle of a card: by then the frame and the first line
    // of Плохой are already written, and only its second line, with the weight 13, is refused. The
    // whole card has to be undone, so one output and one recipe line remain, both from Хороший.
    db().executeScript("CREATE TRIGGER refuse_row BEFORE INSERT ON recipes WHEN NEW.brutto = 13 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    import(recipe(1, "Хороший", ingredient("Молоко")) +
           recipe(2, "Плохой", ingredient("Молоко") + "<ingredient><name>Молоко</name><brutto>13</brutto></ingredient>"));
    EXPECT_GT(card("Хороший"), 0);
    EXPECT_EQ(card("Плохой"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM output"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM recipes"), 1);
}

TEST_F(CardsImport, AnOverrideChangesTheCardBeforeItIsWritten) {
    ctx.cardParamsOverride = [](newdatabase::CardParams& p) {
        p.CardName = "Переименованная";
        // Replaces the one output of the document by two. Both rows are written in the order of
        // the list, so the stored outputs are what the override left and not what the file said.
        p.CardOutputs = {{0, 80, 0, 0}, {0, 90, 0, 0}};
    };
    import(recipe(1, "Исходная", ingredient("Молоко")));
    const qint64 id = card("Переименованная");
    ASSERT_GT(id, 0);
    EXPECT_EQ(value("SELECT group_concat(output1) FROM (SELECT output1 FROM output WHERE id_card_recipe = ?1 ORDER BY id)",
                    {id}).toString(),
              "80,90");
}

}  // namespace
