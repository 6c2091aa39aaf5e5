/*
 * Lists the .xlsx files of the documents folder, flattens one into a searchable text, and deletes
 * them; deletion uses the same listing.
 */
#include "support/savedbooks.h"

#include "platform/excel/workbook.h"
#include "platform/files/folders.h"

#include <QDir>

namespace test {

QStringList savedWorkbooks() {
    const QDir dir(files::documentsFolder());
    QStringList paths;
    // entryList gives bare names, so the folder is put back in front before a caller opens or
    // removes the file.
    for (const QString& name : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name)) paths << dir.filePath(name);
    return paths;
}

QString workbookText(const QString& path, bool everySheet) {
    excel::Application app;
    excel::Workbook* book = app.openWorkbook(path);
    if (!book) return {};
    QStringList texts;
    for (int n = 0; n < (everySheet ? book->sheetCount() : 1); ++n)
        for (const auto& [at, cell] : book->sheet(n)->cells()) texts << book->sheet(n)->text(at.first, at.second);
    return texts.join(QLatin1Char('|'));
}

void removeSavedWorkbooks() {
    for (const QString& path : savedWorkbooks()) QFile::remove(path);
}

}  // namespace test
