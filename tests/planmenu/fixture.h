#pragma once
// A fresh database with one menu type and its types of eaters, meals and days, filled row by row
// by the tests; the main window for the window tests.

#include "shell/shellfixture.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace planmenu {

class PlanMenuDb : public ::testing::Test {
protected:
    dao::Database& db() { return fresh.db(); }
    void exec(const char* sql, const QVariantList& values = {}) { db().execute(QString::fromUtf8(sql), values); }
    // A dish with calories per 100 g and an output in grams for the type of eaters.
    void card(int id, const QString& name, double calories) {
        exec("INSERT INTO card_recipes (id, cname, calories) VALUES (?1, ?2, ?3)", {id, name, calories});
    }
    void output(int card, int type, double grams) {
        exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)", {card, type, grams});
    }
    void day(int id, const QString& name, int menuType = 1) {
        exec("INSERT INTO days (id, dname, id_type_menu) VALUES (?1, ?2, ?3)", {id, name, menuType});
    }
    void plan(int day, int meal, int card) {
        exec("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?1, ?2, ?3)", {day, meal, card});
    }
    void eaterType(int id, const QString& shname, int status, int menuType = 1) {
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (?1, ?2, ?2, ?3, ?4)", {id, shname, status, menuType});
    }
    void meal(int id, const QString& name) { exec("INSERT INTO eating (id, ename) VALUES (?1, ?2)", {id, name}); }
    void mealNorm(int meal, bool range, int proz1, int proz2 = 0) {
        exec("INSERT INTO rasps_call (id_eating, status, proz1, proz2) VALUES (?1, ?2, ?3, ?4)", {meal, range ? -1 : 0, proz1, proz2});
    }
    void menuType(int id, const QString& name, QVariant share = {}) {
        exec("INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (?1, ?2, 1, ?3)", {id, name, share});
    }

    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
};

}  // namespace planmenu
