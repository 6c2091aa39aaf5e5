// Draws the program's windows for the user manual: drawwindows <the samples folder> <the folder
// for the pictures>. The windows open offscreen on the database the first start makes from the
// sample package, in a program folder of the tool's own, and are saved as PNG files. A message the
// program would show, or a window that does not open, stops the tool: the manual then fails to
// build rather than show a wrong window.
#include "app/connect.h"
#include "calc/common.h"
#include "database/access.h"
#include "documents/frmpfsch.h"
#include "listwindow/services.h"
#include "cards/frmsprav2.h"
#include "newdatabase/creation.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/textfit.h"
#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/startupsettings.h"
#include "shell/windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// The main window is drawn 840 by 630 dots with its child windows maximised in it: the manual
// prints a picture that wide upright across its page with the type at 7 points or more.
constexpr QSize kMainWindowSize(840, 630);

// The pictures show the working day the build runs on, or the Friday before a weekend: the sample
// documents are dated by it, and the journals show the week up to it.
QDate shownDay() {
    QDate day = QDate::currentDate();
    while (day.dayOfWeek() > Qt::Friday) day = day.addDays(-1);
    return day;
}

void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The first start's database, with the questionnaire's preset answers.
struct PresetAnswers : newdatabase::INewDbQuestionnaire {
    bool ask(newdatabase::NewDbAnswers&) override { return false; }
};

void makeSampleDatabase(const QString& folder) {
    PresetAnswers answers;
    newdatabase::NullProgress progress;
    newdatabase::CreationSeams seams;
    seams.questionnaire = &answers;
    seams.progress = &progress;
    bool documents = false;
    if (!newdatabase::CreateSampleDatabase(QDir(folder).filePath(QStringLiteral("trapev.mdb")), documents, seams) || !documents)
        fail(QStringLiteral("the sample database was not made"));
}

shell::frmMain* openMainWindow() {
    shell::changeSettings([](shell::StartupSettings& s) {
        s.MainCaption = ui::appTitle();
        s.PortionMassTitle = QStringLiteral("Масса порции");
        s.DbOpened = true;
    });
    auto* main = new shell::frmMain;
    main->resize(kMainWindowSize);
    main->show();
    settle();
    return main;
}

void save(QWidget* window, const QString& path) {
    settle();
    if (!window->grab().save(path)) fail(QStringLiteral("cannot save ") + path);
}

// The active child window, maximised in the main window as it is used most.
void maximiseActiveChild(shell::frmMain* main, const QString& what) {
    settle();
    shell::ChildWindow* child = main->activeChild();
    if (!child) fail(what + QStringLiteral(" did not open"));
    if (QWidget* frame = dynamic_cast<QWidget*>(child)->parentWidget()) frame->showMaximized();
}

// A list window of the main window.
void drawList(shell::frmMain* main, int code, const QString& path) {
    shell::ShowListWindow(code);
    maximiseActiveChild(main, QStringLiteral("the list %1").arg(code));
    save(main, path);
    shell::CloseWindows([](shell::ChildWindow*) { return true; }, false);
    settle();
}

// A window of its own (a dialog), drawn alone.
void drawWindow(QWidget* window, const QString& path) {
    window->show();
    save(window, path);
    window->close();
    delete window;
}

long long firstId(const QString& sql) {
    const QVariant id = database::Db->scalar(sql);
    if (id.isNull()) fail(QStringLiteral("nothing found by ") + sql);
    return id.toLongLong();
}

// The stored menu-requirement of the sample in its editor: for all eaters, then for the first type
// of eaters with the product list and the information panel.
void drawRequirementEditor(shell::frmMain* main, const QString& allEaters, const QString& oneType) {
    const long long requirement = firstId(QStringLiteral("SELECT min(IDM) FROM MENUTR"));
    const long long dayMenu = firstId(QStringLiteral("SELECT ID_day_menu FROM MENUTM WHERE IDM = %1").arg(requirement));
    if (!requirement::OpenRequirementOfDayMenu(*database::Db, dayMenu, requirement)) fail(QStringLiteral("the requirement editor did not open"));
    maximiseActiveChild(main, QStringLiteral("the requirement editor"));
    save(main, allEaters);
    auto* editor = dynamic_cast<requirement::frmHPos*>(main->activeChild());
    if (!editor || editor->Cm1->count() < 2) fail(QStringLiteral("the requirement editor has no type of eaters to show"));
    editor->Cm1->setCurrentIndex(1);
    save(main, oneType);
}

void drawAll(const QString& out) {
    shell::frmMain* main = openMainWindow();
    const auto file = [&](const char* name) { return QDir(out).filePath(QString::fromLatin1(name)); };
    save(main, file("main.png"));
    drawList(main, shell::ListCodeProducts, file("products.png"));
    drawList(main, shell::ListCodeDishes, file("dishes.png"));
    drawList(main, shell::ListCodePlanMenu, file("planmenu.png"));
    drawList(main, shell::ListCodeDayMenu, file("daymenu.png"));
    drawList(main, shell::ListCodeMenuReqJournal, file("requirements.png"));
    drawList(main, shell::ListCodeStorage, file("balances.png"));
    drawWindow(new cards::FrmSprav2({.CardId = firstId(QStringLiteral("SELECT min(id) FROM card_recipes"))}), file("card.png"));
    drawWindow(new documents::frmPFSch(documents::kReceiptKind, firstId(QStringLiteral("SELECT min(id) FROM receipt")), false),
               file("receipt.png"));
    drawRequirementEditor(main, file("requirement.png"), file("requirement-type.png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <samples folder> <pictures folder>\n", argv[0]);
        return 2;
    }
    ui::installRussianTranslations();
    QApplication::setWindowIcon(ui::programIcon());
    ui::installTextFitting();
    ui::setAppTitle(QStringLiteral("Трапевик"));
    QString shown;
    ui::setMessageHandler([&](const ui::Message& m) {
        if (shown.isEmpty()) shown = m.text;
        return ui::defaultAnswer(m);
    });
    ui::setDialogHandler([&](QDialog& d) {
        if (shown.isEmpty()) shown = QStringLiteral("the dialog ") + d.windowTitle();
        return int(QDialog::Rejected);
    });
    app::ConnectSubsystems();
    const QDate day = shownDay();
    calc::setClock([day] { return day; });
    listwindow::Services().now = [day] { return QDateTime(day, QTime(10, 0)); };

    QTemporaryDir folder;
    const QString samples = QDir(folder.path()).filePath(QStringLiteral("Примеры"));
    QDir().mkpath(samples);
    for (const QString& name : QDir(args[1]).entryList(QDir::Files))
        QFile::copy(QDir(args[1]).filePath(name), QDir(samples).filePath(name));
    files::setProgramFolder(folder.path());
    settings::setFilePath(QDir(folder.path()).filePath(QStringLiteral("trapevik.ini")));
    QDir().mkpath(args[2]);
    try {
        makeSampleDatabase(folder.path());
        drawAll(args[2]);
        if (!shown.isEmpty()) fail(QStringLiteral("the program said: ") + shown);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the windows were not drawn: %s\n", e.what());
        return 1;
    }
    return 0;
}
