#include "platform/archive/unzip.h"

#include "platform/files/folders.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace archive {
namespace {

// The upper half of code page 866; the lower half is ASCII.
constexpr char16_t kCp866High[129] =
    u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    u"абвгдежзийклмноп"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"рстуфхцчшщъыьэюя"
    u"ЁёЄєЇїЎў°∙·√№¤■\u00A0";
static_assert(kCp866High[127] == u'\u00A0', "the table covers 0x80 to 0xFF");

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's name: UTF-8 when the archive flags it so, else code page 866, the code page of
// the Russian archivers. libzip's strict reading equals the raw bytes only for a flagged name
// (or a plain ASCII one).
QString entryName(zip_t* z, zip_uint64_t index) {
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    if (!raw) return {};
    const std::string rawName(raw);
    const char* strict = zip_get_name(z, index, ZIP_FL_ENC_STRICT);
    if (strict && rawName == strict) return QString::fromUtf8(rawName);
    return fromCp866(QByteArray::fromStdString(rawName));
}

bool isLinkEntry(zip_t* z, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The base name of a stored path, or "" when the path could lead out of the work folder: an
// absolute path, a drive letter, a ".." step, a NUL, or a base name "" or ".".
QString safeBaseName(const QString& stored) {
    if (stored.isEmpty() || isSeparator(stored[0])) return {};
    if (stored.size() >= 2 && stored[1] == QLatin1Char(':') && stored[0].isLetter()) return {};
    if (stored.contains(QChar(0))) return {};
    QString base;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= stored.size(); ++i) {
        if (i < stored.size() && !isSeparator(stored[i])) continue;
        base = stored.mid(start, i - start);
        if (base == QLatin1String("..")) return {};
        start = i + 1;
    }
    if (base == QLatin1String(".")) return {};
    return base;
}

bool isDirectoryEntry(const QString& stored) { return !stored.isEmpty() && isSeparator(stored.back()); }

// Inflates one entry into a new temporary file of folder and renames it over the target, so that
// nothing is ever written through a link standing at the target's name.
int writeEntry(zip_t* z, zip_uint64_t index, const QString& folder, const QString& name,
               const UnpackLimits& limits, qint64& total) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(z, index, 0));
    if (!in) return kUnpackFatal;
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!out.open()) return kUnpackCannotWrite;
    qint64 written = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
        if (n < 0) return kUnpackFatal;  // the temporary file goes with `out`
        if (n == 0) break;
        written += n;
        total += n;
        if (written > limits.entryBytes || total > limits.totalBytes) return kUnpackTooLarge;
        if (out.write(buffer.data(), n) != n) return kUnpackCannotWrite;
    }
    if (!out.flush()) return kUnpackCannotWrite;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                            QFile::encodeName(QDir(folder).filePath(name)).toStdString(), error);
    if (error) return kUnpackWarning;  // a folder of that name stands there: the file is skipped
    out.setAutoRemove(false);
    return kUnpackDone;
}

// The central directory's word on the package, taken before anything is inflated: its declared
// sizes must keep within the caps, and the entries' compressed data must fit in the archive
// side by side. Data that does not fit is shared between entries, the way a package built to
// inflate without end is made; such a package is refused whole. Inflating still counts the
// bytes really written, as the declared sizes may lie.
Refusal refusalByDirectory(zip_t* z, zip_uint64_t count, qint64 archiveBytes, const UnpackLimits& limits) {
    constexpr zip_uint64_t kLocalHeaderBytes = 30;  // the fixed part of each entry's own header
    const auto archive = zip_uint64_t(std::max<qint64>(archiveBytes, 0));
    // Each term is capped below, so that the sums of at most kMaxEntries terms cannot overflow.
    zip_uint64_t declared = 0, stored = 0;
    for (zip_uint64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, i, ZIP_FL_ENC_RAW, &st) != 0) continue;  // told when the entry is read
        if (st.valid & ZIP_STAT_SIZE) {
            if (st.size > zip_uint64_t(limits.entryBytes)) return Refusal::TooLarge;
            declared += st.size;
        }
        if (st.valid & ZIP_STAT_COMP_SIZE) {
            if (st.comp_size > archive) return Refusal::Overlapping;
            stored += kLocalHeaderBytes + ((st.valid & ZIP_STAT_NAME) && st.name ? std::strlen(st.name) : 0) + st.comp_size;
        }
    }
    if (declared > zip_uint64_t(limits.totalBytes)) return Refusal::TooLarge;
    if (stored > archive) return Refusal::Overlapping;
    return Refusal::None;
}

// Removes the regular files of the folder (no folders, no links followed).
void removeRegularFiles(const QString& folder) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) QFile::remove(entry.absoluteFilePath());
}

}  // namespace

QString fromCp866(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 0x80 ? QChar(b) : QChar(kCp866High[b - 0x80]);
    }
    return out;
}

