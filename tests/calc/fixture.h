#pragma once
// One kitchen for every calculation test: units, products, dishes with nested dishes, outputs
// for two categories of eaters, deliveries covering every case of the last-delivery rule, and
// seasonal periods for potatoes and carrots.

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QVariantMap>

namespace calctest {

// Adds a row and returns its key.
qint64 insert(dao::Database& db, const QString& table, const QVariantMap& values);

struct Kitchen {
    explicit Kitchen(dao::Database& db);
    dao::Database& db;

    qint64 kg = 0, piece = 0, noKoef = 0;
    qint64 potato = 0, carrot = 0, butter = 0, salt = 0, onion = 0;
    qint64 small = 0, big = 0;  // categories of eaters
    // soup: potato 120/90, a comment, an "или" row, roux at netto 50;
    // roux: carrot 30/24 and base at netto 20; base: butter 100/100.
    qint64 soup = 0, roux = 0, base = 0;
    qint64 breakfast = 0, lunch = 0;

    static QDate priceDate() { return QDate(2024, 3, 10); }

    qint64 card(const QString& name, qint64 category = 0);
    qint64 product(const QString& name, qint64 unit, const QVariant& plannedPrice, double fat = 0);
    qint64 line(qint64 card, qint64 product, double brutto, double netto);
    qint64 nested(qint64 card, qint64 nestedCard, double netto);
    qint64 receipt(const QDate& date, bool executed);
    void batch(qint64 product, qint64 receipt, const QVariant& cost, qint64 unit = 0);
    void setSeasonality(bool on);
};

// A fresh database with the kitchen in it, for every calculation test.
struct KitchenTest : ::testing::Test {
    test::FreshDatabase fresh;
    Kitchen k{fresh.db()};
    dao::Database& db = fresh.db();
};

}  // namespace calctest
