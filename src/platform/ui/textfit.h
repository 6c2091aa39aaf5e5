#pragma once
// Texts that fit. Windows laid out in twips give labels and check boxes the widths they were
// designed with, which this font may not hold. When a window is shown, every such control placed
// by hand takes the width its text needs, as far as its parent reaches; a text still too long
// there ends with "…" and shows whole in its tool tip. Controls in layouts are left to them.
// A dialog first grows to the width its title and the captions of its full-width frames need.

class QComboBox;
class QGroupBox;
class QString;
class QWidget;

namespace ui {

// Fits the labels, check boxes and radio buttons inside root, and widens the lists of its combos.
// A dialog as root first grows to its title and to the captions of the frames across its width.
void fitTexts(QWidget* root);

// The width a window's title needs in its title bar: the title in the window manager's title font
// (the desktop theme's, or a bold one larger than the window's) with the bar's icon, buttons and
// margins; 0 for a window without a title.
int titleBarWidth(const QWidget* window);

// The width a frame needs to show its caption whole.
int frameCaptionWidth(const QGroupBox* frame);

// The text a control was given, where the control shows it shortened with "…"; shown otherwise.
QString fullText(const QWidget* control, const QString& shown);

// A combo's drop-down list as wide as its longest entry (as far as the screen reaches), so that
// no entry is cut, however narrow the box.
void fitComboList(QComboBox* combo);

// Fits the texts of every window and child window when it is shown.
void installTextFitting();

}  // namespace ui
