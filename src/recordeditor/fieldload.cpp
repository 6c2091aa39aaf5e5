// The values the fields of the record editor show when it opens: the row's value for a changed
// or copied row, the default of a new row, and the values some codes compute or look up.

#include "recordeditor/frmsd1.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/find.h"
#include "recordeditor/fieldvalues.h"
#include "recordeditor/widgets.h"
#include "shell/combo.h"
#include "shell/combosql.h"
#include "shell/listcodes.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <map>

namespace recordeditor {

namespace {

// Numbers such as 1 or -1 count by their value. A boolean turns into the text "true", which holds
// no number, so toBool has to decide it.
bool yes(const QVariant& v) { return dao::val(v.toString()) != 0 || v.toBool(); }

QString yesText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Where the vitamin values of a row live: table, the column of the row's id, the value column.
struct VitaminStore {
    const char* table;
    const char* owner;
    const char* value;
};

// Gives null for a code without vitamin values, so callers must test the result. The map is
// static, so the pointer stays valid after the return.
const VitaminStore* vitaminStore(int listCode) {
    static const std::map<int, VitaminStore> stores = {
        {12, {"vitamin_quantity", "id_product", "quantity"}},
        {38, {"fnorms_vit", "idf", "kol"}},
    };
    const auto it = stores.find(listCode);
    return it == stores.end() ? nullptr : &it->second;
}

// The stored whole number of a list's value with "0" put before it; no value when it is no number.
std::optional<long long> storedListNumber(const QVariant& v) {
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    // The leading "0" lets an empty text read as 0 instead of failing; "12" becomes "012" and is
    // still 12.
    const double n = dao::parseNumber(QLatin1Char('0') + valueText(v), &ok);
    if (!ok) return std::nullopt;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint64(dao::roundHalfEven(n));
}

}  // namespace

// --- text boxes ---

QString frmSD1::vitaminValueText(const QString& name) const {
    const VitaminStore* store = vitaminStore(EditorListCode);
    // A row not yet stored has no vitamin rows to look up, so it shows "0" like a missing value.
    if (!store || RecordId <= 0) return QStringLiteral("0");
    // Table and column names come from the fixed VitaminStore entries and are put into the text;
    // the row id and the vitamin's short name are bound as parameters. The name loses its leading
    // "$" first, so "$C" looks for the short name "C".
    const QVariant v = database::GetFieldValue(
        QStringLiteral("SELECT q.%1 AS v FROM %2 AS q, vitamin AS m WHERE q.%3 = ?1 AND q.id_vitamin = m.id AND m.shname = ?2")
            .arg(QLatin1String(store->value), QLatin1String(store->table), QLatin1String(store->owner)),
        QStringLiteral("v"), {RecordId, name.mid(1)});
    return v.isNull() || v.toString().isEmpty() ? QStringLiteral("0") : valueText(v);
}

// Puts in the general value first and then lets the rules of single codes replace it, so the order
// of the statements decides which value stays. For an existing row tags[i] receives the loaded
// text as well.
void frmSD1::loadText(int i) {
    QLineEdit* e = text(i);
    const FieldSpec& f = layout[i];
    const int code = EditorListCode;
    if (code == shell::ListCodeVitamins && request.RowEditorFlag) e->setEnabled(false);
    const bool vitamin = f.name.startsWith(QLatin1Char('$'));
    if (existingRow()) {
        const QVariant v = rowValue(f.name);
        e->setText(valueText(v));
        tags[i] = valueText(v);
        // Only the shown text becomes "0" here; the tag keeps the text made from the stored null.
        if (code == shell::ListCodeTechCards && i >= 8 && v.isNull()) e->setText(QStringLiteral("0"));
        if (code == shell::ListCodeDayMenu) {
            // Reset so that LoadEaterCount notes the stored count afresh. That call writes field 3
            // whichever text field is being loaded, and it needs the eater type already chosen in
            // field 2.
            EaterCountKept = false;
            LoadEaterCount();
        }
        if ((code == shell::ListCodeExpense || code == shell::ListCodeSpisanie) && i == 1) e->setText(tags[i] = request.LineColumn3Text);
        // Replaces the text just loaded with the store of the batch chosen in field 0, so that
        // list must be loaded before this field.
        if ((code == shell::ListCodeExpense || code == shell::ListCodeSpisanie) && i == 4) ShowBatchStore();
        if (code == shell::ListCodeRecipes && i == 0 && calc::num(v) == 0) e->setText(tags[i] = QStringLiteral("100"));
        // Field 0 must already be loaded, as its text picks the column: with "100" the weight
        // comes from the field's own column, with "150" from the column of that name plus "2".
        if (code == shell::ListCodeRecipes && (i == 4 || i == 5)) {
            // The weights per 100 g of output, or the second set for another output.
            const QString column = fieldText(0) == QStringLiteral("100") ? f.name : f.name + QLatin1Char('2');
            const QVariant w = rowValue(column);
            e->setText(tags[i] = w.isNull() ? QStringLiteral("0") : valueText(w));
        }
        // The row itself has no column for a "$" name, so the value comes from the vitamin table.
        if (vitamin) e->setText(tags[i] = vitaminValueText(f.name));
    } else {
        if (code == shell::ListCodeDayMenu) EaterCountKept = false;
        // Number and vitamin fields of a new row start at "0", other fields empty. The tag is not
        // set here.
        e->setText(f.numType > 0 || vitamin || (code == shell::ListCodeTechCards && i >= 8) ? QStringLiteral("0") : QString());
        // A grid cell takes its text from rowValue even when the row counts as new, and sets the
        // tag too.
        if (code == shell::ListCodeMenuReqDishCell || code == shell::ListCodeMenuReqProductCell) e->setText(tags[i] = valueText(rowValue(f.name)));
        if (code == shell::ListCodeRecipes && i == 0) e->setText(QStringLiteral("100"));
        if (code == shell::ListCodePortionMass && (i == 2 || i == 3)) e->setText(QStringLiteral("0"));
        if (code == shell::ListCodeTypeMenu && i == FieldIndexByCaption(QStringLiteral("Сумма долей сут. потребности, %")))
            e->setText(mealShareSumText(*database::Db));
    }
    // The shown sum is worked out anew from the columns of the two fields before it, which is why
    // i must be at least 2. For a sum in field 5 these are fields 4 and 3. The tag keeps the
    // stored sum.
    if (f.name == QLatin1String("sum") && i >= 2 && existingRow())
        e->setText(amountText(rowValue(layout[i - 1].name), rowValue(layout[i - 2].name), shell::settings().RoundDigits));
    // Stands after both branches, so it also replaces a stored value of an existing row.
    if (code == shell::ListCodeCategoryOutputs) e->setText(QStringLiteral("0"));
}

// --- lists ---

void frmSD1::fillList(int i) {
    QComboBox* b = combo(i);
    const int code = EditorListCode;
    const int list = layout[i].list;
    // A negative code means free text or no list; codes above 255 are not filled either. The box
    // is then left untouched.
    if (list < 0 || list > 255) return;
    shell::ComboNarrowing n = narrowing();
    // The search dialog's columns are those of the list whose window it searches.
    if (code == shell::ListCodeSearch) n.FindCode = listwindow::FindCodeOfCaption(request.FindText);
    // The stored id goes along with the narrowing for an existing row only; a new row has none to
    // hand over.
    if (existingRow()) n.StoredValueId = rowValue(layout[i].name).toLongLong();
    // These lists need more than the common narrowing: two are tied to the owner row of the
    // request, and the eater types of a day menu to the menu types of its planned days. Every
    // other list takes the plain call.
    if (code == shell::ListCodePlanMenu && i == 1) shell::FillCombo(b, list, false, request.NewRowOwnerId, false, 0, {}, n);
    else if (code == shell::ListCodeDayMenu && i == 2)
        shell::FillCombo(b, list, false, 0, true, 0, shell::EaterMenuTypeCondition(planDayMenuTypes(request.DayMenuPlanDays)), n);
    else if (code == shell::ListCodeReplace && i == 0) shell::FillCombo(b, list, false, request.NewRowOwnerId, false, 0, {}, n);
    else shell::FillCombo(b, list, n);
    // Lines with equal names are numbered as in ОснПродукт, so field 8 looks the same on opening
    // and after a click.
    if (code == shell::ListCodeRecipes && i == 8) {
        QStringList texts;
        for (int k = 0; k < b->count(); ++k) texts << b->itemText(k);
        numberEqualNames(texts);
        for (int k = 0; k < b->count(); ++k) b->setItemText(k, texts[k]);
    }
    // A combo box makes its first item current when it is filled; without this reset an unset
    // field would look chosen.
    b->setCurrentIndex(-1);
}

void frmSD1::preselectList(int i) {
    QComboBox* b = combo(i);
    const int code = EditorListCode;
    // Works with a position in the list, not a row id, and ignores a position outside it, so an
    // empty list stays without a choice.
    const auto atPosition = [b](long long pos) {
        if (pos >= 0 && pos < b->count()) b->setCurrentIndex(int(pos));
    };
    if (code == shell::ListCodeSearch && (i == 2 || i == 3)) atPosition(0);
    // NewRowGroupId is used as a position here but as a row id for the two codes in the last line
    // of this method; the two uses must not be mixed.
    if (code == shell::ListCodeTechCards && i == 1) atPosition(request.NewRowGroupId);
    if (code == shell::ListCodeTechCards && i == 6) atPosition(0);
    if (code == shell::ListCodeStorage && i == 8) atPosition(request.CurrentStorageId);
    if ((code == shell::ListCodePlstoim || code == shell::ListCodePortionMass) && i == 0) selectId(i, request.NewRowGroupId);
}

// Runs after preselectList, so the stored entry replaces a default choice. The tag is put to -1
// first, so that nothing of an earlier choice remains if the search is not made.
void frmSD1::selectStoredEntry(int i) {
    const int code = EditorListCode;
    tags[i] = QStringLiteral("-1");
    const std::optional<long long> stored = storedListNumber(rowValue(layout[i].name));
    // A stored 0 or less normally means no entry and ends here. The users' code must go on,
    // because role 0 is the administrator; the sezon code goes on too. A value that is no number
    // also passes and is searched as 0.
    const bool search = !stored || *stored > 0 || code == shell::ListCodeUsers || code == shell::ListCodeSezon;
    if (!search) return;
    long long wanted = stored.value_or(0);
    // For these fields the id of the request or the handed-over category takes the place of the
    // stored number, but only once the test above has let the search through.
    if (code == shell::ListCodePlanMenu && i == 0) wanted = request.NewRowOwnerId;
    if (code == shell::ListCodeDayMenu && i == 0 && !database::MenuTypeGroupsByMeal(DayMenuTypeStatus)) wanted = DishListCategoryId;
    if (code == shell::ListCodeExpense && i == 0) wanted = request.LineDocId;
    selectId(i, wanted);
}

void frmSD1::afterStoredEntry(int i) {
    const int code = EditorListCode;
    // Noted here because the entry has just been selected, so the field's text is that of the
    // stored row.
    if ((code == shell::ListCodeStorage || code == shell::ListCodeReceipt) && i == 0) SellByProductText = fieldText(i);
    if (code == shell::ListCodeDayMenu && i == 2) {
        tags[i] = QStringLiteral("-1");
        // An owner id of the request wins over the stored entry; with 0 the tag stays at -1.
        if (request.NewRowOwnerId > 0) selectId(i, request.NewRowOwnerId);
    }
    if (code == shell::ListCodeDayMenu && i == 0 && !database::MenuTypeGroupsByMeal(DayMenuTypeStatus)) {
        tags[i] = QStringLiteral("-1");
        if (!request.LineColumn3Text.isEmpty()) {
            // The request carries the category as a name, so its id is looked up first. An unknown
            // name gives an empty text and thus id 0.
            const QVariant id = database::GetFieldValue(QStringLiteral("SELECT id FROM type_meal WHERE tname = ?1"),
                                                        QStringLiteral("id"), {request.LineColumn3Text});
            selectId(i, qint64(dao::val(id.toString())));
        }
    }
}

// The category field hands its choice to the dish list that follows it; every other list
// clears the hand-over.
void frmSD1::handOverCategory(int i) {
    QComboBox* b = combo(i);
    const int code = EditorListCode;
    if (code == shell::ListCodePlanMenu && i == 2) {
        // With no category chosen the first one is taken, so that the dish list after it has a
        // category to show.
        if (b->currentIndex() < 0 && b->count() > 0) b->setCurrentIndex(0);
        DishListCategoryId = chosenId(i);
    } else if (code == shell::ListCodeDayMenu && i == 0) {
        // Without a choice the earlier DishListCategoryId stays, unlike in the plan menu, where
        // the first entry is forced.
        if (b->currentIndex() >= 0) DishListCategoryId = chosenId(i);
    } else {
        // This runs after the list itself has been filled, so the dish list can still use the
        // category and only lists after it find -1. The category field must therefore be loaded
        // directly before the dish list.
        DishListCategoryId = -1;
    }
}

// Called last in loadList, so these ids of the request win over both the default and the stored
// entry.
void frmSD1::selectHandedOverIds(int i) {
    const int code = EditorListCode;
    if (code == shell::ListCodeSezon && i == 0) selectId(i, request.NewRowGroupId);
    if (code == shell::ListCodeCategoryOutputs && i == 0) selectId(i, request.OutputCategoryId);
    if (code == shell::ListCodeCategoryOutputs && i == 1) selectId(i, request.OutputEaterTypeId);
    if (code == shell::ListCodeOutputs && i == 0) selectId(i, request.SavedRowId);
}

void frmSD1::loadList(int i) {
    const int code = EditorListCode;
    if (request.CardRowEdit && ((code == shell::ListCodeRecipes && i == 1) || (code == shell::ListCodeOutputs && i == 0))) lockInput(combo(i));
    // Filling must come before any selection, since it ends by removing the current choice.
    // Default, stored entry and ids of the request then follow, each able to replace the one
    // before.
    fillList(i);
    preselectList(i);
    if (existingRow()) {
        selectStoredEntry(i);
        afterStoredEntry(i);
    }
    handOverCategory(i);
    selectHandedOverIds(i);
    // An empty tag would read as the first entry's position and hide its choice.
    if (combo(i)->currentIndex() < 0) clearChoice(i);
}

// --- other kinds ---

void frmSD1::loadCheck(int i) {
    QCheckBox* b = check(i);
    const int code = EditorListCode;
    if (code == shell::ListCodePrintParams || code == shell::ListCodeCardPrintParams) {
        b->setText(layout[i].caption);
        // PrintKind is the index of the one box to tick: with 2, box 2 is ticked and the others
        // are cleared. With 0 the boxes and tags are left as they are.
        if (request.PrintKind != 0) {
            b->setChecked(i == request.PrintKind);
            tags[i] = yesText(i == request.PrintKind);
        }
    } else if (existingRow()) {
        b->setChecked(yes(rowValue(layout[i].name)));
        // Taken from the box, not from the row, so a stored -1 gives the tag "1".
        tags[i] = yesText(b->isChecked());
    }
    // Stands last, so the boxes of the search dialog start ticked whatever was loaded before.
    if (code == shell::ListCodeSearch) {
        b->setChecked(true);
        tags[i] = QStringLiteral("1");
    }
}

void frmSD1::loadDate(int i) {
    QDateTimeEdit* d = dateField(i);
    if (existingRow()) {
        const QVariant v = rowValue(layout[i].name);
        const QDate date = dao::toDate(v);
        // An empty or unreadable date leaves the picker as it was, as a picker cannot show "no
        // date"; the tag still receives the stored value's text.
        if (date.isValid()) d->setDate(date);
        tags[i] = valueText(v);
        return;
    }
    // A new stock batch takes the report date of the request if that is valid; other new rows
    // start with today.
    const bool reportDate = EditorListCode == shell::ListCodeStorage && request.ReportDate2.isValid();
    d->setDate(reportDate ? request.ReportDate2 : calc::today());
}

void frmSD1::loadTime(int i) {
    QDateTimeEdit* d = dateField(i);
    // Set first, so that a missing or unreadable stored time shows 00:00.
    d->setTime(QTime(0, 0));
    if (existingRow()) {
        const QVariant v = rowValue(layout[i].name);
        const QDateTime stored = dao::toDateTime(v);
        // The value may come as a date with time or as a bare text such as "08:30:00"; the second
        // form is tried only if the first fails.
        const QTime time = stored.isValid() ? stored.time() : QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
        if (time.isValid()) d->setTime(time);
        tags[i] = valueText(v);
        return;
    }
    if (EditorListCode == shell::ListCodeVitaminReport && i == 1) {
        // The hour most often recorded in the journal, else eight in the morning.
        const QVariant most = database::GetFieldValue(
            QStringLiteral("SELECT time1 FROM vitamin_report GROUP BY time1 ORDER BY count(id) DESC"), QStringLiteral("time1"));
        const QDateTime stored = dao::toDateTime(most);
        d->setTime(stored.isValid() ? stored.time() : QTime(8, 0));
    }
}

void frmSD1::loadPlainText(int i) {
    // Filled before the test for an existing row, because a new row needs the items to choose from
    // as well.
    if (layout[i].kind == KindTextList) shell::FillCombo(combo(i), layout[i].list, narrowing());
    if (!existingRow()) return;
    tags[i] = valueText(rowValue(layout[i].name));
    // Serves several field kinds: the accessors give null where the field has no such control, so
    // only the matching one is written.
    if (QPlainTextEdit* m = memo(i)) m->setPlainText(tags[i]);
    if (QLineEdit* e = text(i)) e->setText(tags[i]);
    // Sets the text rather than an entry, so a stored value that is not among the items is still
    // shown.
    if (QComboBox* b = combo(i)) b->setEditText(tags[i]);
}

void frmSD1::loadOption(int i) {
    if (!existingRow()) return;
    QRadioButton* o = option(i);
    o->setChecked(yes(rowValue(layout[i].name)));
    tags[i] = yesText(o->isChecked());
}

// --- look-ups shared with the field events ---

void frmSD1::LoadEaterCount() {
    const bool wasLoading = EditorLoading;
    // Writing field 3 must not count as a change by the user, also when a field event calls this
    // after loading.
    EditorLoading = true;
    try {
        dao::RecordsetPtr rs = database::Db->openRecordset(
            QStringLiteral("SELECT quantity FROM quantity_eating WHERE id_type_eating = ?1 AND id_day_menu_point = ?2"),
            {chosenId(2), RecordId});
        // Without a row for this eater type and menu line, field 3 and the noted quantity stay as
        // they are.
        if (!rs->eof()) {
            if (QLineEdit* e = text(3)) e->setText(valueText(rs->value(0)));
            // Only the first count found is noted until the flag is reset. If 40 was loaded and
            // another eater type then gives 25, the field shows 25 while LoadedEaterQuantity stays
            // 40.
            if (!EaterCountKept) {
                LoadedEaterQuantity = qint64(calc::num(rs->value(0)));
                EaterCountKept = true;
            }
        }
    } catch (const dao::DaoError&) {
    }
    // Back to the state of the caller: clearing it inside the load would let the rest of the
    // load mark the dialog changed.
    EditorLoading = wasLoading;
}

void frmSD1::ShowBatchStore() {
    const QVariant name = database::GetFieldValue(
        QStringLiteral("SELECT ss.name FROM storages AS ss, storage AS s WHERE s.IDSS = ss.IDSS AND s.id = ?1"),
        QStringLiteral("name"), {chosenId(0)});
    // If no store name is found for the batch chosen in field 0, the text already in field 4
    // stays.
    if (QLineEdit* e = text(4); e && !name.toString().isEmpty()) e->setText(name.toString());
}

}  // namespace recordeditor
