#include "documents/totals.h"

#include "documents/layouts.h"
#include "shell/startupsettings.h"

namespace documents {

namespace {

double sumOf(const LineModel& lines) {
    double total = 0;
    for (const LineRow& row : lines.rows) total += row.amount.value_or(0);
    return total;
}

// Writes a header column only when its stored value differs, so a refresh of a document whose
// total is right writes nothing.
void storeIfChanged(dao::Database& db, const QString& table, const QString& column, long long id, const QVariant& value) {
    dao::RecordsetPtr rs =
        db.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(column, table), {id});
    if (rs->eof()) return;
    const QVariant stored = rs->value(0);
    if (!stored.isNull() && stored.toDouble() == value.toDouble()) return;
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE id = ?2").arg(table, column), {value, id});
}

}  // namespace

QString SummaText(double total, const QString& currency, bool lastDeliveryCaption) {
    const QString head = lastDeliveryCaption ? QStringLiteral("Итого (c учетом округлений по каждому блюду): ")
                                             : QStringLiteral("Итого: ");
    return head + dao::valueText(total) + QLatin1Char(' ') + currency;
}

void DocumentTotals(dao::Database& db, DocumentState& state, const LineModel& lines) {
    const QString currency = currencyShortName(db);
    if (state.DocumentId == 0) {
        state.Summa = QStringLiteral("Итого: 0 ") + currency;
        return;
    }
    const double total = sumOf(lines);
    // Norms have no money total; their label is hidden.
    if (state.DocKind != kNormsKind)
        storeIfChanged(db, QString::fromUtf8(kindOf(state).headTable), QStringLiteral("sum"), state.DocumentId,
                       dao::roundHalfEven(total, shell::settings().RoundDigits));
    state.Summa = SummaText(total, currency);
}

void DayMenuTotals(dao::Database& db, DocumentState& state, const LineModel& lines) {
    const double total = sumOf(lines);
    const long long id = headerId(state);
    const bool chosen = state.PriceModeIndex >= 0 && state.PriceModeIndex < int(state.PriceModes.size());
    if (id > 0) {
        dao::Transaction t(db);
        storeIfChanged(db, QStringLiteral("day_menu"), QStringLiteral("sum"), id, total);
        storeIfChanged(db, QStringLiteral("day_menu"), QStringLiteral("filtr"), id,
                       chosen ? state.PriceModes[size_t(state.PriceModeIndex)].data : 0);
        t.commit();
    }
    state.Summa = SummaText(total, currencyShortName(db), state.PriceModeIndex == 0 && warehouseAccounting(db));
}

LineModel Refresh(dao::Database& db, DocumentState& state) {
    // A copy not yet stored still carries its source's key: it has no lines of its own, and
    // neither showing the source's lines (which the line commands would then change) nor storing
    // a total may reach the source.
    if (state.CopyRecordMode && !state.HeaderSaved) {
        state.Summa = QStringLiteral("Итого: 0 ") + currencyShortName(db);
        return {};
    }
    LineModel lines = LoadLines(db, state);
    if (state.DocKind == kDayMenuKind) DayMenuTotals(db, state, lines);
    else DocumentTotals(db, state, lines);
    return lines;
}

LineModel SelectPriceMode(dao::Database& db, DocumentState& state, int index) {
    state.PriceModeIndex = index >= 0 && index < int(state.PriceModes.size()) ? index : (state.PriceModes.empty() ? -1 : 0);
    // The grouping is read before the columns are laid out, so that the grouping column and the
    // lines agree.
    if (headerId(state) > 0) state.DayMenuTypeStatus = readMenuTypeStatus(db, headerId(state));
    fillColumnTables(db, state);
    return Refresh(db, state);
}

std::optional<LineModel> TypePriceMode(dao::Database& db, DocumentState& state, const QString& typed) {
    if (typed.isEmpty()) return std::nullopt;
    for (size_t i = 0; i < state.PriceModes.size(); ++i)
        if (state.PriceModes[i].text.startsWith(typed, Qt::CaseInsensitive)) return SelectPriceMode(db, state, int(i));
    return std::nullopt;
}

}  // namespace documents
