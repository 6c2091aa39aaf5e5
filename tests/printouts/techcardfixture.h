/*
 * Gives each test a database with known contents and turns a print request into a workbook that
 * can be read back cell by cell. SetUp prepares the templates, tables, settings, clock and message
 * list; a test then adds rows through the insert helpers and calls print, which leaves the file's
 * path in saved. The helpers refer to the reference rows with id 1 that SetUp writes, so it must
 * run first.
 */
#pragma once
// What the technological-card tests share: a fresh database emptied of cards, products and types
// of eaters, the templates written, and small helpers that add cards, lines and outputs.

#include "calc/common.h"
#include "calc/fixture.h"
#include "platform/excel/workbook.h"
#include "printfolder.h"
#include "printouts/techcards.h"

#include <QStringList>
#include <QVariantMap>

namespace printouts {

class TechCardTest : public PrintFolderTest {
protected:
    void SetUp() override {
        PrintFolderTest::SetUp();
        writeTemplates();
        emptyTables(db(), {"card_recipes", "recipes", "output", "type_eating", "products", "vitamin", "CARD_VITAMIN", "sezon",
                           "type_culinary", "receptur", "storage", "receipt", "ed_izmer"});
        // INF is not among the emptied tables: a row is added when there is none, and the switches
        // are then reset for the test.
        if (db().scalar("SELECT count(*) FROM INF").toInt() == 0) insert("INF", {{"Naim", "Детский сад"}});
        db().execute("UPDATE INF SET DopRekvizit = 0, TKlist = 0, Sezonnost = 0, NewSanpin = 1");
        insert("type_culinary", {{"id", 1}, {"cname", "Варка"}});
        insert("receptur", {{"id", 1}, {"namev", "Сборник рецептур 2011"}});
        insert("ed_izmer", {{"id", 1}, {"ename", "кг"}, {"koef", 1000}});
        // Seasonal losses depend on the month, so the date is fixed in June.
        calc::setClock([] { return QDate(2024, 6, 15); });
        test::messages().clear();
    }
    void TearDown() override {
        // The clock outlives the fixture object; left in place, the fixed date would reach later
        // tests.
        calc::setClock({});
        PrintFolderTest::TearDown();
    }
    dao::Database& db() { return fresh.db(); }

    qint64 insert(const QString& table, const QVariantMap& values) { return calctest::insert(db(), table, values); }
    qint64 type(const QString& shortName, const QString& name) {
        return insert("type_eating", {{"shname", shortName}, {"ename", name}, {"status", -1}, {"id_type_menu", 1}});
    }
    qint64 card(const QString& name, const QString& number, const QVariantMap& more = {}) {
        QVariantMap values{{"cname", name}, {"number", number}, {"id_type_culinary", 1}, {"id_receptur", 1}, {"id_type_meal", 1}};
        // A value in more replaces the default of the same column, so a test can change columns as
        // well as add them.
        for (auto it = more.begin(); it != more.end(); ++it) values[it.key()] = it.value();
        return insert("card_recipes", values);
    }
    qint64 product(const QString& name) { return insert("products", {{"pname", name}, {"id_ed_izmer", 1}}); }
    qint64 line(qint64 card, qint64 product, double brutto, double netto, const QVariantMap& more = {}) {
        QVariantMap values{{"id_card_recipes", card}, {"id_product", product}, {"brutto", brutto}, {"netto", netto},
                           {"isCard", 0},          {"isComment", 0},          {"isVariant", 0}};
        for (auto it = more.begin(); it != more.end(); ++it) values[it.key()] = it.value();
        return insert("recipes", values);
    }
    // With isCard at -1 the id_product column holds a card's id. Brutto and netto get the same
    // amount.
    qint64 nested(qint64 card, qint64 child, double netto) { return line(card, child, netto, netto, {{"isCard", -1}}); }
    void output(qint64 card, qint64 type, int output1, int output2 = 0, int output3 = 0) {
        insert("output", {{"id_card_recipe", card}, {"id_type_eating", type}, {"output1", output1}, {"output2", output2},
                          {"output3", output3}});
    }
    void setInf(const char* field, const QVariant& value) {
        // A column name cannot be a bound parameter, so it goes into the SQL text and the value
        // alone is bound.
        db().execute(QStringLiteral("UPDATE INF SET %1 = ?1").arg(QString::fromLatin1(field)), {value});
    }

    // Prints and opens the saved workbook; nullptr when nothing was saved.
    excel::Workbook* print(const TechCardRequest& request) {
        saved = PrintTechCards(db(), request);
        return saved.isEmpty() ? nullptr : reader.openWorkbook(saved);
    }
    static TechCardRequest all() { return {}; }

    test::FreshDatabase fresh;
    QString saved;
};

}  // namespace printouts
