#include "platform/excel/printing.h"

#include "platform/files/folders.h"

#include <QDir>

namespace excel {

void SetRangeBorders(const Application& excel, bool outlineOnly) { SetRangeBorders(excel.Selection(), outlineOnly); }

void SetRangeBorders(const Range& range, bool outlineOnly) {
    if (!range.isValid()) return;
    for (int index : {xlDiagonalDown, xlDiagonalUp}) range.Borders(index).setLineStyle(xlNone);
    for (int index : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        const BorderRef border = range.Borders(index);
        border.setLineStyle(xlContinuous);
        border.setColorIndex(xlAutomatic);
        border.setWeight(xlMedium);
    }
    if (outlineOnly) return;
    for (int index : {xlInsideVertical, xlInsideHorizontal}) {
        const BorderRef border = range.Borders(index);
        border.setLineStyle(xlContinuous);
        border.setWeight(xlThin);
        border.setColorIndex(xlAutomatic);
    }
}

QString CleanFileName(QString& name, const QString& suffix) {
    for (const QChar ch : {u'/', u'\\', u'?', u':', u'*'}) name.remove(ch);
    const qsizetype room = 31 - suffix.size();
    if (name.size() > room) name = name.left(std::max<qsizetype>(0, room));
    return name + suffix;
}

QString SheetName(const QString& text) { return text.size() > 31 ? text.left(31) : text; }

void copyTemplateRows(const Worksheet& from, int first, int last, Worksheet& to, int at) {
    to.paste(from.copy({first, 1, last, kMaxColumns}), at, 1);
    for (const auto& [column, width] : from.columnWidths())
        if (!to.columnWidth(column)) to.setColumnWidth(column, width);
    copyPageSetup(from, first, last, to, at);
}

void copyPageSetup(const Worksheet& from, int first, int last, Worksheet& to, int at) {
    PageSetup setup = from.pageSetup();
    const PageSetup& own = to.pageSetup();
    setup.printArea = own.printArea;
    setup.rowBreaks = own.rowBreaks;
    const auto titles = from.pageSetup().printTitleRows;
    if (titles && titles->first >= first && titles->second <= last)
        setup.printTitleRows = std::make_pair(titles->first + at - first, titles->second + at - first);
    else
        setup.printTitleRows = own.printTitleRows;
    to.pageSetup() = setup;
}

double columnsWidth(const Worksheet& sheet, int first, int last) {
    double width = 0;
    for (int c = first; c <= last; ++c) width += sheet.columnWidth(c).value_or(Worksheet::kDefaultColumnWidth);
    return width;
}

void orientForWidth(Worksheet& sheet) {
    int last = 1;
    for (const auto& [key, cell] : sheet.cells())
        if (cell.hasContent() || !(cell.style == Style{})) last = std::max(last, key.second);
    for (const auto& [column, w] : sheet.columnWidths()) last = std::max(last, column);
    sheet.pageSetup().orientation = columnsWidth(sheet, 1, last) > kPortraitPageWidth ? xlLandscape : xlPortrait;
}

QString templatePath(const QString& name) {
    return QDir(files::templatesFolder()).filePath(name + QStringLiteral(".xlsx"));
}

QString saveDocument(Workbook& book, const QString& baseName) {
    const QString path = files::freeFilePath(files::documentsFolder(), baseName, QStringLiteral(".xlsx"));
    return book.SaveAs(path) ? path : QString();
}

void showDocument(const QString& path) { files::openWithDesktop(path); }

}  // namespace excel
