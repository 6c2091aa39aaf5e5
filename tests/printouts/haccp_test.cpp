#include "printouts/haccp.h"

#include "calc/common.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "platform/word/document.h"
#include "registry.h"
#include "printfolder.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace printouts;

namespace {

class HaccpTest : public PrintFolderTest {
protected:
    void SetUp() override {
        PrintFolderTest::SetUp();
        calc::setClock([] { return QDate(2024, 3, 1); });
        test::messages().clear();
        ASSERT_TRUE(templates::writeHaccpTemplates(QDir(files::templatesFolder()).filePath("Шаблоны ХАССП")).isEmpty());
        fresh.db().execute("DELETE FROM INF");
        fresh.db().execute("INSERT INTO INF (Naim, ImDir, OtchDir, FamDir) VALUES (?1, 'Мария', 'Петровна', 'Иванова')",
                           {QStringLiteral("МБДОУ \"Солнышко\"\r\nг. Энск")});
        services.openEquipmentList = [this] { ++opened; };
        services.printEquipmentList = [this] { ++printed; };
    }
    void TearDown() override {
        calc::setClock({});
        PrintFolderTest::TearDown();
    }
    QStringList saved() const {
        return QDir(files::documentsFolder()).entryList(QDir::Files, QDir::Name);
    }
    test::FreshDatabase fresh;
    HaccpServices services;
    int opened = 0, printed = 0;
};

TEST_F(HaccpTest, TheHeadsInitialsDropOnlyNullParts) {
    const struct {
        QVariant given, patronymic, surname;
        const char* expected;
    } cases[] = {
        {"Мария", "Петровна", "Иванова", "М.П.Иванова"},
        {{}, "Петровна", "Иванова", ".П.Иванова"},
        {"Мария", "", "Иванова", "М..Иванова"},
        {{}, {}, {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadInitials(c.given, c.patronymic, c.surname), QString::fromUtf8(c.expected));
}

TEST_F(HaccpTest, ADocumentIsFilledAndSavedUnderAFreeName) {
    for (int i = 0; i < 3; ++i) HaccpCommand(1, services);
    EXPECT_EQ(saved(), (QStringList{"План ХАССП (1).docx", "План ХАССП (2).docx", "План ХАССП.docx"}));
    EXPECT_EQ(test::messages().lastText(), "Печатная форма выполнена и сохранена в файле \"План ХАССП (2).docx\".");
    EXPECT_EQ(ui::statusText(), "Печатная форма выполнена и сохранена.");

    word::Document document;
    ASSERT_TRUE(document.open(QDir(files::documentsFolder()).filePath("План ХАССП.docx")));
    const QString text = document.text();
    EXPECT_TRUE(text.contains("МБДОУ \"Солнышко\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("г. Энск"));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.contains("Заведующий М.П.Иванова"));  // in the text box
    EXPECT_TRUE(text.contains("Дата: 01.03.2024"));
    EXPECT_FALSE(text.contains("<ДОО>"));
}

TEST_F(HaccpTest, AllDocumentsSkipMissingTemplatesAndEndWithTheEquipmentList) {
    QFile::remove(HaccpTemplatePath(0));
    QFile unreadable(HaccpTemplatePath(6));  // a file that is no document
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly | QIODevice::Truncate));
    unreadable.write("no zip");
    unreadable.close();
    EXPECT_FALSE(HaccpCommand(kAllHaccpDocuments, services));
    EXPECT_EQ(saved().size(), 5);
    EXPECT_EQ(printed, 1);
    const auto& shown = test::messages().shown;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Шаблон документа по ХАССП не найден. Без шаблона документ не может быть распечатан.");
    EXPECT_EQ(shown[1].text, shown[0].text);
    EXPECT_EQ(shown[2].text, "Печатные формы документов по ХАССП выполнены.");
}

TEST_F(HaccpTest, WithoutASettingsRowNothingIsSavedAndAllDocumentsStop) {
    fresh.db().execute("DELETE FROM INF");
    HaccpCommand(kAllHaccpDocuments, services);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith("Произошла непредвиденная ошибка. Нет информации для заполнения."));
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Документы")));
}

TEST_F(HaccpTest, TheEquipmentButtonOpensTheListAndClosesTheWindow) {
    frmHASSP window(services);
    EXPECT_EQ(window.windowTitle(), "Документы по ХАССП");
    EXPECT_EQ(window.Command1[kAllHaccpDocuments]->text(), "Все документы по ХАССП");
    window.show();
    window.Command1_Click(kEquipmentList);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Документы")));
}

// A button whose document cannot read the database shows what failed, and the dialog goes on.
TEST_F(HaccpTest, AButtonOverAFailingDatabaseShowsTheErrorAndTheDialogGoesOn) {
    fresh.db().execute("ALTER TABLE INF RENAME TO INF_hidden");
    frmHASSP window(services);
    window.show();
    EXPECT_NO_THROW(window.Command1[0]->click());
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains("INF")) << test::messages().lastText().toStdString();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
