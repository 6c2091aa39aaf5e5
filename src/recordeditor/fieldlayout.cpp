/*
 * Turns a list code and an editor request into the field layout the editor shows.
 * DefineFieldSchema first gathers the data-dependent values into a LayoutContext through
 * readLayoutContext, then passes that context to layoutFor and can leave a copy with the caller.
 * The small look-ups read one stored value each and reduce it to a flag, number or text of the
 * context. Vitamin fields take another way: their "/"-joined column strings are split and become
 * field specs by position.
 */
#include "recordeditor/fieldlayout.h"

#include "database/access.h"
#include "platform/settings/settings.h"
#include "shell/listcodes.h"
#include "shell/vitamins.h"

#include <QStringList>

namespace recordeditor {

namespace {

// A stored yes/no read with GetFieldValue: empty text (no row) and 0 are no.
bool storedYes(const QVariant& v) { return dao::val(v.toString()) != 0; }

// The statement must name its result column v and take the row id as ?1, because the value is
// fetched under that name.
QVariant valueOfRow(const char* sql, long long id) {
    return database::GetFieldValue(QString::fromUtf8(sql), QStringLiteral("v"), {id});
}

QString mainCurrency() {
    return database::GetFieldValue(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1"),
                                   QStringLiteral("shnamev")).toString();
}

RecipeLine storedRecipeLine(long long id) {
    // Id 0 is a new line: it starts as a product and no query is made.
    if (id == 0) return RecipeLine::Product;
    return recipeLineKind(storedYes(valueOfRow("SELECT isComment AS v FROM recipes WHERE id = ?1", id)),
                          storedYes(valueOfRow("SELECT isCard AS v FROM recipes WHERE id = ?1", id)));
}

// A new batch counts as executed; an existing one by its stored status.
bool batchShowsDeliveryDate(bool stockBatchMode, long long id) {
    if (!stockBatchMode) return false;
    return id == 0 || storedYes(valueOfRow("SELECT status AS v FROM storage WHERE id = ?1", id));
}

// Only an administrator (role 0) may change roles. A login without a user row is no
// administrator: leaving the role open to it would let anyone raise their own rights.
bool roleLockedForLogin() {
    const QString login = settings::GetSetting(QStringLiteral("User"), QStringLiteral("Login"));
    const QVariant role = database::GetFieldValue(QStringLiteral("SELECT role FROM users WHERE naim = ?1"),
                                                  QStringLiteral("role"), {login});
    // Tested before the number is read: an empty text would read as 0, which is the
    // administrator's role.
    if (role.toString().isEmpty()) return true;
    return dao::val(role.toString()) != 0;
}

// The join needs both the product and its unit row; if either is absent, the unit text stays
// empty.
QString gridProductUnit(long long productId) {
    return database::GetFieldValue(
               QStringLiteral("SELECT ename FROM products, ed_izmer WHERE products.id = ?1 "
                              "AND products.id_ed_izmer = ed_izmer.id"),
               QStringLiteral("ename"), {productId})
        .toString();
}

// Only the products and fnorms codes have vitamin fields; the last argument tells
// AddVitaminColumns which of the two asks.
std::vector<FieldSpec> vitaminFieldsOf(int listCode) {
    if (listCode != shell::ListCodeProducts && listCode != shell::ListCodeFnorms) return {};
    return vitaminFieldsFromColumns(shell::AddVitaminColumns(true, false, listCode == shell::ListCodeProducts));
}

}  // namespace

// The strings are parallel lists, and the captions decide how many fields there are. A shorter
// list gives 0, or an empty name, for the missing places: captions "A/B/C" with widths "1/2" give
// the third field width 0, not the default 2 of FieldSpec.
std::vector<FieldSpec> vitaminFieldsFromColumns(const shell::VitaminColumns& columns) {
    std::vector<FieldSpec> fields;
    // Splitting an empty text yields one empty part, which would make a field without a caption.
    if (columns.Captions.isEmpty()) return fields;
    const QStringList captions = columns.Captions.split(QLatin1Char('/'));
    const QStringList widths = columns.AttrA.split(QLatin1Char('/'));
    const QStringList kinds = columns.Kinds.split(QLatin1Char('/'));
    const QStringList names = columns.Fields.split(QLatin1Char('/'));
    const QStringList limits = columns.Limits.split(QLatin1Char('/'));
    const QStringList required = columns.Required.split(QLatin1Char('/'));
    const QStringList locks = columns.AttrC.split(QLatin1Char('/'));
    const QStringList numTypes = columns.NumTypes.split(QLatin1Char('/'));
    const auto at = [](const QStringList& list, qsizetype i) { return i < list.size() ? list[i].toInt() : 0; };
    for (qsizetype i = 0; i < captions.size(); ++i) {
        fields.push_back(FieldSpec{captions[i], at(widths, i), at(kinds, i), i < names.size() ? names[i] : QString(),
                                   at(limits, i), at(required, i), at(locks, i), at(numTypes, i)});
    }
    return fields;
}

// The dish list of a day-menu line shows the dishes of the line's own category.
long long dayMenuLineCategory(long long lineId) {
    const QVariant category = database::GetFieldValue(QStringLiteral("SELECT c.id_type_meal FROM card_recipes AS c, day_menu_point AS d "
                                                                     "WHERE d.id_card_recipe = c.id AND d.id = ?1"),
                                                      QStringLiteral("id_type_meal"), {lineId});
    // The leading "0" turns an empty answer into "0", so a line without a category gives 0, while
    // "7" becomes "07" and stays 7.
    return qint64(dao::val(QLatin1Char('0') + category.toString()));
}

// Look-ups tied to one code run only for that code; elsewhere the context keeps its defaults, so
// roleLocked stays true for every code but the users' one.
LayoutContext readLayoutContext(int listCode, const EditorRequest& request) {
    const long long id = request.recordId;
    LayoutContext c;
    c.currency = mainCurrency();
    c.vitamins = vitaminFieldsOf(listCode);
    c.menuGrouping = request.DayMenuTypeStatus;
    if (listCode == shell::ListCodeRecipes) c.recipeLine = storedRecipeLine(id);
    if (listCode == shell::ListCodeStorage) c.deliveryDate = batchShowsDeliveryDate(request.StockBatchMode, id);
    c.unitNameLocked = listCode == shell::ListCodeEdIzmer && id == 3 && !request.copy;
    if (listCode == shell::ListCodeUsers) c.roleLocked = roleLockedForLogin();
    if (listCode == shell::ListCodeMenuReqProductCell) c.gridUnitName = gridProductUnit(request.grid.productId);
    if (listCode == shell::ListCodeDayMenu) c.dishCategory = dayMenuLineCategory(id);
    return c;
}

FieldLayout DefineFieldSchema(int listCode, LayoutContext* used, const EditorRequest& request) {
    const LayoutContext context = readLayoutContext(listCode, request);
    // The caller gets the very values the layout was built from, without a second round of
    // queries.
    if (used) *used = context;
    return layoutFor(listCode, context);
}

// With equal captions the first field wins. As 0 is also the answer for a miss, a caller who must
// tell it from a match at field 0 has to compare that caption itself.
int FieldIndexByCaption(const FieldLayout& layout, const QString& caption) {
    const QString wanted = caption.toUpper();
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].caption.toUpper() == wanted) return int(i);
    return 0;
}

}  // namespace recordeditor
