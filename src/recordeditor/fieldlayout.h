#pragma once
// The field layout of the record editor: one field spec per field, in the order the dialog shows
// them. Each list code has its layout as a table (layouttables.cpp); the few layouts that depend
// on the data or on the program state pick alternative rows by the values of a LayoutContext,
// which readLayoutContext reads from the database and the shared state.

#include "recordeditor/request.h"
#include "shell/vitamins.h"

#include <QString>

#include <vector>

namespace recordeditor {

// Control kinds.
enum FieldKind : int {
    KindText = 0,        // single-line text box (Text1)
    KindCombo = 1,       // drop-down list of rows (Cm1), item data = row id
    KindCheck = 2,       // check box (Ch1)
    KindDate = 3,        // date picker (DT1)
    KindMemo = 4,        // multi-line text box (Text2), two grid rows high
    KindPassword = 5,    // password entry of the users' book, never shown in clear
    KindTime = 6,        // time picker (DT1)
    KindTextList = 7,    // list whose value is its text (Cm2)
    KindSpinText = 8,    // text box with up-down buttons (Text3)
    KindHeading = 10,    // a label only
    KindOption = 11,     // option button (Option1)
};

// Requirement of a field.
enum FieldRequirement : int { Optional = 0, Required = 1, RequiredUnique = 2 };

// Numeric type of a text field.
enum NumType : int { PlainText = 0, WholeNumber = 1, DecimalNumber = 2 };

struct FieldSpec {
    QString caption;     // also the key by which the code finds the field (case ignored)
    int width = 2;       // in width units: 0, 1 or 2
    int kind = KindText;
    QString name;        // column of the edited row; empty for headings; "$" + short name: a vitamin
    int list = 0;        // kind 1: combo code (-1 fills nothing); kinds 0 and 4: maximum length
    int required = Optional;
    int locked = 0;      // 1: shows the value but cannot be changed
    int numType = PlainText;
    bool operator==(const FieldSpec&) const = default;
};

using FieldLayout = std::vector<FieldSpec>;

// What a recipe line (code 4) is, from its stored isComment and isCard.
enum class RecipeLine { Product, NestedDish, Comment, CommentNested };
RecipeLine recipeLineKind(bool isComment, bool isNestedDish);

// Everything the data-dependent layouts depend on.
struct LayoutContext {
    QString currency;                  // short name of the main currency, empty when none
    std::vector<FieldSpec> vitamins;   // the vitamin fields of codes 12 and 38
    RecipeLine recipeLine = RecipeLine::Product;
    int menuGrouping = 0;              // DayMenuTypeStatus: 1 by dish categories, 2 by meals
    long long dishCategory = 0;        // a day-menu line: the category of its dish, which its dish list shows
    bool deliveryDate = false;         // code 19: the batch shows "Дата поставки"
    bool unitNameLocked = false;       // code 30: the unit with id 3 is edited, not copied
    bool roleLocked = true;            // code 36: the logged-in user may not change roles
    QString gridUnitName;              // code 46: the unit of the grid cell's product
};

// Whether a list code has a layout. The 44 codes of the tables do; every other code has none and
// the editor shows no fields for it.
bool hasLayout(int listCode);
// The list codes that have a layout, in ascending order.
std::vector<int> layoutCodes();

// The layout of a list code under the given context; empty for a code without a layout.
FieldLayout layoutFor(int listCode, const LayoutContext& context);

// Reads the context of a list code from the database and the shared state: the main currency,
// the vitamins (through AddVitaminColumns), the stored kind of a recipe line, the status of a
// stock batch, the role of the logged-in user, the unit of the grid product of the request. Failed look-ups give
// the empty text or false; a missing user row keeps the role locked.
LayoutContext readLayoutContext(int listCode, const EditorRequest& request = {});

// The layout of a list code as the editor uses it: layoutFor over readLayoutContext, whose
// values are left in used when it is given.
FieldLayout DefineFieldSchema(int listCode, LayoutContext* used = nullptr, const EditorRequest& request = {});

// The vitamin fields of the "/"-joined editor strings that AddVitaminColumns gives.
std::vector<FieldSpec> vitaminFieldsFromColumns(const shell::VitaminColumns& columns);

// The index of the first field whose caption equals caption, letter case ignored; 0 when none
// does or the layout is empty.
int FieldIndexByCaption(const FieldLayout& layout, const QString& caption);

}  // namespace recordeditor
