#pragma once
// What every workbook a test writes must be, whatever wrote it: each XML part of its file
// well-formed, and its sheets' names and defined names (the print area, the rows and columns
// repeated on each page) read back as the book set them.

#include <QString>
#include <QStringList>

namespace excel {
class Workbook;
}

namespace test {

// The faults of the file written of the book, one line each; none for a sound file. A file too
// large to read back quickly (a test of millions of cells) is left unread.
QStringList writtenWorkbookFaults(const excel::Workbook& book, const QString& path);

// Checks each workbook the test program writes as it is written (excel::setWrittenCheck): the
// test that wrote a faulty one fails, naming the file and its faults.
void checkEveryWrittenWorkbook();

}  // namespace test
