/*
 * Opens the planned-days list, filling the days table first when it holds no rows. mnuDays_Click
 * counts the rows and, at zero, passes the typed answer through AskNumberOfDays and
 * PlannedDaysNumber, then has CreateNumberedDays insert the rows under the lowest menu type id.
 * Cancelling, or an empty answer, ends the command without opening the list.
 */
#include "listwindow/planneddays.h"

#include "database/access.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"
#include "shell/windows.h"

#include <QInputDialog>

namespace listwindow {

namespace {

// Ordering by id puts the lowest one first. 0 stands for a value that does not read as a whole
// number.
long long firstMenuType() {
    bool ok = false;
    const long long id = database::GetFieldValue(QStringLiteral("select id from type_menu order by id"), QStringLiteral("id"))
                             .toString()
                             .toLongLong(&ok);
    return ok ? id : 0;
}

void openPlannedDays() {
    shell::ShowListWindow(shell::ListCodeDays, false);
}

}  // namespace

QString AskNumberOfDays(const QString& prompt) {
    QInputDialog box;
    box.setWindowTitle(ui::appTitle());
    box.setLabelText(prompt);
    box.setTextValue(QStringLiteral("10"));
    if (ui::execDialog(box) != QDialog::Accepted) return {};
    return box.textValue();
}

std::optional<int> PlannedDaysNumber(const QString& answer) {
    bool ok = false;
    const double value = dao::parseNumber(answer, &ok);
    if (!ok) return std::nullopt;
    // Rounding comes before the range test, so 32767.4 passes as 32767 and 32767.5 is refused as
    // 32768. The test also keeps the cast to int within range.
    const double whole = dao::roundHalfEven(value);
    if (whole < -32768 || whole > 32767) return std::nullopt;
    return int(whole);
}

void CreateNumberedDays(int count, long long menuType) {
    if (!database::Db || count <= 0) return;
    // An insert that throws leaves before commit, so the days are stored together.
    dao::Transaction t(*database::Db);
    for (int i = 1; i <= count; ++i)
        database::Db->execute(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?1, ?2)"),
                              {QStringLiteral("День %1").arg(i), menuType});
    t.commit();
}

void mnuDays_Click() {
    const int existing = int(database::GetRecordCount(QStringLiteral("select id from days")));
    if (existing < 1) {
        const QString answer = AskNumberOfDays(QString::fromUtf8(kPlannedDaysPrompt));
        if (answer.isEmpty()) return;
        const std::optional<int> n = PlannedDaysNumber(answer);
        // An answer such as 0.4 rounds to 0 and is asked about like a text that is no number.
        if (!n || *n == 0) {
            if (ui::msgBox(QString::fromUtf8(kNoDaysQuestion), ui::YesNo | ui::Exclamation) != ui::Yes) return;
        } else if (*n > 0) {
            try {
                CreateNumberedDays(*n, firstMenuType());
            } catch (const dao::DaoError&) {
            }
        }
    }
    openPlannedDays();
}

}  // namespace listwindow
