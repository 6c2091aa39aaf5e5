/*
 * Remembers the place of the main window between runs and converts between twips and pixels for
 * other windows. SaveMainWindowPlacement writes position, size and state as texts;
 * RestoreMainWindowPlacement reads them, lets ComputeMainWindowPlacement choose a usable placement
 * and applies it. Stored values and comparisons are in twips, Qt calls in pixels, with the scale
 * taken from the primary screen throughout.
 */
#include "shell/placement.h"

#include "platform/dao/dao.h"
#include "platform/settings/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cmath>
#include <limits>

namespace shell {

namespace {

const QString kSection = QStringLiteral("Settings");

// A value that cannot be used: the window goes to the fixed placement.
struct BadPlacement {};

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long long roundTwips(double v) { return static_cast<long long>(dao::roundHalfEven(v)); }

// A stored text as a number of twips, or the default when nothing is stored.
double storedNumber(const std::optional<QString>& text, double fallback) {
    // A missing value is replaced on its own; a present but unusable one throws and so discards
    // the whole stored placement.
    if (!text) return fallback;
    bool ok = false;
    const double v = dao::parseNumber(*text, &ok);
    if (!ok || std::fabs(v) >= double(std::numeric_limits<int>::max())) throw BadPlacement{};
    return v;
}

// 0 is normal, 1 minimized, 2 maximized, as SaveMainWindowPlacement writes them. 1 is read as 0,
// so the window does not start minimized; 3 or -1 throws.
int storedState(const std::optional<QString>& text) {
    const double v = dao::roundHalfEven(storedNumber(text, 0));
    if (v < 0 || v > 2) throw BadPlacement{};
    return v == 1 ? 0 : int(v);
}

// Leaves a tenth free on each side: a work area from 0 to 10000 gives left 1000 and width 8000.
MainPlacement defaultPlacement(const WinRect& w) {
    return {w.Left + (w.Right - w.Left) * 0.1, w.Top + (w.Bottom - w.Top) * 0.1, std::fabs(double(w.Right - w.Left)) * 0.8,
            std::fabs(double(w.Bottom - w.Top)) * 0.8, 0};
}

// The far edges are rounded from the exact sum: left 10.4 and width 20.4 give right 31, not 10 +
// 20.
WinRect rectOf(const MainPlacement& p) {
    return {roundTwips(p.left), roundTwips(p.top), roundTwips(p.left + p.width), roundTwips(p.top + p.height)};
}

// Allows 120 twips beyond either limit, which is 8 pixels at 96 dpi.
bool within(long long v, long long low, long long high) { return low - 120 <= v && v <= high + 120; }

// Picks the screen with the smallest squared distance from the window's centre, which is 0 when
// the centre lies on it. On a tie the earlier screen in the list wins.
QScreen* screenNear(const QWidget* window) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!window || screens.size() < 2) return QGuiApplication::primaryScreen();
    const QPoint centre = window->geometry().center();
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = std::numeric_limits<long long>::max();
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        const long long dx = std::max({0, g.left() - centre.x(), centre.x() - g.right()});
        const long long dy = std::max({0, g.top() - centre.y(), centre.y() - g.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = s;
        }
    }
    return nearest;
}

WinRect workAreaTwips(bool primaryOnly, const QWidget* window) {
    WinRect r = GetWorkArea(primaryOnly, window);
    return PixelsToTwipsRect(r, screenTwipsPerPixel());
}

// Keeps a missing key apart from one stored with empty text: the first leads to the default, the
// second is parsed like any other text.
std::optional<QString> storedText(const QString& key) {
    if (!settings::HasSetting(kSection, key)) return std::nullopt;
    return settings::GetSetting(kSection, key);
}

int pixels(double twips, double tpp) { return int(std::lround(twips / tpp)); }

void applyPlacement(QWidget* window, const MainPlacement& p) {
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    window->move(pixels(p.left, tpp.x), pixels(p.top, tpp.y));
    window->resize(pixels(p.width, tpp.x), pixels(p.height, tpp.y));
    window->setWindowState(p.state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

}  // namespace

int twipsToPixelsX(double twips) { return pixels(twips, screenTwipsPerPixel().x); }
int twipsToPixelsY(double twips) { return pixels(twips, screenTwipsPerPixel().y); }

void placeInTwips(QWidget* widget, const TwipsRect& r) {
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    widget->setGeometry(pixels(r.left, tpp.x), pixels(r.top, tpp.y), pixels(r.width, tpp.x), pixels(r.height, tpp.y));
}

// At 15 twips per pixel an outer size of 6090 by 4905 leaves 6000 by 4500 twips, a client area of
// 400 by 300 pixels.
void setDialogOuterSizeInTwips(QWidget* dialog, int outerWidth, int outerHeight) {
    // What the title bar and the borders of a fixed dialog took of its outer size.
    constexpr int kBorders = 90, kTitleAndBorders = 405;
    const TwipsPerPixel tpp = screenTwipsPerPixel();
    dialog->setFixedSize(pixels(outerWidth - kBorders, tpp.x), pixels(outerHeight - kTitleAndBorders, tpp.y));
}

// Call it once, after the children are placed, as each call shifts and enlarges again. With a
// margin of 9, a child at 0,0 moves to 9,9 and a width of 400 becomes 418. Child windows are
// skipped because their positions are relative to the screen.
void keepFrameMargins(QWidget* dialog) {
    const int margin = dialog->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, dialog);
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->move(child->pos() + QPoint(margin, margin));
    dialog->setFixedSize(dialog->width() + 2 * margin, dialog->height() + 2 * margin);
}

