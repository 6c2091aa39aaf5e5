// Packages of a few kilobytes shaped to hang or flood the import: each is imported or refused
// within seconds, a row without its name is skipped and counted, a document past the row cap is
// refused whole, and the filling stops when the user cancels it.
#include "fixture.h"

#include "newdatabase/cards.h"
#include "newdatabase/loaders.h"
#include "newdatabase/plans.h"
#include "platform/ui/status.h"
#include "platform/xml/xml.h"
#include "samples.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

using newdatabase::ImportProductsXml;
using newdatabase::ImportRecipeCollectionXml;

// Before the hostile shapes were handled, each case took from half a minute to hours.
constexpr qint64 kSecondsAllowed = 60;

// The full size is reserved first, so the millions of appends made by the largest case do not keep
// moving the array. Zero times gives an empty array.
QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Opens the element depth times before closing it as often, so the result stays well formed:
// nested("a", 2) gives <a><a>x</a></a>. Only the depth is unusual, and a refusal cannot be put
// down to broken markup.
QByteArray nested(const QByteArray& name, int depth, const QByteArray& leaf = "x") {
    return repeated("<" + name + ">", depth) + leaf + repeated("</" + name + ">", depth);
}

// The text in "before" lands between the XML declaration and the root, the place for document type
// declarations. The title is the root's first child, so the body starts at index 1; the recipe
// scan passes over index 0, and a recipe put there would be lost.
QByteArray document(const QByteArray& body, const QByteArray& before = {}) {
    return "<?xml version=\"1.0\"?>" + before + "<entities version=\"1\"><title>Т</title>" + body + "</entities>";
}

// One eater type with one menu. A collection without eater types ends its run after the scan, so a
// test that expects stored cards must put this before its recipes.
const QByteArray kEaters = "<type_eating><shname>Сад</shname><ename>Дети сада</ename><status>1</status>"
                           "<type_menu><tname>Меню</tname><status>0</status><sezon>1</sezon></type_menu></type_eating>";

// Gives each case a fresh database and a time limit. The limit is generous on purpose: it tells
// seconds from many minutes and does not measure speed.
class HostilePackage : public test::ImportFixture {
protected:
    // Runs the import and checks the time it took.
    void timed(const char* what, const std::function<void()>& work) {
        // The clock is read only after the work returns, so a slow import fails the check but is
        // not interrupted. The label is printed on failure, which tells apart several timed calls
        // in one test.
        QElapsedTimer clock;
        clock.start();
        work();
        EXPECT_LT(clock.elapsed(), kSecondsAllowed * 1000) << what;
    }
    qint64 products() { return count("SELECT count(*) FROM products"); }
};

// Three shapes whose cost could grow with the square of their size. Apart from the first, only the
// time is checked, not what was stored.
TEST_F(HostilePackage, DeepNestingManyDeclarationsAndManyRecipesTakeSeconds) {
    // The names sit below a <w>, not directly in the ingredient, so they are not the ingredient's
    // name. The card must still be stored, which the count after this call shows.
    timed("100 000 nested names in one ingredient", [&] {
        ImportRecipeCollectionXml(ctx, writeDocument("Сборник.xml", document(kEaters +
            "<recipe><id>1</id><name>Каша</name><ingredient><isCard>0</isCard><w>" + nested("name", 100000) +
            "</w></ingredient></recipe>")));
    });
    EXPECT_EQ(count("SELECT count(*) FROM card_recipes WHERE cname = 'Каша'"), 1);
    timed("400 000 document type declarations", [&] {
        ImportProductsXml(ctx, writeDocument("Продукты.xml", document("<products><p><pname>Соль</pname></p></products>",
                                                                      repeated("<!DOCTYPE a>", 400000))));
    });
    // With one pass over all earlier slots per id, 90 000 recipes would cost about 90 000 * 90 000
    // / 2, some 4 billion steps. None of them has a nested card, so no pass would end early
    // either.
    timed("90 000 recipes without a name", [&] {
        ImportRecipeCollectionXml(ctx, writeDocument("Сборник.xml", document(kEaters + repeated("<recipe><id>7</id></recipe>", 90000))));
    });
}

