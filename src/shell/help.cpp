/*
 * Opens the user manual through the desktop and shows the assistant page in a child window of the
 * program. Both check that their file is on disk before opening anything; if it is not, the manual
 * always reports it, the assistant only when forced. The manual's path has one source, so the
 * check, the opening and the failure message speak of the same file. Whether the assistant appears
 * unforced rests on a stored setting, which gets a value when first read.
 */
#include "shell/help.h"

#include "platform/dao/dao.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

const QString kManualFile = QStringLiteral("Руководство пользователя.pdf");

// The manual is a PDF file: the desktop opens it through xdg-open with its program for PDF files,
// or the user does. The message names what this computer lacks of the two.
QString whyNotOpened(const QString& path) {
    const files::DesktopLacks lacks = files::desktopLacksFor(path);
    // Each text below ends in a space and stops in mid-sentence, because the return joins it to a
    // clause beginning with "или" and to the path.
    QString missing;
    // Both lacks are tested first: either single test would also match then and name only half of
    // what to install.
    if (lacks.program && lacks.opener)
        missing = QStringLiteral("На этом компьютере не установлены программа для просмотра файлов PDF и программа xdg-open "
                                 "(пакет xdg-utils), через которую Трапевик открывает файлы. Установите их (например, "
                                 "пакеты xpdf и xdg-utils) ");
    else if (lacks.program)
        missing = QStringLiteral("На этом компьютере не установлена программа для просмотра файлов PDF. Установите ее "
                                 "(например, Xpdf, Evince или Okular) ");
    else if (lacks.opener)
        missing = QStringLiteral("На этом компьютере не установлена программа xdg-open (пакет xdg-utils), через которую "
                                 "Трапевик открывает файлы. Установите пакет xdg-utils ");
    else
        missing = QStringLiteral("Программа для просмотра файлов PDF не запустилась. Попробуйте еще раз ");
    return missing + QStringLiteral("или откройте руководство любой программой просмотра PDF: ") + QDir::toNativeSeparators(path);
}

// Returns the loaded assistant window if there is one, else a new one. The result is null when
// none was created, so the caller tests it.
ChildWindow* openAssistant() {
    for (ChildWindow* window : LoadedWindows())
        if (window->kind() == WindowKind::Assistant) return window;
    ChildWindow* window = CreateChildWindow(WindowKind::Assistant, -1);
    if (window) AttachChildWindow(window);
    return window;
}

}  // namespace

QString UserManualPath() { return QDir(files::programFolder()).filePath(kManualFile); }

void OpenUserManual() {
    const QString path = UserManualPath();
    if (!QFileInfo(path).isFile()) {
        ui::msgBox(QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ") +
                       QDir::toNativeSeparators(files::programFolder()) + QStringLiteral(" в файле: \"") + kManualFile +
                       QStringLiteral("\". Этот файл кладут в папку программы ее сборка и установка: соберите или "
                                      "установите программу заново."),
                   ui::OkOnly | ui::Exclamation);
        return;
    }
    // Handed to the desktop as a file address, never through a command line built from text.
    if (files::desktopOpeningEnabled() && !files::openWithDesktop(path))
        ui::msgBox(QStringLiteral("Не удается открыть Руководство пользователя. ") + whyNotOpened(path), ui::OkOnly);
}

bool AssistantSwitchedOn() {
    const QString section = QStringLiteral("User"), key = QStringLiteral("IsOurHelp");
    // A missing setting and an empty one are treated alike: both become "1".
    QString value = settings::GetSetting(section, key);
    if (value.isEmpty()) {
        // A setting that cannot be written still lets the page show, as if it said yes.
        if (!settings::SaveSetting(section, key, QStringLiteral("1"))) return true;
        value = QStringLiteral("1");
    }
    // The leading "0" gives the number a digit to start with: a stored "1" is read as "01", which
    // is above 0 and means on; "0" becomes "00" and means off.
    return dao::val(QStringLiteral("0") + value) > 0;
}

void ShowAssistantPage(bool force) {
    if (!force && !AssistantSwitchedOn()) return;
    // Tested before a window is asked for, so a missing page leaves no empty window behind.
    if (QFileInfo(settings().HelpPagePath).isFile()) {
        if (ChildWindow* window = openAssistant()) bringForward(window);
        return;
    }
    if (force)
        ui::msgBox(QStringLiteral("Файл страницы Помощника не найден. Он должен находится в папке программы в файле: ") +
                       settings().HelpPagePath +
                       QStringLiteral(" Вы можете воспользоваться руководством пользователя (Справка - Руководство пользователя)."),
                   ui::OkOnly | ui::Exclamation);
}

}  // namespace shell
