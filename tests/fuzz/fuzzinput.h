#pragma once
// What the fuzz targets share: a scratch file of this process and the splitting of one input
// into the parts of a zip package, so that the fuzzer works on the XML itself rather than on
// the zip container (an input that begins with "PK" is taken as a whole package instead).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

inline QString scratchFile(const char* suffix) {
    return QDir::temp().filePath(QStringLiteral("trap-fuzz-%1%2").arg(::getpid()).arg(QString::fromLatin1(suffix)));
}

// The corpus folder libFuzzer was started with (its first argument that is no option), when it
// exists and holds no input yet: a target then writes its seeds there. Empty otherwise.
inline QString emptyCorpusFolder(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        return dir.exists() && dir.entryList(QDir::Files).isEmpty() ? dir.path() : QString();
    }
    return {};
}

// The parts are separated by a line "#part"; they take the names in order.
inline bool writePackage(const QString& path, const uint8_t* data, std::size_t size, const std::vector<const char*>& names) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size();
    }
    const QList<QByteArray> parts = input.split('\n');
    std::vector<QByteArray> contents(1);
    for (const QByteArray& line : parts) {
        if (line == "#part") {
            if (contents.size() == names.size()) break;
            contents.emplace_back();
            continue;
        }
        contents.back() += line + '\n';
    }
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        zip_source_t* src = zip_source_buffer(z, contents[i].constData(), zip_uint64_t(contents[i].size()), 0);
        if (zip_file_add(z, names[i], src, 0) < 0) zip_source_free(src);
    }
    return zip_close(z) == 0;
}

}  // namespace fuzz
