/*
 * Checks the copying and converting of rows that hang on a type of eaters, a menu type or a day
 * menu. Most of the steps are called directly on the database with plain ids, and the results are
 * read back with SQL. Where a source is chosen in a parameter dialog, answerChoice queues the
 * reply before the call that opens it, and answers to the yes/no questions are queued in the order
 * in which they are asked. The tests insert parent rows first, since the child rows need the
 * returned keys.
 */
#include "fixture.h"

#include "recordeditor/eatercount.h"
#include "recordeditor/neweaters.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/planmenuconvert.h"
#include "recordeditor/save.h"
#include "shell/frminput.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CopiesToOtherTables : public test::EditorDb {
protected:
    // Reads one whole number, which may be a stored value as well as a count.
    long long count(const QString& sql, const QVariantList& p) { return db().scalar(sql, p).toLongLong(); }
};

TEST_F(CopiesToOtherTables, NewEaterTypeTakesOutputsNormsPointsAndEachNormsVitamins) {
    // No type_eating rows exist for these two ids; the copying works from the ids in the dependent
    // tables alone.
    const long long src = 9001, dst = 9002;
    insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {5, src, 150});
    const long long norm = insert("norms", {"id_type_eating", "norm", "id_product"}, {src, 30.0, 4});
    // Three points hang on one norm, so the copy must give the norm a new key and attach its own
    // three points to that key.
    for (int meal : {1, 2, 3}) insert("norms_point", {"id_norms", "id_eating", "kol"}, {norm, meal, 10.0});
    // Two norms with different vitamins show a mix-up of parents: fat 1 belongs with 11 and fat 2
    // with 22, and a crossed pair would fail the check below.
    const long long f1 = insert("fnorms", {"id_type_eating", "nfat"}, {src, 1.0});
    const long long f2 = insert("fnorms", {"id_type_eating", "nfat"}, {src, 2.0});
    insert("fnorms_vit", {"idf", "id_vitamin", "kol"}, {f1, 1, 11.0});
    insert("fnorms_vit", {"idf", "id_vitamin", "kol"}, {f2, 2, 22.0});

    recordeditor::copyEaterOutputs(db(), src, dst);
    recordeditor::copyEaterNorms(db(), src, dst);
    recordeditor::copyEaterPhysiologicalNorms(db(), src, dst);

    EXPECT_EQ(count("SELECT output1 FROM output WHERE id_type_eating = ?1 AND id_card_recipe = 5", {dst}), 150);
    EXPECT_EQ(count("SELECT COUNT(*) FROM norms_point AS p JOIN norms AS n ON n.id = p.id_norms WHERE n.id_type_eating = ?1", {dst}), 3);
    // Each copied physiological norm carries its own vitamin only.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fnorms_vit AS v JOIN fnorms AS f ON f.idf = v.idf WHERE f.id_type_eating = ?1 "
                    "AND ((f.nfat = 1 AND v.kol = 11) OR (f.nfat = 2 AND v.kol = 22))", {dst}), 2);
    // The source still has its two vitamins, so they were copied and not moved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE id_type_eating = ?1)", {src}), 2);

    // Before this call four rows hold 11 or 22, two for each type. Two left over shows that the
    // deletion also reached the vitamins under the norms of dst, which carry no eater type
    // themselves.
    recordeditor::DeleteEaterTypeData(db(), dst);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fnorms_vit WHERE kol IN (11, 22)", {}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM output WHERE id_type_eating = ?1", {dst}), 0);
}

// The parameter dialog answers by choosing the row of the given text and pressing OK, or Cancel.
void answerChoice(const QString& rowText, QString* caption = nullptr) {
    test::onNextDialog([rowText, caption](QDialog& d) {
        // The cast is unchecked, so this answer may be queued only where the next dialog is a
        // frmInput.
        auto& f = static_cast<shell::frmInput&>(d);
        // Taken before a button closes the dialog, as "window title|frame title". The caller's
        // string must live until the dialog has been answered.
        if (caption) *caption = f.windowTitle() + "|" + f.Frame2->title();
        // A null text stands for Cancel; any other text, even an empty one, goes on to choose a
        // row and press OK.
        if (rowText.isNull()) {
            f.bCancel->click();
        } else {
            f.Cm1->setCurrentIndex(f.Cm1->findText(rowText, Qt::MatchStartsWith));
            f.bPrint->click();
        }
        return f.result();
    });
}

