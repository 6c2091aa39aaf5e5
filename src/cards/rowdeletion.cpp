/*
 * Decides which selected rows of a card may be deleted, then deletes them in a separate step.
 * Planning reads the blocking facts once, as variants for ingredient lines or menu use for
 * outputs, and then walks the selection in order, putting refusals and warnings through the
 * caller's ask function. It changes nothing in the database. Its accepted ids are meant for
 * deleteCardRows, called with the same ingredients flag.
 */
#include "cards/rowdeletion.h"

#include "platform/ui/messages.h"

#include <map>
#include <set>

namespace cards {

namespace {

// Refusals are joined from a beginning, the quoted row name and an ending, so the spaces and
// commas at the edges of these texts matter.
const QString kNestedLine = QStringLiteral("Невозможно удалить продукт/блюдо ");
const QString kNestedLineEnd =
    QStringLiteral(", так как он/оно является ингредиентом вложенного блюда. Удалите вложенное блюдо.");
const QString kMainLine = QStringLiteral("Невозможно удалить основной продукт/блюдо ");
const QString kMainLineEnd = QStringLiteral(", так как для него добавлены варианты. Сначала удалите варианты.");
const QString kOutput = QStringLiteral("Невозможно удалить выход ");
const QString kInPlanMenu = QStringLiteral(", так как блюдо используется в плане-меню.");
const QString kInDayMenu = QStringLiteral(", так как блюдо используется в меню на день.");
const QString kTheRest = QStringLiteral("Удалить остальные выделенные строки?");
const QString kOutputWarning = QStringLiteral(
    "Внимание! Для корректной работы в технологических картах должны быть введены выходы для каждого типа "
    "довольствующихся. Удалить выход?");

// The variants of the card's lines: main line → its variant lines.
std::multimap<qint64, qint64> variantsOfCard(dao::Database& db, qint64 card) {
    std::multimap<qint64, qint64> variants;
    // The inner query picks the card's own lines, the outer one the lines that name one of them as
    // their main line.
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id_MainCard, id FROM recipes WHERE id_MainCard IN "
                       "(SELECT id FROM recipes WHERE id_card_recipes=?1)"),
        {card});
    for (; !rs->eof(); rs->moveNext()) variants.emplace(rs->value(0).toLongLong(), rs->value(1).toLongLong());
    return variants;
}

// Why an output of the card may not go, per output id: the ending of its refusal. The checks come
// in their order: the plan-menu of the menu type of its eaters, then the day menus of that type,
// then the menu-requirement lines of its type of eaters.
std::map<qint64, QString> outputsInUse(dao::Database& db, qint64 card) {
    // Holds just the outputs that are in use, so the presence of an id is itself the reason to
    // refuse.
    std::map<qint64, QString> used;
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral(
            "SELECT o.id, "
            "(SELECT count(pm.id) FROM plan_menu AS pm, days AS d, type_eating AS t WHERE pm.id_card_recipes=?1 "
            " AND d.id=pm.id_day AND d.id_type_menu=t.id_type_menu AND t.id=o.id_type_eating) AS plan, "
            "(SELECT count(dm.id) FROM day_menu AS dm, day_menu_point AS dp, type_eating AS t WHERE dm.id=dp.id_day_menu "
            " AND dp.id_card_recipe=?1 AND dm.id_type_menu=t.id_type_menu AND t.id=o.id_type_eating) AS daymenu, "
            "(SELECT count(mp.idmp) FROM menutr_point AS mp WHERE mp.id_card=?1 AND mp.id_type_eating=o.id_type_eating) AS req "
            "FROM output AS o WHERE o.id_card_recipe=?1"),
        {card});
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 id = rs->value(0).toLongLong();
        // The plan-menu takes precedence when several counts are positive. Day menus and
        // menu-requirement lines share one ending.
        if (rs->value(1).toLongLong() > 0) used[id] = kInPlanMenu;
        else if (rs->value(2).toLongLong() > 0 || rs->value(3).toLongLong() > 0) used[id] = kInDayMenu;
    }
    return used;
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

