#pragma once
// The main window's placement: taken back from the settings when the window loads, and moved to
// a default place on its monitor when it no longer lies within that monitor's work area.
// Positions and sizes are kept in twips (1440 to the inch), as the settings always held them.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace shell {

// A rectangle with far edges: Right = Left + width, Bottom = Top + height.
struct WinRect {
    long long Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const WinRect&) const = default;
};

struct TwipsPerPixel {
    double x = 15, y = 15;
};

// Converts the rectangle in place, each product rounded half to even, and returns it.
WinRect PixelsToTwipsRect(WinRect& rect, TwipsPerPixel tpp);

// Whether every edge of the window lies within the work area grown by 120 twips on each side.
bool IsInsideWorkArea(const WinRect& window, const WinRect& workArea);

// The window state as stored: 0 normal, 1 minimised, 2 maximised.
struct MainPlacement {
    double left = 0, top = 0, width = 0, height = 0;
    int state = 0;
    bool operator==(const MainPlacement&) const = default;
};

// Where the window goes when a stored value cannot be used.
inline constexpr MainPlacement kFixedPlacement{1000, 1000, 10000, 7000, 0};

// The stored texts of MainLeft, MainTop, MainWidth, MainHeight and MainState; no value when
// the setting is missing.
struct StoredPlacement {
    std::optional<QString> left, top, width, height, state;
};

// The placement to give the window: the stored values, the defaults on the primary work area
// for missing ones, a stored minimised state as normal, and the default on the work area near
// the window (workAreaNear, given the window's new placement) when the window lies outside it.
// A value that is no number, a state other than 0, 1 or 2 or a number out of range gives
// kFixedPlacement.
MainPlacement ComputeMainWindowPlacement(const StoredPlacement& stored, const WinRect& primaryWorkArea,
                                         const std::function<WinRect(const MainPlacement&)>& workAreaNear);

// The work area of the primary screen (primaryOnly, or a single screen) or of the screen nearest
// to the window, in pixels.
WinRect GetWorkArea(bool primaryOnly, const QWidget* window);
TwipsPerPixel screenTwipsPerPixel();

// A window laid out in twips, as it was designed: a rectangle (left, top, width, height) placed
// on the screen's pixels, and an outer size of a fixed dialog (title bar and borders included)
// given as the client size Qt sets.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
void placeInTwips(QWidget* widget, const TwipsRect& r);
void setDialogOuterSizeInTwips(QWidget* dialog, int outerWidth, int outerHeight);
// Moves a fixed dialog's controls in from its edges by the style's dialog margin and makes the
// dialog that much larger on every side, so that no frame or button touches the window's frame.
void keepFrameMargins(QWidget* dialog);

// Reads the settings and places the window; never fails.
void RestoreMainWindowPlacement(QWidget* window);
// Writes the window's placement; a minimised window keeps the geometry of its last exit.
void SaveMainWindowPlacement(const QWidget* window);

}  // namespace shell
