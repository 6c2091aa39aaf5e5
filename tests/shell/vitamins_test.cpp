// The vitamin columns of list and editor layouts.
#include "shell/vitamins.h"
#include "shell/state.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

QStringList listStrings() {
    return {VitaminColCaptions, VitaminColAttrA, VitaminColWidths, VitaminColKinds, VitaminColFields, VitaminColAttrB};
}

QStringList editorStrings() {
    return {VitaminColCaptions, VitaminColAttrA, VitaminColKinds, VitaminColFields,
            VitaminColLimits,   VitaminColRequired, VitaminColAttrC, VitaminColNumTypes};
}

struct VitaminFixture {
    test::FreshDatabase fresh;
    VitaminFixture() {
        fresh.db().execute("DELETE FROM vitamin");
        fresh.db().execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (3, 'Витамин C', 'C', -1), "
                           "(5, 'Железо', 'Fe', 0), (4, 'Кальций', 'Ca', -1)");
    }
};

}  // namespace

TEST(AddVitaminColumns, ListAndEditorStrings) {
    VitaminFixture f;
    AddVitaminColumns(false, false, true);
    EXPECT_EQ(listStrings(), (QStringList{"C, мг/Ca, мг/Fe, мг", "20/20/20", "200/200/200", "2/2/2", "$C/$Ca/$Fe", "1/1/1"}));
    AddVitaminColumns(false, true, false);
    EXPECT_EQ(listStrings(), (QStringList{"C, мг/Ca, мг", "20/20", "500/500", "2/2", "$C/$Ca", "1/1"}));

    // An editor call leaves the list-only strings as they were.
    AddVitaminColumns(true, false, false);
    EXPECT_EQ(editorStrings(), (QStringList{"C/Ca", "1/1", "0/0", "$C/$Ca", "0/0", "0/0", "0/0", "2/2"}));
    EXPECT_EQ(VitaminColWidths, QString("500/500"));
    EXPECT_EQ(VitaminColAttrB, QString("1/1"));

    // And a list call leaves the editor-only strings.
    AddVitaminColumns(false, false, true);
    EXPECT_EQ(VitaminColNumTypes, QString("2/2"));
}

TEST(AddVitaminColumns, NoVitaminTakingPartGivesEmptyStrings) {
    VitaminFixture f;
    f.fresh.db().execute("UPDATE vitamin SET ispCard = 0");
    AddVitaminColumns(true, false, false);
    for (const QString& s : editorStrings()) EXPECT_TRUE(s.isEmpty());
    AddVitaminColumns(false, false, false);
    for (const QString& s : listStrings()) EXPECT_TRUE(s.isEmpty());
}
