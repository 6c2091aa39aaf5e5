#pragma once
// The automatic-order parameters as the parameters dialog edits them: loaded into the scratch
// table AVTZAK1, changed there, and written back to AVTZAK and AVTZAK_POINT by OK.

#include "platform/dao/dao.h"

#include <QString>

#include <optional>
#include <vector>

namespace autoorder {

inline constexpr int kDefaultDaysAhead = 3;

struct MenuTypeTab {
    long long id = 0;
    QString name;
};

// One eater type on allowance of the shown menu type.
struct EaterRow {
    long long eaterTypeId = 0;
    QString shortName;
    int kol = 0;
    bool entered = false;  // has a quantity from the stored parameters or entered since
};

struct MenuTypeView {
    bool counted = false;  // "Учитывать в расчетах"
    long long storeId = 0;  // 0 = "Все склады"
    std::vector<EaterRow> eaters;
};

// The menu types with an eater type on allowance, by id: the dialog's tabs.
std::vector<MenuTypeTab> ParameterTabs(dao::Database& db);

// Reconciles the stored parameters with the eater types (an eater type without a stored row gets
// one with 0 eaters; rows of deleted eater types and menu types without eater types go) and
// fills AVTZAK1 from them, in one transaction. Returns the stored number of days, 1 to 5.
int LoadParameters(dao::Database& db);

// Whether AVTZAK1 holds any row: "Использовать автоматический заказ" is ticked.
bool ParametersInUse(dao::Database& db);

// The menu type's rows; on its first showing, adds a row with 0 eaters, not counted and for all
// stores, per eater type on allowance.
MenuTypeView ShowMenuType(dao::Database& db, long long menuTypeId, int daysAhead);

void SetCounted(dao::Database& db, long long menuTypeId, bool counted);
void SetStore(dao::Database& db, long long menuTypeId, long long storeId);
void SetQuantity(dao::Database& db, long long menuTypeId, long long eaterTypeId, int kol, long long storeId,
                 int daysAhead);

// OK: rewrites the stored parameters from AVTZAK1, one AVTZAK row per counted menu type, in one
// transaction; with the automatic order not in use both tables end up empty.
void SaveParameters(dao::Database& db, bool inUse, int daysAhead);

// Cancel: the scratch rows go, the stored parameters stay.
void DiscardParameters(dao::Database& db);

// The number of eaters typed into the quantity dialog: the whole part of a decimal number with a
// comma or a point, 1 to 32767; nothing for anything else.
std::optional<int> ParseQuantity(const QString& text);

}  // namespace autoorder
