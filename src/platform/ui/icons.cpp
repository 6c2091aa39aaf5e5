#include "platform/ui/icons.h"

#include <QFile>

namespace ui {

namespace {

QString ownPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

}  // namespace

bool hasOwnIcon(const QString& name) { return !name.isEmpty() && QFile::exists(ownPath(name)); }

QIcon commandIcon(const QString& name) {
    const QIcon own = hasOwnIcon(name) ? QIcon(ownPath(name)) : QIcon();
    // The program's own commands look the same everywhere; a theme is asked only for standard names.
    if (name.startsWith(QLatin1String("trapevik"))) return own;
    return QIcon::fromTheme(name, own);
}

QIcon programIcon() { return commandIcon(QStringLiteral("trapevik")); }

}  // namespace ui
