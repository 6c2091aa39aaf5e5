#include "shell/listview.h"

#include "platform/dao/dao.h"
#include "platform/ui/status.h"

#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr int kKeyColumn = 0;
// An empty number cell sorts as this value.
constexpr double kEmptyNumber = 100000000000.0;
constexpr qint64 kThousandthsLimit = 1000000000000000000LL;  // 10^15 whole units in thousandths

// Fifteen integer digits, a point and three decimals after a sign digit: "0" for negative
// values, written as their distance below zero's key so that -10 comes before -5, "1" for the
// others, so the keys compare as texts in the order of the values.
QString numberKey(double value) {
    qint64 q = qint64(std::llround(dao::roundHalfEven(value, 3) * 1000.0));
    q = std::clamp(q, -kThousandthsLimit + 1, kThousandthsLimit - 1);
    const qint64 shown = q < 0 ? kThousandthsLimit + q : q;
    return QStringLiteral("%1%2.%3")
        .arg(q < 0 ? QLatin1Char('0') : QLatin1Char('1'))
        .arg(shown / 1000, 15, 10, QLatin1Char('0'))
        .arg(shown % 1000, 3, 10, QLatin1Char('0'));
}

QString dateKey(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QStringLiteral("Нед"))) return text;
    if (trimmed.isEmpty()) return {};
    const QDate d = dao::toDate(trimmed);
    // Texts that are no dates stay together after every date.
    if (!d.isValid()) return QStringLiteral("99999999") + trimmed;
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Qt's own sorting stays off (it compares in code-point order); turning it off in Qt also makes
// the headers unclickable, which would stop the header clicks that sort the list, so their
// clickability is kept as it was.
void stopQtSorting(QTreeWidget* list) {
    QHeaderView* header = list->header();
    const bool clickable = header->sectionsClickable();
    list->setSortingEnabled(false);
    header->setSectionsClickable(clickable);
}

// The room a view's cell keeps beside its text: the style's focus frame margin and a pixel, each side.
int cellTextMargins(const QWidget* view) { return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1); }

int headerMargins(const QHeaderView* header) { return 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header); }

// What the sort arrow takes of a caption's room: a click on any caption sorts by it and shows the
// arrow there, so every caption keeps that room beside its text.
int sortArrowRoom(const QHeaderView* header) {
    constexpr int kAnyWidth = 1000;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, kAnyWidth, std::max(header->height(), header->sizeHint().height()));
    const int plain = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return std::max(0, plain - header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width());
}

// The header as tall as its highest caption wrapped at its column's width.
void fitHeaderHeight(QTreeWidget* list) {
    QHeaderView* header = list->header();
    const QFontMetrics fm = header->fontMetrics();
    int lines = 1;
    for (int c = 0; c < list->columnCount(); ++c) {
        const int room = header->sectionSize(c) - headerMargins(header) - sortArrowRoom(header);
        if (header->isSectionHidden(c) || room <= 0) continue;
        const QRect wrapped = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, list->headerItem()->text(c));
        lines = std::max(lines, (wrapped.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
    }
    header->setMinimumHeight(lines > 1 ? lines * fm.lineSpacing() + headerMargins(header) : 0);
}

// A shown column narrower than its caption's longest word widens to it, whoever sized it; the
// header then grows to the lines its captions wrap onto.
void keepCaptionsWhole(QTreeWidget* list) {
    constexpr const char* kKept = "trapevikCaptionsKept";
    if (list->property(kKept).toBool()) return;
    list->setProperty(kKept, true);
    QObject::connect(list->header(), &QHeaderView::sectionResized, list, [list](int column, int, int size) {
        const int needed = CaptionWordWidth(list, column);
        if (size > 0 && size < needed) list->header()->resizeSection(column, needed);
        else fitHeaderHeight(list);
    });
}

}  // namespace

Qt::Alignment listAlignment(int alignment) {
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void SetupListColumns(QTreeWidget* list, const QStringList& captions, const QList<int>& alignments) {
    if (!list) return;
    list->setVisible(false);
    stopQtSorting(list);
    list->clear();
    QStringList shown;
    QList<int> aligns;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (i >= alignments.size() || alignments[i] < 0 || alignments[i] > 2) continue;
        shown << captions[i];
        aligns << alignments[i];
    }
    list->setColumnCount(int(shown.size()));
    list->setHeaderLabels(shown);
    for (int c = 0; c < shown.size(); ++c) {
        list->headerItem()->setTextAlignment(c, listAlignment(aligns[c]));
        list->setColumnWidth(c, 1);
    }
    FitListCaptions(list);
}

