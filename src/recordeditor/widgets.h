#pragma once
// One factory per control kind: each makes the input control of a field spec inside the frame,
// placed at the rectangle the grid gives it. Twips become pixels at 15 twips a pixel.

#include "recordeditor/fieldlayout.h"
#include "recordeditor/grid.h"

#include <QRect>

class QLabel;
class QWidget;

namespace recordeditor {

QRect toPixels(const Rect& r);
// The twips a caption takes in the font of w, a pixel to spare on either side.
CaptionMeasure captionMeasure(const QWidget* w);

// The control of a field (none for a heading), placed at place.control; a locked text or list
// field shows its value and cannot be changed.
QWidget* makeFieldControl(const FieldSpec& spec, const FieldPlace& place, QWidget* frame);

// The label of a field: a bold left-aligned heading, or a right-aligned caption that takes two
// lines, a little higher, when it is wider than its place.
QLabel* makeFieldLabel(const FieldSpec& spec, const FieldPlace& place, QWidget* frame);

// Swallows the user's input to a list that is locked, so it keeps its value but stays readable.
void lockInput(QWidget* control);

}  // namespace recordeditor