TEST_F(CopiesToOtherTables, NewEaterTypeTakesOutputsOfTheTypeChosenInTheDialog) {
    const long long menuType = insert("type_menu", {"tname", "status"}, {"Основное", 2});
    // The existing type belongs to the same menu type as the one about to be added.
    const long long nursery = insert("type_eating", {"ename", "shname", "status", "id_type_menu"}, {"Ясли", "Ясли", -1, menuType});
    insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {5, nursery, 150});
    // Runs a whole save of a new type in a fresh editor, so the cancelled and the accepted attempt
    // start from the same state. The caption is checked inside, which proves that the dialog came
    // up in both.
    auto save = [&](const QString& answer) {
        recordeditor::frmSD1 editor(recordeditor::EditorRequest{.listCode = 3, .recordId = 0, .copy = false});
        editor.text(0)->setText("Сад");
        editor.text(1)->setText("Сад");
        editor.selectId(3, menuType);
        test::messages().clear();
        // Answers are used up in the order queued: swapping these two lines would copy the norms
        // and leave out the outputs.
        test::messages().answer(ui::Yes);  // copy the outputs
        test::messages().answer(ui::No);   // not the norms
        QString caption;
        answerChoice(answer, &caption);
        const bool saved = recordeditor::SaveRecord(editor);
        EXPECT_EQ(caption, "Добавление (копирование) типа довольствующихся|Выберите тип довольствующегося:");
        return saved;
    };
    EXPECT_FALSE(save(QString()));  // cancelled: the run ends with nothing stored
    EXPECT_EQ(count("SELECT COUNT(*) FROM type_eating WHERE shname = 'Сад'", {}), 0);

    ASSERT_TRUE(save("Ясли")) << test::messages().lastText().toStdString();
    // The key of the new type is not known here, so its copied output is found through the short
    // name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM output AS o JOIN type_eating AS t ON t.id = o.id_type_eating "
                    "WHERE t.shname = 'Сад' AND o.output1 = 150", {}), 1);
}

TEST_F(CopiesToOtherTables, PlanMenuFillsFromTheMenuTypeChosenInTheDialog) {
    const long long source = insert("type_menu", {"tname", "status"}, {"Зима", 2});
    insert("days", {"dname", "id_type_menu"}, {"День 1", source});
    const long long target = insert("type_menu", {"tname", "status"}, {"Лето", 2});
    // Its status differs from that of the other two, which keeps it out of their group and leaves
    // it without a partner of its own.
    insert("type_menu", {"tname", "status"}, {"Другое", 1});
    const QString days = "SELECT COUNT(*) FROM days WHERE id_type_menu = ?1";

    answerChoice(QString());
    // Cancelling ends the filling without a message and without adding days.
    recordeditor::FillPlanMenu(db(), target);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(count(days, {target}), 0);

    QString caption;
    test::messages().answer(ui::No);  // do not open the types of eaters
    answerChoice("Зима", &caption);
    recordeditor::FillPlanMenu(db(), target);
    EXPECT_EQ(caption, "Выбор плана-меню|");
    EXPECT_EQ(count(days, {target}), 1);

    // Only the menu type of another grouping is left: nothing to choose.
    test::messages().clear();
    answerChoice("");
    // The target is now "Другое" itself. Both other menu types have status 2 against its 1, so OK
    // is pressed with no row to choose and the refusal appears.
    recordeditor::FillPlanMenu(db(), db().scalar("SELECT id FROM type_menu WHERE tname = 'Другое'").toLongLong());
    EXPECT_EQ(test::messages().lastText(), "Не был выбран план-меню. Заполнение плана-меню невозможно.");
}

