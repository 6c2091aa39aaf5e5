#include "platform/ui/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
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

constexpr int kFrameChrome = 24;  // a frame's line and its indent before the caption
constexpr int kEdgeSlack = 8;     // a child this close to a window's edge stands against it

bool spansWidth(const QWidget* child, int width) { return child->x() <= kEdgeSlack && child->geometry().right() >= width - 1 - kEdgeSlack; }

// The width a dialog needs for its title and for the captions of the frames laid across it.
int captionsWidth(const QWidget* window) {
    int wanted = titleBarWidth(window);
    for (const QGroupBox* g : window->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (g->isVisibleTo(window) && spansWidth(g, window->width())) wanted = std::max(wanted, frameCaptionWidth(g) + window->width() - g->width());
    const QScreen* screen = window->screen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

// A dialog narrower than its title or the captions of its frames grows: what stands across it
// widens with it, what stands against its right edge moves with that edge.
void growToCaptions(QWidget* window) {
    if (!qobject_cast<QDialog*>(window)) return;
    const int width = window->width();
    const int extra = captionsWidth(window) - width;
    if (extra <= 0) return;
    if (!window->layout()) {
        for (QObject* o : window->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow()) continue;
            if (spansWidth(child, width)) child->resize(child->width() + extra, child->height());
            else if (child->geometry().right() >= width - 1 - kEdgeSlack) child->move(child->x() + extra, child->y());
        }
    }
    if (window->minimumWidth() == window->maximumWidth()) window->setFixedWidth(width + extra);
    else window->resize(width + extra, window->height());
}

// The font the window manager draws titles in: the one the desktop's theme names, when it names
// one. Otherwise a font that holds the titles of the common managers, which draw them bold and
// often larger than the program's own text: the window's font, bold, a fifth larger.
QFont titleBarFont(const QWidget* window) {
    constexpr double kTitleFontScale = 1.2;
    const QFont desktop = QApplication::font("QTitleBar");
    if (desktop != QApplication::font()) return desktop;
    QFont font = window->font();
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * kTitleFontScale);
    else font.setPixelSize(qRound(font.pixelSize() * kTitleFontScale));
    return font;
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

QString fullText(const QWidget* control, const QString& shown) {
    const QVariant shortened = control->property(kShortText);
    return shortened.isValid() && shortened.toString() == shown ? control->property(kFullText).toString() : shown;
}

int frameCaptionWidth(const QGroupBox* frame) {
    const QString text = fullText(frame, frame->title());
    return text.isEmpty() ? 0 : frame->fontMetrics().horizontalAdvance(text) + kFrameChrome;
}

int titleBarWidth(const QWidget* window) {
    if (!window || window->windowTitle().isEmpty()) return 0;
    // Beside the title the bar draws its icon and its buttons (help, minimise, maximise, close),
    // each about a square of one and a half lines, with the bar's margins at either end.
    constexpr int kBarButtons = 5;
    const QFontMetrics fm(titleBarFont(window));
    return fm.horizontalAdvance(window->windowTitle()) + kBarButtons * fm.height() * 3 / 2 + 2 * fm.height();
}

void fitTexts(QWidget* root) {
    if (!root) return;
    if (root->isWindow()) growToCaptions(root);
    for (QComboBox* c : root->findChildren<QComboBox*>()) fitComboList(c);
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText) continue;
        const int chrome = l->contentsMargins().left() + l->contentsMargins().right() + 2 * l->margin() + 2 * l->indent() + 2;
        fit(l, l->text(), std::max(chrome, 2), [l](const QString& t) { l->setText(t); });
    }
    // A frame keeps its width: a caption longer than the frame ends with "…".
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
        const QString text = fullText(g, g->title());
        if (text.isEmpty() || frameCaptionWidth(g) <= g->width()) continue;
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
