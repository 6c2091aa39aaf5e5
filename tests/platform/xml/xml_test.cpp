#include "platform/xml/xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kPackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<entities version="1">
 <!-- a note -->
 <recipe>
  <name>Каша</name>
  <author id="7"><namev>Полное</namev><namesh>Краткое</namesh></author>
  <ingredient><other><name>глубже</name></other><name>Молоко</name></ingredient>
 </recipe>
 <recipe><author><namesh>Второе</namesh></author></recipe>
 <p:plans xmlns:p="urn:x"><planStr/></p:plans>
</entities>)";

struct Loaded {
    pugi::xml_document doc;
    explicit Loaded(const std::string& text) { EXPECT_TRUE(xml::loadText(doc, QByteArray::fromStdString(text))); }
    pugi::xml_node root() { return doc.document_element(); }
};

QString found(pugi::xml_node start, const QString& path) {
    const pugi::xml_node n = xml::XmlFindNode(start, path);
    return n ? xml::XmlNodePath(n) + QLatin1Char('=') + xml::text(n) : QStringLiteral("-");
}

TEST(XmlFindNode, FindsTheFirstElementAtThePathInDocumentOrder) {
    Loaded l(kPackage);
    const pugi::xml_node firstRecipe = xml::firstDescendant(l.root(), "recipe");
    const pugi::xml_node secondRecipe = firstRecipe.next_sibling("recipe");
    struct Case {
        pugi::xml_node start;
        QString path, expected;
    } cases[] = {
        {l.root(), "entities", "entities=КашаПолноеКраткоеглубжеМолокоВторое"},
        {l.root(), "entities/recipe/author/namesh", "entities/recipe/author/namesh=Краткое"},
        {secondRecipe, "entities/recipe/author/namesh", "entities/recipe/author/namesh=Второе"},
        // Outside the start node's subtree nothing is found.
        {secondRecipe, "entities/recipe/name", "-"},
        // A name at another depth is passed over, and the search goes on below it.
        {firstRecipe, "entities/recipe/ingredient/name", "entities/recipe/ingredient/name=Молоко"},
        {l.root(), "", "-"},
        {l.root(), "/entities/recipe", "-"},
        {l.root(), "entities//recipe", "-"},
        {l.root(), "entities/recipe/", "-"},
        {l.root(), "Entities/recipe/author", "-"},
        {l.root(), "entities/recipe/name/#text", "-"},
        {l.root(), "entities/recipe/@id", "-"},
        {l.root(), "entities/recipe/author/@id", "entities/recipe/author=ПолноеКраткое"},
        {l.root(), "entities/recipe/author/@missing", "-"},
        {l.root(), "@id", "-"},
        // A comment is a node with a name of its own.
        {l.root(), "entities/#comment", "entities/#comment=a note"},
        // Names keep their prefix in paths.
        {l.root(), "entities/p:plans/planStr", "entities/p:plans/planStr="},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.start, c.path), c.expected) << c.path.toStdString();
}

TEST(XmlFindNode, TopLevelNodesKeepTheDeclarationSoTheRootIsNodeOne) {
    Loaded l(kPackage);
    EXPECT_EQ(xml::nodeName(xml::childAt(l.doc, 0)), "xml");
    EXPECT_EQ(xml::nodeName(xml::childAt(l.doc, 1)), "entities");
    EXPECT_EQ(xml::nodeName(l.doc), "#document");
    EXPECT_EQ(xml::localName(xml::firstDescendant(l.root(), "p:plans")), "plans");
    EXPECT_TRUE(xml::XmlHasAttributes(l.root()));
    EXPECT_FALSE(xml::XmlHasAttributes(xml::firstDescendant(l.root(), "recipe")));
    EXPECT_FALSE(xml::XmlHasAttributes(xml::firstDescendant(l.root(), "name").first_child()));
    EXPECT_FALSE(xml::XmlHasAttributes(pugi::xml_node()));
}

