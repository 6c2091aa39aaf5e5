#pragma once
// Files that come from outside (workbooks, documents, packages) are read within fixed limits,
// so that a damaged or hostile file costs at most these, never what its headers claim. A
// workbook or document of a preschool is a few megabytes; each limit leaves a wide margin.
//
// Zip packages are read through ZipReader, which reads each entry in chunks and counts what it
// has really unpacked.

#include <QByteArray>
#include <QString>

#include <zip.h>

namespace files {

inline constexpr qint64 kMaxZipEntrySize = 64LL << 20;   // one part, unpacked
inline constexpr qint64 kMaxZipTotalSize = 128LL << 20;  // every part read from one package
inline constexpr qint64 kMaxZipEntries = 10000;          // entries in one package
inline constexpr int kMaxSheets = 1024;                  // sheets of one workbook
inline constexpr int kMaxXmlDepth = 256;                 // nesting of elements the readers walk
inline constexpr int kMaxFormulaDepth = 256;             // nesting of parentheses and calls in a formula
inline constexpr int kMaxFormulaLength = 8192;           // characters of a formula, the format's own limit
inline constexpr int kMaxCellText = 32767;               // characters of one cell, the format's own limit

// What reading an entry came to.
enum class ZipRead { Ok, Missing, Damaged };

// Reads the entry at index of an open archive in chunks, at most `budget` bytes (and never more
// than kMaxZipEntrySize); Damaged when the entry is larger, cannot be unpacked, or is shorter
// than its header says. The header's size is never trusted for an allocation.
ZipRead readZipEntry(zip_t* archive, zip_uint64_t index, qint64 budget, QByteArray& out);

// A zip package opened for reading. A package with more than kMaxZipEntries entries is damaged.
class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    qint64 count() const { return count_; }
    QString name(qint64 index) const;
    // One entry by index or by name; every entry read counts towards kMaxZipTotalSize.
    ZipRead read(qint64 index, QByteArray& out);
    ZipRead read(const QString& name, QByteArray& out);

private:
    zip_t* zip_ = nullptr;
    qint64 count_ = 0;
    qint64 total_ = 0;
};

}  // namespace files
