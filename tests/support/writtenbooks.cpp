/*
 * Checks a written workbook file in two stages and returns what is wrong as lines of text. The
 * first stage opens the file as a zip package and parses its XML parts; the second reads the file
 * back and compares sheet names and print settings with the book in memory. The second runs only
 * when the first finds nothing, so a broken part is not reported again as a failed read. An
 * installed callback turns the lines into a failure of the running test.
 */
#include "support/writtenbooks.h"

#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"

#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace test {
namespace {

// Larger files are those of the tests of size, left unread; a printout's is far smaller.
constexpr qint64 kLargestFileChecked = 4LL << 20;

// Where the XML of a part is not well-formed (its encoding included), empty when it is.
QString xmlFault(const QByteArray& xml) {
    // The reader gets the raw bytes, not a decoded string, so that it decodes them itself and a
    // bad encoding shows up as an error.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) reader.readNext();
    // The loop ends at the first error as well as at the end of the document; only this tells the
    // two apart.
    if (!reader.hasError()) return {};
    return QStringLiteral("%1 (line %2, column %3)").arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber());
}

QStringList partFaults(const QString& path) {
    QStringList faults;
    files::ZipReader zip(path);
    if (!zip.isOpen()) return {QStringLiteral("no zip package")};
    for (qint64 i = 0; i < zip.count(); ++i) {
        const QString name = zip.name(i);
        // Parts with other endings, such as pictures, are neither read nor parsed.
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels"))) continue;
        QByteArray xml;
        if (zip.read(i, xml) != files::ZipRead::Ok) faults << name + QStringLiteral(": unreadable");
        else if (const QString fault = xmlFault(xml); !fault.isEmpty()) faults << name + QStringLiteral(": ") + fault;
    }
    return faults;
}

// Gives an optional setting as text, so an unset one compares and prints as "none". A Rect of 3,
// 4, 3, 5 becomes "3,4:3,5", a pair of 22 and 25 becomes "22:25".
template <typename T>
QString shown(const std::optional<T>& v) {
    if (!v) return QStringLiteral("none");
    if constexpr (std::is_same_v<T, excel::Rect>) return QStringLiteral("%1,%2:%3,%4").arg(v->top).arg(v->left).arg(v->bottom).arg(v->right);
    else return QStringLiteral("%1:%2").arg(v->first).arg(v->second);
}

// The sheets' names and print settings as the reader reads them, against the book's.
QStringList readBackFaults(const excel::Workbook& book, const QString& path) {
    QString error;
    const std::unique_ptr<excel::Workbook> back = excel::readXlsx(path, &error);
    if (!back) return {error};
    // The loop below uses one index for both books, so unequal counts must end the comparison
    // here.
    if (back->sheetCount() != book.sheetCount())
        return {QStringLiteral("%1 sheets read back of %2").arg(back->sheetCount()).arg(book.sheetCount())};
    QStringList faults;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const excel::Worksheet& asked = *book.sheet(i);
        const excel::Worksheet& read = *back->sheet(i);
        const QString sheet = QStringLiteral("sheet \"%1\"").arg(asked.Name());
        if (read.Name() != asked.Name()) faults << sheet + QStringLiteral(" read back as \"%1\"").arg(read.Name());
        const excel::PageSetup& a = asked.pageSetup();
        const excel::PageSetup& r = read.pageSetup();
        const struct {
            const char* what;
            QString asked, read;
        } names[] = {
            {"print area", shown(a.printArea), shown(r.printArea)},
            {"title rows", shown(a.printTitleRows), shown(r.printTitleRows)},
            {"title columns", shown(a.printTitleColumns), shown(r.printTitleColumns)},
        };
        for (const auto& n : names)
            if (n.asked != n.read)
                faults << sheet + QStringLiteral(": %1 %2 read back as %3").arg(QString::fromUtf8(n.what), n.asked, n.read);
    }
    return faults;
}

}  // namespace

QStringList writtenWorkbookFaults(const excel::Workbook& book, const QString& path) {
    // An empty list therefore means either no faults or a file over the limit; one of exactly 4
    // MiB is still checked.
    if (QFileInfo(path).size() > kLargestFileChecked) return {};
    const QStringList faults = partFaults(path);
    return faults.isEmpty() ? readBackFaults(book, path) : faults;
}

void checkEveryWrittenWorkbook() {
    excel::setWrittenCheck([](const excel::Workbook& book, const QString& path) {
        const QStringList faults = writtenWorkbookFaults(book, path);
        // ADD_FAILURE does not stop the test, so it runs on after the write and can report further
        // files.
        if (!faults.isEmpty()) ADD_FAILURE() << "written workbook " << path.toStdString() << ":\n" << faults.join('\n').toStdString();
    });
}

}  // namespace test
