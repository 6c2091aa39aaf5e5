/*
 * Checks the import of the products document into vitamins, units, meals, cooking methods and
 * products, along with the groups, vitamin contents and seasons that hang on a product. The tests
 * feed ImportProductsXml a generated document, sometimes with extra rows or a trigger that makes
 * one insert fail, then read the tables, the progress count and the messages. They separate three
 * outcomes: a bad value is left out, a bad row is dropped, and a failure of the document undoes
 * all of it. Row counts taken before and after serve as the proof.
 */
#include "fixture.h"

#include "newdatabase/loaders.h"
#include "data.h"
#include "samples.h"

namespace {

using newdatabase::ImportProductsXml;

// Rows added to the generated products document: the cases its import must tell apart.
const char* const kExtraProducts = R"(
  <product><pname>КАРТОФЕЛЬ</pname><ename>кг</ename><products_group><pname>Новая группа</pname></products_group></product>
  <product><pname>Загадка</pname><time_storage>abc</time_storage><fat>12,5</fat><ename>ведро</ename>
   <products_group><pname>овощи</pname></products_group>
   <vitamin_quantitys><!-- c --><v><quantity>1 234,5</quantity><shname>c</shname></v><v><quantity>0.03</quantity><shname>Нет такого</shname></v></vitamin_quantitys>
   <sezons>
    <s><day_n>0</day_n><day_o>5</day_o></s><s><day_n></day_n><day_o>5</day_o></s><s><day_n>abc</day_n><day_o>5</day_o></s>
    <s><day_n>1</day_n><mes_n>0</mes_n><day_o>5</day_o><mes_o>1</mes_o><proz>12,5</proz></s>
    <s><day_o>15</day_o></s><s><day_n>1,5</day_n><day_o>2</day_o></s>
   </sezons></product>
  <product><id>9999</id><pname>x"; DROP TABLE products; --</pname><products_group><id>5</id></products_group></product>
 </products>)";

// The extra text ends with the closing tag it replaces, so the rows land at the end of the section
// and the document stays well formed. They come after the generated products, which lets them
// repeat names and groups already imported.
QByteArray productsWithExtras() {
    QByteArray doc = samples::productsDocument();
    doc.replace("</products>", kExtraProducts);
    return doc;
}

class ProductsImport : public test::ImportFixture {
protected:
    // Gives 0 when no product has this name. The name is bound as a parameter, so quotes in it
    // need no care.
    qint64 productId(const QString& name) {
        return count("SELECT id FROM products WHERE pname = ?1", {name});
    }
    // Counts in a fixed order of tables, so two lists can be compared directly. Contents and
    // seasons are among them, which catches child rows left behind or added twice.
    QStringList bookCounts() {
        QStringList counts;
        for (const char* table : {"vitamin", "ed_izmer", "eating", "type_culinary", "products", "product_group",
                                  "vitamin_quantity", "SEZON"})
            counts << QString::number(count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)));
        return counts;
    }
};

