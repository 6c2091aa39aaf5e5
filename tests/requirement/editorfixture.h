/*
 * Builds a small menu database for each editor test and supplies insert helpers whose returned ids
 * feed the next helper. Parents go in first: eater types, meals, products and dishes, then serve()
 * puts a dish with its eaters on the day menu, copy() opens a working copy and line() fills it.
 * serve() and line() write separate tables and derive nothing from each other, so the test keeps
 * eaters, grams and units consistent itself. Clock, settings path, messages and dialogs live
 * outside the fixture, hence the reset on both sides of a test.
 */
#pragma once
// A menu-requirement editor's world written row by row: a day menu, its dishes and eaters, and a
// working copy whose lines the test writes itself, so that each figure is known by hand.

#include "calc/common.h"
#include "platform/settings/settings.h"
#include "stockfixture.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

namespace editortest {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the settings are changed below, so that the changes belong to the test's
        // own temporary directory.
        settings::setFilePath(dir.file(QStringLiteral("settings.ini")));
        test::messages().clear();
        test::clearDialogs();
        calc::setClock([] { return QDate(2024, 3, 15); });
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        // The UPDATE below has no WHERE and would change nothing in an empty table, so the row
        // must exist first.
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
        db().execute(QStringLiteral("UPDATE inf SET Sezonnost = 0, vestskl = -1, schab = 0"));
        db().execute(QStringLiteral("DELETE FROM sezon"));
        // Status 2 groups dishes by meal; groupByCategory() switches it to 1.
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 2)"), {});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr) VALUES (?1, '12', 0, ?2, 0)"),
                           {QDate(2023, 9, 5), menuType});
        kg = s.unit(QStringLiteral("кг"), 1000);
    }
    // Runs before the members are destroyed, so the settings path is dropped while the temporary
    // directory still exists.
    void TearDown() override {
        calc::setClock({});
        settings::setFilePath(QString());
        test::messages().clear();
        test::clearDialogs();
    }
    dao::Database& db() { return s.db(); }

    // Changes only the stored row. A GridRequest carries its own status, so a test that builds a
    // grid must pass 1 there too.
    void groupByCategory() { db().execute(QStringLiteral("UPDATE type_menu SET status = 1 WHERE id = ?1"), {menuType}); }
    void priceMode(bool warehouse, int filtr) {
        db().execute(QStringLiteral("UPDATE inf SET vestskl = ?1"), {warehouse ? -1 : 0});
        db().execute(QStringLiteral("UPDATE day_menu SET filtr = ?1 WHERE id = ?2"), {filtr, dayMenu});
    }
    long long eaterType(const QString& name) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, -1, ?2)"),
                        {name, menuType});
    }
    long long meal(const QString& name) { return s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES (?1)"), {name}); }
    long long category(const QString& name) { return s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES (?1)"), {name}); }
    long long product(const QString& name, const QVariant& rule = 3, long long unit = 0) {
        // A unit of 0 means the kilogram from SetUp(), so this cannot run before it.
        const long long p = s.product(name, unit ? unit : kg);
        db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1 WHERE id = ?2"), {rule, p});
        return p;
    }
    long long dish(const QString& name, const QVariant& cost = QVariant(), long long categoryId = 0,
                   const QVariant& number = QVariant(), const QVariant& numrec = QVariant()) {
        return s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost, id_type_meal, number, numrec) VALUES (?1, ?2, ?3, ?4, ?5)"),
                        {name, cost, categoryId ? QVariant(categoryId) : QVariant(), number, numrec});
    }
    // Writes one day menu line with one eater type. A null mealId stays null, and a dish served at
    // two meals takes two calls.
    long long serve(long long dishId, const QVariant& mealId, long long type, int count) {
        const long long line = s.insert(
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
            {dishId, dayMenu, mealId});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                 {line, type, count});
        return line;
    }
    long long copy(int nk = 3, long long store = 0) {
        const long long id = s.insert(QStringLiteral("INSERT INTO menutr1 (date, nk, stoim, status) VALUES (?1, ?2, 0, 0)"),
                                      {QDate(2023, 9, 5), nk});
        s.insert(QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, ?3)"), {id, dayMenu, store});
        return id;
    }
    // kol is grams for one eater, kolv the product's units for all: 20 g for 10 eaters is 0.2 kg.
    // The default output of 100 leaves a dish's cost unscaled, and a null ost means no balance is
    // known.
    long long line(long long copyId, long long productId, long long type, const QVariant& mealId, long long dishId, double kol,
                   double kolv, double output = 100, const QVariant& ost = QVariant()) {
        return s.insert(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                                       "output, ost, IDM1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                        {productId, type, mealId, dishId, kol, kolv, output, ost, copyId});
    }
    double number(const QString& sql, const QVariantList& params = {}) { return s.numberOf(sql, params); }

    test::TempDir dir;
    stocktest::StockDb s;
    long long menuType = 0, dayMenu = 0, kg = 0;
};

}  // namespace editortest
