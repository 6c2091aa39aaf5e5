/*
 * Works out from a list's code how the list is filtered: a fixed table gives the reference book
 * and prompt of the combo, and the kind decides which date pickers join it. It also names the
 * setting that remembers the chosen entry and turns the stored text back into a valid combo
 * position.
 */
#include "listwindow/filter.h"

#include "shell/combo.h"
#include "shell/listcodes.h"

#include <QVariant>

#include <algorithm>

namespace listwindow {

namespace {

constexpr char kDishCategory[] = "Выберите категорию блюд";
constexpr char kMenuType[] = "Выберите Тип меню";
constexpr char kEaterType[] = "Выберите тип довольствующего";
constexpr char kProductGroup[] = "Выберите группу продуктов";

const FilterSpec kFilters[] = {
    {2, 0, kDishCategory},  {4, 0, kDishCategory},  {5, 0, kDishCategory},  {32, 0, kDishCategory},
    {6, 19, kMenuType},     {31, 19, kMenuType},
    {8, 18, kEaterType},    {52, 1, kEaterType},    {55, 1, kEaterType},
    {12, 2, kProductGroup}, {14, 2, kProductGroup}, {15, 2, kProductGroup},
    {19, 26, "Выберите Склад"},
    {57, 7, "Выберите продукт"},
};

bool isJournal(int kind) {
    for (int k : {shell::ListCodeVitaminReport, shell::ListCodeExpense, shell::ListCodeReceipt, shell::ListCodeSpisanie, shell::ListCodeOrders, shell::ListCodeMenuReqJournal})
        if (k == kind) return true;
    return false;
}

}  // namespace

const FilterSpec* FilterFor(int kind) {
    for (const FilterSpec& f : kFilters)
        if (f.kind == kind) return &f;
    return nullptr;
}

bool ShowsBalanceDate(int kind) { return kind == shell::ListCodeStorage; }

FilterControls FilterControlsFor(int kind) {
    FilterControls c;
    // A journal gets no combo even if the table has an entry for its kind; it is filtered by
    // period.
    c.combo = FilterFor(kind) != nullptr && !isJournal(kind);
    c.periodStart = isJournal(kind) || kind == shell::ListCodeDayMenu || ShowsBalanceDate(kind);
    c.periodEnd = isJournal(kind) || kind == shell::ListCodeDayMenu;
    return c;
}

QString RememberedFilterKey(int kind) { return QStringLiteral("DG") + QString::number(kind); }

int RememberedFilterPosition(const QString& stored, int entryCount) {
    // The leading zero lets empty text read as 0 and "-1" as "0-1", hence 0, while "7" still gives
    // 7. With 5 entries 7 is then cut to 4; with none the result is -1.
    int position = shell::comboKeyNumber(QVariant(QLatin1Char('0') + stored));
    position = std::min(position, entryCount - 1);
    if (entryCount > 0) position = std::max(position, 0);
    return std::max(position, -1);
}

}  // namespace listwindow
