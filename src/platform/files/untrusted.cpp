/*
 * Unpacks zip entries through libzip and counts the bytes as they really come out. ZipReader opens
 * the package once and checks its number of entries, then hands readZipEntry what is left of the
 * package's total. A read by name only finds the index and goes the same way, so both kinds of
 * read draw on one total.
 */
#include "platform/files/untrusted.h"

#include <QFile>

#include <algorithm>

namespace files {

ZipRead readZipEntry(zip_t* archive, zip_uint64_t index, qint64 budget, QByteArray& out) {
    out.clear();
    zip_file_t* f = zip_fopen_index(archive, index, 0);
    if (!f) return ZipRead::Damaged;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool sized = zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    const qint64 limit = std::min(budget, kMaxZipEntrySize);
    constexpr qint64 kChunk = 64 * 1024;
    ZipRead result = ZipRead::Ok;
    for (;;) {
        // Checked before each chunk, so the buffer passes the limit by one chunk at most: with a
        // limit of 100 KB and full reads it grows to 64 KB, then 128 KB, and stops.
        if (out.size() > limit) {
            result = ZipRead::Damaged;
            break;
        }
        const qsizetype at = out.size();
        out.resize(at + kChunk);
        const zip_int64_t got = zip_fread(f, out.data() + at, zip_uint64_t(kChunk));
        if (got < 0) {
            result = ZipRead::Damaged;
            break;
        }
        out.resize(at + qsizetype(got));
        if (got == 0) break;
    }
    zip_fclose(f);
    if (result == ZipRead::Ok && out.size() > limit) result = ZipRead::Damaged;
    if (result == ZipRead::Ok && sized && zip_uint64_t(out.size()) != st.size) result = ZipRead::Damaged;
    if (result != ZipRead::Ok) out = QByteArray();
    return result;
}

ZipReader::ZipReader(const QString& path) {
    int error = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip_) return;
    count_ = zip_get_num_entries(zip_, 0);
    // A refused package is closed at once and from then on looks like one that never opened.
    if (count_ < 0 || count_ > kMaxZipEntries) {
        zip_close(zip_);
        zip_ = nullptr;
        count_ = 0;
    }
}

ZipReader::~ZipReader() {
    if (zip_) zip_close(zip_);
}

QString ZipReader::name(qint64 index) const {
    const char* n = zip_ && index >= 0 && index < count_ ? zip_get_name(zip_, zip_uint64_t(index), 0) : nullptr;
    return n ? QString::fromUtf8(n) : QString();
}

ZipRead ZipReader::read(qint64 index, QByteArray& out) {
    out.clear();
    if (!zip_ || index < 0 || index >= count_) return ZipRead::Missing;
    // After 100 MB read, the next entry may take 28 MB, not 64.
    const ZipRead result = readZipEntry(zip_, zip_uint64_t(index), kMaxZipTotalSize - total_, out);
    total_ += out.size();
    return result;
}

ZipRead ZipReader::read(const QString& name, QByteArray& out) {
    out.clear();
    if (!zip_) return ZipRead::Missing;
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), 0);
    return index < 0 ? ZipRead::Missing : read(qint64(index), out);
}

}  // namespace files
