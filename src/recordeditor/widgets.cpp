/*
 * Builds the input controls and labels of a record form from a field spec and the rectangles of
 * its place. makeFieldControl looks the field's kind up in a table of small factories, which
 * create the control as a child of the frame, and then sets its geometry; makeFieldLabel prepares
 * the caption beside it. Rectangles stay in twips until a widget is placed. Locking takes two
 * forms: text and memo fields become read-only, while lists get an event filter.
 */
#include "recordeditor/widgets.h"

#include "platform/ui/datebox.h"
#include "shell/combotypeahead.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <map>

namespace recordeditor {

namespace {

constexpr int kTwipsPerPixel = 15;

// Returning true ends the event before the watched object handles it. Painting, focus and other
// events pass through, so the control is still drawn normally and is not greyed out as a disabled
// one would be.
class InputLock : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

QWidget* makeText(const FieldSpec& f, QWidget* frame) {
    auto* edit = new QLineEdit(frame);
    // For a text field the list number serves as the maximum length: 50 allows 50 characters. Zero
    // or less leaves QLineEdit's own default limit.
    if (f.list > 0) edit->setMaxLength(f.list);
    edit->setReadOnly(f.locked == 1);
    return edit;
}

// The two password fields are entered masked and start empty: the stored value is a hash and
// is never shown.
QWidget* makePassword(const FieldSpec& f, QWidget* frame) {
    auto* edit = new QLineEdit(frame);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget* makeList(const FieldSpec& f, QWidget* frame) {
    auto* combo = new QComboBox(frame);
    combo->setEditable(true);
    // Text typed into the box is not added to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    shell::InstallComboTypeAhead(combo);
    // QComboBox has no read-only mode of its own, hence the filter.
    if (f.locked == 1) lockInput(combo);
    return combo;
}

QWidget* makeCheck(const FieldSpec&, QWidget* frame) { return new QCheckBox(frame); }

QWidget* makeDate(const FieldSpec&, QWidget* frame) {
    return new ui::DateBox(frame);
}

QWidget* makeTime(const FieldSpec&, QWidget* frame) { return new ui::TimeBox(frame); }

QWidget* makeMemo(const FieldSpec& f, QWidget* frame) {
    auto* memo = new QPlainTextEdit(frame);
    memo->setReadOnly(f.locked == 1);
    return memo;
}

QWidget* makeOption(const FieldSpec&, QWidget* frame) { return new QRadioButton(frame); }

using Factory = QWidget* (*)(const FieldSpec&, QWidget*);

// Built once, on the first call. KindSpinText must stay mapped to a factory that returns a
// QLineEdit, because makeFieldControl casts its control to that type.
const std::map<int, Factory>& factories() {
    static const std::map<int, Factory> f = {
        {KindText, makeText},     {KindCombo, makeList},  {KindCheck, makeCheck},     {KindDate, makeDate},
        {KindMemo, makeMemo},     {KindPassword, makePassword}, {KindTime, makeTime}, {KindTextList, makeList},
        {KindSpinText, makeText}, {KindOption, makeOption},
    };
    return f;
}

// The up-down buttons of a text field step its number.
void addSpinner(QLineEdit* edit, const Rect& place, QWidget* frame) {
    auto* spin = new QSpinBox(frame);
    spin->setRange(-32768, 32767);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setGeometry(toPixels(place));
    // The edit is the context object, so the connection ends when it is destroyed. Connecting
    // emits nothing: the text stays as it is until the spin value first changes.
    QObject::connect(spin, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
}

}  // namespace

// Fractions of a pixel are dropped for each number separately: a left of 100 twips becomes 6
// pixels, a width of 1000 becomes 66.
QRect toPixels(const Rect& r) {
    return QRect(r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel, r.height / kTwipsPerPixel);
}

// The result keeps the bare pointer, so w must outlive it. A caption 40 pixels wide measures (40 +
// 2) * 15 = 630 twips.
CaptionMeasure captionMeasure(const QWidget* w) {
    return [w](const QString& caption) { return (w->fontMetrics().horizontalAdvance(caption) + 2) * kTwipsPerPixel; };
}

// installEventFilter takes no ownership; making the filter a child of the control lets both be
// deleted together.
void lockInput(QWidget* control) { control->installEventFilter(new InputLock(control)); }

QWidget* makeFieldControl(const FieldSpec& spec, const FieldPlace& place, QWidget* frame) {
    const auto it = factories().find(spec.kind);
    // Callers must expect null, both for a kind without a factory and for a place without a
    // control rectangle.
    if (it == factories().end() || !place.control) return nullptr;
    QWidget* control = it->second(spec, frame);
    control->setGeometry(toPixels(*place.control));
    if (spec.kind == KindSpinText && place.spinner)
        addSpinner(static_cast<QLineEdit*>(control), *place.spinner, frame);
    return control;
}

QLabel* makeFieldLabel(const FieldSpec& spec, const FieldPlace& place, QWidget* frame) {
    if (!place.label) return nullptr;
    auto* label = new QLabel(spec.caption, frame);
    Rect r = *place.label;
    if (place.heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The comparison is in pixels: a place of 1500 twips holds 100, so a caption of 101 wraps.
        // Only the local copy of the rectangle is changed.
        if (label->fontMetrics().horizontalAdvance(spec.caption) > r.width / kTwipsPerPixel) {
            r.top -= kWrappedLabelRise;
            r.height = kWrappedLabelHeight;
            label->setWordWrap(true);
        }
    }
    label->setGeometry(toPixels(r));
    return label;
}

}  // namespace recordeditor
