// The sample package the build lays out meets what the import of a new database presupposes.
#include "newdatabase/packages.h"
#include "platform/archive/unzip.h"
#include "platform/files/folders.h"
#include "platform/xml/xml.h"
#include "data.h"
#include "samples.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

// Each test gets a program folder of its own with the built package unpacked into the temp folder,
// and reads the documents through load().
class BuiltPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is set before files::tempFolder() is asked for the place to unpack
        // to.
        files::setProgramFolder(root.path());
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to read a
        // folder that was only partly unpacked. TearDown still runs.
        ASSERT_EQ(archive::unpackFlat(QDir(TRAP_BUILT_SAMPLES).filePath(samples::kPackageName), files::tempFolder()),
                  archive::kUnpackDone);
    }
    void TearDown() override { files::setProgramFolder({}); }
    // Parses one unpacked document and returns its root element. A failed load is reported without
    // stopping the test: the caller then gets an empty node, on which pugixml lookups give further
    // empty nodes.
    pugi::xml_node load(const QString& name) {
        const QString path = QDir(files::tempFolder()).filePath(name);
        EXPECT_TRUE(xml::loadFile(docs[name], path)) << name.toStdString();
        return docs[name].document_element();
    }
    test::TempDir root;
    // Owns the parsed trees. A pugi::xml_node is only a handle into its document, so the nodes
    // load() returns stay valid while the entry lives here and is not loaded again.
    std::map<QString, pugi::xml_document> docs;
};

// Names of the direct children in document order, duplicates included, so that tests can compare
// order as well as presence.
QStringList childNames(pugi::xml_node node) {
    QStringList names;
    for (pugi::xml_node c : node.children()) names << xml::nodeName(c);
    return names;
}

TEST_F(BuiltPackage, HoldsTheFiveDocumentsEachWithADeclarationAndTheRootEntities) {
    QStringList listed;
    for (const QString& path : archive::FindFiles(files::tempFolder(), ".xml", 1)) listed << QFileInfo(path).fileName();
    // The whole list is compared, so an extra file fails as surely as a missing one. The order is
    // that of the text, not of the numbers: 12 and 24 come before 9.
    EXPECT_EQ(listed, QStringList({"Продукты.xml", "СанПиН_12.xml", "СанПиН_24.xml", "СанПиН_9.xml", "Сборник_178.xml"}));
    for (const QString& name : listed) {
        load(name);
        // The declaration counts as child 0 only because the loader keeps it as a node, which
        // pugixml does not do by default; the root element is then child 1.
        EXPECT_EQ(xml::nodeName(xml::childAt(docs[name], 0)), "xml") << name.toStdString();
        EXPECT_EQ(xml::nodeName(xml::childAt(docs[name], 1)), "entities") << name.toStdString();
    }
}

TEST_F(BuiltPackage, TheProductsDocumentMeetsWhatItsImportPresupposes) {
    const pugi::xml_node root = load("Продукты.xml");
    EXPECT_EQ(childNames(root), QStringList({"vitamins", "ed_izmers", "eatings", "type_culinarys", "products"}));
    // The third vitamin is checked by position, so reordering the list breaks this even if C is
    // still in it.
    EXPECT_EQ(xml::text(xml::childAt(xml::firstDescendant(root, "vitamins"), 2).child("shname")), "C");
    for (pugi::xml_node unit : xml::firstDescendant(root, "ed_izmers").children())
        EXPECT_GT(xml::valNumber(xml::text(unit.child("koef"))), 0);
    // Products refer to their unit by its name and not by a number, so each ename has to match one
    // of the names collected here.
    std::set<QString> units;
    for (pugi::xml_node unit : xml::firstDescendant(root, "ed_izmers").children()) units.insert(xml::text(unit.child("ename")));
    for (pugi::xml_node product : xml::firstDescendant(root, "products").children()) {
        const QStringList names = childNames(product);
        // Order matters, not just presence. indexOf gives -1 for an absent name, so a product
        // without products_group fails too.
        EXPECT_LT(names.indexOf("pname"), names.indexOf("products_group"));
        // An absent child converts to false; an element that is there but empty passes.
        EXPECT_TRUE(product.child("plpris") && product.child("rule_okr"));
        EXPECT_TRUE(units.count(xml::text(product.child("ename"))));
    }
}

