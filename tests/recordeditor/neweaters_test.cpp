#include "fixture.h"

#include "recordeditor/eatercount.h"
#include "recordeditor/neweaters.h"
#include "recordeditor/planmenuconvert.h"

#include <QDialog>

namespace {

class CopiesToOtherTables : public test::EditorDb {
protected:
    long long count(const QString& sql, const QVariantList& p) { return db().scalar(sql, p).toLongLong(); }
};

TEST_F(CopiesToOtherTables, NewEaterTypeTakesOutputsNormsPointsAndEachNormsVitamins) {
    const long long src = 9001, dst = 9002;
    insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {5, src, 150});
    const long long norm = insert("norms", {"id_type_eating", "norm", "id_product"}, {src, 30.0, 4});
    for (int meal : {1, 2, 3}) insert("norms_point", {"id_norms", "id_eating", "kol"}, {norm, meal, 10.0});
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
    EXPECT_EQ(count("SELECT COUNT(*) FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE id_type_eating = ?1)", {src}), 2);

    recordeditor::DeleteEaterTypeData(db(), dst);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fnorms_vit WHERE kol IN (11, 22)", {}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM output WHERE id_type_eating = ?1", {dst}), 0);
}

TEST_F(CopiesToOtherTables, CancelledChooserGivesNoSource) {
    test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(recordeditor::chooseListEntry("Выбор", "Выберите:", 1).has_value());
}

TEST_F(CopiesToOtherTables, EaterCountCopiesToTheDayOrTheMealAndFindsRepeatedDish) {
    const long long menu = 777;
    const long long a = insert("day_menu_point", {"id_day_menu", "id_eating", "id_card_recipe"}, {menu, 1, 10});
    const long long b = insert("day_menu_point", {"id_day_menu", "id_eating", "id_card_recipe"}, {menu, 2, 11});
    for (long long line : {a, b}) {
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {line, 1, 5});
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {line, 2, 5});
    }
    const QString q = "SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ?1 AND id_type_eating = ?2";
    recordeditor::copyEaterCount(db(), menu, 1, 2, 30);  // "Нет": the meal only
    EXPECT_EQ(count(q, {a, 1}), 5);
    EXPECT_EQ(count(q, {b, 1}), 30);
    recordeditor::copyEaterCount(db(), menu, 1, std::nullopt, 25);  // "Да": the whole day
    EXPECT_EQ(count(q, {a, 1}), 25);
    EXPECT_EQ(count(q, {a, 2}), 5);

    EXPECT_EQ(recordeditor::repeatedDishLine(db(), menu, 1, 10, 0), a);
    EXPECT_EQ(recordeditor::repeatedDishLine(db(), menu, 1, 10, a), 0);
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

    recordeditor::convertPlanMenu(db(), src, 2);
    EXPECT_EQ(count("SELECT id_type_meal * 100 + id_eating FROM plan_menu WHERE id = ?1", {dish}), 400);
    recordeditor::convertPlanMenu(db(), src, 1);
    EXPECT_EQ(count("SELECT id_type_meal * 100000 + id_eating FROM plan_menu WHERE id = ?1", {dish}), meal);

    const long long dst = insert("type_menu", {"tname", "status"}, {"Лето", 2});
    insert("days", {"dname", "id_type_menu"}, {"день 1", dst});
    EXPECT_EQ(recordeditor::copyPlanDays(db(), src, dst, true), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM plan_menu WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?1)", {dst}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM days WHERE id_type_menu = ?1", {dst}), 2);
}

}  // namespace
