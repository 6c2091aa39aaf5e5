/*
 * Runs the list window's find and find-next commands with a record editor form as the search
 * dialog. The form is shared and modeless: Ok only hides it, it stays loaded, and find-next goes
 * on to the second match without showing it. It is unloaded when an editor is opened from a list
 * window or when the test ends.
 */
#include "recordeditor/searchdialog.h"

#include "listwindow/events.h"
#include "listwindow/find.h"
#include "listwindow/windowfixture.h"
#include "recordeditor/frmsd1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace listwindow;

class SearchDialogTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        // Connects the dialog to the find command; without it mnuPoisk_Click would have no form to
        // show here.
        recordeditor::ConnectSearchDialog();
        test::fillReferenceBooks(fresh.db());
        fresh.db().execute(QStringLiteral("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES "
                                          "(2, 'Свекла', 1, 1), (3, 'Лук', 1, 1), (4, 'Молоко', 1, 1)"));
        fresh.db().execute(QStringLiteral("DELETE FROM nametable"));
        fresh.db().execute(QStringLiteral("INSERT INTO nametable (IDNT, namePole, nomTable, xpole) VALUES (1, 'Наименование', ?1, 1)"),
                           {shell::ListCodeProducts});
        test::messages().clear();
    }
    void TearDown() override {
        // Goes first, while the windows the dialog searches still exist.
        recordeditor::UnloadSearchDialog();
        ListWindowFixture::TearDown();
    }
    QString selectedName(frmSprav* w) { return w->Спр->currentItem() ? w->Спр->currentItem()->text(1) : QString(); }
};

TEST_F(SearchDialogTest, FindNextGoesOnWithoutTheDialog) {
    frmSprav* w = open(shell::ListCodeProducts);
    // One product from the filled books and the three inserted in SetUp.
    ASSERT_EQ(w->Спр->topLevelItemCount(), 4);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    ResetSearchToSelectedRow(*w);
    mnuPoisk_Click();
    ASSERT_TRUE(recordeditor::SearchDialogLoaded());
    recordeditor::frmSD1* dialog = recordeditor::SearchDialogForm();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->combo(0)->setEditText(QStringLiteral("о"));
    dialog->check(4)->setChecked(false);  // a part of the name is enough
    dialog->Ok->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(recordeditor::SearchDialogLoaded());
    QStringList found{selectedName(w)};
    mnuPoiskd_Click();
    found << selectedName(w);
    EXPECT_FALSE(recordeditor::SearchDialogForm()->isVisible());  // not opened again
    QStringList expected;
    // Collects the matches in the list's own order, so the test does not depend on how the rows
    // are sorted.
    for (int i = 0; i < w->Спр->topLevelItemCount(); ++i)
        if (w->Спр->topLevelItem(i)->text(1).contains(QStringLiteral("о"))) expected << w->Спр->topLevelItem(i)->text(1);
    EXPECT_EQ(found, expected.mid(0, 2));
    EXPECT_TRUE(test::messages().shown.empty());

    // Opening an editor from a list window closes the shared dialog.
    Services().closeSharedRecordEditor();
    EXPECT_FALSE(recordeditor::SearchDialogLoaded());
}

}  // namespace
