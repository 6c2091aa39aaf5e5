/*
 * Builds the About dialog and looks for a desktop system information program that its second
 * button can start. The search goes through a fixed list of program names in folders that can be
 * replaced at run time, and it is repeated on each click, so a program installed meanwhile is
 * found. When the search or the start fails, the user gets a message instead.
 */
#include "shell/about.h"

#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/splash.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <functional>

namespace shell {

namespace {

// The state whose preschool institutions the program serves.
const QString kStateName = QStringLiteral("Саха (Якутия)");

// Kept inside a function so that the list exists from its first use; the returned reference is
// what setSysInfoSearchPaths assigns through.
QStringList& searchPaths() {
    static QStringList paths;
    return paths;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

const QStringList& SysInfoPrograms() {
    static const QStringList programs = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                         QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")};
    return programs;
}

void setSysInfoSearchPaths(const QStringList& paths) { searchPaths() = paths; }

QString FindSysInfoProgram() {
    for (const QString& name : SysInfoPrograms()) {
        // findExecutable falls back to the PATH when the folder list is empty. The first name that
        // resolves wins, so the order of the list is the preference.
        const QString path = QStandardPaths::findExecutable(name, searchPaths());
        if (!path.isEmpty()) return path;
    }
    return {};
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblTitle = new QLabel(ui::appTitle(), this);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(8);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(versionText(), this);
    lblDescription = new QLabel(QStringLiteral("Программа для организации питания и учета продуктов в дошкольных "
                                               "организациях образования Республики ") +
                                    kStateName,
                                this);
    // Without wrapping, the one-line description would set the width of the whole box.
    lblDescription->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdSysInfo = buttons->addButton(QStringLiteral("&System Info..."), QDialogButtonBox::ActionRole);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, Guarded(std::bind_front(&frmAbout::StartSysInfo, this)));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addWidget(separator(this));
    layout->addWidget(lblDescription);
    layout->addWidget(separator(this));
    layout->addWidget(buttons);
    // Ties the dialog to the layout's size hint, so it fits its texts and the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::StartSysInfo() {
    const QString program = FindSysInfoProgram();
    // The empty path is tested first, so nothing is started without a program. A detached process
    // keeps running after this program closes.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        ui::msgBox(QStringLiteral("System Information Is Unavailable At This Time"), ui::OkOnly);
}

void ShowAboutBox(QWidget* owner) {
    // The box lives on the stack, so execDialog has to return before it is destroyed.
    frmAbout box(owner);
    ui::execDialog(box);
}

}  // namespace shell
