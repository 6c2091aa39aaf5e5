/*
 * Turns a day menu into an open menu-requirement editor. Control runs in one direction: the
 * expired-stock write-off is offered, a stored requirement or a new one is settled on, a builder
 * makes the working copy, and the editor is opened on that copy. The requirement id carries the
 * choice between the steps: 0 stands for a new document, while an empty optional means the user
 * backed out and nothing is built.
 */
#include "requirement/fromdaymenu.h"

#include "calc/common.h"
#include "platform/ui/messages.h"
#include "requirement/frmhpos.h"
#include "requirement/workcopy.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/numbering.h"
#include "shell/windows.h"
#include "stock/writeoff.h"
#include "shell/startupsettings.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace requirement {

namespace {

// The flag is inverted: a non-zero AvtSpis turns the automatic write-off off, and zero or null
// leaves it on.
bool automaticWriteOffOff(dao::Database& db) {
    return db.scalar(QStringLiteral("SELECT AvtSpis FROM INF")).toInt() != 0;
}

std::vector<long long> linkedRequirements(dao::Database& db, long long dayMenuId) {
    std::vector<long long> ids;
    auto rs = db.openRecordset(QStringLiteral("SELECT idm FROM menutm WHERE id_day_menu = ?1 ORDER BY idm"), {dayMenuId});
    for (; !rs->eof(); rs->moveNext()) ids.push_back(rs->value(0).toLongLong());
    return ids;
}

// One of the day menu's stored requirements, approved ones first; none after Cancel or no choice.
std::optional<long long> chooseRequirement(long long dayMenuId) {
    shell::InputRequest request;
    request.mode = shell::InputListRow;
    request.caption = QStringLiteral("Выберите меню-требование");
    request.listCaption = QStringLiteral("Меню-требования");
    request.comboCode = 42;
    request.narrowing.MenuReqDayMenuId = dayMenuId;
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return std::nullopt;
    // Cancel returned silently above; here the dialog was confirmed with no row selected, so the
    // user is told why nothing opens.
    if (chosen.chosenId == -1) {
        ui::msgBox(QString::fromUtf8(kNoRequirementChosenText), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return std::nullopt;
    }
    return chosen.chosenId;
}

// The stored requirement to open for a new hand-over: 0 for a new one, none when nothing was chosen.
std::optional<long long> requirementToOpen(dao::Database& db, long long dayMenuId) {
    const std::vector<long long> linked = linkedRequirements(db, dayMenuId);
    if (linked.empty()) return 0;
    // Any answer but Yes reuses a stored requirement. With ids {12, 15}, Yes gives 0 and No shows
    // the list; with {12} alone, No gives 12 without a list.
    if (ui::msgBox(QString::fromUtf8(kRequirementsExistQuestion), ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes)
        return 0;
    if (linked.size() == 1) return linked.front();
    return chooseRequirement(dayMenuId);
}

}  // namespace

void OfferExpiredWriteOff(dao::Database& db) {
    if (automaticWriteOffOff(db)) return;
    const QDate today = calc::today();
    // The number is handed over as a callback, not drawn beforehand, and shares one date with the
    // expiry check.
    const std::optional<long long> writeOff = stock::WriteOffExpiredBatches(
        db, today, [&] { return shell::NextDocumentNumber(shell::ListCodeSpisanie, today); }, shell::settings().RoundDigits);
    if (!writeOff) return;
    shell::OpenDocumentEditor(shell::ListCodeSpisanie, *writeOff);
}

bool OpenRequirementOfDayMenu(dao::Database& db, long long dayMenuId, long long requirementId) {
    // A non-zero id from the caller skips the question and the list.
    if (requirementId == 0) {
        const std::optional<long long> chosen = requirementToOpen(db, dayMenuId);
        if (!chosen) return false;
        requirementId = *chosen;
    }
    // By now 0 can only mean a new document, so it selects the builder here and sets copyIsNew
    // below.
    const CopyInfo copy = requirementId == 0 ? NewRequirementFromDayMenu(db, dayMenuId, 0)
                                             : CopyRequirementToWork(db, dayMenuId, requirementId, 0);
    // The builder shows its own warnings (a unit without grams): they are not repeated here.
    return OpenRequirementEditor({.dayMenuId = dayMenuId,
                                  .requirementId = requirementId,
                                  .copy = {.workCopyId = copy.workCopyId},
                                  .copyIsNew = requirementId == 0,
                                  .fromDayMenu = true});
}

bool RequirementFromDayMenu(dao::Database& db, long long dayMenuId, long long requirementId) {
    // No result is looked at: the requirement opens whether or not a write-off was made.
    OfferExpiredWriteOff(db);
    return OpenRequirementOfDayMenu(db, dayMenuId, requirementId);
}

}  // namespace requirement
