#include "platform/settings/settings.h"

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {

QString& pathOverride() {
    static QString path;
    return path;
}

QString executableName() {
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("trapevik");
}

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

QString filePath() {
    if (!pathOverride().isEmpty()) return pathOverride();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(executableName() + QStringLiteral(".ini"));
}

void setFilePath(const QString& path) { pathOverride() = path; }

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const QSettings s(filePath(), QSettings::IniFormat);
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid()) return defaultValue;
    // A value holding a comma comes back as a list when the file was edited by hand.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool HasSetting(const QString& section, const QString& key) {
    const QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(keyPath(section, key));
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    if (!s.isWritable()) return false;
    s.setValue(keyPath(section, key), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool readYesNo(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool number = false;
    const double d = dao::parseNumber(t, &number);
    if (number) return d != 0;
    *ok = false;
    return false;
}

}  // namespace settings
