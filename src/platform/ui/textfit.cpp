#include "platform/ui/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {

constexpr const char* kFullText = "trapevikFullText";
constexpr const char* kShortText = "trapevikShortText";

bool inLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// The text as the program set it: the one kept when the shown text is our shortening of it.
QString fullText(const QWidget* w, const QString& shown) {
    const QVariant shortened = w->property(kShortText);
    return shortened.isValid() && shortened.toString() == shown ? w->property(kFullText).toString() : shown;
}

// A text of one line shortened to width with "…" at its end.
QString elided(const QWidget* w, const QString& text, int width) { return w->fontMetrics().elidedText(text, Qt::ElideRight, width); }

// How wide a control may grow: to its parent's edge, and never over a shown sibling that stands to
// its right at the same height.
int roomRightOf(const QWidget* c, int wanted) {
    const QWidget* parent = c->parentWidget();
    if (!parent) return wanted;
    int room = parent->width() - c->x();
    const QRect own = c->geometry();
    for (const QObject* o : parent->children()) {
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s == c || s->isWindow() || !s->isVisibleTo(parent)) continue;
        const QRect g = s->geometry();
        const bool sameBand = g.top() < own.bottom() && own.top() < g.bottom();
        if (sameBand && g.left() > own.left()) room = std::min(room, g.left() - own.left() - 4);
    }
    return room;
}

template <class Control, class SetText>
void fit(Control* c, const QString& shown, int chrome, SetText setText) {
    if (!c->isVisibleTo(c->window()) || inLayout(c) || shown.contains(u'\n')) return;
    const QString text = fullText(c, shown);
    const int wanted = c->fontMetrics().horizontalAdvance(text) + chrome;
    const int room = roomRightOf(c, wanted);
    if (c->width() < wanted) c->resize(std::max(c->width(), std::min(wanted, room)), c->height());
    if (c->width() >= wanted) return;
    // Still too narrow: the text ends with "…" and shows whole in the tool tip.
    const QString shortened = elided(c, text, c->width() - chrome);
    c->setProperty(kFullText, text);
    c->setProperty(kShortText, shortened);
    if (c->toolTip().isEmpty()) c->setToolTip(text);
    setText(shortened);
}

// What a button draws beside its text: the indicator and its spacing.
int buttonChrome(const QAbstractButton* b) { return b->sizeHint().width() - b->fontMetrics().horizontalAdvance(b->text()); }

class ShowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) fitTexts(w);
        }
        return false;
    }
};

}  // namespace

void fitComboList(QComboBox* combo) {
    if (!combo) return;
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QAbstractItemView* view = combo->view();
    // The entry's own margins, the list's frame and a scroll bar, which a long list shows.
    const int chrome = 2 * combo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, combo) + 2 * view->frameWidth() +
                       combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) + 8;
    view->setMinimumWidth(widest == 0 ? 0 : widest + chrome);
}

void fitTexts(QWidget* root) {
    if (!root) return;
    for (QComboBox* c : root->findChildren<QComboBox*>()) fitComboList(c);
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText) continue;
        const int chrome = l->contentsMargins().left() + l->contentsMargins().right() + 2 * l->margin() + 2 * l->indent() + 2;
        fit(l, l->text(), std::max(chrome, 2), [l](const QString& t) { l->setText(t); });
    }
    // A frame keeps its width: a caption longer than the frame ends with "…".
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
        const QString text = fullText(g, g->title());
        constexpr int kFrameChrome = 24;
        if (text.isEmpty() || g->fontMetrics().horizontalAdvance(text) + kFrameChrome <= g->width()) continue;
        const QString shortened = elided(g, text, g->width() - kFrameChrome);
        g->setProperty(kFullText, text);
        g->setProperty(kShortText, shortened);
        if (g->toolTip().isEmpty()) g->setToolTip(text);
        g->setTitle(shortened);
    }
    for (QCheckBox* b : root->findChildren<QCheckBox*>())
        fit(b, b->text(), buttonChrome(b), [b](const QString& t) { b->setText(t); });
    for (QRadioButton* b : root->findChildren<QRadioButton*>())
        fit(b, b->text(), buttonChrome(b), [b](const QString& t) { b->setText(t); });
}

void installTextFitting() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->installEventFilter(new ShowFilter(app));
}

}  // namespace ui
