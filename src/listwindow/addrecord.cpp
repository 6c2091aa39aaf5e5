// The add command of the list window: what must be chosen or present before a new row of the kind
// can be entered, the offer to open the list to fill first, and the preset parents of the new row.
#include "listwindow/addrecord.h"

#include "listwindow/derived.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/filter.h"
#include "listwindow/frmsprav.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"
#include "shell/unavailable.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

#include <initializer_list>

namespace listwindow {

namespace {

using namespace shell;

// When a rule applies; "that id" is the id the kind's last "always" rule took.
enum class When { Always, NoFilterEntries, IdZeroMasterEmpty, IdZeroMasterRows, IdZeroNoFilterEntries, IdZeroFilterEntries, Otherwise };

// What a rule does.
enum class Do {
    // OwnerFromFilter, OwnerFromMaster and DishFromMaster also leave the id they took in AddState,
    // where the IdZero conditions look for it. StockPresets leaves that id untouched.
    OwnerFromFilter,   // NewRowOwnerId = the filter entry
    OwnerFromMaster,   // NewRowOwnerId = the selected master row
    DishFromMaster,    // NewRowDishId = the selected master row
    StockPresets,      // the warehouse, the product and the balance date
    Offer,             // the question offering the target list
    OfferEmptyGroup,   // the question naming the filter entry
    Message,
    End,
    OpenMaster,
    OpenDetail,
    OpenNorm,          // with the product group of the selected norm
};

// One rule may serve several list codes. The text is UTF-8 and is needed by the offers and the
// message; its %1 is filled in for OfferEmptyGroup alone. The target is the list code that an
// offer opens. An initializer_list merely points at its elements, which live as long as kAddRules
// because the rules are aggregates built in place; passing the codes through a constructor would
// leave them dangling.
struct AddRule {
    std::initializer_list<int> codes;
    When when;
    Do action;
    const char* text = nullptr;
    int target = 0;
};

// The questions of the kinds whose filter list is empty.
constexpr const char* kNoMenuTypesPlan =
    "Список типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего можно будет создавать и/или "
    "редактировать план-меню. Открыть справочник типов меню?";
constexpr const char* kNoEaterTypes =
    "Справочник типов довольствующихся пуст или все типы не стоят на довольствии. Сначала заполните и/или измените "
    "справочник \"Типы довольствующихся\", после чего можно будет создавать и/или редактировать нормы питания. "
    "Открыть справочник типов довольствующихся?";
constexpr const char* kNoProductGroups =
    "Справочник групп продуктов пуст. Сначала заполните справочник \"Группы продуктов\", после чего можно будет "
    "создавать и/или редактировать справочник продуктов. Открыть справочник групп продуктов?";
constexpr const char* kNoMenuTypesDays =
    "Справочник типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего можно будет создавать и/или "
    "редактировать справочник плановых дней. Открыть справочник типов меню?";

// The order of a kind's rules matters. "Always" rules run and let the scan go on, while the first
// other rule that holds ends it. For the plan menu the filter id is taken first: with 0 and an
// empty filter the menu types are offered, with 0 and a filled filter the command ends silently.
// Otherwise the master id replaces it, and the same tests are made for the day before the editor
// opens.
const AddRule kAddRules[] = {
    {{ListCodeVitaminQuantity}, When::NoFilterEntries, Do::Offer,
     "Списки групп продуктов и продуктов пусты. Сначала заполните справочник \"Группы продуктов\", затем справочник "
     "\"Продукты\", после чего возможно заполнение справочника \"Содержание витаминов\". Открыть справочник \"Группы продуктов\"?",
     ListCodeProductGroup},
    {{ListCodeVitaminQuantity}, When::Always, Do::DishFromMaster},
    {{ListCodeVitaminQuantity}, When::IdZeroMasterEmpty, Do::OfferEmptyGroup,
     "Список продуктов для группы продуктов \"%1\" пуст. Сначала заполните справочник \"Продукты\", после чего возможно "
     "заполнение справочника \"Содержание витаминов\". Открыть справочник продуктов?",
     ListCodeProducts},
    {{ListCodeVitaminQuantity}, When::IdZeroMasterRows, Do::Message,
     "Сначала выберите продукт, для которого необходимо ввести содержание витаминов."},
    {{ListCodeVitaminQuantity}, When::Otherwise, Do::OpenDetail},

    {{ListCodePlanMenu, ListCodeNorms, ListCodeProducts, ListCodeDays}, When::Always, Do::OwnerFromFilter},
    {{ListCodePlanMenu}, When::IdZeroNoFilterEntries, Do::Offer, kNoMenuTypesPlan, ListCodeTypeMenu},
    {{ListCodeNorms}, When::IdZeroNoFilterEntries, Do::Offer, kNoEaterTypes, ListCodeTypeEating},
    {{ListCodeProducts}, When::IdZeroNoFilterEntries, Do::Offer, kNoProductGroups, ListCodeProductGroup},
    {{ListCodeDays}, When::IdZeroNoFilterEntries, Do::Offer, kNoMenuTypesDays, ListCodeTypeMenu},
    {{ListCodePlanMenu, ListCodeNorms, ListCodeProducts, ListCodeDays}, When::IdZeroFilterEntries, Do::End},
    {{ListCodeProducts, ListCodeDays}, When::Otherwise, Do::OpenMaster},
    {{ListCodeNorms}, When::Otherwise, Do::OpenNorm},
    {{ListCodePlanMenu}, When::Always, Do::DishFromMaster},
    {{ListCodePlanMenu}, When::IdZeroMasterEmpty, Do::Offer,
     "Список плановых дней пуст. Сначала заполните справочник \"Плановые дни\", после чего можно будет создавать и/или "
     "редактировать план-меню. Открыть справочник плановых дней?",
     ListCodeDays},
    {{ListCodePlanMenu}, When::IdZeroMasterRows, Do::Message, "Сначала выберите плановый день, для которого необходимо добавить блюдо."},
    {{ListCodePlanMenu}, When::Otherwise, Do::OpenDetail},

    {{ListCodeRecipes}, When::Always, Do::DishFromMaster},
    {{ListCodeRecipes}, When::IdZeroMasterEmpty, Do::Offer,
     "Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить рецептуры. "
     "Открыть справочник технологических карт?",
     ListCodeTechCards},
    {{ListCodeRecipes}, When::IdZeroMasterRows, Do::Message, "Сначала выберите блюдо, для которого необходимо ввести рецептуру."},
    {{ListCodeRecipes}, When::Otherwise, Do::OpenDetail},

    {{ListCodeOutputs}, When::Always, Do::OwnerFromMaster},
    {{ListCodeOutputs}, When::IdZeroMasterEmpty, Do::Offer,
     "Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить выходы. "
     "Открыть справочник технологических карт?",
     ListCodeTechCards},
    {{ListCodeOutputs}, When::IdZeroMasterRows, Do::Message, "Сначала выберите блюдо, для которого необходимо ввести выход."},
    {{ListCodeOutputs}, When::Otherwise, Do::OpenDetail},

    {{ListCodeStorage}, When::Always, Do::StockPresets},
    {{ListCodeStorage}, When::Otherwise, Do::OpenDetail},
};

bool names(std::initializer_list<int> codes, int code) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// A code that no rule names is a kind without preconditions, so AddRecordCommand opens its editor
// at once.
bool namedInRules(int code) {
    for (const AddRule& r : kAddRules)
        if (names(r.codes, code)) return true;
    return false;
}

// Having no chosen entry and having an entry whose id is 0 give the same result, and the IdZero
// conditions treat both as nothing chosen.
long long filterEntry(const frmSprav& w) {
    long long id = 0;
    return w.filterId(&id) ? id : 0;
}

// The master list's counterpart of filterEntry: a current item that yields no key counts as 0,
// which the rules take as no row selected.
long long masterEntry(const frmSprav& w) {
    long long id = 0;
    return MasterRowKey(w, w.Спр->currentItem(), &id) ? id : 0;
}

// Lives for one run of the command. The plan menu has two "always" rules that take an id, so the
// second overwrites the filter's id with the master row's, and later conditions speak of the
// latter.
struct AddState {
    long long id = 0;  // the id the last "always" rule took
};

// The two lists are looked at afresh for each rule, while the id comes from the rules already
// carried out. Otherwise holds unconditionally just as Always does; the difference lies in
// AddRecordCommand, which stops after it. It therefore has to be the last rule reached for its
// kind.
bool holds(const frmSprav& w, When when, const AddState& s) {
    const bool masterEmpty = w.Спр->topLevelItemCount() == 0;
    const bool noEntries = w.Cm1->count() == 0;
    switch (when) {
    case When::Always:
    case When::Otherwise: return true;
    case When::NoFilterEntries: return noEntries;
    case When::IdZeroMasterEmpty: return s.id == 0 && masterEmpty;
    case When::IdZeroMasterRows: return s.id == 0 && !masterEmpty;
    case When::IdZeroNoFilterEntries: return s.id == 0 && noEntries;
    case When::IdZeroFilterEntries: return s.id == 0 && !noEntries;
    }
    return false;
}

void carryOut(frmSprav& w, const AddRule& r, AddState& s) {
    switch (r.action) {
    case Do::OwnerFromFilter:
        s.id = filterEntry(w);
        HandOverToEditor({.NewRowOwnerId = s.id});
        return;
    case Do::OwnerFromMaster:
        s.id = masterEntry(w);
        HandOverToEditor({.NewRowOwnerId = s.id});
        return;
    case Do::DishFromMaster:
        s.id = masterEntry(w);
        HandOverToEditor({.NewRowDishId = s.id});
        return;
    // The filter entry and the master row may both be 0 here: storage has no rule that demands a
    // choice, so its editor opens in either case.
    case Do::StockPresets:
        HandOverToEditor({.NewRowOwnerId = filterEntry(w), .ReportDate2 = w.DTPicker2->date(), .NewRowDishId = masterEntry(w)});
        return;
    case Do::Offer: OfferListFirst(w, QString::fromUtf8(r.text), r.target); return;
    case Do::OfferEmptyGroup: OfferListFirst(w, QString::fromUtf8(r.text).arg(w.Cm1->currentText()), r.target); return;
    case Do::Message: ui::msgBox(QString::fromUtf8(r.text), ui::OkOnly | ui::Exclamation); return;
    case Do::End: return;
    // The list passed to OpenEditorOn decides where the new row belongs: Спр is the master list,
    // Спр2 the detail list.
    case Do::OpenMaster: OpenEditorOn(w, w.Спр, true, false); return;
    case Do::OpenDetail: OpenEditorOn(w, w.Спр2, true, false); return;
    case Do::OpenNorm:
        // With no norm selected nothing is handed over; with a norm that has no group above it an
        // empty text is. The group travels in LineDocNumber and has to be handed over before the
        // editor opens.
        if (const std::optional<QString> group = NormGroupAbove(w)) HandOverToEditor({.LineDocNumber = *group});
        OpenEditorOn(w, w.Спр, true, false);
        return;
    }
}

// The steps that come before the rules; false when the command ends there.
bool beforeRules(frmSprav& w) {
    const int code = w.ListKind();
    // Receipts, the requirements journal and day menus have add procedures of their own and never
    // reach the rules or the general editor call.
    if (code == ListCodeReceipt) {
        AddReceipt(w);
        return false;
    }
    if (code == ListCodeMenuReqJournal) {
        AddRequirement(w);
        return false;
    }
    if (code == ListCodeDayMenu) {
        AddDayMenu(w);
        return false;
    }
    if (code == ListCodeDays) {
        long long menuType = 0;
        // The service may be absent, so it is tested before it is called. When it returns true,
        // reloading the list finishes the command; with no menu type chosen, no service or a false
        // result, the ordinary rules for days take over.
        if (w.filterId(&menuType) && Services().CreatePlanDays && Services().CreatePlanDays(menuType)) {
            w.ref();
            return false;
        }
    }
    // This kind is not named in the rules, so after the flag is handed over the command goes on to
    // open the editor on the master list.
    if (code == ListCodeTypeMenu) HandOverToEditor({.FillFromPlan = true});
    return true;
}

}  // namespace

void OfferListFirst(frmSprav& w, const QString& question, int target) {
    if (ui::msgBox(question, ui::YesNo | ui::Exclamation | ui::DefaultButton2) != ui::Yes) return;
    // What is remembered is the position in the filter list, not the entry's id, and it is -1 when
    // the filter is empty. It must be saved before the target window is shown, so that the window
    // can find it on opening.
    settings::SaveSetting(QStringLiteral("User"), RememberedFilterKey(target), QString::number(w.Cm1->currentIndex()));
    ShowListWindow(target, false);
}

std::optional<QString> NormGroupAbove(const frmSprav& w) {
    QTreeWidgetItem* row = w.Спр->currentItem();
    if (!row) return std::nullopt;
    // The search starts at the selected row itself and goes up. If rows 0 to 2 show "A", "" and ""
    // and row 2 is selected, it looks at 2, 1 and 0 and returns "A". A selected item that is not
    // top-level has index -1, so the loop is skipped and the group is empty.
    for (int i = w.Спр->indexOfTopLevelItem(row); i >= 0; --i) {
        const QString group = w.Спр->topLevelItem(i)->text(1);
        if (!group.isEmpty()) return group;
    }
    return QString();  // no group above: an empty group
}

void AddRecordCommand(frmSprav& w) {
    if (!beforeRules(w)) return;
    // Both parents are set to 0 before any rule runs, so that ids handed over for an earlier new
    // row cannot become the parents of this one.
    HandOverToEditor({.NewRowOwnerId = 0, .NewRowDishId = 0});
    const int code = w.ListKind();
    if (!namedInRules(code)) {
        // The dishes editor is also told of a card id, which is set to 0 for a new row.
        if (code == ListCodeDishes) HandOverToEditor({.CardId = 0});
        OpenEditorOn(w, w.Спр, true, false);
        return;
    }
    AddState state;
    for (const AddRule& r : kAddRules) {
        // Conditions are tested as the scan reaches them, not beforehand, because carryOut may
        // just have changed the id they depend on.
        if (!names(r.codes, code) || !holds(w, r.when, state)) continue;
        carryOut(w, r, state);
        // An offer, a message or an opened editor ends the command. Without this return, an offer
        // for a missing parent would be followed by the kind's Otherwise rule opening the editor.
        if (r.when != When::Always) return;
    }
}

void ListCommands::AddRecord(frmSprav& w) { AddRecordCommand(w); }

}  // namespace listwindow
