#pragma once
// A fresh database with the list-code table built, a settings file of the test's own, the shared
// reference books, and vitamins of the test's choosing.

#include "cards/frmsprav2.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class CardDb : public ::testing::Test {
protected:
    CardDb();
    ~CardDb() override;

    dao::Database& db() { return fresh_.db(); }
    void exec(const char* sql, const QVariantList& values = {});
    // Replaces the vitamins by these, all taking part in card calculations, ids from 1.
    void setVitamins(const QStringList& shortNames);
    // Opens the card editor as the list window does and waits until it is the active window.
    static std::unique_ptr<cards::FrmSprav2> openCardEditor(long long card, bool copy, long long category);

    FreshDatabase fresh_;
    TempDir settingsDir_;
};

}  // namespace test
