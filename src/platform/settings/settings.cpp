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

std::function<bool(const QStringList&)>& writeFailure() {
    static std::function<bool(const QStringList&)> fails;
    return fails;
}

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
    return SaveSettings({{section, key, value}});
}

bool SaveSettings(const std::vector<Setting>& values) {
    QStringList keys;
    for (const Setting& v : values) keys << keyPath(v.section, v.key);
    if (writeFailure() && writeFailure()(keys)) return false;
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    // The file is written into a temporary file that then replaces it (never key by key in
    // place); where that cannot be done, nothing is written.
    s.setAtomicSyncRequired(true);
    if (!s.isWritable()) return false;
    for (qsizetype i = 0; i < keys.size(); ++i) s.setValue(keys[i], values[size_t(i)].value);
    s.sync();
    return s.status() == QSettings::NoError;
}

void setWriteFailure(std::function<bool(const QStringList& keys)> fails) { writeFailure() = std::move(fails); }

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