// Converts the caller's rectangle in place and also returns it, so a second call on the same
// rectangle would scale it twice.
WinRect PixelsToTwipsRect(WinRect& rect, TwipsPerPixel tpp) {
    rect = {roundTwips(rect.Left * tpp.x), roundTwips(rect.Top * tpp.y), roundTwips(rect.Right * tpp.x),
            roundTwips(rect.Bottom * tpp.y)};
    return rect;
}

bool IsInsideWorkArea(const WinRect& r, const WinRect& w) {
    return within(r.Left, w.Left, w.Right) && within(r.Top, w.Top, w.Bottom) && within(r.Right, w.Left, w.Right) &&
           within(r.Bottom, w.Top, w.Bottom);
}

MainPlacement ComputeMainWindowPlacement(const StoredPlacement& stored, const WinRect& primaryWorkArea,
                                         const std::function<WinRect(const MainPlacement&)>& workAreaNear) {
    try {
        const MainPlacement d = defaultPlacement(primaryWorkArea);
        const MainPlacement p{storedNumber(stored.left, d.left), storedNumber(stored.top, d.top),
                              storedNumber(stored.width, d.width), storedNumber(stored.height, d.height),
                              storedState(stored.state)};
        // May have side effects: RestoreMainWindowPlacement moves the window here. It is not
        // reached when a stored text was unusable.
        const WinRect near = workAreaNear(p);
        // Falling back to the default also drops a stored maximized state, since defaultPlacement
        // gives state 0.
        return IsInsideWorkArea(rectOf(p), near) ? p : defaultPlacement(near);
    } catch (const BadPlacement&) {
        return kFixedPlacement;
    }
}

TwipsPerPixel screenTwipsPerPixel() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    // An inch has 1440 twips, so 96 dpi gives 15 twips per pixel.
    return {1440.0 / s->logicalDotsPerInchX(), 1440.0 / s->logicalDotsPerInchY()};
}

WinRect GetWorkArea(bool primaryOnly, const QWidget* window) {
    const QScreen* s = primaryOnly ? QGuiApplication::primaryScreen() : screenNear(window);
    if (!s) return {};
    const QRect g = s->availableGeometry();
    // Right and bottom are computed from the size because QRect::right() and bottom() lie one
    // pixel short of the edge.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void RestoreMainWindowPlacement(QWidget* window) {
    const StoredPlacement stored{storedText(QStringLiteral("MainLeft")), storedText(QStringLiteral("MainTop")),
                                 storedText(QStringLiteral("MainWidth")), storedText(QStringLiteral("MainHeight")),
                                 storedText(QStringLiteral("MainState"))};
    const MainPlacement p = ComputeMainWindowPlacement(stored, workAreaTwips(true, window), [&](const MainPlacement& at) {
        // The window has to be moved first: screenNear finds the screen from the window's current
        // geometry.
        applyPlacement(window, at);
        return workAreaTwips(false, window);
    });
    applyPlacement(window, p);
}

void SaveMainWindowPlacement(const QWidget* window) {
    const Qt::WindowStates state = window->windowState();
    // Minimized is tested first because Qt can report it together with maximized.
    const int stateNumber = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    // A minimized window leaves the previously stored position and size untouched and saves its
    // state alone.
    if (stateNumber != 1) {
        const TwipsPerPixel tpp = screenTwipsPerPixel();
        // pos() and size() are the counterparts of the move() and resize() in applyPlacement.
        // Mixing in geometry(), whose position excludes the frame, would shift the window at each
        // restart.
        const QRect g(window->pos(), window->size());
        settings::SaveSetting(kSection, QStringLiteral("MainLeft"), QString::number(roundTwips(g.x() * tpp.x)));
        settings::SaveSetting(kSection, QStringLiteral("MainTop"), QString::number(roundTwips(g.y() * tpp.y)));
        settings::SaveSetting(kSection, QStringLiteral("MainWidth"), QString::number(roundTwips(g.width() * tpp.x)));
        settings::SaveSetting(kSection, QStringLiteral("MainHeight"), QString::number(roundTwips(g.height() * tpp.y)));
    }
    settings::SaveSetting(kSection, QStringLiteral("MainState"), QString::number(stateNumber));
}

}  // namespace shell
