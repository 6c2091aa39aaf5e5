#pragma once
// Whether a window shows its texts whole: every shown label, button, frame caption and combo entry
// as wide as its text, and every shown list column as wide as the longest word of its caption.

#include <QStringList>

class QWidget;

namespace test {

// The texts of root that do not fit, each as "<kind> «text»: needs N px, has M px"; empty when
// every one fits.
QStringList textsThatDoNotFit(const QWidget* root);

}  // namespace test
