#pragma once
// Whether a window shows its texts whole: its title in its title bar, every shown label, button,
// frame caption and combo entry as wide as its whole text (a text shortened with "…" is cut), and
// every shown list column as wide as its caption beside the sort arrow a click shows there, or as
// the longest word of a caption that wraps with the header as high as its lines, and every cell
// as wide as its text.

#include <QStringList>

class QWidget;

namespace test {

// The texts of root that do not fit, each as "<kind> «text»: needs N px, has M px"; empty when
// every one fits.
QStringList textsThatDoNotFit(const QWidget* root);

// The shown controls of a window that come nearer its edges than half its style's margin, each as
// "<class> «text» at x, y, w × h"; empty when every one keeps its distance.
QStringList controlsAtTheEdges(const QWidget* window);

}  // namespace test
