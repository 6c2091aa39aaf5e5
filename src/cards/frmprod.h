#pragma once
// The product editor: the modal dialog in which one product of the reference book is added,
// changed or copied, with its composition per 100 g and its content of every vitamin.

#include "cards/cardlayout.h"
#include "cards/product.h"
#include "shell/cardeditors.h"
#include "shell/childwindow.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace cards {

class FieldPanel;

class FrmProd : public QDialog, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the editor on the request: the product (0 for a new one), the group a new product
    // starts in, and whether the product is copied. When the product's row is missing it says so
    // and stays unloaded.
    explicit FrmProd(const shell::ProductRequest& request, QWidget* parent = nullptr);
    ~FrmProd() override;

    bool loaded() const { return loaded_; }
    QWidget* widget() override { return this; }
    // The product and group handed back to the opening window: the product in the editor, and
    // after a save the saved product's group; saved once the product was saved.
    const shell::ProductResult& handedBack() const { return handedBack_; }
    // Shows the menu "Действия" and clears the status line.
    void Form_Activate() override;

    int ListKind = 0;
    qint64 EditedProductId = 0;
    qint64 ProductGroupId = 0;
    bool CopyMode = false;
    bool EditorChanged = false;
    bool FillingFields = false;
    bool SaveSucceeded = false;
    FieldLayout MainFields;
    FieldLayout CompFields;

    QWidget* Frame1 = nullptr;
    FieldPanel* Frame3 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Комманда2 = nullptr;

    QWidget* mainControl(int i) const;
    QLineEdit* Text1(int i) const;
    QComboBox* Cm1(int i) const;
    QCheckBox* Ch1(int i) const;
    QString mainTag(int i) const;
    const ProductWindowLayout& windowLayout() const { return layout_; }

    void MarkChanged();
    void FocusNextField(int index, int group);
    void Text1_GotFocus(int index);
    void Text1_LostFocus(int index);
    void TextH_LostFocus(int index);
    void Cm1_LostFocus(int index);
    void TextH_Enter(int index);

    // What the fields hold, as the save takes it.
    ProductDraft draft() const;
    // Checks and saves the product, advises the norms and closes the editor.
    void Ok_Click();
    // Whether the editor may close; asks about unsaved changes.
    bool Form_QueryUnload();
    // Cancel and the close box run the closing check.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load(const shell::ProductRequest& request);
    void BuildMainFields();
    void loadMainField(int i);
    void loadList(int i);
    void connectField(int i);
    void BuildCompositionFields();
    void Form_Resize();
    void refuseNumber(QLineEdit* box);
    void focusFailure(const FieldFailure& failure);
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    void handleFocus(QObject* watched, bool in);
    int mainIndex(const QObject* control) const;
    void closeNow();

    bool loaded_ = false;
    bool closed_ = false;
    bool returningFocus_ = false;
    dao::RecordsetPtr ProductRs;
    std::vector<QWidget*> mainControls_;
    std::vector<QString> mainTags_;
    ProductWindowLayout layout_;
    shell::ProductResult handedBack_;
};

// Installs the product editor as the one shell::OpenProductEditor opens.
void RegisterProductEditor();

// The question after saving a product that no food norm names yet.
QString normsAdviceText();

}  // namespace cards