QString deletionQuestion(int selected) {
    return QStringLiteral("Удалить выделенн") + (selected < 2 ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?"));
}

// A row is either refused with a message or added to the plan. Stopping after a refusal keeps the
// rows accepted before it, whereas No to the output warning returns an empty, cancelled plan.
DeletionPlan planRowDeletion(dao::Database& db, qint64 card, bool ingredients, const std::vector<SelectedRow>& rows,
                             const AskBox& ask) {
    DeletionPlan plan;
    // Counts the selected rows not refused so far; accepted rows do not lower it. With three rows
    // all refused, the first two refusals ask whether to go on and the third just informs. With
    // one accepted and then one refused, the count is still 2, so the question is asked.
    int remaining = int(rows.size());
    // Just the lookup for the list at hand is queried; the other map stays empty.
    const std::multimap<qint64, qint64> variants = ingredients ? variantsOfCard(db, card) : std::multimap<qint64, qint64>{};
    const std::map<qint64, QString> used = ingredients ? std::map<qint64, QString>{} : outputsInUse(db, card);
    std::set<qint64> accepted;

    // A refused row stays; with more rows selected the user chooses whether the walk goes on.
    auto refuse = [&](const QString& text) {
        if (remaining > 1) {
            const int answer =
                ask(text + QStringLiteral("\n\n") + kTheRest, ui::YesNo | ui::Exclamation | ui::DefaultButton2);
            // False ends the walk in the loop below. No is the default button, so pressing Enter
            // does not continue the deletion.
            if (answer != ui::Yes) return false;
        } else {
            ask(text, ui::OkOnly | ui::Exclamation);
        }
        --remaining;
        return true;
    };
    // Variants already accepted in this walk no longer hold their main line.
    auto hasVariants = [&](qint64 id) {
        const auto [from, to] = variants.equal_range(id);
        for (auto v = from; v != to; ++v)
            if (!accepted.count(v->second)) return true;
        return false;
    };

    for (const SelectedRow& row : rows) {
        bool goOn = true;
        // Tested first because an id of 0 names no row of recipes, so neither the variant lookup
        // nor the DELETE could work with it.
        if (ingredients && row.id == 0) {
            goOn = refuse(kNestedLine + quoted(row.name) + kNestedLineEnd);
        } else if (ingredients && hasVariants(row.id)) {
            goOn = refuse(kMainLine + quoted(row.name) + kMainLineEnd);
        } else if (!ingredients && used.count(row.id)) {
            goOn = refuse(kOutput + quoted(row.name) + used.at(row.id));
        } else {
            // An empty plan marks the first output that passed the checks, so the warning comes
            // once and not at all when each output is refused. On No there are no accepted ids to
            // discard.
            if (!ingredients && plan.ids.empty() && ask(kOutputWarning, ui::YesNo | ui::Question) != ui::Yes) {
                plan.cancelled = true;
                return plan;
            }
            plan.ids.push_back(row.id);
            accepted.insert(row.id);
        }
        if (!goOn) break;
    }
    return plan;
}

// The flag picks the table, so ids planned for one list must not be passed with the other's flag:
// the same number could exist in both tables. An empty list commits an empty transaction and
// returns 0.
int deleteCardRows(dao::Database& db, bool ingredients, const std::vector<qint64>& ids) {
    const QString sql = ingredients ? QStringLiteral("DELETE FROM recipes WHERE id=?1") : QStringLiteral("DELETE FROM output WHERE id=?1");
    dao::Transaction transaction(db);
    int deleted = 0;
    for (qint64 id : ids) deleted += db.execute(sql, {id});
    // Reached after all the deletions succeeded; an exception in the loop skips it, and none of
    // them is kept.
    transaction.commit();
    return deleted;
}

}  // namespace cards
