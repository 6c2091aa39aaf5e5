/*
 * Checks an edited document header field by field and drives the save as a table of phases.
 * SaveDocumentHeader walks headerSavePhases in order and hands each phase the same HeaderSaveRun,
 * so group writes queued there before the last phase are at hand when storeHeader opens its
 * transaction. The first Stop ends the save with Saved false. The checks also edit the state: a
 * typed list text becomes a chosen entry or is emptied, and a taken document number can be
 * replaced, so storeHeader writes Fields as the checks left them.
 */
#include "documents/headersave.h"

#include "platform/ui/messages.h"
#include "shell/numbering.h"

#include <QTime>

#include <optional>

namespace documents {

namespace {

// A refused run never offers more numbers than this; each offer is a number not yet stored.
constexpr int kMaxNumberOffers = 1000;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
// Here the double quotes delimit an SQL identifier, so that a name such as №docum is taken whole.
// The name itself must hold no double quote, since none is doubled.
QString column(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Hands back Stop so that a check can show its message, set the field to focus and leave in one
// return statement.
PhaseResult refuse(DocumentState& state, const QString& text, int field) {
    ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle());
    state.FocusField = field;
    return PhaseResult::Stop;
}

QString badValueText(const QString& value, const QString& caption) {
    return QStringLiteral("Значение ") + quoted(value) + QStringLiteral(" поля ") + quoted(caption) +
           QStringLiteral(" не корректно. Измените введенное значение.");
}

QString takenText(const QString& value, const QString& caption) {
    return QStringLiteral("Значение ") + quoted(value) + QStringLiteral(" поля ") + quoted(caption) +
           QStringLiteral(" уже имеется в другом документе. Измените введенное значение.");
}

// Expects v trimmed and not empty, which checkTextField sees to first. A type without a case of
// its own accepts any text.
bool valueTypeAccepts(const DocumentState& state, int field, const QString& v) {
    bool ok = true;
    switch (state.FieldNumeric[field]) {
    case Number: dao::parseNumber(v, &ok); return ok;
    case NonZeroNumber: {
        // Not tested for the norms' norm, which the group rules read their own way.
        if (state.DocKind == kNormsKind || field == 2) return true;
        const double n = dao::parseNumber(QStringLiteral("0") + v, &ok);
        return ok && n != 0;
    }
    case Time: return QTime::fromString(v, QStringLiteral("H:mm")).isValid();
    default: return true;
    }
}

// The stored value of the column equal to v in another row of the head table (every row for a
// copy, which becomes a new row), or none.
std::optional<QVariant> storedEqual(HeaderSaveRun& run, const QString& name, const QVariant& v) {
    const QString table = QString::fromUtf8(kindOf(run.state).headTable);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?1").arg(column(name), table);
    QVariantList params = {v};
    // A new document has id 0, so the condition added here excludes no row with a positive id and
    // the whole table is searched.
    if (!run.state.CopyRecordMode) {
        sql += QStringLiteral(" AND id <> ?2");
        params << headerId(run.state);
    }
    const dao::RecordsetPtr rs = run.db.openRecordset(sql + QStringLiteral(" LIMIT 1"), params);
    if (rs->eof()) return std::nullopt;
    return rs->value(0);
}

// Whether another row holds the value. The row the database finds is compared once more here, as
// numbers for a Number field and without regard to letter case for the rest; both comparisons must
// agree before the value counts as taken.
bool isTaken(HeaderSaveRun& run, int field, const QString& v) {
    const QString& name = run.state.FieldNames[field];
    if (run.state.FieldNumeric[field] == Number) {
        const double n = dao::parseNumber(v);
        const std::optional<QVariant> found = storedEqual(run, name, n);
        return found && dao::parseNumber(dao::valueText(*found)) == n;
    }
    const std::optional<QVariant> found = storedEqual(run, name, v);
    return found && dao::valueText(*found).toUpper() == v.toUpper();
}

// A taken number is replaced without a question for a copy (but a day menu's), an expense made
// from a menu and a new write-off.
bool replacesNumberSilently(const DocumentState& state) {
    return (state.DocKind != kDayMenuKind && state.CopyRecordMode) ||
           (state.DocKind == kExpenseKind && state.Opening.ExpenseFromMenu) ||
           (state.DocKind == kWriteOffKind && state.DocumentId == 0);
}

bool offerNextNumber(const QString& v, const QString& caption, const QString& next) {
    const QString text = QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(caption) +
                         QStringLiteral(" уже имеется в другом документе. Следующий номер документа ") + quoted(next) +
                         QStringLiteral("? ") + quoted(QStringLiteral("Да")) +
                         QStringLiteral(" - заменить автоматически, ") + quoted(QStringLiteral("Нет")) +
                         QStringLiteral(" - изменить вручную.");
    return ui::msgBox(text, ui::YesNo | ui::Exclamation, ui::appTitle()) == ui::Yes;
}

// A list passes once an entry is chosen. Uniqueness is not tested here, even for a RequiredUnique
// list: the norms' product is left to the later phase checkNormProduct.
PhaseResult checkListField(DocumentState& state, int i) {
    HeaderValue& f = state.Fields[size_t(i)];
    // Text without a chosen entry is matched exactly, letter case included, and the first equal
    // entry wins. Without a match the text is emptied, which leads to the refusal below.
    if (!f.text.trimmed().isEmpty() && f.index < 0) {
        int match = -1;
        for (size_t k = 0; k < f.items.size() && match < 0; ++k)
            if (f.items[k].text == f.text) match = int(k);
        if (match >= 0) selectEntry(f, match);
        else f.text.clear();
    }
    if (f.index < 0 && f.text.trimmed().isEmpty())
        return refuse(state,
                      QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(state.FieldCaptions[i]) +
                          QLatin1Char('.'),
                      i);
    return PhaseResult::Next;
}

PhaseResult checkTextField(HeaderSaveRun& run, int i) {
    DocumentState& state = run.state;
    HeaderValue& f = state.Fields[size_t(i)];
    const QString& caption = state.FieldCaptions[i];
    // A number put in at the end of a pass goes through the same checks again before it is
    // accepted. Passes 0 to 999 may replace the number; the pass with offers at 1000 refuses a
    // taken one.
    for (int offers = 0;; ++offers) {
        const QString v = f.text.trimmed();
        if (v.isEmpty())
            return refuse(state, QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(caption) + QLatin1Char('.'), i);
        if (!valueTypeAccepts(state, i, v)) return refuse(state, badValueText(v, caption), i);
        // The order matters: the database is queried for RequiredUnique fields alone, and a field
        // that is merely Required is done here.
        if (state.FieldRequired[i] != RequiredUnique || !isTaken(run, i, v)) return PhaseResult::Next;
        // Only the document number (field 0, a text) is offered the next number.
        if (i != 0 || state.FieldNumeric[i] == Number || offers >= kMaxNumberOffers)
            return refuse(state, takenText(v, caption), i);
        const QString next = nextStoredNumber(run.db, QString::fromUtf8(kindOf(state).headTable), state.FieldNames[i]);
        // The silent cases are tested first, so no question appears for them. After a No the user
        // has already seen the message, so only the focus is set.
        if (!replacesNumberSilently(state) && !offerNextNumber(v, caption, next)) {
            state.FocusField = i;
            return PhaseResult::Stop;
        }
        f.text = next;
    }
}

}  // namespace

// Sorting goes by numeric value, not by text: of "9" and "10" the text order would put "9" last,
// while val picks "10" as the one to increment. The stored text itself is passed on, not its
// number.
QString nextStoredNumber(dao::Database& db, const QString& table, const QString& name) {
    const QVariant last =
        db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY val(%1) DESC LIMIT 1").arg(column(name), table));
    return shell::IncrementNumberText(dao::valueText(last));
}

PhaseResult checkHeaderFields(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    for (int i = 0; i < state.FieldCaptions.size(); ++i) {
        // A NoCheck field skips the type and uniqueness tests too, not just the test for being
        // filled.
        if (state.FieldRequired[i] == NoCheck) continue;
        PhaseResult r = PhaseResult::Next;
        switch (state.FieldKinds[i]) {
        case ListField: r = checkListField(state, i); break;
        case TextField:
        // For plan days the shown text must be filled, although storeHeader writes the idd_tm
        // column from the field's tag.
        case PlanDaysField: r = checkTextField(run, i); break;
        default: break;  // a check box or a date always holds a value
        }
        if (r == PhaseResult::Stop) return r;
    }
    return PhaseResult::Next;
}

// storeHeader must stay last: the phases before it can still stop the save, and it is the one that
// writes the header row.
const std::vector<HeaderSavePhase>& headerSavePhases() {
    static const std::vector<HeaderSavePhase> phases = {
        {"field checks", 0, checkHeaderFields},
        {"norm group questions", kNormsKind, askNormGroups},
        {"one norm per product", kNormsKind, checkNormProduct},
        {"header row", 0, storeHeader},
    };
    return phases;
}

bool SaveDocumentHeader(dao::Database& db, DocumentState& state, const QDate& /*newDocumentDate*/) {
    // Set before anything else, so that each early return below leaves the refusal in the state.
    state.Saved = false;
    if (!state.Changed) {
        state.Saved = true;
        return true;
    }
    state.FocusField = -1;
    HeaderSaveRun run{db, state, {}, 0};
    for (const HeaderSavePhase& phase : headerSavePhases()) {
        if (phase.kind != 0 && phase.kind != state.DocKind) continue;
        if (phase.run(run) == PhaseResult::Stop) return false;
    }
    state.Saved = true;
    return true;
}

}  // namespace documents
