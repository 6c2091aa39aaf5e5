// A new database file that cannot be written (the disk fills while its tables are brought up to
// date) is told as a failure of writing the file, not as a fault of a table's structure.
#include "database/opendb.h"
#include "support/diskfaults.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseFileFailure, AFullDiskDuringTheUpdateIsToldAsSuch) {
    test::TempDir dir;
    const QString path = dir.file("trapev.mdb");
    ASSERT_TRUE(database::OpenOrCreateDatabase(path, 1));
    test::messages().clear();
    {
        const test::FileSizeLimit fullDisk(4096);
        EXPECT_FALSE(database::OpenOrCreateDatabase(path, 0));
    }
    ASSERT_FALSE(test::messages().shown.empty());
    const QString text = test::messages().lastText();
    EXPECT_FALSE(text.contains("структуру таблицы")) << text.toStdString();
    EXPECT_TRUE(text.contains("Не удалось записать изменения в файл базы данных") && text.contains("места")) << text.toStdString();
}

}  // namespace
