// Old .xls workbooks, read for the import of rows: values only, through FreeXL.
//
// FreeXL crashes on some damaged files (inside its own character conversion). So the program
// never calls it itself: a helper process of ours (trapevik-xls, beside the program) reads the
// file and writes the values to its standard output; the program reads them back. A helper that
// crashes, hangs, or says nonsense gives the damaged-file error, and the program goes on.

#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/excel/xlshelper.h"
#include "platform/files/untrusted.h"

#include <freexl.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace excel {
namespace {

constexpr quint32 kMagic = 0x54584c53;  // "TXLS": what the helper writes first
constexpr int kHelperSeconds = 60;      // a helper still busy after this is stopped

QVariant xlsValue(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT: return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE: return QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        case FREEXL_CELL_TIME: return QString::fromLatin1(v.value.text_value);
        default: return {};
    }
}

bool usable(const QVariant& value) {
    return value.isValid() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// One sheet into the stream: its name, then row, column and value of each cell, ended by row 0.
void dumpSheet(const void* handle, unsigned short index, QDataStream& out) {
    const char* name = nullptr;
    freexl_get_worksheet_name(handle, index, &name);
    out << (name ? QString::fromUtf8(name) : QStringLiteral("Лист%1").arg(index + 1));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, index) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        rows = std::min<unsigned int>(rows, kMaxRows);
        columns = std::min<unsigned short>(columns, kMaxColumns);
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                const QVariant value = xlsValue(v);
                if (usable(value)) out << qint32(r + 1) << qint32(c + 1) << value;
            }
    }
    out << qint32(0);
}

// Reads back what the helper wrote; nullptr when it is not what dumpSheet writes.
std::unique_ptr<Workbook> bookFromDump(const QByteArray& dump) {
    QDataStream in(dump);
    quint32 magic = 0, count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || count == 0 || count > quint32(files::kMaxSheets))
        return nullptr;
    auto book = Workbook::withoutSheets();
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        in >> name;
        if (in.status() != QDataStream::Ok || name.isEmpty() || book->nameTaken(name, nullptr)) return nullptr;
        Worksheet& sheet = book->appendSheet(name);
        for (;;) {
            qint32 row = 0, column = 0;
            in >> row;
            if (in.status() != QDataStream::Ok) return nullptr;
            if (row == 0) break;
            QVariant value;
            in >> column >> value;
            if (in.status() != QDataStream::Ok || row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns ||
                !usable(value))
                return nullptr;
            // Stored as read: a text that looks like a number stays a text.
            Cell& cell = sheet.cellForWrite(row, column);
            cell.value = value;
            if (value.typeId() == QMetaType::QDate) cell.style.modify([](Style& s) { s.numberFormat = kDateFormat; });
            if (value.typeId() == QMetaType::QDateTime) cell.style.modify([](Style& s) { s.numberFormat = kDateTimeFormat; });
        }
    }
    if (!in.atEnd()) return nullptr;
    book->activate(book->sheet(0));
    return book;
}

QString helperPath() {
    const QString name = QStringLiteral("trapevik-xls");
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable()) return beside;
#ifdef TRAP_BUILD_BIN_DIR
    // Tests run from their own folders of the build; the helper is built into its bin.
    const QString built = QDir(QStringLiteral(TRAP_BUILD_BIN_DIR)).filePath(name);
    if (QFileInfo(built).isExecutable()) return built;
#endif
    return beside;
}

}  // namespace

int xlsHelperMain(int argc, char** argv) {
    if (argc != 2) return 2;
    // A damaged file may make the library allocate without end; the helper stops at a bound.
    const rlim_t bound = rlim_t(2) << 30;
    const rlimit limit{bound, bound};
    setrlimit(RLIMIT_AS, &limit);
    const void* handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return 1;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    QByteArray dump;
    {
        QDataStream out(&dump, QIODevice::WriteOnly);
        out << kMagic << quint32(std::min<unsigned int>(count, files::kMaxSheets));
        for (unsigned short i = 0; i < count && i < files::kMaxSheets; ++i) dumpSheet(handle, i, out);
    }
    freexl_close(handle);
    return std::fwrite(dump.constData(), 1, std::size_t(dump.size()), stdout) == std::size_t(dump.size()) &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}

std::unique_ptr<Workbook> readXls(const QString& path, QString* error) {
    auto failed = [&]() -> std::unique_ptr<Workbook> {
        if (error) *error = damagedFileMessage(path);
        return nullptr;
    };
    if (!QFileInfo(path).isFile()) return failed();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(helperPath(), {QFileInfo(path).absoluteFilePath()}, QIODevice::ReadOnly);
    if (!helper.waitForStarted()) return failed();
    QByteArray dump;
    QElapsedTimer clock;
    clock.start();
    // Read while it runs, so that a large answer cannot block it on a full pipe.
    while (helper.state() != QProcess::NotRunning) {
        if (clock.elapsed() > kHelperSeconds * 1000 || dump.size() > files::kMaxZipTotalSize) {
            helper.kill();
            helper.waitForFinished();
            return failed();
        }
        helper.waitForReadyRead(100);
        dump += helper.readAllStandardOutput();
    }
    dump += helper.readAllStandardOutput();
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) return failed();
    auto book = bookFromDump(dump);
    return book ? std::move(book) : failed();
}

}  // namespace excel