// The planStr elements lie under a <w> and not directly under <plans>, so they are no plan entries
// and the answer is false. The probe has to find that out without walking the nest again for each
// level.
TEST_F(HostilePackage, TheProbeOfTheQuestionnaireIsNotHeldByNestedPlans) {
    const QString package = folder.file("plans.zip");
    ASSERT_TRUE(samples::writeZip(package, {{"Сборник.xml", document("<plans><w>" + nested("planStr", 100000) + "</w></plans>")}}));
    timed("100 000 nested plan rows", [&] { EXPECT_FALSE(newdatabase::HasIdealMenu(package)); });
}

// Four rows, of which the first, the second and the last have no name: absent, absent and empty.
// The skipped rows still count in the numbering, so Соль is reported as record 3. Its bad fat is
// left Null and does not cost the row.
TEST_F(HostilePackage, RowsWithoutANameAreSkippedAndTold) {
    ImportProductsXml(ctx, writeDocument("Продукты.xml", document("<products><x/><x><fat>1</fat></x><p><pname>Соль</pname>"
                                                                  "<fat>1e39</fat></p><x><pname></pname></x></products>")));
    EXPECT_EQ(products(), 1);
    EXPECT_TRUE(value("SELECT fat FROM products").isNull());
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Справочники из файла \"Продукты.xml\" заполнены не полностью. 3 строк без "
                                           "названия пропущены. 1 значений не загружены: products.fat = «1e39» (запись 3 раздела "
                                           "products).");
}

// A text longer than its column takes, as the program's editor would let a user type, is refused
// as a bad value of its row, the row named, without the import reading it whole: a name refused
// so leaves its row out.
TEST_F(HostilePackage, ATextLongerThanItsColumnTakesIsRefusedWithItsRowNamed) {
    // 50 << 20 is 52 428 800 bytes, far above both limits the messages name, 4000 and 255
    // characters.
    const QByteArray huge(50 << 20, 'x');
    timed("a product name of 50 MB", [&] {
        ImportProductsXml(ctx, writeDocument("Продукты.xml", document("<products><p><pname>Соль</pname></p><p><pname>" + huge +
                                                                      "</pname></p><p><pname>Сахар</pname></p></products>")));
    });
    // Соль and Сахар remain, so the rows on both sides of the refused one are kept. The longest
    // name is then Сахар with 5 characters; length() counts characters and not UTF-8 bytes.
    EXPECT_EQ(count("SELECT count(*) FROM products"), 2);
    EXPECT_EQ(count("SELECT max(length(pname)) FROM products"), 5);
    EXPECT_EQ(test::messages().lastText(), "Справочники из файла \"Продукты.xml\" заполнены не полностью. 1 значений не "
                                           "загружены: наименование продукта длиннее 4000 знаков (запись 2 раздела products).");
    test::messages().clear();
    // The message names a card by what is known of it: the first by its number 12 and its place,
    // the second, which has no number, by its place alone, the third by its name. The third card's
    // instructions are 4001 characters, one over the limit, so it loses that text but is kept.
    timed("a card name of 50 MB", [&] {
        ImportRecipeCollectionXml(ctx, writeDocument("Сборник.xml", document(kEaters + "<recipe><id>1</id><name>" + huge +
                                                                             "</name><number>12</number></recipe><recipe><id>3</id><name>" + huge +
                                                                             "</name></recipe><recipe><id>2</id><name>Каша"
                                                                             "</name><instructions>" + QByteArray(4001, 'y') +
                                                                             "</instructions></recipe>")));
    });
    EXPECT_EQ(count("SELECT count(*) FROM card_recipes"), 1);
    EXPECT_EQ(value("SELECT cname FROM card_recipes").toString(), "Каша");
    // toString() gives an empty text for Null as well, so this holds whichever of the two the
    // column has.
    EXPECT_EQ(value("SELECT description FROM card_recipes").toString(), "");
    EXPECT_TRUE(test::messages().lastText().contains(
        "3 значений не загружены: наименование блюда длиннее 255 знаков (технологическая карта № 12, 1-я в пакете); "
        "наименование блюда длиннее 255 знаков (технологическая карта 2-я в пакете); технология приготовления длиннее "
        "4000 знаков (технологическая карта «Каша», 3-я в пакете)."))
        << test::messages().lastText().toStdString();
}