TEST_F(BuiltPackage, EachStandardsDocumentNamesItsStayAndKeepsFieldsBeforeSections) {
    for (int hours : {9, 12, 24}) {
        const pugi::xml_node root = load(QStringLiteral("СанПиН_%1.xml").arg(hours));
        // Only the first two children are fixed, sanpin and then time; what follows them is left
        // open. The time must repeat the hours of the file name, "9" for the first file.
        EXPECT_EQ(childNames(root).mid(0, 2), QStringList({"sanpin", "time"}));
        EXPECT_EQ(xml::text(root.child("time")), QString::number(hours));
        const pugi::xml_node eater = root.child("type_eating");
        // Stops here if there is no eater type, as the checks below all read from it. Only the
        // first type_eating is looked at.
        ASSERT_TRUE(eater);
        const QStringList names = childNames(eater);
        EXPECT_LT(names.indexOf("ename"), names.indexOf("fnorms"));
        EXPECT_EQ(childNames(eater.child("type_menu")), QStringList({"tname", "status", "sumdolpotr", "sezon"}));
        EXPECT_EQ(xml::text(eater.child("type_menu").child("tname")), samples::kMenuTypeName);
    }
}

TEST_F(BuiltPackage, TheCollectionHasItsTitleCardsAndPlan) {
    const pugi::xml_node root = load("Сборник_178.xml");
    EXPECT_EQ(QString::fromUtf8(root.attribute("version").value()), "1");
    EXPECT_EQ(xml::text(xml::childAt(root, 0)), samples::kCollectionTitle);
    std::set<QString> eaterTypes;
    // A set, because the number of distinct short names is what has to agree with the sample data.
    for (pugi::xml_node e : root.children("type_eating")) eaterTypes.insert(xml::text(e.child("shname")));
    EXPECT_EQ(eaterTypes.size(), samples::data::eaterTypes().size());
    QStringList cards;
    int nestedTwice = 0, variants = 0, comments = 0;
    std::set<QString> nestingCards;
    // Cards inside cards inside cards need two passes. This one collects the ids of recipes that
    // have a card among their ingredients; the next counts the ingredients that name such a
    // recipe. If A contains B and B contains C, B is collected here and the line of A that names B
    // counts. One pass would miss a B that stands after A.
    for (pugi::xml_node r : root.children("recipe"))
        for (pugi::xml_node i : r.children("ingredient"))
            if (xml::text(i.child("isCard")) == "1") nestingCards.insert(xml::text(r.child("id")));
    for (pugi::xml_node r : root.children("recipe")) {
        cards << xml::text(r.child("name"));
        std::set<QString> outputs;
        for (pugi::xml_node w : r.children("weight")) outputs.insert(xml::text(w.child("type")));
        // Equal sets mean that a recipe gives an output weight for each eater type of the
        // collection and for no other.
        EXPECT_EQ(outputs, eaterTypes) << cards.back().toStdString();
        for (pugi::xml_node i : r.children("ingredient")) {
            if (xml::text(i.child("isCard")) == "1" && nestingCards.count(xml::text(i.child("name")))) ++nestedTwice;
            variants += xml::text(i.child("isVariant")) == "1";
            comments += xml::text(i.child("isComment")) == "1";
        }
    }
    // A dish counts as present when some card name contains the word in this letter case.
    for (const char* dish : {"Суп", "Каша", "Хлеб", "Чай", "Компот"})
        EXPECT_TRUE(cards.filter(QString::fromUtf8(dish)).size() > 0) << dish;
    EXPECT_GE(nestedTwice, 1);
    EXPECT_GE(variants, 1);
    EXPECT_GE(comments, 1);
    std::set<QString> days;
    // Several plan rows may share a day; the set counts it once for the comparison with kPlanDays.
    for (pugi::xml_node p : root.child("plans").children("planStr")) {
        days.insert(xml::text(p.child("day")));
        EXPECT_TRUE(xml::text(p.child("type_menu_Name")).startsWith(samples::kMenuTypeName + " Сезон: "));
    }
    EXPECT_EQ(int(days.size()), samples::kPlanDays);
    // The path begins with the name of the passed node itself, not with its first child.
    EXPECT_TRUE(xml::XmlFindNode(root, "entities/plans/planStr"));
}

TEST(SamplesFolder, TheBuiltPackageIsTheCollectionPackageFound) {
    test::TempDir root;
    files::setProgramFolder(root.path());
    // QFile::copy does not create folders, so the samples folder has to exist before the package
    // is copied.
    QDir().mkpath(files::samplesFolder());
    const QString copy = QDir(files::samplesFolder()).filePath(samples::kPackageName);
    ASSERT_TRUE(QFile::copy(QDir(TRAP_BUILT_SAMPLES).filePath(samples::kPackageName), copy));
    // The search has to return the full path of the copy and do so without showing a message.
    EXPECT_EQ(newdatabase::FindCollectionPackage(true, true), copy);
    EXPECT_TRUE(test::messages().shown.empty());
    files::setProgramFolder({});
}

}  // namespace
