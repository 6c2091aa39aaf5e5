/*
 * Builds the state of a document when it is opened: kind, key, caption, layout tables and header
 * values. OpenDocument sets up the price modes and the grouping status of a day menu first, since
 * its columns depend on them, then fills the tables and finally loads the header into the fields
 * those tables describe. ApplyPresets works on a state already loaded this way, choosing entries
 * handed over by the opener and giving new documents and copies their number.
 */
#include "documents/open.h"

#include "calc/common.h"
#include "documents/headerevents.h"
#include "documents/layouts.h"
#include "documents/plandays.h"
#include "recordeditor/save.h"

#include <algorithm>

namespace documents {

namespace {

// The combo code whose entries carry no key: the group names of the norms.
constexpr int kGroupNamesCode = 12;

// The day menu's join adds menu_status for the grouping text. It is an inner join, so a day menu
// whose menu type is missing gives no row and its header is loaded as if nothing were stored.
dao::RecordsetPtr headerRow(dao::Database& db, const DocumentState& state) {
    if (state.DocKind == kDayMenuKind)
        return db.openRecordset(QStringLiteral("SELECT dm.*, t.status AS menu_status FROM day_menu AS dm "
                                               "JOIN type_menu AS t ON t.id = dm.id_type_menu WHERE dm.id = ?1"),
                                {headerId(state)});
    return db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE id = ?1").arg(QString::fromUtf8(kindOf(state).headTable)),
                            {headerId(state)});
}

// Selects the entry that matches the stored value, by text for group names and by key for other
// lists. A null or unmatched value leaves index -1, and the tag then reads "-1".
void loadListField(HeaderValue& field, int comboCode, const QVariant& stored) {
    shell::ComboItemList list;
    shell::FillCombo(list, comboCode);
    field.items = list.items;
    field.index = -1;
    for (size_t k = 0; k < field.items.size() && !stored.isNull(); ++k) {
        const bool same = comboCode == kGroupNamesCode ? field.items[k].text == stored.toString()
                                                       : field.items[k].data == shell::comboKeyNumber(stored);
        if (same) {
            selectEntry(field, int(k));
            break;
        }
    }
    field.tag = QString::number(field.index);
}

void preparePriceModes(dao::Database& db, DocumentState& state) {
    shell::ComboItemList modes;
    shell::FillCombo(modes, 252);
    state.PriceModes = modes.items;
    const QVariant filtr = db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {state.DocumentId});
    const int position = storedPriceModePosition(filtr, int(state.PriceModes.size()));
    // A stored position without an entry falls back to the first mode; -1 remains only for an
    // empty list.
    state.PriceModeIndex = position >= 0 ? position : (state.PriceModes.empty() ? -1 : 0);
}

}  // namespace

DocumentState OpenDocument(dao::Database& db, int kind, long long recordId) {
    return OpenDocument(db, {.kind = kind, .documentId = recordId});
}

DocumentState OpenDocument(dao::Database& db, const shell::DocumentRequest& opening) {
    const int kind = opening.kind;
    const long long recordId = opening.documentId;
    DocumentState state;
    state.DocKind = kind;
    state.DocumentId = recordId;
    state.Opening = opening;
    state.CopyRecordMode = opening.copy;
    // A new document or a copy counts as changed from the start, before any field is edited.
    state.Changed = state.CopyRecordMode || recordId == 0;
    if (const KindInfo* k = findKind(kind)) state.Caption = QString::fromUtf8(k->title);
    if (kind == kDayMenuKind) {
        state.DayMenuId = recordId;
        preparePriceModes(db, state);
        state.DayMenuTypeStatus = recordId != 0 ? readMenuTypeStatus(db, recordId) : opening.DayMenuTypeStatus;
    }
    fillLayoutTables(db, state);
    LoadHeaderValues(db, state);
    return state;
}

void LoadHeaderValues(dao::Database& db, DocumentState& state) {
    const dao::RecordsetPtr rs = headerId(state) > 0 ? headerRow(db, state) : dao::RecordsetPtr();
    const bool stored = rs && !rs->eof();
    // Gives null for a missing row as well as for a missing column, so the branches below need no
    // separate path for a new document.
    auto value = [&](const QString& name) { return stored && rs->hasField(name) ? rs->value(name) : QVariant(); };
    for (int i = 0; i < state.FieldCaptions.size(); ++i) {
        HeaderValue& field = state.Fields[size_t(i)];
        const QString& name = state.FieldNames[i];
        switch (state.FieldKinds[i]) {
        case ListField: loadListField(field, state.FieldListCodes[i], value(name)); break;
        case CheckField:
            field.checked = calc::num(value(name)) != 0;
            field.tag = field.checked ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case DateField:
            // A new document is dated today, unless it is an expense opened from a menu, which
            // takes the report date.
            field.date = stored ? dao::toDate(value(name))
                                : (state.Opening.ExpenseFromMenu ? state.Opening.ReportDate : calc::today());
            field.tag = field.date.toString(QStringLiteral("dd.MM.yyyy"));
            break;
        case PlanDaysField:
            // The box shows the plan days by name; the list itself stays in the tag. A new day
            // menu takes the plan days its opener handed over.
            field.tag = stored || headerId(state) > 0 ? dao::valueText(value(name)) : state.Opening.DayMenuPlanDays;
            field.text = PlanDayLines(db, field.tag);
            break;
        // A stored day menu shows the full grouping text by its menu type's status; a new one uses
        // the opener's status and drops the first three characters.
        default:
            // The grouping text is computed: the day menu has no column st.
            if (state.DocKind == kDayMenuKind && name == QLatin1String("st"))
                field.text = stored ? groupingText(int(calc::num(value(QStringLiteral("menu_status")))))
                                    : groupingText(state.DayMenuTypeStatus).mid(3);
            else
                field.text = dao::valueText(value(name));
            field.tag = field.text;
            break;
        }
    }
    state.Comment = dao::valueText(value(QStringLiteral("comment")));
    // With no group selected the index becomes 0, not -1, so it then points at the first entry.
    if (state.DocKind == kNormsKind && state.Fields.size() > 1) state.StoredGroupIndex = std::max(0, state.Fields[1].index);
}

void ApplyPresets(dao::Database& db, DocumentState& state) {
    if (state.DocKind == kNormsKind && state.Fields.size() > 3) {
        if (state.DocumentId == 0) {
            // The opener's type of eaters and group; the last matching entry wins.
            HeaderValue& eaters = state.Fields[0];
            // The comma puts both the selection and the tag under the condition; as two statements
            // the tag would be set on every pass.
            for (size_t p = 0; p < eaters.items.size(); ++p)
                if (eaters.items[p].data == state.Opening.NewRowOwnerId) selectEntry(eaters, int(p)), eaters.tag = QString::number(p);
            HeaderValue& group = state.Fields[1];
            for (size_t p = 0; p < group.items.size(); ++p)
                if (group.items[p].text == state.Opening.LineDocNumber) selectEntry(group, int(p)), group.tag = QString::number(p);
        }
        // Runs after the presets, so that the state already holds the preset eaters and group;
        // stored norms go through it too.
        GroupNormLookup(db, state);
        state.FocusField = 3;
    }
    if (state.CopyRecordMode || headerId(state) == 0) AssignDocumentNumber(state);
}

}  // namespace documents