// The good product Соль stands before the 200 000 units, twice the cap, and must not stay behind
// when the document is refused. Comparing with the count taken at the start shows that nothing was
// kept.
TEST_F(HostilePackage, ADocumentPastTheRowCapIsRefusedWhole) {
    const qint64 before = products();
    timed("200 000 units", [&] {
        ImportProductsXml(ctx, writeDocument("Продукты.xml", document("<products><p><pname>Соль</pname></p></products>"
            "<ed_izmers>" + repeated("<u><ename>u</ename></u>", 200000) + "</ed_izmers>")));
    });
    EXPECT_EQ(products(), before);
    EXPECT_TRUE(test::messages().lastText().contains("больше 100000 строк")) << test::messages().lastText().toStdString();
    // So many rows that the tree alone would take gigabytes: refused before it is built.
    timed("15 000 000 empty rows", [&] {
        // At four bytes a row this is a text of 60 MB. The refusal is told as a format error of
        // the file, unlike the row cap above, which has a message of its own.
        ImportProductsXml(ctx, writeDocument("Продукты.xml", document("<products>" + repeated("<a/>", 15000000) + "</products>")));
    });
    EXPECT_EQ(products(), before);
    EXPECT_TRUE(test::messages().lastText().startsWith("Обнаружены ошибки в формате файла. 3 документ слишком велик"))
        << test::messages().lastText().toStdString();
}

// Stops once it has been repainted a given number of times, as a click on "Прервать" would.
struct CancellingProgress : test::CountingProgress {
    // Number of repaints after which cancelled() turns true. Left at 0 it is true from the start,
    // since no repaints already reach it.
    int cancelAfter = 0;
    // repaints only grows, so once this is true it stays true, and code that asks again later gets
    // the same answer.
    bool cancelled() const override { return repaints >= cancelAfter; }
};

// The import is stopped from the third repaint on.
TEST_F(HostilePackage, ACancelledFillingUndoesTheDocumentInHandAndTakesNoOther) {
    // The fixture's ctx is tied to its own progress object, so a second context over the same
    // database carries the one that cancels. It is declared before the context, which refers to
    // it.
    CancellingProgress stopping;
    stopping.cancelAfter = 3;
    newdatabase::ImportContext cancelled(db(), stopping);
    const QString package = folder.file("sample.zip");
    ASSERT_TRUE(samples::writeZip(package, samples::samplePackage()));
    newdatabase::FillReferenceBooksFromXml(cancelled, package, QString(), false);
    // Products, cards and vitamins are all empty: the document being imported was rolled back and
    // no later one was begun.
    EXPECT_EQ(products(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM card_recipes"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vitamin"), 0);
    // Stopping is the user's own choice, so it is told in the status line and no message box is
    // shown.
    EXPECT_TRUE(ui::statusText().startsWith("Заполнение справочников прервано")) << ui::statusText().toStdString();
    EXPECT_TRUE(test::messages().shown.empty());
}

