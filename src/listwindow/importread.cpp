#include "listwindow/importread.h"

#include "platform/dao/dao.h"
#include "platform/dao/textlimit.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "shell/listcodes.h"

#include <QDateTime>
#include <QFileInfo>

#include <map>
#include <optional>

namespace listwindow {

namespace {

QString unexpected(const QString& description) { return QString::fromUtf8(kUnexpectedErrorText) + description; }

// The sheet the rows come from: the stock only from its sheet of receipts, named exactly so.
excel::Worksheet* sourceSheet(const excel::Workbook& book, int listCode) {
    if (listCode != shell::ListCodeStorage) return book.ActiveSheet();
    const QString wanted = QString::fromUtf8(kStockSheetName);
    for (int i = 0; i < book.sheetCount(); ++i)
        if (book.sheet(i)->Name() == wanted) return book.sheet(i);
    return nullptr;
}

struct Extent {
    int lastRow = 0;
    int lastColumn = 0;
};

Extent extentOf(const excel::Worksheet& sheet) {
    Extent e;
    for (const auto& [at, cell] : sheet.cells()) {
        e.lastRow = std::max(e.lastRow, at.first);
        e.lastColumn = std::max(e.lastColumn, at.second);
    }
    return e;
}

// The header row: the first row in which a cell, trimmed, equals a caption exactly. Fills the
// sheet column of each caption found there (the rightmost of equal ones); 0 when none is found.
int findHeader(const excel::Worksheet& sheet, const ImportLayout& layout, std::vector<int>& columnOf) {
    columnOf.assign(layout.columns.size(), 0);
    int headerRow = 0;
    for (const auto& [at, cell] : sheet.cells()) {
        if (headerRow && at.first != headerRow) break;
        const QString text = ImportCellText(sheet.value(at.first, at.second)).trimmed();
        if (text.isEmpty()) continue;
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            if (layout.columns[i].caption != text) continue;
            columnOf[i] = at.second;
            headerRow = at.first;
        }
    }
    return headerRow;
}

constexpr int kRefusedExamples = 5;

// The text of a cell for its column; nullopt when it is longer than the column's field takes,
// measured before anything else is done with it, so that a huge cell costs one look.
std::optional<QString> columnText(const excel::Worksheet& sheet, int row, int sheetColumn, const ImportColumn& column) {
    if (sheetColumn == 0) return QString();
    QString text = ImportCellText(sheet.value(row, sheetColumn));
    if (text.size() > dao::outsideTextLimit(column.type, column.size)) return std::nullopt;
    // An empty number cell stays empty, so that the required column rejects the row instead of
    // writing a batch of 0.
    if (column.numeric && !text.trimmed().isEmpty()) text = ImportNumberText(text);
    return text;
}

// A row left out for a cell too long for its column, as the user is told of it.
QString refusal(int row, const ImportColumn& column) {
    return QStringLiteral("строка %1, столбец «%2» — больше %3 знаков")
        .arg(row)
        .arg(column.caption)
        .arg(dao::outsideTextLimit(column.type, column.size));
}

}  // namespace

QString ImportCellText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                         : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return dao::valueText(value.toDouble());
    default: return value.toString();
    }
}

QString RefusedRowsText(const ImportRead& read) {
    if (read.refusedRows.isEmpty()) return {};
    const QString more = read.refusedRows.size() > kRefusedExamples ? QStringLiteral(" …") : QString();
    return QStringLiteral("Строк не загружено: %1. В ячейке текст длиннее, чем помещается в поле: %2%3.")
        .arg(read.refusedRows.size())
        .arg(read.refusedRows.mid(0, kRefusedExamples).join(QStringLiteral("; ")), more);
}

QString ImportNumberText(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return dao::valueText(dao::roundHalfEven(dao::val(t), 2));
}

ImportRead ReadImportWorkbook(const QString& path, const ImportLayout& layout) {
    ImportRead result;
    const QFileInfo info(path);
    if (info.exists() && info.size() > kMaxImportFileSize) {
        result.message = unexpected(QStringLiteral("файл «%1» больше 50 МБ.").arg(info.fileName()));
        return result;
    }
    QString error;
    const std::unique_ptr<excel::Workbook> book = excel::readWorkbook(path, &error);
    if (!book) {
        result.message = unexpected(error);
        return result;
    }
    const excel::Worksheet* sheet = sourceSheet(*book, layout.listCode);
    if (!sheet) {
        result.message = QString::fromUtf8(kStockSheetText);
        return result;
    }
    const Extent extent = extentOf(*sheet);
    if (extent.lastRow > kMaxImportRows || extent.lastColumn > kMaxImportColumns) {
        result.message = unexpected(QStringLiteral("на листе «%1» больше 100 000 строк или 200 столбцов.").arg(sheet->Name()));
        return result;
    }
    std::vector<int> columnOf;
    const int headerRow = findHeader(*sheet, layout, columnOf);
    for (int row = headerRow + 1; row <= extent.lastRow; ++row) {
        QStringList texts;
        bool refused = false;
        for (size_t i = 0; i < layout.columns.size() && !refused; ++i) {
            const std::optional<QString> text = columnText(*sheet, row, columnOf[i], layout.columns[i]);
            if (text) texts << *text;
            else result.refusedRows << refusal(row, layout.columns[i]);
            refused = !text;
        }
        if (!refused) result.rows.push_back(texts);
    }
    result.ok = true;
    return result;
}

}  // namespace listwindow