std::string nested(int depth, const char* leaf) {
    std::string s;
    s.reserve(size_t(depth) * 7 + 64);
    for (int i = 0; i < depth; ++i) s += "<a>";
    s += leaf;
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

TEST(XmlFindNode, APathOfTwoThousandStepsIsEmptyAndADeepDocumentIsSearchedWithoutRecursion) {
    Loaded shallow(nested(2000, "<b/>"));
    const pugi::xml_node b = xml::firstDescendant(shallow.doc, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(xml::XmlNodePath(b), "");
    EXPECT_EQ(xml::XmlNodePath(b.parent()).count(QLatin1Char('/')), 1999);

    Loaded deep(nested(100000, "<b>x</b>"));
    EXPECT_FALSE(xml::XmlFindNode(deep.root(), "a/b"));
    EXPECT_TRUE(xml::firstDescendant(deep.doc, "b"));
    EXPECT_EQ(xml::text(deep.root()), "x");
}

TEST(XmlFindNode, AnEntityNotPredefinedRefusesTheDocumentAndNothingIsExpanded) {
    const std::string bomb = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>
<entities><name>&lol3;</name></entities>)";
    pugi::xml_document doc;
    EXPECT_FALSE(xml::loadText(doc, QByteArray::fromStdString(bomb)));
    EXPECT_FALSE(doc.document_element());
    EXPECT_FALSE(xml::loadText(doc, "<a>&foo;</a>"));
    EXPECT_FALSE(xml::loadText(doc, "<a b=\"&foo;\"/>"));
    // References the parser knows, and text where '&' is no reference, still load.
    EXPECT_TRUE(xml::loadText(doc, "<a x=\"&quot;\">&lt;&#1046;&amp;<!-- &c; --><![CDATA[&d;]]><?p &e;?></a>"));
    EXPECT_EQ(xml::text(doc.document_element()), QString::fromUtf8("<Ж&&d;"));
    EXPECT_TRUE(xml::loadText(doc, "<!DOCTYPE a [<!ELEMENT a ANY>]><a>&amp;</a>"));
}

TEST(XmlFindNode, ManyDeclarationsAndDeepNamesAreSearchedInOnePass) {
    std::string declarations;
    for (int i = 0; i < 400000; ++i) declarations += "<!DOCTYPE a>";
    Loaded many(declarations + "<entities><b>&amp;</b></entities>");
    EXPECT_EQ(xml::text(many.root()), "&");
    // Every <name> below the wrapper is at another path: none is the one asked for.
    std::string names = "<entities><recipe><ingredient><w>";
    for (int i = 0; i < 100000; ++i) names += "<name>";
    for (int i = 0; i < 100000; ++i) names += "</name>";
    Loaded deep(names + "</w><name>Молоко</name></ingredient></recipe></entities>");
    const pugi::xml_node ingredient = xml::firstDescendant(deep.root(), "ingredient");
    EXPECT_EQ(found(ingredient, "entities/recipe/ingredient/name"), "entities/recipe/ingredient/name=Молоко");
    EXPECT_EQ(found(deep.root(), "entities/recipe/ingredient/w/name/name"), "entities/recipe/ingredient/w/name/name=");
}

// A document of more than a megabyte takes its tree from a region of its own: each document keeps
// its nodes whatever is loaded, refused or freed after it, and a node added later lives as long.
TEST(XmlLoading, LargeDocumentsKeepTheirNodesWhateverComesAfter) {
    auto package = [](const std::string& dish, int cards, const std::string& tail) {
        std::string text = "<entities>";
        for (int i = 0; i < cards; ++i) text += "<recipe><name>" + dish + std::to_string(i) + "</name></recipe>";
        return text + tail + "</entities>";
    };
    auto lastName = [](pugi::xml_document& doc) { return xml::text(doc.document_element().last_child()); };
    const std::string first = package("Каша ", 40000, "");
    ASSERT_GT(first.size(), size_t(1) << 20);
    auto kept = std::make_unique<Loaded>(first);
    kept->root().append_child("recipe").append_child(pugi::node_pcdata).set_value(std::string(5000, 'x').c_str());
    {
        Loaded other(package("Суп ", 40000, ""));
        EXPECT_EQ(lastName(other.doc), "Суп 39999");
        pugi::xml_document refused;
        EXPECT_FALSE(xml::loadText(refused, QByteArray::fromStdString(package("Чай ", 40000, "<a>&foo;</a>"))));
        EXPECT_FALSE(refused.document_element());
        EXPECT_FALSE(xml::loadText(refused, QByteArray::fromStdString(package("Чай ", 40000, "<a>"))));
    }
    EXPECT_EQ(lastName(kept->doc), QString(5000, 'x'));
    kept->root().remove_child(kept->root().last_child());
    EXPECT_EQ(lastName(kept->doc), "Каша 39999");
    EXPECT_EQ(found(kept->root(), "entities/recipe/name"), "entities/recipe/name=Каша 0");
    kept.reset();
    Loaded again(first);
    EXPECT_EQ(lastName(again.doc), "Каша 39999");
}

TEST(XmlParseErrors, SayInRussianWhatAndWhereThenTheParsersWords) {
    pugi::xml_document doc;
    const QByteArray text = "<a>\n  <бб></a>";
    const pugi::xml_parse_result result = xml::loadText(doc, text);
    ASSERT_FALSE(result);
    const QString message = xml::parseErrorText(result, text);
    EXPECT_TRUE(message.startsWith("закрывающий тег не совпадает с открывающим")) << message.toStdString();
    EXPECT_TRUE(message.contains("(строка 2, столбец ")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString(": ") + result.description())) << message.toStdString();
}