TEST_F(ProductsImport, FillsTheFiveBooksFromTheGeneratedDocument) {
    ImportProductsXml(ctx, writeDocument("Продукты.xml", productsWithExtras()));
    // The one value a column refused is told at the end.
    ASSERT_EQ(test::messages().shown.size(), 1u) << test::messages().lastText().toStdString();
    // Загадка is the second of the extra rows, so record 158 means that 156 generated products
    // come before them.
    EXPECT_EQ(test::messages().lastText(), "Справочники из файла \"Продукты.xml\" заполнены не полностью. "
                                           "1 значений не загружены: products.time_storage = «abc» (запись 158 раздела products).")
        << test::messages().lastText().toStdString();
    // One step for each of the five sections, however many rows a section has.
    EXPECT_EQ(progress.advances, 5);

    EXPECT_EQ(count("SELECT count(*) FROM vitamin WHERE shname = 'C' AND vname = 'Витамин C' AND ispCard = -1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM ed_izmer WHERE ename = 'шт' AND koef = 40"), 1);
    EXPECT_EQ(value("SELECT TIME FROM eating WHERE ename = 'Завтрак'").toDateTime().time(), QTime(8, 30));
    EXPECT_EQ(count("SELECT count(*) FROM type_culinary WHERE cname = 'Тушение'"), 1);

    // A group is made once and reused, also when a later product names it in other letters.
    EXPECT_EQ(count("SELECT count(*) FROM product_group WHERE pname = 'Овощи'"), 1);
    const qint64 vegetables = count("SELECT id FROM product_group WHERE pname = 'Овощи'");
    const auto& sample = samples::data::products();
    const auto sampleVegetables = std::count_if(sample.begin(), sample.end(), [](const auto& p) { return p.group == "Овощи"; });
    // The generated vegetables and one more: Загадка names the group as "овощи" in small letters.
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE id_product_group = ?1", {vegetables}), sampleVegetables + 1);
    const qint64 potato = productId("Картофель");
    // The added КАРТОФЕЛЬ was taken for the product already there and gave no second row.
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE pname = 'Картофель'"), 1);
    EXPECT_EQ(count("SELECT id_ed_izmer FROM products WHERE id = ?1", {potato}),
              count("SELECT id FROM ed_izmer WHERE ename = 'кг'"));
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1", {potato}), 4);
    EXPECT_EQ(count("SELECT count(*) FROM vitamin_quantity WHERE id_product = ?1", {potato}),
              qint64(samples::data::product("Картофель").vitamins.size()));

    // A name differing only in letter case is dropped, but the group it named is still made.
    EXPECT_EQ(count("SELECT count(*) FROM product_group WHERE pname = 'Новая группа'"), 1);

    const qint64 riddle = productId("Загадка");
    ASSERT_GT(riddle, 0);
    // The unit "ведро" is not in the unit table. The product gets Null for it, no unit is made,
    // and the message does not mention it.
    EXPECT_TRUE(value("SELECT id_ed_izmer FROM products WHERE id = ?1", {riddle}).isNull());
    EXPECT_TRUE(value("SELECT time_storage FROM products WHERE id = ?1", {riddle}).isNull());
    // The decimal comma of "12,5" is understood, as in a Russian text, and stored as 12.5.
    EXPECT_DOUBLE_EQ(value("SELECT fat FROM products WHERE id = ?1", {riddle}).toDouble(), 12.5);
    EXPECT_EQ(count("SELECT id_product_group FROM products WHERE id = ?1", {riddle}), vegetables);
    // The comment gives a row with only the product; "1 234,5" is a number; an unknown vitamin 0.
    const QString contents = "SELECT count(*) FROM vitamin_quantity WHERE id_product = ?1 AND ";
    EXPECT_EQ(count(contents + "quantity IS NULL AND id_vitamin IS NULL", {riddle}), 1);
    EXPECT_EQ(count(contents + "quantity = 1234.5 AND id_vitamin = (SELECT id FROM vitamin WHERE shname = 'C')", {riddle}), 1);
    EXPECT_EQ(count(contents + "id_vitamin = 0", {riddle}), 1);
    // Seasons: a start day of 0, "" or "abc" drops the entry; month 0 and a missing start day do not.
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1", {riddle}), 3);
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1 AND MES_N = 0 AND PROZ = 12.5", {riddle}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1 AND DAY_N IS NULL AND DAY_O = 15", {riddle}), 1);
    // The start day "1,5" is stored as 1: the fraction is cut off, not rounded up to 2.
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1 AND DAY_N = 1 AND DAY_O = 2", {riddle}), 1);

    // Package text never names a key or reaches SQL.
    const qint64 hostile = productId("x\"; DROP TABLE products; --");
    // The row is found under its literal name, quote and semicolons included, so the text was
    // stored as data. Its id is one the database gave, not the 9999 from the package.
    EXPECT_GT(hostile, 0);
    EXPECT_NE(hostile, 9999);
    // The group was given only by an id. Without a name it is not looked up or made, and the
    // product stays without a group.
    EXPECT_TRUE(value("SELECT id_product_group FROM products WHERE id = ?1", {hostile}).isNull());
    EXPECT_EQ(count("SELECT count(*) FROM product_group WHERE id = 5 AND pname IS NULL"), 0);
}

// Only the storage-time units the program knows are taken (1 hours … 5 years); any other code is
// refused and told, and its product is still saved.
TEST_F(ProductsImport, AnUnknownStorageUnitIsRefusedAndCountedAndTheProductKept) {
    // Both ends of the accepted range, the two whole numbers just outside it, a fraction and a
    // word.
    const struct {
        const char *product, *period;
        qint64 stored;  // 0: none
    } cases[] = {{"Часы", "1", 1}, {"Годы", "5", 5}, {"Ноль", "0", 0}, {"Шесть", "6", 0}, {"Дробь", "1,5", 0}, {"Слово", "сут.", 0}};
    // The closing tags are added only when the document is written, after the loop has appended
    // the products.
    QByteArray doc = "<?xml version=\"1.0\"?><entities><products>";
    for (const auto& c : cases)
        doc += QString("<product><pname>%1</pname><time_storage>3</time_storage><time_period>%2</time_period></product>")
                   .arg(c.product, c.period)
                   .toUtf8();
    ImportProductsXml(ctx, writeDocument("Продукты.xml", doc + "</products></entities>"));
    for (const auto& c : cases) {
        // Each product must exist, also those whose unit was refused. The check comes first
        // because a missing row would read as 0 in the next one and pass for a refused unit.
        ASSERT_GT(productId(c.product), 0) << c.product;
        // coalesce turns the Null of a refused unit into the 0 used in the table above. "1,5" is
        // refused here and not cut to 1 as a season's day would be.
        EXPECT_EQ(count("SELECT coalesce(time_period, 0) FROM products WHERE pname = ?1", {QString(c.product)}), c.stored)
            << c.product;
    }
    EXPECT_EQ(test::messages().lastText(), "Справочники из файла \"Продукты.xml\" заполнены не полностью. 4 значений не загружены: "
                                           "products.time_period = «0» (запись 3 раздела products); "
                                           "products.time_period = «6» (запись 4 раздела products); "
                                           "products.time_period = «1,5» (запись 5 раздела products); "
                                           "products.time_period = «сут.» (запись 6 раздела products).");
}

