// The follow-up updates of related rows.

#include "recordeditor/followups.h"

#include "calc/recalc.h"
#include "recordeditor/checks.h"
#include "recordeditor/eatercount.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"
#include "stock/documents.h"
#include "shell/startupsettings.h"

#include <QCheckBox>

namespace recordeditor {

// Any other code gets empty names, from which storeVitamins could build no valid statement, so
// vitaminFollowUp must run only for these two codes.
VitaminTarget vitaminTarget(int listCode) {
    if (listCode == shell::ListCodeProducts) return {QStringLiteral("vitamin_quantity"), QStringLiteral("id_product"), QStringLiteral("quantity")};
    if (listCode == shell::ListCodeFnorms) return {QStringLiteral("fnorms_vit"), QStringLiteral("idf"), QStringLiteral("kol")};
    return {};
}

// Deleting the owner's rows first means that a vitamin absent from values keeps no old row, and
// that saving twice does not double the rows.
void storeVitamins(dao::Database& db, const VitaminTarget& target, long long ownerId,
                   const std::vector<std::pair<QString, QString>>& values) {
    // Table and column names come from the program's own table above, never from input.
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(target.table, target.ownerColumn), {ownerId});
    // Selecting from vitamin lets an unknown short name insert nothing, while LIMIT 1 with the
    // order by id takes the lowest id when several vitamins share the name. The %n marks are
    // filled in here; the ?n marks stay for the values bound at each execute.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, id_vitamin) SELECT ?1, ?2, id FROM vitamin "
                                          "WHERE shname = ?3 ORDER BY id LIMIT 1")
                               .arg(target.table, target.ownerColumn, target.valueColumn);
    for (const auto& [shortName, text] : values) {
        const QString trimmed = text.trimmed();
        // Text that does not parse as a number is stored as Null, just like an empty field, so the
        // row exists but carries no amount.
        bool ok = false;
        const double value = dao::parseNumber(trimmed, &ok);
        db.execute(insert, {ownerId, ok ? QVariant(value) : QVariant(), shortName});
    }
}

// NOT EXISTS leaves outputs already entered for a type untouched, so a second call adds nothing. A
// list with fewer than three values is allowed: value() gives an empty QVariant for the missing
// ones.
int copyOutputToOtherTypes(dao::Database& db, long long dishId, const QVariantList& outputs) {
    return db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                     "SELECT ?1, t.id, ?2, ?3, ?4 FROM type_eating AS t WHERE NOT EXISTS "
                                     "(SELECT 1 FROM output AS o WHERE o.id_card_recipe = ?1 AND o.id_type_eating = t.id) "
                                     "ORDER BY t.id"),
                      {dishId, outputs.value(0), outputs.value(1), outputs.value(2)});
}

void settleFormerVariant(dao::Database& db, long long lineId, long long formerMainId, bool becomesMain) {
    if (!becomesMain) {
        db.execute(QStringLiteral("UPDATE recipes SET id_maincard = 0 WHERE id = ?1"), {formerMainId});
        return;
    }
    db.execute(QStringLiteral("UPDATE recipes SET id_maincard = ?1 WHERE id_maincard = ?2 AND isVariant = -1"),
               {lineId, formerMainId});
    db.execute(QStringLiteral("UPDATE recipes SET isVariant = -1, id_maincard = ?1 WHERE id = ?2"), {lineId, formerMainId});
}

// Vitamin fields are recognised by a "$" before the vitamin's short name in the field name. The
// position in layout is also the index of the control, which is how name and typed text are
// paired.
StepResult vitaminFollowUp(SaveRun& run) {
    const VitaminTarget target = vitaminTarget(run.code());
    std::vector<std::pair<QString, QString>> values;
    for (size_t i = 0; i < run.form.layout.size(); ++i) {
        const QString& name = run.form.layout[i].name;
        if (name.startsWith(QLatin1Char('$'))) values.emplace_back(name.mid(1), run.form.fieldText(int(i)));
    }
    storeVitamins(run.db, target, run.form.RecordId, values);
    return StepResult::Next;
}

// Reads the form by position: the choice in field 2 and the text in field 3, so a change in the
// field order of this list code must be followed here.
StepResult eaterCountFollowUp(SaveRun& run) {
    storeEaterCount(run.db, run.form.RecordId, run.form.chosenId(2), run.form.fieldText(3));
    return StepResult::Next;
}

StepResult documentTotalFollowUp(SaveRun& run) {
    stock::DocumentSum(run.db, run.code(), run.form.request.CurrentDocumentId, shell::settings().RoundDigits);
    return StepResult::Next;
}

StepResult outputsFollowUp(SaveRun& run) {
    const frmSD1& f = run.form;
    const long long dish = f.chosenId(0);
    // Counting first keeps the message away when each type of eaters already has its output. Since
    // the user's own row is stored by now, its type does not count as missing.
    const qlonglong missing =
        run.db.scalar(QStringLiteral("SELECT COUNT(*) FROM type_eating AS t WHERE NOT EXISTS (SELECT 1 FROM output AS o "
                                     "WHERE o.id_card_recipe = ?1 AND o.id_type_eating = t.id)"),
                      {dish})
            .toLongLong();
    if (missing == 0) return StepResult::Next;
    ui::msgBox(QStringLiteral("Вы добавили выход блюда ") + quoted(f.fieldText(0)) +
                   QStringLiteral(". Для корректной работы программы необходимо ввести выходы для всех типов "
                                  "довольствующихся. Программа выполнит это автоматически, скопировав введенный Вами "
                                  "выход, и Вы затем сможете при необходимости отредактировать строки."),
               ui::OkOnly | ui::Exclamation, ui::appTitle());
    // Fields 2, 3 and 4 hold the three outputs, in the order in which copyOutputToOtherTypes binds
    // them to output1, output2 and output3.
    copyOutputToOtherTypes(run.db, dish, {fieldNumber(f, 2), fieldNumber(f, 3), fieldNumber(f, 4)});
    run.form.RecordId = 0;
    return StepResult::Next;
}

StepResult variantFollowUp(SaveRun& run) {
    constexpr int kVariantField = 6;
    const frmSD1& f = run.form;
    const QCheckBox* variant = f.check(kVariantField);
    // Only a line that was a variant when loaded and is no longer ticked needs settling. The
    // loaded flag is compared with the present check box because the stored row no longer tells
    // what it was before.
    if (!f.LoadedVariantFlag || !variant || variant->isChecked()) return StepResult::Next;
    const QString kind = f.IsNestedDishLine ? QStringLiteral("вложенное блюдо") : QStringLiteral("продукт");
    const bool becomesMain =
        ui::msgBox(QStringLiteral("Сделать ") + kind +
                       QStringLiteral(" основным для вариантов или отдельным? \"Да\" - основным, \"Нет\" - отдельным."),
                   ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
    // Uses the main line remembered by setUpRecipeLine, not the present choice in the form, which
    // the user may have altered since loading.
    settleFormerVariant(run.db, f.RecordId, f.LoadedMainLineId, becomesMain);
    return StepResult::Next;
}

StepResult recalculationFollowUp(SaveRun& run) {
    // A copy starts with EditorChanged set, so it recalculates its dish even when the user edits
    // nothing.
    if (!run.form.EditorChanged) return StepResult::Next;
    calc::RecipeChanged(run.db, run.form.fieldText(1), run.form.chosenId(1), shell::settings().RoundDigits);
    return StepResult::Next;
}

}  // namespace recordeditor
