// The follow-up of a new technological card.

#include "recordeditor/newcard.h"

#include "listwindow/addedcard.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"
#include "shell/windows.h"

#include <QInputDialog>

namespace recordeditor {

namespace {

void inform(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Information, ui::appTitle()); }

// Opens (or brings forward) the list window of a list code, as its menu command does; the window
// shows the category of the card just added.
void openOnAddedCard(int listCode, long long card) {
    shell::ShowListWindow(listCode);
    listwindow::ShowAddedCardCategory(listCode, card);
}

}  // namespace

double askCardOutput() {
    QInputDialog box;
    box.setWindowTitle(QStringLiteral("Выход блюда"));
    box.setLabelText(QStringLiteral("Введите выход блюда"));
    box.setTextValue(QStringLiteral("0"));
    if (ui::execDialog(box) != QDialog::Accepted) return 0;
    bool ok = false;
    const double value = dao::parseNumber(box.textValue().trimmed(), &ok);
    return ok ? value : 0;
}

int addCardOutputs(dao::Database& db, long long cardId, double output1) {
    return db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                     "SELECT ?1, id, ?2, 0, 0 FROM type_eating ORDER BY id"),
                      {cardId, output1});
}

StepResult newCardFollowUp(SaveRun& run) {
    if (run.form.request.listCode != shell::ListCodeTechCards || !run.isNew) return StepResult::Next;
    inform(QStringLiteral("Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа довольствующихся."));
    const double output = askCardOutput();
    const long long card = run.form.RecordId;
    {
        // The run's own transaction is over: the outputs are one change of their own.
        dao::Transaction transaction(run.db);
        addCardOutputs(run.db, card, output);
        transaction.commit();
    }
    openOnAddedCard(shell::ListCodeOutputs, card);
    inform(QStringLiteral("Для корректной работы программы необходимо добавить ингредиенты в справочник \"Рецептуры\"."));
    openOnAddedCard(shell::ListCodeRecipes, card);
    listwindow::SelectAddedCardAtNextActivation(card);
    return StepResult::Next;
}

}  // namespace recordeditor
