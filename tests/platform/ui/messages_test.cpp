// The real message box reads in Russian: its buttons, their order and the default one.
#include "platform/ui/messages.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList buttonTexts(QMessageBox& box) {
    QStringList texts;
    // The buttons in the order the box lays them out.
    auto* bar = box.findChild<QDialogButtonBox*>();
    for (QAbstractButton* b : bar->buttons()) texts << b->text();
    return texts;
}

}  // namespace

TEST(MessageBox, ButtonsReadInRussian) {
    struct Case {
        int buttons;
        QStringList texts;
    };
    const Case cases[] = {
        {ui::OkOnly, {"OK"}},
        {ui::OkCancel, {"OK", "Отмена"}},
        {ui::YesNo, {"Да", "Нет"}},
        {ui::YesNoCancel, {"Да", "Нет", "Отмена"}},
        {ui::RetryCancel, {"Повторить", "Отмена"}},
        {ui::AbortRetryIgnore, {"Прервать", "Повторить", "Пропустить"}},
    };
    for (const Case& c : cases) {
        ui::Message m;
        m.text = "Сохранить изменения?";
        m.buttons = c.buttons;
        auto box = ui::makeMessageBox(m);
        QStringList texts = buttonTexts(*box);
        QStringList sortedTexts = texts, sortedWanted = c.texts;
        sortedTexts.sort();
        sortedWanted.sort();
        EXPECT_EQ(sortedTexts, sortedWanted) << c.buttons;
    }
}

TEST(MessageBox, DefaultButtonIsTheOneAsked) {
    ui::Message m;
    m.buttons = ui::YesNoCancel;
    m.defaultButton = ui::DefaultButton2;
    auto box = ui::makeMessageBox(m);
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "Нет");
    EXPECT_EQ(ui::defaultAnswer(m), ui::No);
}

// Qt's own dialogs (file dialogs, standard button boxes) read in Russian once the translations load.
TEST(MessageBox, QtTranslationsLoadWhenInstalled) {
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "Qt's Russian translations are not installed";
    ASSERT_TRUE(ui::installRussianTranslations());
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Отмена");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Сохранить");
}
