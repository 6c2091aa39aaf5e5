/*
 * Works out, in twips and by arithmetic alone, where the lists of a window stand and how wide
 * their columns are. PlaceLists splits the width first when the tabs are shown, then the height
 * between master and detail; without tabs the kind decides whether a detail list is placed. Sizes
 * are not clamped at 0, so a very small window yields rectangles that TwipsRect::usable rejects.
 */
#include "listwindow/geometry.h"

#include "shell/listcodes.h"
#include "shell/listview.h"

#include "listwindow/layout.h"
#include "platform/dao/dao.h"

#include <algorithm>

namespace listwindow {

namespace {

int twips(double value) { return int(dao::roundHalfEven(value)); }

bool hasTallMaster(int kind) { return kind == shell::ListCodeNorms; }

// Master over detail: the master list takes this share of the height.
double masterShare(int kind) { return hasTallMaster(kind) ? 0.6 : 0.4; }

TwipsRect masterOverDetail(int kind, int width, int H) {
    if (hasTallMaster(kind)) return {50, 400, width, twips(H * 0.6 + 550)};
    return {50, 400, width, twips(H * 0.4)};
}

TwipsRect detailUnderMaster(int kind, int width, int H) {
    // The share must be the master's own, or the two lists drift apart as H changes. With H = 6000
    // and share 0.4 the master ends at 400 + 2400 = 2800, and the detail runs from 2850 to 5950.
    const double top = H * masterShare(kind) + (hasTallMaster(kind) ? 900 : 450);
    return {50, twips(top), width, twips((H - 50) - top)};
}

}  // namespace

int ColumnWidth(int listWidth, int divisor, int minimum) {
    return shell::ListColumnWidth(listWidth, divisor, minimum == kNoElement ? 0 : minimum);
}

std::vector<int> ColumnWidths(int listWidth, const QList<int>& divisors, const QList<int>& minWidths, int upper) {
    std::vector<int> widths;
    for (int i = 0; i <= upper; ++i)
        widths.push_back(ColumnWidth(listWidth, divisors.value(i, 0), minWidths.value(i, kNoElement)));
    return widths;
}

std::vector<int> FitColumns(int room, const std::vector<int>& needs, const QList<int>& divisors) {
    std::vector<int> widths = needs;
    int needed = 0;
    double parts = 0;
    for (int i = 0; i < int(needs.size()); ++i) {
        needed += needs[i];
        if (needs[i] > 0 && divisors.value(i, 0) > 0) parts += 1.0 / divisors.value(i);
    }
    // Leaving on parts == 0 also keeps the division below from dividing by zero.
    if (needed >= room || parts == 0) return widths;
    const double left = room - needed;
    // Room 1000, needs 200 and 300, divisors 2 and 4: parts is 0.75, so the 500 left adds 333 and
    // 166. Truncation keeps the sum, 999, within the room.
    for (int i = 0; i < int(needs.size()); ++i)
        if (needs[i] > 0 && divisors.value(i, 0) > 0) widths[i] += int(left / divisors.value(i) / parts);
    return widths;
}

namespace {
constexpr int kPanelInset = 450;    // the panel inside the tabs, and the window's margin
constexpr int kListsMargins = 100;  // the lists' left margin and the gap before the tabs
}  // namespace

int PanelledWidth(int listsNeed, int panelNeeds) { return listsNeed + kListsMargins + panelNeeds + kPanelInset; }

ListPlacement PlaceLists(int kind, int W, int H, bool tabsVisible, int panelNeeds, int listsNeed) {
    ListPlacement p;
    if (tabsVisible) {
        constexpr double kPanelShare = 0.3, kWidestPanelShare = 0.5;
        // With W = 10000, listsNeed = 3900 and panelNeeds = 5000, widest is 0.6 and share 0.545:
        // the lists get 4450, the panel exactly 5000.
        const double widest = W > 0 && listsNeed > 0 ? std::max(kWidestPanelShare, 1 - double(listsNeed + kListsMargins) / W)
                                                     : kWidestPanelShare;
        const double share = W > 0 && panelNeeds > 0 ? std::clamp(double(panelNeeds + kPanelInset) / W, kPanelShare, widest) : kPanelShare;
        const int width = twips(W * (1 - share) - 100);
        p.master = {50, 400, width, twips(H * 0.4)};
        p.placeDetail = true;
        p.detail = detailUnderMaster(2, width, H);
        p.placePanel = true;
        p.tabs = {twips(W * (1 - share)), 400, twips(W * share - 50), H - 450};
        p.panel = {p.tabs.left, 400, twips(W * share - kPanelInset), H - 450};
        // Measured from the panel's own corner; the 300 left below make room for Check1.
        p.analysis = {0, 0, p.panel.width, p.panel.height - 300};
        p.checkTop = p.analysis.height + 50;
        return p;
    }
    if (!HasDetailList(kind)) {
        p.master = {50, 400, W - 100, H - 450};
        return p;
    }
    p.master = masterOverDetail(kind, W - 100, H);
    p.placeDetail = true;
    p.detail = detailUnderMaster(kind, W - 100, H);
    return p;
}

}  // namespace listwindow
