#pragma once
// The queries behind the combo lists: for every query code (0 to 61) the query that selects the
// rows, the field whose value becomes an entry's number and the field whose value becomes its
// text. Combo codes are a numbering of their own, not list codes.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace shell {

// What narrows a combo list beyond its filter: the values of the window that fills it, one field
// for each value a query takes.
struct ComboNarrowing {
    long long PlanMenuTypeId = -1;                               // menu type whose plan days are listed
    long long DishListCategoryId = 0;                            // dish category chosen in the record editor
    long long EaterListMenuTypeId = 0;                           // menu type whose dish set is listed
    long long NewRowDishId = 0;                                  // dish whose ingredient rows are edited
    long long MenuReqDayMenuId = 0;                              // day menu whose menu-requirements are listed
    int FindCode = 0;                                            // list code of the window searched
    long long ExcludeMenuTypeId = 0;  // the status (grouping) the menu types must share
    long long NewMenuTypeId = 0;      // menu type left out of the menu-type list
    long long TargetDishId = 0;       // the dish category whose dishes are listed
    long long ExcludeDishId = 0;      // dish left out of the dish list
    long long ReplaceProductId = 0;   // product whose substitutes are listed
    bool StorageComboAll = false;     // the warehouse list starts with "Все склады"
    bool CopyRecordMode = false;      // the edited recipe line is a copy: its own row is a main line too
    long long CurrentRecordId = 0;    // the recipe line in hand, left out of its own main lines
    long long StoredValueId = 0;      // the entry the record in hand stores: listed even when spent
};

// One query with its bound values (?1, ?2 …), taken from the narrowing and the arguments at the
// moment the query is asked for.
struct ComboQuery {
    QString sql;
    QVariantList params;
};

// The query of a code; no value when the code has no query (fixed-value codes, 31, 47, 48, 50,
// codes outside 0 to 61) or when code 60 is handed a condition the program did not build.
std::optional<ComboQuery> comboQuery(int comboCode, qint64 filterId = 0, qint64 extraId = 0,
                                     const QString& extraSql = {}, const ComboNarrowing& narrowing = {});

// mode 0: the query text, 1: the key field, 2: the display field. A code outside 0 to 61 gives
// a null variant, any other mode an empty text.
QVariant ComboSql(int comboCode, int mode, qint64 filterId = 0, qint64 extraId = 0,
                  const QString& extraSql = {}, const ComboNarrowing& narrowing = {});

// The condition code 60 takes: the eater types of the given menu types
// (" and ( id_type_menu=3 or  id_type_menu=5)"), or the empty text for no menu type. It is the
// only form code 60 accepts, so no typed text ever reaches its query.
QString EaterMenuTypeCondition(const QList<qint64>& menuTypeIds);

}  // namespace shell
