/*
 * Recalculates the composition and cost of cards after the user, a changed recipe or an import
 * asks for it, and stores the costs. The bulk cost functions choose the cards, build one
 * CardCostCalculator for them and pass both to storeCosts, which writes inside a transaction. In
 * bulk runs a card that fails is noted in Failures and the run goes on, with one message at the
 * end; single-card runs report their error at once.
 */
#include "calc/recalc.h"

#include "calc/composition.h"
#include "calc/costs.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"

#include <QStringList>

#include <vector>

namespace calc {

namespace {

constexpr int kListOfRecipes = 4;
constexpr int kListOfCards = 32;
constexpr int kShownFailures = 10;

// Cards whose calculation failed, with the reason, shown once at the end of a bulk run.
class Failures {
public:
    void add(const QString& card, const std::exception& e) { lines_ << card + QStringLiteral(": ") + errorText(e); }
    void report(const QString& heading) const {
        if (lines_.isEmpty()) return;
        QStringList shown = lines_.mid(0, kShownFailures);
        // With 13 failures the message lists 10 and closes with a line for the other 3, so the box
        // stays readable after a large run.
        if (lines_.size() > kShownFailures) shown << QStringLiteral("… и еще %1").arg(lines_.size() - kShownFailures);
        ui::msgBox(heading + QLatin1Char('\n') + shown.join(QLatin1Char('\n')), ui::OkOnly | ui::Exclamation);
    }

private:
    QStringList lines_;
};

struct CardRef {
    qint64 id;
    QString name;
};

// The query must return the id in its first column and the name in its second.
std::vector<CardRef> readCards(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    std::vector<CardRef> cards;
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext())
        cards.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    return cards;
}

IdSet idsOf(const std::vector<CardRef>& cards) {
    IdSet ids;
    for (const CardRef& c : cards) ids.insert(c.id);
    return ids;
}

// The cost of a card follows from its products' planned prices only when some product has one.
bool plannedPricesExist(dao::Database& db) {
    // A null plpris does not satisfy the comparison, so products without a price are passed over
    // just like those priced 0.
    return !db.scalar(QStringLiteral("SELECT id FROM products WHERE plpris <> 0 LIMIT 1")).isNull();
}

int askYesNo(const QString& text, int defaultButton) {
    return ui::msgBox(text, ui::YesNo | ui::Question | defaultButton);
}

}  // namespace

// A setting that is missing or blank means on. Otherwise it must parse as a number equal to 1; any
// other number or text means off.
bool AutoRecalcOn() {
    const QString v = settings::GetSetting(QStringLiteral("User"), QStringLiteral("ispAvtRas")).trimmed();
    if (v.isEmpty()) return true;
    bool ok = false;
    const double n = dao::parseNumber(v, &ok);
    return ok && n == 1;
}

// The two questions are independent: a no to the first still leads to the second. An error in the
// composition is reported and skips the cost question, since both steps share one try block. The
// default button is the second one, so pressing Enter changes nothing.
void RecipeChanged(dao::Database& db, const QString& cardName, qint64 card, int roundDigits) {
    if (!AutoRecalcOn()) return;
    const QString quoted = QLatin1Char('"') + cardName + QLatin1Char('"');
    try {
        if (askYesNo(QStringLiteral("Вы изменили рецептуру. Пересчитать пищевую ценность технологической карты ") +
                         quoted +
                         QStringLiteral(" с учетом химического состава продуктов и  \"% несъедобной части\" продукта  "
                                        "из справочника \"Продукты\", а также с учетом \"Потери при тепловой "
                                        "обработке, %\"?"),
                     ui::DefaultButton2) == ui::Yes)
            RecalcTechCard(db, card);
        if (!plannedPricesExist(db)) return;
        if (askYesNo(QStringLiteral("Вы изменили рецептуру, пересчитать стоимость технологической карты ") + quoted +
                         QStringLiteral("?"),
                     ui::DefaultButton2) != ui::Yes)
            return;
        const double cost = TechCardCost(db, card, roundDigits);
        db.execute(QStringLiteral("UPDATE card_recipes SET cost = ?1 WHERE id = ?2"), {cost, card});
    } catch (const std::exception& e) {
        ReportCalcError(e);
    }
}

// Returns false when the list kind is not one of the two handled or the user cancels, and true
// once a choice has been carried out. True does not mean that every card succeeded; failures are
// shown to the user separately.
bool sper(dao::Database& db, int listKind, qint64 selectedCard) {
    if (listKind != kListOfRecipes && listKind != kListOfCards) return false;
    const int answer = ui::msgBox(QStringLiteral("Рассчитывать химический состав всех блюд? \"Да\" - все блюда, "
                                                 "\"Нет\" - выделенное блюдо, \"Отмена\" - не рассчитывать."),
                                  ui::YesNoCancel | ui::Question | ui::DefaultButton1);
    if (answer != ui::Yes && answer != ui::No) return false;
    Failures failures;
    if (answer == ui::No) {
        try {
            RecalcTechCard(db, selectedCard);
        } catch (const std::exception& e) {
            ReportCalcError(e);
        }
    } else {
        const auto cards = readCards(db, QStringLiteral("SELECT id, cname FROM card_recipes ORDER BY id"));
        CompositionCalculator calculator(db);
        int counter = 0;
        for (const CardRef& c : cards) {
            // The try block is inside the loop so that one bad card doesn't stop the cards after
            // it.
            try {
                calculator.recalc(c.id);
            } catch (const std::exception& e) {
                failures.add(c.name, e);
            }
            ui::setStatusText(QStringLiteral("Пересчитано %1 технологических карт").arg(++counter));
        }
    }
    failures.report(QStringLiteral("Химический состав не рассчитан для карт:"));
    ui::msgBox(listKind == kListOfCards
                   ? QStringLiteral("Расчет химического состава завершен.")
                   : QStringLiteral("Расчет химического состава завершен. Данные можно посмотреть в справочнике "
                                    "\"Технологические карты\"."),
               ui::OkOnly | ui::Information);
    return true;
}

