#include "support/textsfit.h"

#include "platform/ui/textfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace test {

namespace {

bool shown(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root) && w->width() > 0; }

void check(QStringList& out, const char* kind, const QString& text, int needs, int has) {
    if (needs > has) out << QStringLiteral("%1 «%2»: needs %3 px, has %4 px").arg(QLatin1String(kind), text).arg(needs).arg(has);
}

int longestWord(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

void checkLabels(QStringList& out, const QWidget* root) {
    for (const QLabel* l : root->findChildren<QLabel*>()) {
        if (!shown(l, root) || l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull()) continue;
        const int room = l->contentsRect().width() - 2 * l->margin();
        if (l->wordWrap()) {
            // A label that wraps breaks between words: each word still shows whole.
            check(out, "wrapped label", l->text(), longestWord(l->fontMetrics(), l->text()), room);
            continue;
        }
        // A text shortened with "…" counts as cut: its whole text is measured.
        for (const QString& line : ui::fullText(l, l->text()).split(QLatin1Char('\n')))
            check(out, "label", line, l->fontMetrics().horizontalAdvance(line), room);
    }
}

void checkButtons(QStringList& out, const QWidget* root) {
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!shown(b, root) || b->text().isEmpty()) continue;
        const QString text = QString(ui::fullText(b, b->text())).remove(QLatin1Char('&'));
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
            // Beside the text: the indicator and its spacing, which the size hint holds.
            const int chrome = b->sizeHint().width() - b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
            check(out, "check box", text, b->fontMetrics().horizontalAdvance(text) + chrome, b->width());
        } else if (qobject_cast<const QPushButton*>(b)) {
            // The text with the button's margins, or the width the style itself gives the text.
            const int needs = std::min(b->sizeHint().width(),
                                       b->fontMetrics().horizontalAdvance(text) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin));
            check(out, "button", text, needs, b->width());
        }
    }
}

void checkFrames(QStringList& out, const QWidget* root) {
    for (const QGroupBox* g : root->findChildren<QGroupBox*>()) {
        if (!shown(g, root) || g->title().isEmpty()) continue;
        constexpr int kFrameChrome = 16;  // the frame's line and its indent before the caption
        const QString title = ui::fullText(g, g->title());
        check(out, "frame", title, g->fontMetrics().horizontalAdvance(title) + kFrameChrome, g->width());
    }
}

// What the style leaves a caption of its section with the sort arrow shown there, as a click on
// the caption shows it.
int captionRoomBesideArrow(const QHeaderView* header, int section) {
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, header->sectionSize(section), header->height());
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
}

void checkColumns(QStringList& out, const QWidget* root) {
    for (const QTreeView* list : root->findChildren<QTreeView*>()) {
        if (!shown(list, root) || list->header()->isHidden() || !list->model()) continue;
        const QHeaderView* header = list->header();
        const QFontMetrics fm = header->fontMetrics();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            const int margin = header->sectionSize(c) - captionRoomBesideArrow(header, c);
            const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
            if (!(list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::TextWordWrap)) {
                // A caption that does not wrap ends with "…" where its column is narrower.
                check(out, "column", caption, fm.horizontalAdvance(caption) + margin, header->sectionSize(c));
                continue;
            }
            // A wrapping caption breaks between its words, onto as many lines as the header holds.
            check(out, "column", caption, longestWord(fm, caption) + margin, header->sectionSize(c));
            const int lines = fm.boundingRect(QRect(0, 0, header->sectionSize(c) - margin, 10000), Qt::TextWordWrap, caption).height();
            if (lines > header->height())
                out << QStringLiteral("column «%1»: needs %2 px high, has %3 px").arg(caption).arg(lines).arg(header->height());
        }
    }
}

// The room a cell's picture takes before its text: the picture and the margin after it.
int decorationRoom(const QAbstractItemView* view, const QModelIndex& index) {
    if (!index.data(Qt::DecorationRole).isValid()) return 0;
    const QSize icon = view->iconSize().isValid() ? view->iconSize()
                                                   : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view), 0);
    return icon.width() + 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Every cell of a list or a table shows its text whole: its font's width of the text with the
// item's margins against its column's width.
void checkCells(QStringList& out, const QWidget* root) {
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const auto* table = qobject_cast<const QTableView*>(view);
        if ((!tree && !table) || !shown(view, root) || !view->model()) continue;
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();  // the rows the view lists, as a folder's files
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int r = 0; r < model->rowCount(root); ++r) {
            for (int c = 0; c < model->columnCount(root); ++c) {
                const QModelIndex index = model->index(r, c, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                const int width = tree ? (tree->isColumnHidden(c) ? 0 : tree->columnWidth(c)) : (table->isColumnHidden(c) ? 0 : table->columnWidth(c));
                if (width == 0 || text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
                const QVariant font = index.data(Qt::FontRole);
                // The style lays the text out at its exact width, which the whole-pixel advance may round down.
                const QFontMetricsF fm(font.isValid() ? font.value<QFont>() : view->font());
                const int indent = c == 0 && tree && tree->rootIsDecorated() ? tree->indentation() : 0;
                const int gridLine = table && table->showGrid() ? 1 : 0;  // drawn inside the cell
                check(out, "cell", text, int(std::ceil(fm.horizontalAdvance(text))) + margins + decorationRoom(view, index), width - indent - gridLine);
            }
        }
    }
}

// The room a combo's box gives its entry: the style's text field beside the arrow, less the pixel
// the style keeps clear on each side when it draws the entry.
int comboTextRoom(const QComboBox* combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 2;
}

// A combo shows its entry whole in its box, and every entry whole in its list, measured on the list
// as it drops down: each entry as its list draws it against the room inside the list's frame.
void checkCombos(QStringList& out, const QWidget* root) {
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!shown(combo, root) || combo->count() == 0) continue;
        const QFontMetrics& fm = combo->fontMetrics();
        if (!combo->currentText().isEmpty()) check(out, "combo", combo->currentText(), fm.horizontalAdvance(combo->currentText()), comboTextRoom(combo));
        int longest = 0;
        for (int i = 1; i < combo->count(); ++i)
            if (fm.horizontalAdvance(combo->itemText(i)) > fm.horizontalAdvance(combo->itemText(longest))) longest = i;
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        check(out, "combo list", combo->itemText(longest), list->sizeHintForColumn(0), list->viewport()->width());
        combo->hidePopup();
    }
}

}  // namespace

QStringList controlsAtTheEdges(const QWidget* window) {
    const int least = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window) / 2;
    const QRect inside = window->rect().adjusted(least, least, -least, -least);
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isVisibleTo(window) || inside.contains(w->geometry())) continue;
        QString text;
        if (auto* frame = qobject_cast<const QGroupBox*>(w)) text = frame->title();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
        else if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
        const QRect g = w->geometry();
        out << QStringLiteral("%1 «%2» at %3, %4, %5 × %6").arg(QString::fromLatin1(w->metaObject()->className()), text)
                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    return out;
}

QStringList textsThatDoNotFit(const QWidget* root) {
    QStringList out;
    if (root->isWindow()) check(out, "title", root->windowTitle(), ui::titleBarWidth(root), root->width());
    checkLabels(out, root);
    checkButtons(out, root);
    checkFrames(out, root);
    checkColumns(out, root);
    checkCells(out, root);
    checkCombos(out, root);
    return out;
}

}  // namespace test