TEST_F(CopiesToOtherTables, EaterCountCopiesToTheDayOrTheMealAndFindsRepeatedDish) {
    const long long menu = 777;
    // Two lines of one day menu, line a in meal 1 and line b in meal 2, each with 5 eaters of
    // types 1 and 2, so a change in the wrong meal or type shows.
    const long long a = insert("day_menu_point", {"id_day_menu", "id_eating", "id_card_recipe"}, {menu, 1, 10});
    const long long b = insert("day_menu_point", {"id_day_menu", "id_eating", "id_card_recipe"}, {menu, 2, 11});
    for (long long line : {a, b}) {
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {line, 1, 5});
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {line, 2, 5});
    }
    const QString q = "SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ?1 AND id_type_eating = ?2";
    // The arguments name type 1 and meal 2, so line b goes to 30 while line a keeps its 5.
    recordeditor::copyEaterCount(db(), menu, 1, 2, 30);  // "Нет": the meal only
    EXPECT_EQ(count(q, {a, 1}), 5);
    EXPECT_EQ(count(q, {b, 1}), 30);
    // Without a meal the count goes to the lines of the whole day; type 2 still keeps its 5.
    recordeditor::copyEaterCount(db(), menu, 1, std::nullopt, 25);  // "Да": the whole day
    EXPECT_EQ(count(q, {a, 1}), 25);
    EXPECT_EQ(count(q, {a, 2}), 5);

    // The last argument is a line to leave out, so that a line being edited is not reported as a
    // repeat of itself. With 0 nothing is left out and line a is found; leaving out a gives 0,
    // meaning no repeat.
    EXPECT_EQ(recordeditor::repeatedDishLine(db(), menu, 1, 10, 0), a);
    EXPECT_EQ(recordeditor::repeatedDishLine(db(), menu, 1, 10, a), 0);
    // Line a has no row for type 3 yet, so one is created, and the spaces around the typed number
    // do no harm.
    recordeditor::storeEaterCount(db(), a, 3, " 12 ");
    EXPECT_EQ(count(q, {a, 3}), 12);
}

TEST_F(CopiesToOtherTables, PlanMenuConversionBothWaysAndCopySkipsExistingDayNames) {
    const long long meal = db().scalar("SELECT MIN(id) FROM eating").toLongLong();
    const long long card = insert("card_recipes", {"cname", "id_type_meal"}, {"Каша", 4});
    const long long src = insert("type_menu", {"tname", "status"}, {"Зима", 2});
    const long long day1 = insert("days", {"dname", "id_type_menu"}, {"День 1", src});
    const long long day2 = insert("days", {"dname", "id_type_menu"}, {"День 2", src});
    const long long dish = insert("plan_menu", {"id_day", "id_eating", "id_card_recipes", "id_type_meal"}, {day1, 3, card, 0});
    insert("plan_menu", {"id_day", "id_eating", "id_card_recipes", "id_type_meal"}, {day2, 3, card, 0});

    // Converting to 2 takes the category from the card and clears the meal: 4 * 100 + 0 = 400. One
    // number checks both columns at once.
    recordeditor::convertPlanMenu(db(), src, 2);
    EXPECT_EQ(count("SELECT id_type_meal * 100 + id_eating FROM plan_menu WHERE id = ?1", {dish}), 400);
    // Converting back to 1 clears the category and sets the smallest meal id. The meal held before
    // the first conversion is not kept anywhere to be restored.
    recordeditor::convertPlanMenu(db(), src, 1);
    EXPECT_EQ(count("SELECT id_type_meal * 100000 + id_eating FROM plan_menu WHERE id = ?1", {dish}), meal);

    const long long dst = insert("type_menu", {"tname", "status"}, {"Лето", 2});
    // The name differs from the source's "День 1" in the case of its first letter and still counts
    // as the same day. Day 1 is therefore skipped together with its dish, day 2 is copied with one
    // dish, and the target ends with two days.
    insert("days", {"dname", "id_type_menu"}, {"день 1", dst});
    EXPECT_EQ(recordeditor::copyPlanDays(db(), src, dst, true), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM plan_menu WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?1)", {dst}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM days WHERE id_type_menu = ?1", {dst}), 2);
}

}  // namespace