// The table is changed only after a yes, and then in every row. The result tells the caller
// whether the update ran; a database error is not caught here.
bool ВключитьВитаминыВсе(dao::Database& db) {
    if (askYesNo(QStringLiteral("Включить в рассчет все витамины?"), ui::DefaultButton1) != ui::Yes) return false;
    db.execute(QStringLiteral("UPDATE vitamin SET ispCard = -1"));
    return true;
}

namespace {

// Stores each card's cost in one transaction; the cards that failed keep theirs and are reported.
void storeCosts(dao::Database& db, const std::vector<CardRef>& cards, CardCostCalculator& calculator) {
    // Only CalcError is handled per card. Any other exception leaves the function before the
    // commit.
    Failures failures;
    int counter = 0;
    dao::Transaction trans(db);
    for (const CardRef& c : cards) {
        try {
            // The cost is computed before the statement runs, so a card whose calculation throws
            // never reaches its UPDATE.
            db.execute(QStringLiteral("UPDATE card_recipes SET cost = ?1 WHERE id = ?2"), {calculator.cost(c.id), c.id});
        } catch (const CalcError& e) {
            failures.add(c.name, e);  // the card keeps its stored cost
        }
        ui::setStatusText(QStringLiteral("Пересчитана стоимость карт %1 из %2").arg(++counter).arg(cards.size()));
    }
    // The commit comes before the report, so the transaction isn't held open while a message box
    // waits for the user.
    trans.commit();
    failures.report(QStringLiteral("Стоимость не пересчитана (сохранена прежняя) для карт:"));
}

}  // namespace

// Asks nothing and checks neither the automatic recalculation setting nor whether planned prices
// exist, unlike StoreImportedCardCosts; a caller that needs those conditions must test them
// itself.
void StoreAllCardCosts(dao::Database& db, int roundDigits) {
    const auto cards = readCards(db, QStringLiteral("SELECT id, cname FROM card_recipes ORDER BY id"));
    if (cards.empty()) return;
    CardCostCalculator calculator(db, roundDigits);
    storeCosts(db, cards, calculator);
}

// Runs without questions, but only when automatic recalculation is on and some product has a
// planned price; otherwise the imported costs stay. Ids that have no row in card_recipes drop out
// of the named list and are not stored.
void StoreImportedCardCosts(dao::Database& db, const IdSet& cards, int roundDigits) {
    if (cards.empty() || !AutoRecalcOn() || !plannedPricesExist(db)) return;
    const auto named = readCards(
        db, QStringLiteral("SELECT id, cname FROM card_recipes WHERE id IN (SELECT value FROM json_each(?1)) ORDER BY id"), {idList(cards)});
    CardCostCalculator calculator(db, cards, roundDigits);
    storeCosts(db, named, calculator);
    ui::setStatusText(QString());  // the count of cards costed is spent once they are all
}

// Yes limits the run to the category, no takes every card, and anything else ends it with nothing
// changed.
void RecalcCategoryCost(dao::Database& db, qint64 category, int roundDigits) {
    const QString name =
        db.scalar(QStringLiteral("SELECT tname FROM type_meal WHERE id = ?1"), {category}).toString();
    const int answer = ui::msgBox(
        QStringLiteral("Пересчитать стоимость технологических карт категории \"") + name +
            QStringLiteral("\"? \"Да\" - пересчет стоимости карт только выбранной категории, \"Нет\" - пересчет "
                           "стоимости всех технологических карт, \"Отмена\" - не пересчитывать."),
        ui::YesNoCancel | ui::Question);
    if (answer != ui::Yes && answer != ui::No) return;
    const auto cards =
        answer == ui::Yes
            ? readCards(db, QStringLiteral("SELECT id, cname FROM card_recipes WHERE id_type_meal = ?1 ORDER BY id"),
                        {category})
            : readCards(db, QStringLiteral("SELECT id, cname FROM card_recipes ORDER BY id"));
    if (cards.empty()) return;
    // For one category only its own cards are given to the calculator. Nested dishes from other
    // categories are still costed as part of them, but their stored costs are not updated, because
    // storeCosts writes just the cards in the list.
    CardCostCalculator calculator = answer == ui::Yes ? CardCostCalculator(db, idsOf(cards), roundDigits)
                                                      : CardCostCalculator(db, roundDigits);
    storeCosts(db, cards, calculator);
    ui::msgBox(QStringLiteral("Пересчет выполнен."), ui::OkOnly | ui::Information);
    ui::setStatusText(QStringLiteral("Готово."));
}

}  // namespace calc
