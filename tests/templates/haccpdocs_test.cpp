// The HACCP document templates open as documents and hold the three placeholders to fill.
#include "registry.h"

#include "platform/word/document.h"
#include "support/testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(HaccpTemplates, EachOpensWithItsThreePlaceholders) {
    test::TempDir dir;
    ASSERT_TRUE(templates::writeHaccpTemplates(dir.path()).isEmpty());
    const QStringList names = templates::haccpTemplateNames();
    ASSERT_EQ(names.size(), 7);
    for (const QString& name : names) {
        word::Document document;
        ASSERT_TRUE(document.open(dir.file(name + ".docx"))) << name.toStdString();
        for (const char* placeholder : {"<ДОО>", "<ФИОЗавДОО>", "<ДатаТек>"})
            EXPECT_GE(document.replace(QString::fromUtf8(placeholder), "значение"), 1) << name.toStdString() << placeholder;
    }
}

}  // namespace
