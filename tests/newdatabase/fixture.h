#pragma once
// A fresh database with a program folder of its own, and the documents of a package written
// into its work folder.

#include "newdatabase/context.h"
#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace test {

// Counts what the importers report to the progress window.
struct CountingProgress : newdatabase::IFillProgress {
    int repaints = 0, advances = 0;
    QStringList labels;
    void repaint() override { ++repaints; }
    void advance() override { ++advances; }
    void setLabel(const QString& text) override { labels << text; }
};

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override { files::setProgramFolder(folder.path()); }
    void TearDown() override { files::setProgramFolder({}); }
    dao::Database& db() { return fresh.db(); }
    // Writes a document into the work folder and returns its path.
    QString writeDocument(const QString& name, const QByteArray& data) {
        const QString path = QDir(files::tempFolder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    qint64 count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }

    TempDir folder;
    FreshDatabase fresh;
    CountingProgress progress;
    newdatabase::ImportContext ctx{fresh.db(), progress};
};

}  // namespace test
