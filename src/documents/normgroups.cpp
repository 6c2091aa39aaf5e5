// The product groups of the norms: rows of one type of eaters with the same group name share the
// group's norm. The questions decide which group writes the save makes; the writes themselves
// wait for the header store, which makes them with the row in one transaction.

#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "platform/ui/messages.h"

#include <optional>

namespace documents {

namespace {

// Positions in the state's Fields, which must follow the order of the norms header table. The
// product is the last of them, so one size check against it covers all four.
constexpr int kEatersField = 0, kGroupField = 1, kNormField = 2, kProductField = 3;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The norm text as the comparison reads it ("0" before it, so "-5" reads as 0) and as the group
// writes read it.
double comparingReading(QString text) { return dao::val(QStringLiteral("0") + text.replace(QLatin1Char(','), QLatin1Char('.'))); }
// Without the "0" in front a minus sign stays at the start of the text that is read. The parameter
// is a copy, so the field's own text keeps its comma.
double writingReading(QString text) { return dao::val(text.replace(QLatin1Char(','), QLatin1Char('.'))); }

// The stored norm is a single-precision number: compared at that precision, 10.3 and "10,3" agree.
bool normDiffers(const QVariant& stored, const QString& text) {
    // A stored norm that is null counts as no difference: no question is asked and no norm write
    // is queued.
    if (stored.isNull()) return false;
    return float(stored.toDouble()) != float(comparingReading(text));
}

// The norm of the group's first row for the type of eaters, none when the group has no row.
std::optional<QVariant> firstGroupNorm(dao::Database& db, const QString& group, long long eaterType) {
    // The row with the lowest id speaks for the whole group. An empty result means no such row,
    // while a null inside the result means a row without a norm.
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT norm FROM norms WHERE gname = ?1 AND id_type_eating = ?2 ORDER BY id LIMIT 1"),
        {group, eaterType});
    if (rs->eof()) return std::nullopt;
    return rs->value(0);
}

// Yes keeps the typed norm and No brings back the group's norm. Cancel stops the save in both
// callers, but only typedGroup also asks for the window to be closed.
int askGroupNorm(const QString& group) {
    return ui::msgBox(QStringLiteral("Вы изменили норму для группы продуктов ") + quoted(group) +
                          QStringLiteral("! Сохранить для всей группы продуктов? \"Да\" - сохранить, \"Нет\" - "
                                         "сохранить прежнее значение, \"Отмена\" - не сохранять."),
                      ui::YesNoCancel | ui::Question, ui::appTitle());
}

// An index outside the list, such as -1 for no choice, gives an empty name.
QString entryText(const HeaderValue& field, int index) {
    return index >= 0 && index < int(field.items.size()) ? field.items[size_t(index)].text : QString();
}

// A typed group name becomes the first entry of the group list and is chosen.
void insertGroupEntry(DocumentState& state, const QString& name) {
    HeaderValue& group = state.Fields[kGroupField];
    // The other entries move down one place, so an index taken before this call no longer names
    // the same entry.
    group.items.insert(group.items.begin(), shell::ComboItem{name, 0});
    selectEntry(group, 0);
    MarkChanged(state);
}

// Handles a name that is not chosen from the list. It either becomes a new entry or renames the
// stored group, and in the second case the changes are only queued in groupWrites.
PhaseResult typedGroup(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    HeaderValue& group = state.Fields[kGroupField];
    HeaderValue& norm = state.Fields[kNormField];
    const QString typed = group.text;
    // A new row has no earlier group that could be renamed, so the question is skipped.
    if (state.DocumentId == 0) {
        insertGroupEntry(state, typed);
        return PhaseResult::Next;
    }
    const int answer = ui::msgBox(
        QStringLiteral("Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить как "
                       "новую? \"Да\" - изменить уже существующую группу, \"Нет\" - сохранить как новую, \"Отмена\" - "
                       "не сохранять."),
        ui::YesNoCancel | ui::Information, ui::appTitle());
    if (answer == ui::Cancel) {
        state.FocusField = kGroupField;
        return PhaseResult::Stop;
    }
    if (answer == ui::No) {
        insertGroupEntry(state, typed);
        return PhaseResult::Next;
    }
    // Yes: the old group takes the typed name.
    const QString old = entryText(group, state.StoredGroupIndex);
    // Asked only when the old group has a row for this type of eaters and its norm differs from
    // the typed one; otherwise just the rename is queued.
    if (const std::optional<QVariant> first = firstGroupNorm(run.db, old, run.eaterTypeId);
        first && normDiffers(*first, norm.text)) {
        const int a = askGroupNorm(typed);
        if (a == ui::Cancel) {
            state.CloseRequested = true;
            return PhaseResult::Stop;
        }
        if (a == ui::No) norm.text = dao::valueText(*first);
        else run.groupWrites.push_back({old, QStringLiteral("norm"), norm.text});
    }
    // The norm write above finds its rows by the old name, so it is queued ahead of the rename,
    // after which no row would carry that name.
    run.groupWrites.push_back({old, QStringLiteral("gname"), typed});
    // The entry is renamed in place, so the list does not show the old and the new name side by
    // side.
    if (state.StoredGroupIndex >= 0 && state.StoredGroupIndex < int(group.items.size())) {
        group.items[size_t(state.StoredGroupIndex)].text = typed;
        selectEntry(group, state.StoredGroupIndex);
    }
    MarkChanged(state);
    return PhaseResult::Next;
}

// Handles a group picked from the list. Example: the row is stored in A with norm 10, B is chosen
// and 12 typed, and both questions are answered Yes. The queue then holds norm 12 for B, norm 12
// for A and, last, the renaming of A to B.
PhaseResult chosenGroup(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    HeaderValue& group = state.Fields[kGroupField];
    HeaderValue& norm = state.Fields[kNormField];
    const QString chosen = entryText(group, group.index);
    const dao::RecordsetPtr row =
        run.db.openRecordset(QStringLiteral("SELECT gname FROM norms WHERE id = ?1"), {state.DocumentId});
    // The group whose norm is compared: the chosen one, or the stored one when the two differ. A
    // new row finds no record and stays with the chosen group without a question.
    QString working = chosen;
    bool moveWholeGroup = false;
    if (!row->eof() && dao::valueText(row->value(0)) != chosen) {
        working = dao::valueText(row->value(0));
        moveWholeGroup = ui::msgBox(QStringLiteral("Вы изменили наименование группы продуктов! Изменить группу продуктов "
                                                   "у всех? \"Да\" - изменить у всех, \"Нет\" - изменить только у "
                                                   "выбранного продукта."),
                                    ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
    }
    const std::optional<QVariant> first = firstGroupNorm(run.db, working, run.eaterTypeId);
    // No row of the working group for this type of eaters means there is no norm to compare and
    // nothing is queued.
    if (!first) return PhaseResult::Next;
    if (normDiffers(*first, norm.text)) {
        const int a = askGroupNorm(chosen);
        if (a == ui::Cancel) return PhaseResult::Stop;
        // The text is put back before it is read into value, so after No the write carries the
        // group's former norm.
        if (a == ui::No) norm.text = dao::valueText(*first);
        const double value = writingReading(norm.text);
        run.groupWrites.push_back({chosen, QStringLiteral("norm"), value});
        if (a == ui::Yes && moveWholeGroup)
            run.groupWrites.push_back({entryText(group, state.StoredGroupIndex), QStringLiteral("norm"), value});
    }
    if (moveWholeGroup) run.groupWrites.push_back({working, QStringLiteral("gname"), chosen});
    return PhaseResult::Next;
}

}  // namespace

PhaseResult askNormGroups(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    if (state.Fields.size() <= kProductField) return PhaseResult::Next;
    HeaderValue& group = state.Fields[kGroupField];
    // Kept in the run because the group questions and checkNormProduct both filter by it; this
    // phase must therefore come before that one.
    run.eaterTypeId = chosenData(state.Fields[kEatersField]);
    const QString old = dao::valueText(run.db.scalar(QStringLiteral("SELECT gname FROM norms WHERE id = ?1"), {state.DocumentId}));
    // The first entry with the stored name wins; without a match StoredGroupIndex keeps its
    // earlier value.
    for (size_t k = 0; k < group.items.size(); ++k)
        if (group.items[k].text == old) {
            state.StoredGroupIndex = int(k);
            break;
        }
    if (group.text.isEmpty()) {
        ui::msgBox(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        state.FocusField = kGroupField;
        return PhaseResult::Stop;
    }
    // A text with a negative index was typed by hand, one with an index comes from the list.
    return group.index < 0 ? typedGroup(run) : chosenGroup(run);
}

PhaseResult checkNormProduct(HeaderSaveRun& run) {
    DocumentState& state = run.state;
    if (state.Fields.size() <= kProductField) return PhaseResult::Next;
    const long long product = chosenData(state.Fields[kProductField]);
    const bool fresh = state.DocumentId == 0 || state.UnconfirmedCopy;
    // A new row counts every row of the product; a stored one every other row, as does a copy
    // when it names the group the product already has.
    const bool leaveOwnOut = !fresh || state.UnconfirmedCopy;
    const QString others = leaveOwnOut ? QStringLiteral(" AND id <> ?3") : QString();
    // The third value may be passed only together with the clause that contains ?3, so both
    // queries below choose their parameters by the same condition as their SQL.
    const QVariantList params = {product, run.eaterTypeId, state.DocumentId};
    const QString where = QStringLiteral(" FROM norms WHERE id_product = ?1 AND id_type_eating = ?2");
    // Counting depends on fresh and the group's name on leaveOwnOut; the two conditions lead to
    // different row sets only for an unconfirmed copy.
    const qlonglong count = run.db
                                .scalar(QStringLiteral("SELECT count(*)") + where + (fresh ? QString() : others),
                                        fresh ? QVariantList{product, run.eaterTypeId} : params)
                                .toLongLong();
    if (count == 0) return PhaseResult::Next;
    const QString group = dao::valueText(run.db.scalar(
        QStringLiteral("SELECT gname") + where + others + QStringLiteral(" ORDER BY id LIMIT 1"),
        leaveOwnOut ? params : QVariantList{product, run.eaterTypeId}));
    QString text = QStringLiteral("Продукт ") + quoted(state.Fields[kProductField].text) +
                   QStringLiteral(" уже добавлен в нормы в группу ") + quoted(group);
    if (!fresh) text += QStringLiteral(" для типа довольствующихся ") + quoted(state.Fields[kEatersField].text);
    ui::msgBox(text + QLatin1Char('.'), ui::OkOnly | ui::Exclamation, ui::appTitle());
    state.FocusField = kProductField;
    return PhaseResult::Stop;
}

}  // namespace documents