TEST(XmlParseErrors, AFileThatIsNotThereHasNoPlaceInItsText) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = xml::loadFile(doc, "");
    ASSERT_FALSE(result);
    EXPECT_EQ(xml::parseErrorText(result, QString()), "файл не найден");
}

// A text is measured against a limit of characters, not bytes, after its blanks are trimmed.
TEST(XmlReadings, TextWithinALimit) {
    struct Case {
        QByteArray element;
        qsizetype limit;
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {"<n>Соль</n>", 4, "Соль"},
        {"<n>Соль</n>", 3, nullptr},
        {"<n>   Соль  \n </n>", 4, "Соль"},
        {"<n>Со<b>ль</b></n>", 4, "Соль"},
        {"<n>Со<b>ль</b></n>", 3, nullptr},
        {"<n/>", 0, ""},
        {"<n> </n>", 0, ""},
        {"<n>x</n>", 0, nullptr},
        {"<n>" + QByteArray(3000000, 'x') + "</n>", 4000, nullptr},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(xml::loadText(doc, c.element));
        const std::optional<QString> got = xml::textWithin(doc.first_child(), c.limit);
        ASSERT_EQ(got.has_value(), c.expected != nullptr) << c.element.left(40).toStdString();
        if (c.expected) {
            EXPECT_EQ(*got, QString::fromUtf8(c.expected));
        }
    }
    EXPECT_EQ(xml::textWithin(pugi::xml_node(), 0), QString());
}

TEST(XmlReadings, PackageNumbersAndYesNoWords) {
    struct Case {
        const char* text;
        double number;
    } numbers[] = {{"12,5", 12.5}, {"1 234,5", 1234.5}, {"12.5 г", 12.5}, {"abc", 0}, {"", 0}, {",5", 0.5}, {"-5", -5}};
    for (const Case& c : numbers) EXPECT_DOUBLE_EQ(xml::valNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    EXPECT_TRUE(xml::yesNo("true"));
    EXPECT_TRUE(xml::yesNo("TRUE"));
    EXPECT_TRUE(xml::yesNo("True"));
    EXPECT_FALSE(xml::yesNo("1"));
    EXPECT_FALSE(xml::yesNo(""));
    EXPECT_FALSE(xml::yesNo(" true"));
}

}  // namespace
