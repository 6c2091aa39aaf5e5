#pragma once
// A fresh database with the stock fixture's helpers, the list codes built, the shared state of
// the editor's opening reset, today fixed and every message box scripted.

#include "calc/common.h"
#include "documents/open.h"
#include "documents/state.h"
#include "listwindow/services.h"
#include "recordeditor/save.h"
#include "shell/listcodes.h"
#include "stockfixture.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

namespace doctest {

inline const QDate kToday{2024, 3, 15};

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The list codes, as a started program has them: the line editors and the shell read them.
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.PortionMassTitle = "Масса порции";
            s.RoundDigits = 2;
        });
        test::messages().clear();
        calc::setClock([] { return kToday; });
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
        setWarehouse(true);
    }
    void TearDown() override {
        calc::setClock({});
        test::messages().clear();
    }

    dao::Database& db() { return s.db(); }
    void setWarehouse(bool on) { db().execute(QStringLiteral("UPDATE inf SET vestskl = ?1"), {on ? -1 : 0}); }
    double number(const QString& sql, const QVariantList& params = {}) { return s.numberOf(sql, params); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    long long changesSoFar() { return db().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); }

    long long typeMenu(int status) {
        return s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', ?1)"), {status});
    }
    long long dayMenu(long long typeMenuId, const QVariant& filtr = 0, const QString& number = QStringLiteral("1")) {
        return s.insert(QStringLiteral("INSERT INTO day_menu (ddate, status, id_type_menu, nom, filtr, sum) "
                                       "VALUES ('2024-03-01', 0, ?1, ?2, ?3, 0)"),
                        {typeMenuId, number, filtr});
    }
    long long eaterType(const QString& shortName) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES (?1, ?1, -1)"), {shortName});
    }

    stocktest::StockDb s;
};

// One product kept in kilograms and one store, for documents with lines.
class StockedFixture : public DocFixture {
protected:
    explicit StockedFixture(const QString& productName = QStringLiteral("Мука")) : productName_(productName) {}
    void SetUp() override {
        DocFixture::SetUp();
        kg = s.unit(QStringLiteral("кг"), 1000);
        product = s.product(productName_, kg);
        store = s.store(QStringLiteral("Склад"));
    }
    long long kg = 0, product = 0, store = 0;

private:
    QString productName_;
};

}  // namespace doctest