// The scan's rules as first written, one pass over all earlier slots per id and per nested
// card: the look-ups that replace those passes must give the same slots.
std::vector<newdatabase::RecipeSlot> slotsByPasses(pugi::xml_node root) {
    // Indexed by the position of the child under the root, not by recipe count, so title and other
    // elements leave unfilled slots between the recipes.
    std::vector<newdatabase::RecipeSlot> table;
    // No value for a text that is not a whole number keeps it apart from a real 0, which can be a
    // reference to match.
    auto number = [](const QString& text) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    int index = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling(), ++index) {
        if (index == 0 || xml::localName(child) != "recipe") continue;
        // Growing the vector may move its elements, so the reference is taken only after the
        // resize. The table ends at the current recipe, which means the passes below see earlier
        // slots and the current one, but no later ones.
        if (table.size() < size_t(index) + 1) table.resize(size_t(index) + 1);
        newdatabase::RecipeSlot& s = table[size_t(index)];
        for (pugi::xml_node c = child.first_child(); c; c = c.next_sibling()) {
            if (xml::localName(c) == "id") {
                s.PackageId = number(xml::text(c)).value_or(0);
                // Only the first slot with this id and a nested card becomes ready; the break
                // leaves later ones with the same id as they are. The current slot can be that
                // one, if its ingredient came before its id.
                for (auto& t : table)
                    if (t.PackageId == s.PackageId && t.HasNestedCard) {
                        t.Ready = true;
                        break;
                    }
            } else if (xml::localName(c) == "name") {
                // Children are taken in document order and the last one wins: a name after a
                // nested card replaces the looked-up name and makes the slot ready again.
                s.LookupName = xml::text(c);
                s.Ready = true;
            } else if (xml::localName(c) == "ingredient") {
                QString ref;
                for (pugi::xml_node i = c.first_child(); i; i = i.next_sibling()) {
                    // The reference is the name read so far. With isCard before the name it is
                    // still empty, matches no slot, and the slot stays unready with an empty
                    // look-up name.
                    if (xml::localName(i) == "name") ref = xml::text(i);
                    if (xml::localName(i) != "isCard" || xml::text(i) != "1") continue;
                    s.HasNestedCard = true;
                    s.LookupName = ref;
                    s.Ready = false;
                    const auto n = number(ref);
                    // Each matching slot hands over its name, so the last match wins, until one
                    // with a nested card also makes this slot ready and ends the pass. For
                    // example, recipe 1 named А followed by recipe 2 with nested card 1 gives the
                    // second the name А, not ready.
                    for (const auto& t : table) {
                        if (!n || (*n != t.PackageId && *n != t.DbCardId)) continue;
                        s.LookupName = t.LookupName;
                        if (t.HasNestedCard) {
                            s.Ready = true;
                            break;
                        }
                    }
                }
            }
        }
    }
    return table;
}

TEST_F(HostilePackage, TheScanByLookUpsMatchesTheScanByPasses) {
    // The fixed seed gives the same 300 documents on each run, so a failure can be repeated.
    QRandomGenerator random(76);
    // Ids and references come from the same small range 0 to 2, so repeated ids, references to the
    // recipe itself and references to later recipes are frequent. The last two parts are a
    // reference that is no number and an isCard standing before its name.
    const QByteArray parts[] = {"<id>0</id>", "<id>1</id>", "<id>2</id>", "<name>А</name>", "<name>Б</name>",
                                "<ingredient><name>0</name><isCard>1</isCard></ingredient>",
                                "<ingredient><name>1</name><isCard>1</isCard></ingredient>",
                                "<ingredient><name>2</name><isCard>1</isCard></ingredient>",
                                "<ingredient><name>и</name><isCard>1</isCard></ingredient>",
                                "<ingredient><isCard>1</isCard><name>1</name></ingredient>"};
    for (int round = 0; round < 300; ++round) {
        QByteArray body;
        // The upper bound is excluded: one to seven recipes with up to four parts each. The
        // occasional <note/> shifts positions and leaves gaps in the table.
        for (int r = int(random.bounded(1, 8)); r > 0; --r) {
            if (random.bounded(4) == 0) body += "<note/>";
            body += "<recipe>";
            for (int p = int(random.bounded(0, 5)); p > 0; --p) body += parts[random.bounded(int(std::size(parts)))];
            body += "</recipe>";
        }
        pugi::xml_document doc;
        ASSERT_TRUE(xml::loadText(doc, document(body)));
        newdatabase::ImportTables tables(db());
        newdatabase::CardImport import(ctx, tables);
        import.run(doc);  // no eater types: the run ends after the scan
        // Child 0 of the document is the XML declaration, child 1 the root element whose children
        // are scanned.
        const auto expected = slotsByPasses(xml::childAt(doc, 1));
        const auto& got = import.RecipeSlots();
        // An assertion that ends the test, because the loop below indexes both tables by the same
        // position.
        ASSERT_EQ(got.size(), expected.size()) << body.toStdString();
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Ready, expected[i].Ready) << i << ' ' << body.toStdString();
            EXPECT_EQ(got[i].HasNestedCard, expected[i].HasNestedCard) << i;
            EXPECT_EQ(got[i].LookupName, expected[i].LookupName) << i << ' ' << body.toStdString();
            EXPECT_EQ(got[i].PackageId, expected[i].PackageId) << i;
        }
    }
}

}  // namespace
