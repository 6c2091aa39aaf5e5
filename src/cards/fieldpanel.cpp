/*
 * Shows one page of number boxes at a time from a field layout. build creates or moves the boxes,
 * fill loads them, and the page buttons call turn, which changes what is visible through showPage.
 * boxes_, labels_ and tags_ run in parallel, indexed by box and not by layout entry, since entries
 * without a box are skipped.
 */
#include "cards/fieldpanel.h"

#include "recordeditor/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cards {

using namespace recordeditor;

FieldPanel::FieldPanel(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    previousButton = new QPushButton(QStringLiteral("<"), this);
    nextButton = new QPushButton(QStringLiteral(">"), this);
    for (QPushButton* b : {previousButton, nextButton}) {
        // Otherwise Enter in a dialog's text box could press a page button.
        b->setAutoDefault(false);
        b->hide();
    }
    connect(previousButton, &QPushButton::clicked, this, [this] { turn(0); });
    connect(nextButton, &QPushButton::clicked, this, [this] { turn(1); });
}

void FieldPanel::build(const FieldLayout& table, const CaptionRule& caption) {
    const PanelPlacement placement = placePanel(table);
    const bool first = boxes_.empty();
    // field counts boxes while i counts layout entries. A later build must not need more boxes
    // than the first, which is the one that creates them.
    int field = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const PanelEntryPlace& place = placement.entries[i];
        if (!place.hasBox) continue;
        if (first) {
            auto* box = new QLineEdit(this);
            // For these boxes list holds the longest text allowed; 0 sets no limit.
            if (table[i].list > 0) box->setMaxLength(table[i].list);
            box->setReadOnly(table[i].locked == 1);
            boxes_.push_back(box);
            tags_.emplace_back();
            FieldSpec shown = table[i];
            shown.caption = caption(table[i]);
            FieldPlace labelPlace;
            labelPlace.label = place.label;
            labels_.push_back(makeFieldLabel(shown, labelPlace, this));
        }
        boxes_[size_t(field)]->setGeometry(toPixels(place.box));
        ++field;
    }
    previousButton->setGeometry(toPixels(placement.previousButton));
    nextButton->setGeometry(toPixels(placement.nextButton));
    previousButton->setVisible(placement.pageButtons);
    nextButton->setVisible(placement.pageButtons);
    showPage(0);
}

void FieldPanel::fill(const QStringList& values) {
    // A list shorter than the panel leaves the remaining boxes and tags as they were.
    for (int i = 0; i < fieldCount() && i < values.size(); ++i) {
        boxes_[size_t(i)]->setText(values[i]);
        tags_[size_t(i)] = values[i];
    }
}

QLineEdit* FieldPanel::box(int i) const { return i >= 0 && i < fieldCount() ? boxes_[size_t(i)] : nullptr; }

QLabel* FieldPanel::label(int i) const { return i >= 0 && i < fieldCount() ? labels_[size_t(i)] : nullptr; }

int FieldPanel::indexOf(const QObject* control) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (boxes_[size_t(i)] == control) return i;
    return -1;
}

QString FieldPanel::tag(int i) const { return i >= 0 && i < fieldCount() ? tags_[size_t(i)] : QString(); }

void FieldPanel::turn(int button) {
    page_ = turnPage(page_, fieldCount(), button);
    showPage(page_);
}

// isHidden reflects the setVisible call on the box itself, so the answer also holds before the
// window is on screen.
bool FieldPanel::onShownPage(int i) const { return box(i) && !box(i)->isHidden(); }

QLineEdit* FieldPanel::firstShownBox() const {
    for (int i = 0; i < fieldCount(); ++i)
        if (onShownPage(i)) return boxes_[size_t(i)];
    return nullptr;
}

void FieldPanel::showPage(int page) {
    for (int i = 0; i < fieldCount(); ++i) {
        const bool shown = fieldOnPage(i, page, fieldCount());
        boxes_[size_t(i)]->setVisible(shown);
        if (labels_[size_t(i)]) labels_[size_t(i)]->setVisible(shown);
    }
}

}  // namespace cards
