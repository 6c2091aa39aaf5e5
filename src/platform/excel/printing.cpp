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

QString templatePath(const QString& name) {
    return QDir(files::templatesFolder()).filePath(name + QStringLiteral(".xlsx"));
}

QString saveDocument(Workbook& book, const QString& baseName) {
    const QString path = files::freeFilePath(files::documentsFolder(), baseName, QStringLiteral(".xlsx"));
    return book.SaveAs(path) ? path : QString();
}

void showDocument(const QString& path) { files::openWithDesktop(path); }

}  // namespace excel
