// Справочники → Учреждение edits the institution's details in the record editor, and the
// printouts sign with what was saved there.
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/openeditor.h"
#include "registry.h"
#include "requirement/form299.h"
#include "shell/listcodes.h"
#include "shell/mainmenu.h"
#include "shell/shellfixture.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(InstitutionCard, TheMenuCommandEditsTheInstitutionAndThePrintoutsSignWithIt) {
    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
    test::fillReferenceBooks(fresh.db());
    ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
    test::messages().clear();
    // The hook as the program installs it.
    const auto previous = shell::mainCommandHooks().institutionCard;
    shell::mainCommandHooks().institutionCard = recordeditor::ShowInstitutionCard;

    int listCode = 0;
    test::onNextDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<recordeditor::frmSD1&>(d);
        listCode = editor.EditorListCode;
        QPlainTextEdit* name = editor.memo(1);  // "Наименование и местонахождение организации"
        if (!name) return int(QDialog::Rejected);
        name->setPlainText(QStringLiteral("Детский сад «Ромашка»"));
        editor.Ok_Click();
        return editor.result();
    });
    ASSERT_TRUE(shell::RunMainCommand(QStringLiteral("mnuUchr_Click")));
    shell::mainCommandHooks().institutionCard = previous;
    EXPECT_EQ(listCode, shell::ListCodeOrganisation);
    ASSERT_EQ(fresh.db().scalar("SELECT Naim FROM INF").toString(), QStringLiteral("Детский сад «Ромашка»"))
        << test::messages().lastText().toStdString();

    fresh.db().execute("INSERT INTO menutr (status, id_ex) VALUES (0, 0)");
    const long long requirement = fresh.db().lastInsertId();
    const QString saved = requirement::PrintForm299(fresh.db(), {1, requirement, 1, 0});
    ASSERT_FALSE(saved.isEmpty()) << test::messages().lastText().toStdString();
    excel::Application app;
    ASSERT_NE(app.openWorkbook(saved), nullptr);
    // The field stands where the form's layout put it (beside the eater table, or under it on a
    // narrow day): the printout signs with the name wherever its field is.
    const excel::Worksheet& sheet = *app.ActiveSheet();
    QStringList texts;
    sheet.forEachCell(sheet.usedArea(), [&](int, int, const excel::Cell& cell) { texts << cell.value.toString(); });
    EXPECT_TRUE(texts.contains(QStringLiteral("Детский сад «Ромашка»"))) << texts.join(u'|').toStdString();
}

}  // namespace
