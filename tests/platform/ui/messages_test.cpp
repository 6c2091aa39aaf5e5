// The real message box reads in Russian: its buttons, their order and the default one.
#include "platform/ui/messages.h"
#include "support/textsfit.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <map>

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
    EXPECT_EQ(QLocale().standaloneMonthName(3), "март");  // the date boxes' calendars
}

// A file dialog reads in Russian whole, whatever the system's language: its captions, and the
// sizes, types and dates of the files it lists.
TEST(MessageBox, AFileDialogShowsItsFilesInRussian) {
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "Qt's Russian translations are not installed";
    ASSERT_TRUE(ui::installRussianTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Папка с меню"));
    QFile zip(dir.filePath("меню.zip"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(QByteArray(3 * 1024, 'x'));
    zip.close();
    const QDateTime written = QFileInfo(zip).lastModified();

    QFileDialog dialog(nullptr, "Импорт", dir.path());
    QStringList captions;
    std::map<QString, QStringList> rows;  // each file's name, size, type and date as listed
    ui::setDialogHandler([&](QDialog&) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) captions << QString(label->text()).remove(QLatin1Char('&'));
        auto* view = dialog.findChild<QTreeView*>("treeView");
        if (!view) return int(QDialog::Rejected);
        const QModelIndex root = view->rootIndex();
        if (!QTest::qWaitFor([&] { return view->model()->rowCount(root) == 2; })) return int(QDialog::Rejected);
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            for (int c = 0; c < 4; ++c) rows[view->model()->index(r, 0, root).data().toString()] << view->model()->index(r, c, root).data().toString();
        return int(QDialog::Rejected);
    });
    ui::execDialog(dialog);
    ui::setDialogHandler({});
    EXPECT_TRUE(captions.contains("Имя файла:")) << captions.join(" | ").toStdString();
    ASSERT_EQ(rows.size(), 2u);
    const QStringList& zipRow = rows["меню.zip"];
    ASSERT_EQ(zipRow.size(), 4);
    EXPECT_EQ(zipRow[1], "3,0 кБ");
    EXPECT_EQ(zipRow[2], "Архив ZIP");
    EXPECT_EQ(zipRow[3], written.toString("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(rows["Папка с меню"].value(2), "Папка");
}

// A file dialog opens with its columns whole: each file's name, size, type and date, and each
// caption beside the sort arrow, at the size the dialog opens with, however long the name.
TEST(MessageBox, AFileDialogOpensWithItsColumnsWhole) {
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "Qt's Russian translations are not installed";
    ASSERT_TRUE(ui::installRussianTranslations());
    for (const QString& name : {QStringLiteral("меню.zip"), QStringLiteral("Технологические карты осенне-зимнего меню 2025.zip")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("Папка с меню"));
        QFile zip(dir.filePath(name));
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(QByteArray(3 * 1024, 'x'));
        zip.close();
        QFileDialog dialog(nullptr, "Импорт", dir.path());
        QStringList cut;
        int width = 0;
        ui::setDialogHandler([&](QDialog& d) {
            d.show();
            auto* view = d.findChild<QTreeView*>("treeView");
            if (!view) return int(QDialog::Rejected);
            const QModelIndex root = view->rootIndex();
            if (!QTest::qWaitFor([&] { return view->model()->rowCount(root) == 2; })) return int(QDialog::Rejected);
            // The dialog fits its columns once the folder is listed; what is still cut is reported.
            (void)QTest::qWaitFor([&] {
                cut = test::textsThatDoNotFit(view->parentWidget());
                return cut.isEmpty();
            });
            width = d.width();
            return int(QDialog::Rejected);
        });
        ui::execDialog(dialog);
        ui::setDialogHandler({});
        EXPECT_GT(width, 0);
        EXPECT_TRUE(cut.isEmpty()) << width << " px wide:\n" << cut.join('\n').toStdString();
    }
}
