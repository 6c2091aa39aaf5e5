/*
 * Tests how an XML document is picked by name and content, and how reference books are filled from
 * a ZIP package. The first test writes small documents through the fixture and checks which path
 * the lookup returns. The other two call the package import and then compare status text, shown
 * messages, progress steps and database rows. Expected totals for the full import come from the
 * same sample data that builds the package, so most of them follow that data when it changes.
 */
#include "fixture.h"

#include "newdatabase/loaders.h"
#include "newdatabase/packages.h"
#include "platform/ui/status.h"
#include "data.h"
#include "samples.h"

#include <QFileInfo>

namespace {

using newdatabase::FindXmlPackageFile;

class Dispatch : public test::ImportFixture {
protected:
    // Only the hours vary between documents; the sanpin value stays fixed, so a lookup that passes
    // "А" matches either file and the hours decide.
    QByteArray standards(const char* hours) {
        return QByteArray("<?xml version=\"1.0\"?><entities><sanpin>А</sanpin><time>") + hours + "</time></entities>";
    }
    // Drops the directory, so expectations don't depend on where the fixture keeps its files.
    QString name(const QString& path) { return QFileInfo(path).fileName(); }
};

TEST_F(Dispatch, FindXmlPackageFileChoosesByNameThenByStayAndFallsBackToTheLast) {
    writeDocument("СанПиН_12.xml", standards("12"));
    writeDocument("СанПиН_24.xml", standards("24"));
    EXPECT_EQ(name(FindXmlPackageFile("СанПиН", "", "24")), "СанПиН_24.xml");
    // No document has 9 hours, so the 24-hour one, last of the two, is returned instead of
    // nothing.
    EXPECT_EQ(name(FindXmlPackageFile("СанПиН", "", "9")), "СанПиН_24.xml");
    EXPECT_EQ(name(FindXmlPackageFile("СанПиН", "А", "12")), "СанПиН_12.xml");
    EXPECT_EQ(name(FindXmlPackageFile("СанПиН", "", "09")), "СанПиН_24.xml");
    // The name match is case-sensitive: both files exist, yet the lower-case name finds neither.
    EXPECT_EQ(FindXmlPackageFile("санпин"), "");
    EXPECT_EQ(FindXmlPackageFile("Продукты"), "");
    // Chosen by name alone, a malformed document is returned without being opened.
    const QString broken = writeDocument("Продукты.xml", "<entities");
    EXPECT_EQ(FindXmlPackageFile("Продукты"), broken);
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(Dispatch, AnEmptyOrMissingOrCorruptPackageFillsNothing) {
    const QString notFilled = "Не заполнены справочники технологических карт.";
    newdatabase::FillReferenceBooksFromXml(ctx, "", "", false);
    EXPECT_EQ(ui::statusText(), notFilled);
    EXPECT_TRUE(test::messages().shown.empty());
    // Cleared so that the next check sees text set by the next call, not left over from this one.
    ui::setStatusText("");
    newdatabase::FillReferenceBooksFromXml(ctx, folder.file("none.zip"), "", false);
    EXPECT_EQ(ui::statusText(), notFilled);
    EXPECT_EQ(test::messages().lastText(), "Файл не был найден.");
    // A corrupt package stops, though the work folder still holds an earlier package's products.
    writeDocument("Продукты.xml", samples::productsDocument());
    QFile corrupt(folder.file("bad.zip"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a zip");
    corrupt.close();
    ui::setStatusText("");
    // Taken before the call, so the later comparison holds whatever rows the database already has.
    const qint64 products = count("SELECT count(*) FROM products");
    newdatabase::FillReferenceBooksFromXml(ctx, corrupt.fileName(), "", false);
    EXPECT_EQ(ui::statusText(), notFilled);
    EXPECT_EQ(test::messages().lastText(), "При создании ZIP-архива произошла критическая ошибка!");
    EXPECT_EQ(count("SELECT count(*) FROM products"), products);
    EXPECT_EQ(progress.advances, 0);
}

TEST_F(Dispatch, TheSamplePackageFillsTheProductsOfAFreshDatabase) {
    const QString package = folder.file(samples::kPackageName);
    ui::setStatusText("");
    // Every later check needs the package, so a failed write ends the test here.
    ASSERT_TRUE(samples::writeZip(package, samples::samplePackage()));
    newdatabase::FillReferenceBooksFromXml(ctx, package, "", false);
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    EXPECT_GT(count("SELECT count(*) FROM products WHERE pname = 'Картофель'"), 0);
    EXPECT_EQ(progress.advances, 5 + 1 + 3);
    // The collection's cards are complete: outputs for every eater type, nested cards linked,
    // the comment and the variant attached, the water the cards name made as a product.
    namespace data = samples::data;
    EXPECT_EQ(count("SELECT count(*) FROM card_recipes"), qint64(data::cards().size()));
    // The inner join drops outputs whose eater type doesn't exist. With 3 cards and 2 eater types,
    // 6 rows would have to remain.
    EXPECT_EQ(count("SELECT count(*) FROM output o JOIN type_eating t ON t.id = o.id_type_eating"),
              qint64(data::cards().size() * data::eaterTypes().size()));
    qint64 comments = 0, variants = 0;
    for (const data::SampleCard& c : data::cards())
        for (const data::RecipeRow& row : c.recipe) {
            // Each comparison adds 1 when true and 0 when false, tallying both kinds in one pass.
            comments += row.kind == data::RecipeRow::CommentRow;
            variants += row.kind == data::RecipeRow::VariantRow;
        }
    auto cardId = [&](const char* name) { return count("SELECT id FROM card_recipes WHERE cname = ?1", {QString(name)}); };
    // In rows with isCard = -1, id_product holds the id of a nested card, not of a product. The
    // two checks follow a chain: soup with croutons, soup on chicken broth, chicken broth.
    EXPECT_EQ(count("SELECT id_product FROM recipes WHERE isCard = -1 AND id_card_recipes = ?1",
                    {cardId("Суп картофельный с гренками")}),
              cardId("Суп картофельный на курином бульоне"));
    EXPECT_EQ(count("SELECT id_product FROM recipes WHERE isCard = -1 AND id_card_recipes = ?1",
                    {cardId("Суп картофельный на курином бульоне")}),
              cardId("Бульон куриный"));
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isComment = -1 AND id_MainCard > 0"), comments);
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isVariant = -1 AND id_MainCard > 0"), variants);
    // NULL needs its own test because NULL = 0 is not true in SQL, so unlinked rows would escape
    // the count.
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE isComment = 0 AND (id_product IS NULL OR id_product = 0)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE pname = 'Вода питьевая' AND id_ed_izmer > 0"), 1);
    // The plan-menu: ten days of dishes at five meals, each with its card and category.
    EXPECT_EQ(count("SELECT count(*) FROM days"), samples::kPlanDays);
    // A plan row counts only if its day, card and meal all resolve and its category equals its
    // card's; one broken link makes the total fall short.
    EXPECT_EQ(count("SELECT count(*) FROM plan_menu p JOIN days d ON d.id = p.id_day JOIN card_recipes c ON "
                    "c.id = p.id_card_recipes JOIN eating e ON e.id = p.id_eating WHERE p.id_type_meal = c.id_type_meal"),
              qint64(data::plan().size()));
    EXPECT_EQ(ui::statusText(), "");
}

}  // namespace