// Rows are recognised by their names, so importing the same file again finds them all. The equal
// counts cover vitamin contents and seasons too: a product found again does not get them a second
// time.
TEST_F(ProductsImport, ASecondImportAddsNoKeyedRow) {
    const QString path = writeDocument("Продукты.xml", samples::productsDocument());
    ImportProductsXml(ctx, path);
    const QStringList first = bookCounts();
    ImportProductsXml(ctx, path);
    EXPECT_EQ(bookCounts(), first);
}

// A root with no sections is still a fitting document, and the progress window gets all its five
// steps. The three documents after it are refused as a whole.
TEST_F(ProductsImport, AMissingSectionStillAdvancesAndAnUnfitDocumentNeither) {
    ImportProductsXml(ctx, writeDocument("Продукты.xml", "<?xml version=\"1.0\"?><entities/>"));
    EXPECT_EQ(progress.advances, 5);
    const QStringList before = bookCounts();
    // Set back to 0, so that the check at the end covers only the refused documents.
    progress.advances = 0;
    // Well-formed XML under another root: the vitamins section inside it is not looked at.
    ImportProductsXml(ctx, writeDocument("Продукты.xml", "<?xml version=\"1.0\"?><other><vitamins/></other>"));
    EXPECT_EQ(test::messages().lastText(), "Не заполнены справочники.");
    // Cut off before its closing tags, so it fails as a format error with an added note that the
    // file was not opened.
    ImportProductsXml(ctx, writeDocument("Продукты.xml", "<?xml version=\"1.0\"?><entities><vitamins>"));
    EXPECT_TRUE(test::messages().lastText().startsWith("Обнаружены ошибки в формате файла. "));
    EXPECT_TRUE(test::messages().lastText().endsWith(" Файл не был открыт."));
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    test::messages().clear();
    // The tags are balanced here, but the entity x is declared nowhere. That too is refused as a
    // format error, not imported with the name left empty.
    ImportProductsXml(ctx, writeDocument("Продукты.xml", "<?xml version=\"1.0\"?><entities><vitamins><v><vname>&x;</vname>"
                                                       "</v></vitamins></entities>"));
    EXPECT_TRUE(test::messages().lastText().startsWith("Обнаружены ошибки в формате файла. "));
    EXPECT_EQ(progress.advances, 0);
    // None of the three refused documents added a row to any of the tables counted.
    EXPECT_EQ(bookCounts(), before);
}

TEST_F(ProductsImport, ARefusedRowIsDroppedAndTheOthersKept) {
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the
    // import can go on with the next product.
    db().executeScript("CREATE TRIGGER refuse_potato BEFORE INSERT ON products WHEN NEW.pname = 'Картофель' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ImportProductsXml(ctx, writeDocument("Продукты.xml", samples::productsDocument()));
    EXPECT_EQ(productId("Картофель"), 0);
    EXPECT_GT(productId("Морковь"), 0);
    // The carrot's seasons are there; the potato's went with it.
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT = ?1", {productId("Морковь")}),
              qint64(samples::data::product("Морковь").seasons.size()));
    // No season may refer to a product that is not there, so the seasons of a refused product must
    // not be written either.
    EXPECT_EQ(count("SELECT count(*) FROM SEZON WHERE id_PRODUCT NOT IN (SELECT id FROM products)"), 0);
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(ProductsImport, AFailureThatEndsTheTransactionUndoesTheWholeDocument) {
    const QStringList before = bookCounts();
    // RAISE(ROLLBACK) ends the whole transaction, unlike ABORT in the test before. Rows written
    // earlier are gone at that point, and anything inserted afterwards would stand on its own, so
    // the import has to stop.
    db().executeScript("CREATE TRIGGER end_all BEFORE INSERT ON products WHEN NEW.pname = 'Картофель' "
                       "BEGIN SELECT RAISE(ROLLBACK, 'injected'); END;");
    ImportProductsXml(ctx, writeDocument("Продукты.xml", samples::productsDocument()));
    // All eight counts are as before, so the books other than products were undone with it.
    EXPECT_EQ(bookCounts(), before);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    // The text of the database error reaches the user in the single message shown.
    EXPECT_TRUE(test::messages().lastText().contains("injected"));
    // The transaction is already closed by the trigger, and the import must not leave a new one
    // open behind it.
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
