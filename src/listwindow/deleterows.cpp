/*
 * Deletes the selected rows of a list by the rule that belongs to the list's kind. RunDeletion
 * checks the list, counts the selection, asks a general question (norms ask their own) and passes
 * the rows one at a time to judgeAndDelete, which walks the rule's steps inside a transaction. The
 * Outcome of a row decides whether the loop goes on. RunState holds what must outlast a single
 * row, such as the counts, the remembered answers and the cards to recalculate after the loop. The
 * list is reached only through DeletionHost, which WindowHost implements over frmSprav.
 */
#include "listwindow/deleterows.h"

#include "calc/recalc.h"
#include "database/access.h"
#include "listwindow/deleterules.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/refresh.h"
#include "listwindow/services.h"
#include "platform/dao/dao.h"
#include "stock/documents.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/unavailable.h"
#include "shell/startupsettings.h"

#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <utility>

namespace listwindow {

namespace {

using namespace shell;

// The kinds whose rows, and so the ids their rules take, are the detail list's.
bool rowsOnDetail(int kind) {
    return isOneOf(kind, {ListCodeRecipes, ListCodeOutputs, ListCodePlanMenu, ListCodeVitaminQuantity, ListCodeReplace, ListCodeStorage});
}

// The kinds whose refresh refills the detail list only.
bool refillsDetailOnly(int kind) {
    // ListCodeStorage also has its rows on the detail list but is absent here, so its refresh
    // takes the full ref() path.
    return isOneOf(kind, {ListCodeRecipes, ListCodeOutputs, ListCodePlanMenu, ListCodeVitaminQuantity, ListCodeReplace});
}

QString confirmationText(int kind, bool several) {
    // The endings complete one common stem and agree with the noun: for a single dish the stem and
    // "ое блюдо?" give "Удалить выделенное блюдо?".
    const char* ending = several ? "ые строки?" : "ую строку?";
    if (kind == ListCodeDishes) ending = several ? "ые блюда?" : "ое блюдо?";
    else if (kind == ListCodeDayMenu) ending = several ? "ые меню?" : "ое меню?";
    return QStringLiteral("Удалить выделенн") + QString::fromUtf8(ending);
}

QString progressText(int kind) {
    if (kind == ListCodeDayMenu) return QStringLiteral("Идет удаление меню...");
    if (kind == ListCodeDishes) return QStringLiteral("Идет удаление блюд...");
    return QStringLiteral("Идет удаление строк...");
}

QString doneText(int kind, int deleted) {
    return (kind == ListCodeDayMenu ? QStringLiteral("Удалено меню: ") : QStringLiteral("Удалено строк: ")) + QString::number(deleted);
}

// The id at the start of the row's id cell; an empty or non-numeric cell gives 0.
long long rowId(const DeletionHost& host, int row) {
    bool ok = false;
    const double value = dao::parseNumber(host.text(row, host.idColumn()), &ok);
    // 0 stands for "no id"; RunDeletion tests for it when it looks for something to delete.
    return ok ? qint64(dao::roundHalfEven(value)) : 0;
}

// Deleted and Kept both let the loop go on to the next row. Stop leaves the loop but still
// refreshes for the rows already deleted and shows the final count; EndCommand returns at once
// without either.
enum class Outcome { Deleted, Kept, Stop, EndCommand };

// Lives for one RunDeletion call, which fills the members by position, so a member added or moved
// here must be matched in that initializer.
struct RunState {
    dao::Database& db;
    DeletionHost& host;
    const DeleteRule& rule;
    int remaining = 0;  // selected rows not yet handled, the current one included
    int deleted = 0;
    // Counted from 1, so that 0 can mean that no row has been handled yet.
    int firstPosition = 0;
    std::vector<long long> changedCards;  // cards whose recipe changed
    // Keyed by the address of the step, so the rule's steps must stay where they are in memory
    // during the run.
    std::set<const DeleteRuleStep*> answered;  // the once-per-command questions answered yes
    bool normsAnswered = false;
};

QString stepText(const DeleteRuleStep& step, const QString& name) { return QString::fromUtf8(step.text).replace(QStringLiteral("%1"), name); }

// A refusal: while a selected row follows, it asks whether to go on.
Outcome refuse(const RunState& run, const QString& text) {
    // The current row is still counted, so 1 means it is the last. With three rows selected and
    // the second refused, remaining is 2 and the user is asked whether to continue.
    if (run.remaining > 1) {
        const QString question = text + QStringLiteral("\r\n\r\n") + QString::fromUtf8(kContinueQuestion);
        return ui::msgBox(question, ui::YesNo | ui::Exclamation | ui::DefaultButton2) == ui::No ? Outcome::Stop : Outcome::Kept;
    }
    ui::msgBox(text, ui::OkOnly | ui::Exclamation);
    return Outcome::Kept;
}

bool counts(dao::Database& db, const DeleteRuleStep& step, const QVariantList& params) {
    // An empty or null result converts to 0 and so counts as not used.
    return db.scalar(QString::fromUtf8(step.sql), params).toLongLong() > 0;
}

std::vector<long long> idsOf(dao::Database& db, const DeleteRuleStep& step, const QVariantList& params) {
    std::vector<long long> ids;
    for (dao::RecordsetPtr r = db.openRecordset(QString::fromUtf8(step.sql), params); !r->eof(); r->moveNext())
        if (!r->value(0).isNull()) ids.push_back(r->value(0).toLongLong());
    return ids;
}

Outcome otherwise(const DeleteRuleStep& step) {
    // Translates the rule's reaction to an answer other than the one that lets the deletion
    // proceed.
    switch (step.otherwise) {
    case DeleteRuleStep::Otherwise::Stop: return Outcome::Stop;
    case DeleteRuleStep::Otherwise::EndCommand: return Outcome::EndCommand;
    case DeleteRuleStep::Otherwise::KeepRow: break;
    }
    return Outcome::Kept;
}

// The group of a norms row: the nearest name above it (or its own, for a product row), passing
// over the group-total rows.
QString normsGroupOf(const DeletionHost& host, int row, bool groupRow) {
    // A group-total row starts one row higher because its own cell holds the total's caption. If
    // rows 0 to 3 hold a name, two empty cells and the total, row 3 starts at 2 and finds the name
    // at row 0.
    for (int r = groupRow ? row - 1 : row; r >= 0; --r) {
        const QString text = host.text(r, 1);
        if (!text.isEmpty() && text != QString::fromUtf8(kNormGroupTotal)) return text;
    }
    return {};
}

// A norms row, judged by its own kind: a group-total row deletes the whole group's norms of the
// chosen type of eaters with their splits by meal, a product row its own norm. One question per
// command; No ends it.
Outcome deleteNormsRow(RunState& run, int row, long long id) {
    const bool groupRow = run.host.text(row, 1) == QString::fromUtf8(kNormGroupTotal);
    const QString group = normsGroupOf(run.host, row, groupRow);
    long long eaterType = 0;
    run.host.filterId(&eaterType);
    const QVariantList groupParams{group, eaterType};
    // The question describes the first selected row only; once it is answered yes, the following
    // rows are deleted without asking.
    if (!run.normsAnswered) {
        QString question;
        if (groupRow) {
            const long long products =
                run.db.scalar(QStringLiteral("SELECT Count(*) FROM norms WHERE gname = ?1 AND id_type_eating = ?2"), groupParams).toLongLong();
            question = QStringLiteral("Удалить нормы для всей группы продуктов %1? Продуктов в группе: %2").arg(group).arg(products);
        } else {
            const QString product = run.db.scalar(QStringLiteral("SELECT p.pname FROM norms AS n, products AS p "
                                                                 "WHERE n.id_product = p.id AND n.id = ?1"), {id}).toString();
            // This form of arg fills both places in one pass, so a "%2" inside the product's name
            // is not taken for a place to fill.
            question = QStringLiteral("Удалить продукт \"%1\" из группы продуктов \"%2\"?").arg(product, group);
        }
        // This can only happen before the first norm is deleted, so ending the command without a
        // refresh leaves the window in step with the tables.
        if (ui::msgBox(question, ui::YesNo | ui::Exclamation | ui::DefaultButton2) != ui::Yes) return Outcome::EndCommand;
        run.normsAnswered = true;
    }
    // Opened after the question, so no transaction is held while the message box waits.
    dao::Transaction transaction(run.db);
    if (groupRow) {
        // The splits are selected through the norms rows and must therefore go before them.
        run.db.execute(QStringLiteral("DELETE FROM NORMS_POINT WHERE id_norms IN "
                                      "(SELECT id FROM norms WHERE gname = ?1 AND id_type_eating = ?2)"), groupParams);
        run.db.execute(QStringLiteral("DELETE FROM norms WHERE gname = ?1 AND id_type_eating = ?2"), groupParams);
    } else {
        run.db.execute(QStringLiteral("DELETE FROM NORMS_POINT WHERE id_norms = ?1"), {id});
        run.db.execute(QStringLiteral("DELETE FROM norms WHERE id = ?1"), {id});
    }
    transaction.commit();
    return Outcome::Deleted;
}

// One row: its checks, questions, cascade and deletion in one transaction, so that a refused or
// failed row leaves every table as it was.
Outcome judgeAndDelete(RunState& run, int row, long long id) {
    // The rule must have at least one step, since front() of an empty list is undefined. The norms
    // branch leaves before the transaction below because it opens its own.
    if (run.rule.steps.front().kind == DeleteStep::NormsRow) return deleteNormsRow(run, row, id);
    const QString name = run.host.text(row, run.rule.nameColumn);
    dao::Transaction transaction(run.db);
    const QVariantList params{id};
    // Kept per row and handed to the run only after the commit, so a row that is refused or fails
    // offers no card for recalculation.
    std::vector<long long> cards;
    std::vector<std::pair<int, long long>> documents;
    bool asked = false;
    // The steps run in the rule's order, and each sees what the earlier ones changed. A refusal
    // after a Run step still undoes that step, because the function then returns without a commit.
    for (const DeleteRuleStep& step : run.rule.steps) {
        switch (step.kind) {
        case DeleteStep::RefuseIds:
            if (std::find(step.ids.begin(), step.ids.end(), id) != step.ids.end()) return refuse(run, stepText(step, name));
            break;
        case DeleteStep::RefuseIfUsed:
            if (counts(run.db, step, params)) return refuse(run, stepText(step, name));
            break;
        case DeleteStep::AskIfUsed:
            // Two ways to skip a question: another one was already asked for this row, or this one
            // was answered yes for an earlier row.
            if ((step.firstQuestionOnly && asked) || run.answered.count(&step)) break;
            // A step without SQL has no condition and asks every time it is reached.
            if (step.sql && !counts(run.db, step, params)) break;
            asked = true;
            // Any answer but the expected one counts as a refusal, closing the box included.
            if (ui::msgBox(stepText(step, name), step.style) != step.proceed) return otherwise(step);
            if (step.oncePerCommand) run.answered.insert(&step);
            break;
        case DeleteStep::RememberCards: {
            // The ids are read at this point, so a rule must place this step before the Run step
            // that removes the rows its query looks at.
            const std::vector<long long> ids = idsOf(run.db, step, params);
            cards.insert(cards.end(), ids.begin(), ids.end());
            break;
        }
        case DeleteStep::ResumDocuments:
            // Only noted here; the totals are summed after the last step, when the rows are gone.
            for (long long document : idsOf(run.db, step, params)) documents.emplace_back(step.documentKind, document);
            break;
        case DeleteStep::RequireAdmin:
            if (!CurrentUserIsAdministrator(run.db)) {
                ui::msgBox(stepText(step, name), ui::OkOnly | ui::Exclamation);
                // Stops the loop instead of keeping the row, as the user is the same for the rows
                // that follow.
                return Outcome::Stop;
            }
            break;
        // Handled before the loop when it is the first step; in a later position it does nothing.
        case DeleteStep::NormsRow: break;
        case DeleteStep::Run: run.db.execute(QString::fromUtf8(step.sql), params); break;
        }
    }
    // Done before the commit, so the new document totals are stored together with the deletion,
    // and an error while summing undoes both.
    for (const auto& [kind, document] : documents) stock::DocumentSum(run.db, kind, document, shell::settings().RoundDigits);
    transaction.commit();
    run.changedCards.insert(run.changedCards.end(), cards.begin(), cards.end());
    return Outcome::Deleted;
}

// The cards that lost a nested line are offered a recalculation, once each, unless they went too.
void offerRecalculation(dao::Database& db, std::vector<long long> cards) {
    // unique removes only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7.
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    for (long long card : cards) {
        const QVariant name = db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?1"), {card});
        // An invalid name means the card's row no longer exists, for example because the same
        // command deleted it.
        if (name.isValid()) calc::RecipeChanged(db, name.toString(), card, shell::settings().RoundDigits);
    }
}

}  // namespace

void RunDeletion(dao::Database& db, DeletionHost& host) {
    const int kind = host.kind();
    // Ids are taken only from the list that shows the rule's table: the other list holds ids of
    // another table.
    if (host.onMaster() == rowsOnDetail(kind)) return;
    if (kind == ListCodePlanMenu && PlanMenuEditingForbidden()) return;
    const DeleteRule* rule = FindDeleteRule(kind);
    if (!rule) {
        ShowNotAvailable();
        return;
    }
    if (host.rowCount() == 0) return;

    RunState run{db, host, *rule, 0, 0, 0, {}, {}, false};
    bool anyId = false;
    for (int row = 0; row < host.rowCount(); ++row) {
        if (!host.isSelected(row)) continue;
        // The whole selection is counted beforehand: the number chooses singular or plural in the
        // question and tells refuse whether more rows follow.
        ++run.remaining;
        anyId = anyId || rowId(host, row) != 0;
    }
    // A single row with an id is enough to go on; the message appears only when the whole
    // selection has none.
    if (isOneOf(kind, {ListCodeRecipes, ListCodeOutputs}) && !anyId) {
        ui::msgBox(QString::fromUtf8(kNothingToDeleteText), ui::OkOnly | ui::Information);
        return;
    }
    // Norms skip this question because deleteNormsRow asks one that names the product or the
    // group.
    if (kind != ListCodeNorms &&
        ui::msgBox(confirmationText(kind, run.remaining >= 2), ui::YesNo | ui::Exclamation | ui::DefaultButton2) == ui::No) {
        host.focusList();
        return;
    }
    ui::setStatusText(progressText(kind));

    // The window's list is not refilled until the loop is over, so row numbers and selection stay
    // valid while the database rows disappear.
    for (int row = 0; row < host.rowCount(); ++row) {
        if (!host.isSelected(row)) continue;
        const long long id = rowId(host, row);
        // Passed over before firstPosition is set, so an output row without an id does not become
        // the place to reselect.
        if (kind == ListCodeOutputs && id == 0) continue;
        // With rows 2 and 4 selected, counted from 0, this becomes 3; once row 2 is gone, position
        // 3 belongs to the row that followed it.
        if (run.firstPosition == 0) run.firstPosition = row + 1;
        // Stop is the starting value because an error leaves the lambda before it can assign a
        // result.
        Outcome outcome = Outcome::Stop;
        // A database error keeps the row whole, is shown, and ends the loop.
        RunGuarded([&] { outcome = judgeAndDelete(run, row, id); });
        if (outcome == Outcome::EndCommand) return;
        if (outcome == Outcome::Stop) break;
        if (outcome == Outcome::Deleted) ++run.deleted;
        --run.remaining;
    }

    host.focusList();
    if (run.deleted > 0) {
        // Guarded apart from the refresh, so an error here does not keep the window from showing
        // the deletions. It comes first so that the refresh reads the tables as the recalculation
        // left them.
        RunGuarded([&] { offerRecalculation(db, run.changedCards); });
        host.refreshAndReselect(run.firstPosition);
    }
    ui::setStatusText(doneText(kind, run.deleted));
}

namespace {

// The window as the deletion sees it.
class WindowHost : public DeletionHost {
public:
    WindowHost(frmSprav& w, QTreeWidget* list) : w_(w), list_(list) {}
    int kind() const override { return w_.ListKind(); }
    bool onMaster() const override { return list_ == w_.Спр; }
    int rowCount() const override { return list_->topLevelItemCount(); }
    bool isSelected(int row) const override { return list_->topLevelItem(row)->isSelected(); }
    QString text(int row, int column) const override { return list_->topLevelItem(row)->text(column); }
    bool filterId(long long* id) const override { return w_.filterId(id); }
    int idColumn() const override {
        // Master and detail lists have different captions, so the column depends on which list
        // this host was built for.
        return listwindow::ArrayUpper(onMaster() ? w_.layout().MasterCaptions : w_.layout().DetailCaptions);
    }
    void focusList() override { list_->setFocus(); }
    // The position counts from 1 in the sorted list, so selecting must follow refilling and
    // sorting.
    void refreshAndReselect(int position) override {
        const int k = kind();
        if (refillsDetailOnly(k)) {
            w_.refillDetail();
            if (k == ListCodeOutputs) return;
            // Recipe lines are left in the order the refill gives them; the other kinds that get
            // this far are sorted again.
            if (k != ListCodeRecipes) resort(w_.Спр2);
            selectOnly(w_.Спр2, position);
            return;
        }
        w_.ref();
        if (k != ListCodeNorms) resort(list_);
        selectOnly(list_, position);
        // The norms' detail list is refilled once more after a row has been selected in the main
        // list.
        if (k == ListCodeNorms) w_.refillDetail();
    }

private:
    // Sorts the list again by its own sort state.
    void resort(QTreeWidget* list) const {
        const ListLayout& l = w_.layout();
        if (list == w_.Спр) {
            SortMasterList(w_);
            return;
        }
        const int column = l.DetailColumnNo;
        // The numeric flags are shifted by one against the columns: column 3 reads entry 2, while
        // columns 0 and 1 both read entry 0.
        FormatListView(list, column, l.DetailSortDescending, l.DetailNumeric.value(column == 0 ? 0 : column - 1));
    }
    static void selectOnly(QTreeWidget* list, int position) {
        // After the last of five rows is deleted, position 5 is cut to 4 and the new last row is
        // selected. An empty list gives 0 and nothing is selected.
        position = std::min(position, list->topLevelItemCount());
        if (position <= 0) return;
        list->clearSelection();
        QTreeWidgetItem* row = list->topLevelItem(position - 1);
        list->setCurrentItem(row);
        row->setSelected(true);
    }

    frmSprav& w_;
    QTreeWidget* list_;
};

}  // namespace

void DeleteRows(frmSprav& w, QTreeWidget* list) {
    if (!database::Db) return;
    // The vitamin contents are deleted from their own list wherever Delete was pressed.
    if (w.ListKind() == ListCodeVitaminQuantity) list = w.Спр2;
    // Built after the list may have been switched, since onMaster() and the row access depend on
    // the list passed here.
    WindowHost host(w, list);
    RunDeletion(*database::Db, host);
}

}  // namespace listwindow
