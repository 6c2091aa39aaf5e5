#pragma once
// The memo dialog: a long text of a card (the cooking technology, the organoleptic assessment)
// edited in a larger window. It is opened on the text and, when accepted, holds the trimmed text
// in MemoText; cancelled, Cancelled is true.

#include <QDialog>
#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace cards {

// The text without blanks at either end; line breaks at the ends stay.
QString trimBlanks(const QString& text);

class frmEditTech : public QDialog {
    Q_OBJECT
public:
    explicit frmEditTech(const QString& text, QWidget* parent = nullptr);

    void Ok_Click();
    void Cancel_Click();
    // Asks "Сохранить изменения?" after a change; false when the closing is cancelled.
    bool Form_QueryUnload();
    // Esc and the close box close through the question.
    void reject() override;

    QString MemoText;        // the text accepted
    bool Cancelled = false;  // "Отмена" was the last button pressed
    bool MemoChanged = false;
    QPlainTextEdit* Text2 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Комманда2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept_();
};

// Shows the memo dialog for text; returns the text to write back, or nothing when cancelled.
std::optional<QString> EditMemoText(const QString& text, QWidget* parent);

}  // namespace cards
