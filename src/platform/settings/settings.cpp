#include "platform/settings/settings.h"

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cstdio>
#include <map>

#include <unistd.h>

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

namespace {

QString textOf(const QSettings& s, const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid()) return defaultValue;
    // A value holding a comma comes back as a list when the file was edited by hand.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return textOf(QSettings(filePath(), QSettings::IniFormat), section, key, defaultValue);
}

QStringList GetSettings(const QString& section, const std::vector<std::pair<QString, QString>>& keys) {
    const QSettings s(filePath(), QSettings::IniFormat);
    QStringList texts;
    for (const auto& [key, defaultValue] : keys) texts << textOf(s, section, key, defaultValue);
    return texts;
}

bool HasSetting(const QString& section, const QString& key) {
    const QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(keyPath(section, key));
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    return SaveSettings({{section, key, value}});
}

namespace {

// A section or key as the INI reader expects it: '/' as '\\', anything but letters, digits and
// "_-." as %XX or %UXXXX.
QByteArray escapedKey(const QString& key) {
    QByteArray out;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'/') out += '\\';
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.')
            out += char(u);
        else if (u <= 0xFF) out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else out += "%U" + QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
    }
    return out;
}

// A text value, quoted so that commas, semicolons and blanks stay part of it.
QByteArray quotedValue(const QString& value) {
    if (value.isEmpty()) return {};
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;  // '@' opens a type
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else out += c;
        }
    }
    return out + '"';
}

using Values = std::map<QString, std::map<QString, QString>>;  // section → key → value

const QString kNoSection = QStringLiteral("General");  // the reader's name for keys before any section

// Bytes the program never writes into the file: control characters other than tab and line
// ends, or text that is not UTF-8. The INI reader passes over them without a word, and a section
// line they spoil leaves its keys to the section before.
bool holdsForeignBytes(const QByteArray& bytes) {
    for (const char c : bytes)
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(bytes));
    return utf8.hasError();
}

// Whether the file at path exists and cannot be read whole.
bool damaged(const QString& path, const QSettings& s) {
    if (s.status() != QSettings::NoError) return true;
    // Read straight into one buffer of the file's size: a buffered read would first reserve a
    // large block, and the heap tidies all its small free blocks to find one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && holdsForeignBytes(f.readAll());
}

// What the file holds now; ok is false when part of it could not be read. Keys of a damaged file
// that fall outside any section lost their section line to the damage: they are not carried
// anywhere (the copy of the old file keeps them).
Values readValues(const QString& path, bool* ok) {
    Values values;
    const QSettings s(path, QSettings::IniFormat);
    *ok = !damaged(path, s);
    for (const QString& k : s.allKeys()) {
        const qsizetype slash = k.indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? kNoSection : k.left(slash);
        const QVariant v = s.value(k);
        values[section][slash < 0 ? k : k.mid(slash + 1)] =
            v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    }
    if (!*ok) values.erase(kNoSection);
    return values;
}

QByteArray iniText(const Values& values) {
    QByteArray out;
    for (const auto& [section, keys] : values) {
        out += '[' + escapedKey(section) + "]\n";
        for (const auto& [key, value] : keys) out += escapedKey(key) + '=' + quotedValue(value) + '\n';
        out += '\n';
    }
    return out;
}

// Writes every byte and puts them on the disk; a short write (a full disk) is a failure.
bool writeDurably(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return f.flush() && ::fsync(f.handle()) == 0 && (f.close(), f.error() == QFileDevice::NoError);
}

// The new file must differ from the old one in time or size, or a reader that caches the file
// by both would go on reading the old values.
void dateAfter(const QString& path, const QString& previous) {
    const QDateTime before = QFileInfo(previous).lastModified();
    if (!before.isValid() || QFileInfo(path).lastModified() > before) return;
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
}

}  // namespace

bool FileDamaged() {
    const QString path = filePath();
    return QFileInfo::exists(path) && damaged(path, QSettings(path, QSettings::IniFormat));
}

bool SaveSettings(const std::vector<Setting>& values) {
    QStringList keys;
    for (const Setting& v : values) keys << keyPath(v.section, v.key);
    if (writeFailure() && writeFailure()(keys)) return false;
    const QString path = filePath();
    const QFileInfo file(path);
    if (!QDir().mkpath(file.absolutePath()) || (file.exists() && !file.isWritable())) return false;
    // The whole file is written anew beside the old one, read back, and only then put in its
    // place: the old file stays whole unless the new one is complete, and the values the program
    // reads are always the ones on the disk, never those of a save that failed.
    bool readable = true;
    Values all = readValues(path, &readable);
    const Values before = all;
    for (const Setting& v : values) all[v.section][v.key] = v.value;
    // The disk holds these values already (a dialog confirmed as it was): nothing to write.
    if (readable && file.exists() && all == before) return true;
    // A name never used before: the reader caches each file it has read.
    static int saves = 0;
    const QString temporary = path + QStringLiteral(".new-%1-%2").arg(QCoreApplication::applicationPid()).arg(++saves);
    QFile::remove(temporary);
    bool ok = writeDurably(temporary, iniText(all));
    bool complete = false;
    if (ok) ok = readValues(temporary, &complete) == all && complete;
    if (ok && file.exists()) QFile::setPermissions(temporary, QFile::permissions(path));
    if (ok) dateAfter(temporary, path);
    // Lines the old file held that could not be read are not lost: the old file stays beside.
    if (ok && !readable) ok = QFile::copy(path, path + QDateTime::currentDateTime().toString(QStringLiteral(".yyyyMMdd-HHmmss.'bak'")));
    if (ok) ok = ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) QFile::remove(temporary);
    return ok;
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