void FitListCaptions(QTreeWidget* list) {
    if (!list) return;
    // A caption wraps between its words onto further lines of the header; one wider than its
    // column still ends with "…" (never cut at its start) and shows whole in its tool tip.
    list->header()->setTextElideMode(Qt::ElideRight);
    keepCaptionsWhole(list);
    QTreeWidgetItem* header = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c) {
        header->setData(c, Qt::TextAlignmentRole, header->textAlignment(c) | Qt::TextWordWrap);
        header->setToolTip(c, header->text(c));
        if (list->columnWidth(c) > 0) list->setColumnWidth(c, std::max(list->columnWidth(c), CaptionWordWidth(list, c)));
    }
    fitHeaderHeight(list);
}

int ListColumnWidth(int listWidth, int divisor, int minimum) {
    // The share is rounded as an assignment to a whole number rounds: halves to even.
    const int width = divisor > 0 ? int(dao::roundHalfEven(double(listWidth) / divisor)) : 0;
    return std::max(width, minimum);
}

void AlignListRow(QTreeWidgetItem* row) {
    if (!row || !row->treeWidget()) return;
    const QTreeWidgetItem* header = row->treeWidget()->headerItem();
    for (int c = 0; c < row->treeWidget()->columnCount(); ++c)
        row->setTextAlignment(c, Qt::Alignment(header->textAlignment(c)));
}

QString ListSortKey(const QString& cellText, int kind) {
    switch (kind) {
    case SortNumber: {
        if (cellText.trimmed().isEmpty()) return numberKey(kEmptyNumber);
        QString t = cellText;
        return numberKey(dao::val(t.replace(QLatin1Char(','), QLatin1Char('.'))));
    }
    case SortDate: return dateKey(cellText);
    default: return cellText;
    }
}

int SortKindOfCells(const QTreeWidget* list, int treeColumn) {
    bool numbers = true, dates = true, any = false;
    for (int r = 0; r < list->topLevelItemCount() && (numbers || dates); ++r) {
        const QString cell = list->topLevelItem(r)->text(treeColumn).trimmed();
        if (cell.isEmpty()) continue;
        any = true;
        bool ok = false;
        dao::parseNumber(cell, &ok);
        numbers = numbers && ok;
        dates = dates && QDate::fromString(cell, QStringLiteral("dd.MM.yyyy")).isValid();
    }
    if (!any) return SortText;
    return numbers ? SortNumber : dates ? SortDate : SortText;
}

