// The vitamin columns of list and editor layouts.
#include "shell/vitamins.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Picks the strings that a list's layout fills, in the order of the expected values below.
QStringList listStrings(const VitaminColumns& c) { return {c.Captions, c.AttrA, c.Widths, c.Kinds, c.Fields, c.AttrB}; }

QStringList editorStrings(const VitaminColumns& c) {
    return {c.Captions, c.AttrA, c.Kinds, c.Fields, c.Limits, c.Required, c.AttrC, c.NumTypes};
}

struct VitaminFixture {
    test::FreshDatabase fresh;
    VitaminFixture() {
        // Removes whatever rows a fresh database holds, so that exactly three vitamins remain.
        // They go in as C, Fe, Ca while the tests expect C, Ca, Fe, so the columns do not follow
        // the order of insertion.
        fresh.db().execute("DELETE FROM vitamin");
        fresh.db().execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (3, 'Витамин C', 'C', -1), "
                           "(5, 'Железо', 'Fe', 0), (4, 'Кальций', 'Ca', -1)");
    }
};

}  // namespace

TEST(AddVitaminColumns, ListAndEditorStrings) {
    VitaminFixture f;
    // The third argument brings in Fe, whose ispCard is 0, so each string has three parts, one for
    // each vitamin. In the next call it is false and only C and Ca, marked -1, remain.
    const VitaminColumns all = AddVitaminColumns(false, false, true);
    EXPECT_EQ(listStrings(all), (QStringList{"C, мг/Ca, мг/Fe, мг", "20/20/20", "200/200/200", "2/2/2", "$C/$Ca/$Fe", "1/1/1"}));
    EXPECT_EQ(all.NumTypes, "");  // an editor's string stays empty in a list's layout
    EXPECT_EQ(listStrings(AddVitaminColumns(false, true, false)),
              (QStringList{"C, мг/Ca, мг", "20/20", "500/500", "2/2", "$C/$Ca", "1/1"}));

    const VitaminColumns editor = AddVitaminColumns(true, false, false);
    EXPECT_EQ(editorStrings(editor), (QStringList{"C/Ca", "1/1", "0/0", "$C/$Ca", "0/0", "0/0", "0/0", "2/2"}));
    EXPECT_EQ(editor.Widths + editor.AttrB, "");  // and a list's in an editor's
}

TEST(AddVitaminColumns, NoVitaminTakingPartGivesEmptyStrings) {
    VitaminFixture f;
    // With no vitamin marked and the third argument false there are no columns, and the strings
    // must then be empty, without a stray slash.
    f.fresh.db().execute("UPDATE vitamin SET ispCard = 0");
    for (const QString& s : editorStrings(AddVitaminColumns(true, false, false))) EXPECT_TRUE(s.isEmpty());
    for (const QString& s : listStrings(AddVitaminColumns(false, false, false))) EXPECT_TRUE(s.isEmpty());
}
