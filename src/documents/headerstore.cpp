// The last phase of the header save: the header row written as a new row or over the stored one,
// with the norms' group writes and a receipt's new sell-by dates, in one transaction.

#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "platform/ui/messages.h"
#include "recordeditor/save.h"

#include <algorithm>

namespace documents {

namespace {

constexpr int kNormsGroupField = 1;

QVariant trimmedOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The value a header field writes into its column.
QVariant fieldValue(const DocumentState& state, int i) {
    const HeaderValue& f = state.Fields[size_t(i)];
    switch (state.FieldKinds[i]) {
    case TextField: return trimmedOrNull(f.text);
    case ListField:
        if (f.index < 0) return 0;
        // The norms' group is stored by its name, as shown.
        return state.DocKind == kNormsKind && i == kNormsGroupField ? QVariant(f.text) : QVariant(chosenData(f));
    case CheckField: return f.checked ? -1 : 0;
    case DateField: return f.date.isValid() ? QVariant(f.date) : QVariant();
    case PlanDaysField: return trimmedOrNull(state.FieldNames[i] == QLatin1String("idd_tm") ? f.tag : f.text);
    default: return {};
    }
}

void writeFields(dao::Recordset& rs, const DocumentState& state) {
    for (int i = 0; i < state.FieldCaptions.size(); ++i) {
        const QString& name = state.FieldNames[i];
        // The grouping text of a day menu is computed, not stored.
        if (state.DocKind == kDayMenuKind && name == QLatin1String("st")) continue;
        rs.setValue(name, fieldValue(state, i));
        if (state.FieldKinds[i] == PlanDaysField && name == QLatin1String("idd_tm")) {
            // The menu type is that of the plan days ("type*day/…"); without one a stored day
            // menu keeps its own and a new one takes the opener's.
            bool ok = false;
            const long long planType = state.Fields[size_t(i)].tag.section(QLatin1Char('*'), 0, 0).trimmed().toLongLong(&ok);
            if (ok && planType > 0) rs.setValue(QStringLiteral("id_type_menu"), planType);
            else if (headerId(state) == 0 || state.CopyRecordMode) rs.setValue(QStringLiteral("id_type_menu"), state.Opening.PlanMenuTypeStatus);
        }
    }
}

void writeSumAndComment(dao::Database& db, dao::Recordset& rs, const DocumentState& state, const QString& table) {
    if (state.DocKind == kNormsKind) return;
    if (headerId(state) == 0) rs.setValue(QStringLiteral("sum"), 0);
    if (state.CopyRecordMode)
        rs.setValue(QStringLiteral("sum"),
                    db.scalar(QStringLiteral("SELECT sum FROM %1 WHERE id = ?1").arg(table), {state.CopySourceId}));
    rs.setValue(QStringLiteral("comment"), trimmedOrNull(state.Comment));
}

// Every row of a group of the type of eaters takes the value, converted as the column takes it.
void applyGroupWrites(dao::Database& db, const HeaderSaveRun& run) {
    if (run.groupWrites.empty()) return;
    const dao::TableDef norms = db.tableDef(QStringLiteral("norms"));
    for (const GroupWrite& w : run.groupWrites) {
        const QVariant value = dao::convertForField(norms.fields[norms.fieldIndex(w.column)], w.value);
        db.execute(QStringLiteral("UPDATE norms SET %1 = ?1 WHERE gname = ?2 AND id_type_eating = ?3").arg(w.column),
                   {value, w.group, run.eaterTypeId});
    }
}

void writeSellByDates(dao::Database& db, const DocumentState& state) {
    for (const auto& [batch, date] : state.PendingSellByDates) {
        const QVariant stored = date.time() == QTime(0, 0) ? QVariant(date.date()) : QVariant(date);
        db.execute(QStringLiteral("UPDATE storage SET date_realization = ?1 WHERE id = ?2"), {stored, batch});
    }
}

// A receipt moved to another date takes its batches along: each keeps a copy of the date.
void followReceiptDate(dao::Database& db, const DocumentState& state, long long id) {
    if (state.DocKind != kReceiptKind || id == 0 || state.CopyRecordMode) return;
    const int dateField = FieldIndexByCaption(state, QStringLiteral("Дата"));
    const QDate date = state.Fields[size_t(dateField)].date;
    const QDate stored = dao::toDate(db.scalar(QStringLiteral("SELECT rdate FROM receipt WHERE id = ?1"), {id}));
    if (!date.isValid() || stored == date) return;
    db.execute(QStringLiteral("UPDATE storage SET rddate = ?1 WHERE id_receipt = ?2"), {date, id});
}

// A stored copy is an ordinary document from then on (a norm leaves copy mode when it opens); a
// day menu that kept copy mode would add another day menu at every save.
bool copyModeEndsWithStore(int kind) { return kind != kNormsKind; }

}  // namespace

PhaseResult storeHeader(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    dao::Database& db = run.db;
    const KindInfo& kind = kindOf(state);
    const QString table = QString::fromUtf8(kind.headTable);
    const long long id = headerId(state);
    const bool isNew = id == 0 || state.CopyRecordMode;
    long long storedId = id;
    try {
        dao::Transaction t(db);
        applyGroupWrites(db, run);
        writeSellByDates(db, state);
        followReceiptDate(db, state, id);
        dao::RecordsetPtr rs;
        if (isNew) {
            rs = db.openRecordset(table);
            rs->addNew();
        } else {
            rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE id = ?1").arg(table), {id});
            if (rs->eof()) throw dao::DaoError(dao::errNoCurrentRecord, QStringLiteral("Нет текущей записи."));
            rs->edit();
        }
        writeFields(*rs, state);
        writeSumAndComment(db, *rs, state, table);
        rs->update();
        if (isNew) storedId = rs->lastModified();
        t.commit();
    } catch (const dao::DaoError& e) {
        // Nothing was written: the document keeps its changes, its copy mode and its pending dates.
        ui::msgBox(recordeditor::saveErrorText(e, QString::fromUtf8(kind.placeWord)), ui::OkOnly | ui::Exclamation,
                   ui::appTitle());
        return PhaseResult::Stop;
    }
    setHeaderId(state, storedId);
    if (state.DocKind == kNormsKind) state.StoredGroupIndex = std::max(0, state.Fields[kNormsGroupField].index);
    state.PendingSellByDates.clear();
    state.Changed = false;
    state.HeaderSaved = true;
    if (copyModeEndsWithStore(state.DocKind)) state.CopyRecordMode = false;
    return PhaseResult::Next;
}

}  // namespace documents