int CaptionWordWidth(const QTreeWidget* list, int column) {
    if (!list || column < 0 || column >= list->columnCount()) return 0;
    const QFontMetrics fm = list->header()->fontMetrics();
    int widest = 0;
    for (const QString& word : list->headerItem()->text(column).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    // A pixel to spare: the style rounds the text's room down.
    return widest == 0 ? 0 : widest + headerMargins(list->header()) + sortArrowRoom(list->header()) + 1;
}

std::vector<int> FitColumnsToNeeds(int room, const std::vector<int>& designed, const std::vector<int>& needs) {
    std::vector<int> widths(designed.size(), 0);
    int asDesigned = 0, needed = 0, designedTotal = 0;
    for (size_t i = 0; i < designed.size(); ++i) {
        if (designed[i] == 0) continue;
        const int need = i < needs.size() ? needs[i] : 0;
        asDesigned += std::max(designed[i], need);
        needed += need;
        designedTotal += designed[i];
    }
    const int spare = std::max(0, room - needed);
    for (size_t i = 0; i < designed.size(); ++i) {
        if (designed[i] == 0) continue;
        const int need = i < needs.size() ? needs[i] : 0;
        widths[i] = asDesigned <= room ? std::max(designed[i], need) : need + int(qint64(spare) * designed[i] / std::max(1, designedTotal));
    }
    return widths;
}

std::vector<int> ShareColumnsByNeeds(int room, const std::vector<int>& designed, const std::vector<int>& needs) {
    const auto need = [&](size_t i) { return i < needs.size() ? needs[i] : 0; };
    int needed = 0;
    for (size_t i = 0; i < designed.size(); ++i)
        if (designed[i] > 0) needed += need(i);
    if (needed <= room) return FitColumnsToNeeds(room, designed, needs);
    std::vector<int> widths(designed.size(), 0);
    std::vector<bool> settled(designed.size(), false);
    int left = room;
    // Each pass settles the columns that need no more than their share of what is left.
    for (bool settledAny = true; settledAny;) {
        settledAny = false;
        qint64 sharing = 0;
        for (size_t i = 0; i < designed.size(); ++i)
            if (designed[i] > 0 && !settled[i]) sharing += designed[i];
        if (sharing == 0) break;
        for (size_t i = 0; i < designed.size(); ++i) {
            if (designed[i] == 0 || settled[i] || need(i) > qint64(std::max(0, left)) * designed[i] / sharing) continue;
            widths[i] = need(i);
            settled[i] = true;
            settledAny = true;
        }
        left = room;
        for (size_t i = 0; i < designed.size(); ++i)
            if (settled[i]) left -= widths[i];
    }
    qint64 sharing = 0;
    for (size_t i = 0; i < designed.size(); ++i)
        if (designed[i] > 0 && !settled[i]) sharing += designed[i];
    for (size_t i = 0; i < designed.size(); ++i)
        if (designed[i] > 0 && !settled[i]) widths[i] = int(qint64(std::max(0, left)) * designed[i] / sharing);
    return widths;
}

QString ShownCellText(const QString& text) {
    if (text.size() <= kMaxShownCellLength) return text;
    return text.left(kMaxShownCellLength - 1) + QChar(0x2026);
}

int CellTextWidth(const QTreeWidget* list, int column) {
    if (!list || column < 0 || column >= list->columnCount()) return 0;
    qreal widest = 0;  // exact: the style elides a text whose laid-out width passes its room by a fraction
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (!item->text(column).isEmpty()) widest = std::max(widest, QFontMetricsF(item->font(column)).horizontalAdvance(item->text(column)));
    }
    return widest == 0 ? 0 : int(std::ceil(widest)) + cellTextMargins(list);
}

int CellTextWidth(const QTableWidget* table, int column) {
    if (!table || column < 0 || column >= table->columnCount()) return 0;
    qreal widest = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* item = table->item(r, column);
        if (!item || item->text().isEmpty() || table->isRowHidden(r)) continue;
        const QVariant font = item->data(Qt::FontRole);  // the table's own where the cell has none
        widest = std::max(widest, QFontMetricsF(font.isValid() ? font.value<QFont>() : table->font()).horizontalAdvance(item->text()));
    }
    // A table draws its grid line inside the cell, on the right.
    const int gridLine = table->showGrid() ? 1 : 0;
    return widest == 0 ? 0 : int(std::ceil(widest)) + cellTextMargins(table) + gridLine;
}

void FormatListView(QTreeWidget* list, int column, bool descending, int kind) {
    if (!list || column < 2) return;
    const int cell = column - 1;
    const int rows = list->topLevelItemCount();
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        if (cell < list->columnCount()) row->setText(kKeyColumn, ListSortKey(row->text(cell), kind));
        else if (kind == SortNumber) row->setText(kKeyColumn, ListSortKey(QString(), kind));
    }
    // The list is ordered here, once, in Russian order of the keys.
    stopQtSorting(list);
    QList<QTreeWidgetItem*> items = list->invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), [descending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int c = dao::compareRu(a->text(kKeyColumn), b->text(kKeyColumn));
        return descending ? c > 0 : c < 0;
    });
    list->addTopLevelItems(items);
    list->header()->setSortIndicator(cell, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(true);
}

namespace {

bool allowsSeveralRows(const QTreeWidget* list) {
    const auto mode = list->selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection;
}

}  // namespace

QString StatusLineText(const QTreeWidget* list) {
    const QTreeWidgetItem* row = list->currentItem();
    if (list->topLevelItemCount() == 0 || !row) return {};
    QString text = QStringLiteral("Строка: %1. Всего строк: %2. ")
                       .arg(list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) + 1)
                       .arg(list->topLevelItemCount());
    if (allowsSeveralRows(list)) text += QStringLiteral("Выделено строк: %1.").arg(list->selectedItems().size());
    return text;
}

void ShowStatusLine(const QTreeWidget* list) {
    const QString text = StatusLineText(list);
    if (!text.isEmpty()) ui::setStatusText(text);
}

}  // namespace shell