int unpackFlat(const QString& zipPath, const QString& folder, const UnpackLimits& limits, Refusal* refusal) {
    Refusal ignored = Refusal::None;
    Refusal& why = refusal ? *refusal : ignored;
    why = Refusal::None;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error));
    if (!z) return kUnpackFatal;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0) return kUnpackFatal;
    if (count > limits.entries) {
        why = Refusal::TooLarge;
        return kUnpackTooLarge;
    }
    why = refusalByDirectory(z.get(), zip_uint64_t(count), QFileInfo(zipPath).size(), limits);
    if (why == Refusal::TooLarge) return kUnpackTooLarge;
    if (why != Refusal::None) return kUnpackFatal;
    int code = kUnpackDone;
    qint64 total = 0;
    QSet<QString> written;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const QString stored = entryName(z.get(), i);
        if (isDirectoryEntry(stored)) continue;
        const QString name = safeBaseName(stored);
        if (name.isEmpty() || isLinkEntry(z.get(), i)) {
            code = kUnpackWarning;
            why = Refusal::UnsafeNames;
            continue;
        }
        const int result = writeEntry(z.get(), i, folder, name, limits, total);
        if (result == kUnpackTooLarge) why = Refusal::TooLarge;
        if (unpackFailed(result)) return result;
        if (result == kUnpackWarning) code = kUnpackWarning;
        if (result == kUnpackDone && written.contains(name) && why == Refusal::None) {
            code = kUnpackWarning;
            why = Refusal::SameName;
        }
        written.insert(name);
    }
    return code;
}

QString refusalMessage(Refusal refusal) {
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::TooLarge:
        return QStringLiteral("Пакет слишком велик: в нем больше %1 файлов, или распакованный файл больше %2 МБ, или все "
                              "файлы вместе больше %3 МБ. Пакет не распакован.")
            .arg(kMaxEntries)
            .arg(kMaxEntryBytes >> 20)
            .arg(kMaxTotalBytes >> 20);
    case Refusal::Overlapping:
        return QStringLiteral("Пакет поврежден: его файлы занимают в архиве одни и те же данные (так устроены архивы, "
                              "распаковка которых не кончается). Пакет не распакован.");
    case Refusal::UnsafeNames:
        return QStringLiteral("В пакете есть файлы с небезопасными именами (путь за пределы папки, ссылка или пустое "
                              "имя). Эти файлы не распакованы, остальные распакованы.");
    case Refusal::SameName:
        return QStringLiteral("В пакете несколько файлов с одним именем в разных папках. Взят последний из них.");
    }
    return {};
}

QString unpackMessage(int code) {
    switch (code) {
    case 0: return {};
    case 1:
        return QStringLiteral("При создании ZIP-архива произошла некритическая ошибка. Например, доступ к одному или "
                              "нескольким файлам был запрещен, поэтому они не были включены в архив");
    case 2: return QStringLiteral("При создании ZIP-архива произошла критическая ошибка!");
    case 7: return QStringLiteral("При создании ZIP-архива произошла ошибка командной строки!");
    case 8: return QStringLiteral("Недостаточно памяти для создания ZIP-архива. Операция прервана!");
    case kUnpackCannotWrite:
        return QStringLiteral("Не удалось записать распакованные файлы: на диске нет места или нет прав на запись в папку. "
                              "Освободите место на диске и повторите действие.");
    case 255: return QStringLiteral("Формирование ZIP-архива прервано пользователем.");
    default: return QStringLiteral("Неизвестная ошибка при создании ZIP-архива.");
    }
}

int UnzipToTemp(const QString& zipPath, const UnpackLimits& limits) {
    const QString expected = files::tempFolderPath();
    const QString folder = files::tempFolder();
    int code = kUnpackFatal;  // a work folder that cannot be made takes nothing
    Refusal refusal = Refusal::None;
    if (QFileInfo(folder) == QFileInfo(expected) && QFileInfo(folder).isDir()) {
        if (!FindFiles(folder, QStringLiteral(".xml"), 1).isEmpty()) removeRegularFiles(folder);
        code = unpackFlat(zipPath, folder, limits, &refusal);
        // A package that does not unpack leaves nothing behind, however much it had written.
        if (unpackFailed(code)) removeRegularFiles(folder);
    }
    if (code != kUnpackDone)
        ui::msgBox(refusal != Refusal::None ? refusalMessage(refusal) : unpackMessage(code), ui::OkOnly | ui::Critical);
    return code;
}

QStringList FindFiles(const QString& folder, const QString& ending, int depth) {
    QStringList found;
    struct Pending {
        QString folder;
        int depth;
    };
    std::vector<Pending> stack{{folder, depth}};
    auto byName = [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); };
    while (!stack.empty()) {
        const Pending current = stack.back();
        stack.pop_back();
        const QDir dir(current.folder);
        if (!dir.exists()) continue;
        QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
        std::sort(files.begin(), files.end(), byName);
        for (const QFileInfo& file : files)
            if (file.fileName().endsWith(ending, Qt::CaseSensitive)) found << file.absoluteFilePath();
        const int remaining = current.depth - 1;
        if (remaining == 0) continue;
        QFileInfoList folders =
            dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        std::sort(folders.begin(), folders.end(), byName);
        // Pushed last to first, so that the first subfolder is walked first.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) stack.push_back({it->absoluteFilePath(), remaining});
    }
    return found;
}

}  // namespace archive
