#include "listwindow/keys.h"

#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "shell/guard.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>

#include <initializer_list>

namespace listwindow {

namespace {

constexpr int kAnyList = -1;

struct KeyRow {
    int key;
    std::initializer_list<int> kinds;  // empty: the kinds that no earlier row of the key names
    int listNumber;
    KeyAction action;
};

// The kinds whose master list only chooses a dish, a planned day or a product, and whose records
// are the rows of the detail list.
#define DETAIL_KINDS {shell::ListCodeRecipes, shell::ListCodeOutputs, shell::ListCodePlanMenu, shell::ListCodeVitaminQuantity, shell::ListCodeReplace, shell::ListCodeStorage}
#define ESCAPE_KINDS {shell::ListCodeTypeMeal, shell::ListCodeDishes, shell::ListCodeRecipes, shell::ListCodeOutputs, shell::ListCodeProducts}

const KeyRow kKeys[] = {
    {Qt::Key_Insert, {}, kAnyList, KeyAction::Add},
    {Qt::Key_Return, DETAIL_KINDS, 0, KeyAction::FocusDetail},
    {Qt::Key_Return, DETAIL_KINDS, 1, KeyAction::EditDetail},
    {Qt::Key_Return, {}, kAnyList, KeyAction::EditMaster},
    {Qt::Key_F9, {}, kAnyList, KeyAction::Copy},
    {Qt::Key_Delete, {4, 5}, kAnyList, KeyAction::DeleteDetail},
    {Qt::Key_Delete, {8}, kAnyList, KeyAction::DeleteMaster},
    {Qt::Key_Delete, {}, 0, KeyAction::DeleteMaster},
    {Qt::Key_Delete, {}, 1, KeyAction::DeleteDetail},
    {Qt::Key_Escape, ESCAPE_KINDS, 0, KeyAction::FocusFilter},
    {Qt::Key_Escape, ESCAPE_KINDS, 1, KeyAction::FocusMaster},
};

#undef DETAIL_KINDS
#undef ESCAPE_KINDS

bool names(std::initializer_list<int> kinds, int kind) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// A row without kinds stands for the kinds that no row of the same key names.
bool namedByAnyRow(int key, int kind) {
    for (const KeyRow& r : kKeys)
        if (r.key == key && names(r.kinds, kind)) return true;
    return false;
}

bool matches(const KeyRow& r, int key, int kind, int listNumber) {
    if (r.key != key) return false;
    if (r.listNumber != kAnyList && r.listNumber != listNumber) return false;
    return r.kinds.size() == 0 ? !namedByAnyRow(key, kind) : names(r.kinds, kind);
}

int normalKey(int qtKey) { return qtKey == Qt::Key_Enter ? Qt::Key_Return : qtKey; }

// F9 copies the row of the list the copy button acts on.
QTreeWidget* copiedList(frmSprav& w) {
    return names({shell::ListCodeRecipes, shell::ListCodeOutputs, shell::ListCodeVitaminQuantity, shell::ListCodeReplace, shell::ListCodeStorage}, w.ListKind()) ? w.Спр2 : w.Спр;
}

void run(frmSprav& w, KeyAction action) {
    switch (action) {
    case KeyAction::Add: Commands().AddRecord(w); return;
    case KeyAction::FocusDetail: w.Спр2->setFocus(); return;
    case KeyAction::EditDetail: Commands().EditRecord(w, w.Спр2); return;
    case KeyAction::EditMaster: Commands().EditRecord(w, w.Спр); return;
    case KeyAction::Copy: Commands().CopyRecord(w, copiedList(w)); return;
    case KeyAction::DeleteMaster: Commands().DeleteRows(w, w.Спр); return;
    case KeyAction::DeleteDetail: Commands().DeleteRows(w, w.Спр2); return;
    case KeyAction::FocusFilter: w.Cm1->setFocus(); return;
    case KeyAction::FocusMaster: w.Спр->setFocus(); return;
    }
}

bool isArrow(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }

class ListKeyFilter : public QObject {
public:
    explicit ListKeyFilter(frmSprav& w) : QObject(&w), w_(w) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const int list = watched == w_.Спр ? 0 : 1;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool modifiers = (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier;
            // In the plan-menu and the norms the arrows only keep the focus on the master list;
            // the row reached refills the detail list as every move does.
            if (list == 0 && isArrow(key->key()) && (w_.ListKind() == shell::ListCodePlanMenu || w_.ListKind() == shell::ListCodeNorms)) {
                w_.Спр->setFocus();
                return false;
            }
            bool handled = true;  // a command that failed has still taken its key
            shell::RunGuarded([&] { handled = HandleListKeys(w_, key->key(), modifiers, list); });
            return handled;
        }
        if (event->type() == QEvent::KeyRelease && list == 0)
            shell::RunGuarded([&] { Спр_KeyUp(w_, static_cast<QKeyEvent*>(event)->key()); });
        return false;
    }

private:
    frmSprav& w_;
};

}  // namespace

std::optional<KeyAction> ListKeyAction(int qtKey, int kind, int listNumber) {
    const int key = normalKey(qtKey);
    for (const KeyRow& r : kKeys)
        if (matches(r, key, kind, listNumber)) return r.action;
    return std::nullopt;
}

bool HandleListKeys(frmSprav& w, int qtKey, bool modifiers, int listNumber) {
    if (modifiers) return false;
    const std::optional<KeyAction> action = ListKeyAction(qtKey, w.ListKind(), listNumber);
    if (!action) return false;
    run(w, *action);
    return true;
}

void Спр_KeyUp(frmSprav& w, int qtKey) {
    if (!isArrow(qtKey)) return;
    ShowStatusLine(w.Спр);
    if (w.ListKind() != shell::ListCodePlanMenu) ResetSearchToSelectedRow(w);
}

void InstallListKeys(frmSprav& w) {
    auto* filter = new ListKeyFilter(w);
    w.Спр->installEventFilter(filter);
    w.Спр2->installEventFilter(filter);
}

}  // namespace listwindow
