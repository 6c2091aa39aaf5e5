#pragma once
// A fresh database with the list-code table built, a settings file of the test's own, and the
// editor's hand-over state back at its defaults.

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QVariantList>

namespace test {

class EditorDb : public ::testing::Test {
protected:
    EditorDb();
    ~EditorDb() override;

    dao::Database& db() { return fresh_.db(); }
    // Adds a row and returns its id.
    long long insert(const QString& table, const QStringList& columns, const QVariantList& values);

    FreshDatabase fresh_;
    TempDir settingsDir_;
};

}  // namespace test
