#pragma once
// Texts that fit. Windows laid out in twips give labels and check boxes the widths they were
// designed with, which this font may not hold. When a window is shown, every such control placed
// by hand takes the width its text needs, as far as its parent reaches; a text still too long
// there ends with "…" and shows whole in its tool tip. Controls in layouts are left to them.

class QComboBox;
class QWidget;

namespace ui {

// Fits the labels, check boxes and radio buttons inside root, and widens the lists of its combos.
void fitTexts(QWidget* root);

// A combo's drop-down list as wide as its longest entry (as far as the screen reaches), so that
// no entry is cut, however narrow the box.
void fitComboList(QComboBox* combo);

// Fits the texts of every window and child window when it is shown.
void installTextFitting();

}  // namespace ui
