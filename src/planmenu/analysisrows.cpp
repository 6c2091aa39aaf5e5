/*
 * Builds heading rows for the analysis lists and puts finished rows into a tree widget, turning
 * each row's colour kind and bold mark into item formatting.
 */
#include "planmenu/analysisrows.h"

#include "shell/listview.h"

#include <QApplication>
#include <QPalette>
#include <QTreeWidget>

namespace planmenu {

namespace {

QColor colourOf(RowColour colour) {
    switch (colour) {
    case RowColour::Red: return kRed;
    case RowColour::TypeHeader: return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    case RowColour::Plain: break;
    }
    // An invalid colour, which FillList takes as a sign to keep the widget's own text colour.
    return {};
}

}  // namespace

AnalysisRow HeaderRow(RowKind kind, const QString& name, int columns, RowColour colour) {
    AnalysisRow row;
    row.kind = kind;
    row.cells << OneLine(name);
    // Blanks fill the row up to the column count: with 4 columns, the name and three blanks.
    for (int c = 1; c < columns; ++c) row.cells << QStringLiteral(" ");
    row.bold = true;
    row.colour = colour;
    return row;
}

QString OneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

void FillList(QTreeWidget* list, const AnalysisRows& rows) {
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const AnalysisRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        const QColor colour = colourOf(r.colour);
        for (int c = 0; c < r.cells.size(); ++c) {
            // Cells start at column 1; column 0 gets no text.
            item->setText(c + 1, r.cells[c]);
            if (colour.isValid()) item->setForeground(c + 1, colour);
            if (r.bold) {
                QFont font = item->font(c + 1);
                font.setBold(true);
                item->setFont(c + 1, font);
            }
        }
        items << item;
    }
    list->addTopLevelItems(items);
    // Alignment follows the insertion, when the items already belong to the list.
    for (QTreeWidgetItem* item : items) shell::AlignListRow(item);
    if (!items.isEmpty()) {
        list->clearSelection();
        list->setCurrentItem(items.first());
    }
}

}  // namespace planmenu
