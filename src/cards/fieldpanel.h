#pragma once
// A panel of number boxes built from a field table: one box and caption per field, twelve rows to
// a page with two page buttons, each box keeping the text it was loaded with as its tag. The
// card editor's composition and loss panels are two of them; the product editor uses the same.

#include "cards/cardlayout.h"

#include <QGroupBox>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cards {

class FieldPanel : public QGroupBox {
public:
    using CaptionRule = std::function<QString(const FieldSpec&)>;

    FieldPanel(const QString& title, QWidget* parent);

    // Places the boxes of the table: the first build creates them, a later one reuses them. The
    // first page is shown; the page number stays as the buttons left it.
    void build(const FieldLayout& table, const CaptionRule& caption);
    // Each box gets its value, then the same text as its tag.
    void fill(const QStringList& values);

    int fieldCount() const { return int(boxes_.size()); }
    QLineEdit* box(int i) const;
    int indexOf(const QObject* control) const;  // -1 when the control is not a box of the panel
    QString tag(int i) const;
    QLabel* label(int i) const;

    int page() const { return page_; }
    // The page button 0 ("<") or 1 (">").
    void turn(int button);
    bool onShownPage(int i) const;
    // The first box of the shown page, none when the panel shows none.
    QLineEdit* firstShownBox() const;

    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;

private:
    void showPage(int page);

    std::vector<QLineEdit*> boxes_;
    std::vector<QLabel*> labels_;
    std::vector<QString> tags_;
    int page_ = 0;
};

}  // namespace cards
