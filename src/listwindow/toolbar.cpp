/*
 * Works out the tool bar of a list window from constant tables keyed by the list kind, without
 * touching any widget. ToolbarFor goes through the buttons in table order, asks shownFor and
 * tipFor about each, then adds the print entries, the place of the frame and the width of the
 * filter combo. The tables are linked only by button keys and kind numbers, so a renamed key or a
 * new kind has to be carried through each table concerned. The result is a plain value the caller
 * applies.
 */
#include "listwindow/toolbar.h"

#include "shell/listcodes.h"

#include <algorithm>
#include <initializer_list>

namespace listwindow {

namespace {

using S = ButtonStyle;

// The order here is the order of the states in ToolbarFor. A button also needs a row in
// kVisibility to be shown: keyAvtoJ1, keyPeresch and keyBall5 have none and stay hidden for every
// kind.
const ToolButtonSpec kButtons[] = {
    {"keyAdd", S::Button, "Новая запись", "document-new"},
    {"keyEdit", S::Button, "Изменить", "document-properties"},
    {"keyCopy", S::Button, "Копировать", "edit-copy"},
    {"keyCopy1", S::Button, "Копировать день", "trapevik-copy-all"},
    {"keyDel", S::Button, "Удалить", "edit-delete"},
    {"keySepAll1", S::Separator, "", ""},
    {"keyDelAll11", S::Button, "Удалить план-меню", "trapevik-delete-all"},
    {"keySepImp", S::Separator, "", ""},
    {"keyImp", S::Button, "Импорт", "trapevik-import"},
    {"keyFi", S::Separator, "", ""},
    {"keyExp", S::Button, "Экспорт технологических карт", "trapevik-export"},
    {"keySEx", S::Separator, "", ""},
    {"PrintV", S::DropDown, "Печать", "document-print"},
    {"PrintV1", S::Button, "Печать", "document-print"},
    {"keySep", S::Separator, "", ""},
    {"keyVich", S::Button, "Выход для категории блюд", "trapevik-output"},
    {"keyAvtoJ1", S::Button, "Автоматический расчет", "trapevik-calculate"},
    {"keySyyy", S::Separator, "", ""},
    {"keyUp", S::Button, "Переместить строку вверх", "go-up"},
    {"keyDown", S::Button, "Переместить строку вниз", "go-down"},
    {"keySepP", S::Separator, "", ""},
    {"keyAn", S::Button, "Анализ плана-меню на соответствие нормам питания", "trapevik-analysis-norms"},
    {"keyAnPr", S::Button, "Анализ распределения калорийности плана-меню", "trapevik-analysis-calories"},
    {"keyAnPrPov", S::Button, "Анализ плана-меню на повтор блюд в разрезе 3х дней", "trapevik-analysis-repeat"},
    {"keySepP1", S::Separator, "", ""},
    {"keyFind", S::Button, "Найти блюдо", "edit-find"},
    {"SepBlu", S::Separator, "", ""},
    {"keySepAll", S::Separator, "", ""},
    {"keyDelAll", S::Button, "Удалить план-меню", "trapevik-delete-all"},
    {"keyStoimBl", S::Button, "Рассчитать стоимость блюд", "trapevik-cost"},
    {"keySepF", S::Separator, "", ""},
    {"keyper", S::Button, "Расчет химического состава блюд", "trapevik-chemistry"},
    {"keySepF1", S::Separator, "", ""},
    {"keyVvesti", S::Button, "Ввести на основании", "trapevik-derive"},
    {"ks", S::Separator, "", ""},
    {"keyPeresch", S::Button, "Обновить МТ", "view-refresh"},
    {"keyPfff", S::Separator, "", ""},
    {"keyPl", S::Placeholder, "", ""},
    {"keySepUD", S::Separator, "", ""},
    {"keySepKA", S::Separator, "", ""},
    {"keyBall5", S::Button, "Отметка 5 (отлично)", "trapevik-mark"},
    {"keySepKB", S::Separator, "", ""},
};

// Keys and captions of the print menu's entries; kPrintEntriesShown picks from them by key for a
// kind.
const PrintEntrySpec kPrintEntries[] = {
    {"keyPlan", "План-меню по блюдам (по СанПиН)"},
    {"keyPlanCalc", "План-меню по блюдам (с калькуляцией)"},
    {"keypl", "План-меню по продуктам (по СанПиН)"},
    {"keyplCalc", "План-меню по продуктам (с калькуляцией)"},
    {"keyCard", "Технологические карты"},
    {"keyCalc", "Калькуляционная карточка"},
    {"HimSostav", "Химический состав блюд"},
    {"", "-"},
};

// For which kinds a button shows: the kinds listed, or every kind but those listed.
struct Visibility {
    // Keys that share one rule. Each key should stand in a single row, since shownFor stops at the
    // first row that names it.
    std::initializer_list<const char*> keys;
    // Turns the list of kinds round: with AllBut the kinds listed are the ones where the buttons
    // are hidden.
    bool allBut;
    std::initializer_list<int> kinds;
};

// Names for the allBut flag, so that the rows below read as rules.
constexpr bool Only = false, AllBut = true;

// An empty list with AllBut means every kind, as for keyAdd. Separators have rows of their own and
// must be kept in step with the buttons beside them: keyImp shows for kind 2, but keySepImp does
// not.
const Visibility kVisibility[] = {
    {{"keyAdd", "keyEdit", "keyCopy", "keyDel"}, AllBut, {}},
    {{"keyCopy1"}, Only, {4, 5, 6, 8, 15, 57}},
    {{"keySepImp"}, Only, {0, 1, 3, 7, 10, 13, 19, 29, 30, 31, 38, 62, 63}},
    {{"keyImp"}, Only, {0, 1, 2, 3, 7, 10, 13, 19, 29, 30, 31, 38, 62, 63}},
    {{"keyFi"}, AllBut, {11}},
    {{"keyExp", "keySEx"}, Only, {2}},
    {{"PrintV"}, Only, {2, 6, 62, 63}},
    {{"PrintV1"}, Only, {12, 14, 15, 16, 32, 55, 68}},
    {{"keySep"}, Only, {2, 6, 11, 12, 14, 15, 16, 44, 52, 55, 57, 62, 63, 68}},
    {{"keyVich", "keySyyy"}, Only, {5}},
    {{"keyUp", "keyDown", "keySepP"}, Only, {6, 7, 31}},
    {{"keyAn", "keyAnPr", "keyAnPrPov", "keySepP1"}, Only, {6}},
    {{"keyFind"}, Only, {2, 4, 6}},
    {{"SepBlu"}, Only, {2, 32}},
    {{"keySepAll"}, Only, {2, 6}},
    {{"keyDelAll"}, Only, {6, 8}},
    {{"keyStoimBl"}, Only, {2, 32}},
    {{"keySepF"}, Only, {2, 4, 6, 32}},
    {{"keyper", "keySepF1"}, Only, {4, 13, 32}},
    {{"keyVvesti", "ks"}, Only, {11, 28}},
    {{"keyPl"}, AllBut, {7}},
    {{"keySepUD"}, AllBut, {0, 1, 3, 7, 8, 10, 13, 22, 24, 25, 28, 29, 30, 31}},
};

// A tip that replaces the button's general one for a single kind.
struct TipOverride {
    int kind;
    const char* key;
    const char* tip;
};

// Needed where one button does different work by kind: keyCopy1 copies a day by its general tip,
// but a recipe for kind 4 and all norm rows for kind 8.
const TipOverride kTips[] = {
    {2, "keyImp", "Импорт технологических карт из XML"},
    {2, "keyExp", "Экспорт технологических карт в XML"},
    {4, "keyCopy1", "Копировать рецептуру"},
    {5, "keyCopy1", "Копировать все строки выходов"},
    {8, "keyCopy1", "Копировать все строки норм"},
    {8, "keyDelAll", "Удалить нормы полностью"},
    {13, "keyper", "Включить все витамины"},
    {15, "keyCopy1", "Копировать все продукты-заменители"},
    {57, "keyCopy1", "Копировать все проценты потерь"},
};

struct PrintEntries {
    int kind;
    std::initializer_list<const char*> keys;
};

// The keys are handed on in the order written here, not in that of kPrintEntries. A kind without a
// row gets no print entries.
const PrintEntries kPrintEntriesShown[] = {
    {2, {"keyCard", "keyCalc", "HimSostav"}},
    {6, {"keyPlan", "keyPlanCalc", "keypl", "keyplCalc", "keyCard"}},
};

// The filter combo's width after the load.
enum class ComboWidth { Designed, Wide, Doubled };

// The place of the frame and the combo width rule for one kind.
struct FrameRow {
    int kind;
    int left;  // twips; kFrameHidden: the frame and the placeholder are hidden
    ComboWidth combo;
};

// Negative, so it cannot be mistaken for a real left edge in the table.
constexpr int kFrameHidden = -1;
// Replaces the caller's width outright, whatever it was.
constexpr int kWideCombo = 5000;

// A kind missing here keeps the default frame of ToolbarState and the width passed in. The hidden
// frame of kind 7 goes with the keyPl rule in kVisibility, which hides the placeholder for the
// same kind; change both together.
const FrameRow kFrames[] = {
    {0, 2250, ComboWidth::Designed},  {1, 2250, ComboWidth::Designed},  {2, 4050, ComboWidth::Wide},
    {3, 2250, ComboWidth::Designed},  {4, 2800, ComboWidth::Designed},  {5, 2300, ComboWidth::Wide},
    {6, 5400, ComboWidth::Wide},      {7, kFrameHidden, ComboWidth::Designed},
    {8, 2200, ComboWidth::Designed},  {10, 2250, ComboWidth::Designed}, {11, 2050, ComboWidth::Designed},
    {12, 2040, ComboWidth::Doubled},  {13, 2250, ComboWidth::Designed}, {14, 2040, ComboWidth::Doubled},
    {15, 2350, ComboWidth::Doubled},  {16, 2050, ComboWidth::Designed}, {19, 1950, ComboWidth::Designed},
    {22, 1480, ComboWidth::Designed}, {24, 1480, ComboWidth::Designed}, {25, 1480, ComboWidth::Designed},
    {28, 2000, ComboWidth::Designed}, {29, 2250, ComboWidth::Designed}, {30, 2250, ComboWidth::Designed},
    {31, 2780, ComboWidth::Designed}, {32, 2900, ComboWidth::Wide},     {35, 2250, ComboWidth::Designed},
    {36, 2250, ComboWidth::Designed}, {37, 2250, ComboWidth::Designed}, {38, 2250, ComboWidth::Designed},
    {42, 2250, ComboWidth::Designed}, {43, 2250, ComboWidth::Designed}, {44, 1500, ComboWidth::Designed},
    {52, 1500, ComboWidth::Designed}, {55, 2040, ComboWidth::Designed}, {57, 1850, ComboWidth::Designed},
    {59, 2250, ComboWidth::Designed}, {62, 2250, ComboWidth::Designed}, {63, 2250, ComboWidth::Designed},
    {64, 2250, ComboWidth::Designed}, {65, 2250, ComboWidth::Designed}, {66, 2250, ComboWidth::Designed},
    {68, 2250, ComboWidth::Designed},
};

bool contains(std::initializer_list<int> kinds, int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// The comparison with allBut flips the answer for AllBut rows. For keyFi, kind 11 is listed, true
// != true, so it is hidden; kind 2 is not listed, false != true, so it is shown. A key found in no
// row is hidden.
bool shownFor(const QString& key, int kind) {
    for (const Visibility& v : kVisibility)
        for (const char* k : v.keys)
            if (key == QLatin1String(k)) return contains(v.kinds, kind) != v.allBut;
    return false;
}

// Tips are read as UTF-8 because they hold Cyrillic text, while keys are plain Latin and compare
// as Latin-1.
QString tipFor(const ToolButtonSpec& b, int kind) {
    for (const TipOverride& t : kTips)
        if (t.kind == kind && QLatin1String(t.key) == QLatin1String(b.key)) return QString::fromUtf8(t.tip);
    return QString::fromUtf8(b.tip);
}

void applyFrame(ToolbarState& state, int kind, int comboWidth) {
    // Set first, as the Designed width and kinds without a row rely on it; the Wide and Doubled
    // cases then overwrite it.
    state.comboWidth = comboWidth;
    for (const FrameRow& f : kFrames) {
        if (f.kind != kind) continue;
        // A hidden frame leaves frameLeft at its default, so the marker -1 never reaches the
        // caller as a position.
        if (f.left == kFrameHidden) state.frameVisible = false;
        else state.frameLeft = f.left;
        if (f.combo == ComboWidth::Wide) state.comboWidth = kWideCombo;
        // Computed from the parameter, not from the state: a designed width of 1500 gives 2 * 1500
        // - 70 = 2930.
        if (f.combo == ComboWidth::Doubled) state.comboWidth = 2 * comboWidth - 70;
    }
}

}  // namespace

// These views refer to constant tables that last as long as the program, so callers may keep them.
std::span<const ToolButtonSpec> ToolbarButtons() { return kButtons; }
std::span<const PrintEntrySpec> PrintMenuEntries() { return kPrintEntries; }

// Gives null for an unknown key. The pointer leads into this state's own list, so it must not
// outlive the state or a change to its buttons.
const ToolButtonState* ToolbarState::button(const QString& key) const {
    for (const ToolButtonState& b : buttons)
        if (b.key == key) return &b;
    return nullptr;
}

// Separators and the placeholder are counted like buttons, so the result is the visible bar from
// left to right.
QStringList ToolbarState::visibleKeys() const {
    QStringList keys;
    for (const ToolButtonState& b : buttons)
        if (b.visible) keys << b.key;
    return keys;
}

// Every button gets a state, hidden ones included, so button() finds any key of the table whatever
// the kind. An unknown kind still gives a usable bar, with the buttons of the AllBut rows.
ToolbarState ToolbarFor(int kind, int comboWidth) {
    ToolbarState state;
    for (const ToolButtonSpec& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        // The search button shows disabled until a detail row says what it would find.
        state.buttons.push_back({key, shownFor(key, kind), key != QLatin1String("keyFind"), tipFor(b, kind)});
    }
    for (const PrintEntries& p : kPrintEntriesShown)
        if (p.kind == kind)
            for (const char* k : p.keys) state.printEntries << QString::fromLatin1(k);
    applyFrame(state, kind, comboWidth);
    // Set from the shell's code for the day menu rather than from a table, as only this one kind
    // has the panel.
    state.planPanelVisible = kind == shell::ListCodePlanMenu;
    return state;
}

}  // namespace listwindow
