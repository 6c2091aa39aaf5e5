/*
 * Small helpers without state of their own that adjust a window's caption, focus or menu and turn
 * list tags and choices into values; the changed flag belongs to the caller.
 */
#include "cards/editorsupport.h"

#include "platform/dao/dao.h"
#include "shell/combo.h"
#include "shell/mainwindow.h"

#include <QComboBox>

#include <QAction>
#include <QWidget>

namespace cards {

void markChanged(QWidget* window, bool& changed) {
    const QString caption = window->windowTitle();
    // Both must hold: a new card's caption may carry the star while changed is still false, and
    // the flag must then be set.
    if (caption.contains(QLatin1Char('*')) && changed) return;
    // A caption that carries the mark already (a new card opens with it) keeps that one.
    if (!caption.endsWith(QLatin1Char('*'))) window->setWindowTitle(caption + QStringLiteral(" *"));
    changed = true;
}

bool focusIfPossible(QWidget* window, QWidget* control) {
    // isVisibleTo does not need window itself to be on screen, so focus can be set before it
    // opens.
    if (!control || !control->isEnabled() || !control->isVisibleTo(window)) return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void showActionsMenu(bool shown) {
    shell::frmMain* main = shell::frmMain::instance();
    if (!main) return;
    main->menuItem(QStringLiteral("mnuDeySpr"))->setVisible(shown);
    if (!shown) return;
    main->menuItem(QStringLiteral("mnuDeySpr"))->setEnabled(true);
    main->menuItem(QStringLiteral("mnuPoisk"))->setEnabled(true);
    main->menuItem(QStringLiteral("mnuPoiskd"))->setEnabled(true);
}

int tagPosition(const QString& tag) { return tag.isEmpty() ? -1 : int(dao::val(tag)); }

// The mark goes only together with its space; a bare "*" at the end stays.
QString withoutMark(const QString& caption) {
    return caption.endsWith(QStringLiteral(" *")) ? caption.left(caption.size() - 2) : caption;
}

QVariant chosenListValue(const QComboBox* combo) {
    if (combo->currentIndex() < 0 || combo->currentText().trimmed().isEmpty()) return QVariant();
    return qint64(shell::comboItemData(combo, combo->currentIndex()));
}

}  // namespace cards
