// Documents from outside: a paragraph nested past any document is refused on open without a
// crash (the limits of unpacking are those of the workbooks, tested there); whitespace-only
// text keeps its blanks.
#include "platform/files/untrusted.h"
#include "platform/word/document.h"
#include "support/testsupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QByteArray documentXml(const QByteArray& paragraphContent) {
    return R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p>)" +
           paragraphContent + "</w:p></w:body></w:document>";
}

TEST(UntrustedDocument, DeepNestingAndBrokenXmlAreRefused) {
    test::TempDir dir;
    const std::pair<const char*, QByteArray> refused[] = {
        {"deep", documentXml(QByteArray("<w:r>").repeated(200000) + "<w:t>&lt;ДОО&gt;</w:t>" + QByteArray("</w:r>").repeated(200000))},
        {"not-xml", "<w:document><w:body><w:p>"},
    };
    for (const auto& [name, xml] : refused) {
        SCOPED_TRACE(name);
        const QString path = dir.file(QString::fromLatin1(name) + QStringLiteral(".docx"));
        test::writeZip(path, {{QStringLiteral("word/document.xml"), xml}});
        QElapsedTimer clock;
        clock.start();
        word::Document doc;
        EXPECT_FALSE(doc.open(path));
        EXPECT_FALSE(doc.isOpen());
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST(UntrustedDocument, NestingWithinTheBoundIsFilledAndBlanksAreKept) {
    test::TempDir dir;
    const int depth = files::kMaxXmlDepth - 8;
    const QString path = dir.file(QStringLiteral("nested.docx"));
    test::writeZip(path, {{QStringLiteral("word/document.xml"),
                           documentXml(QByteArray("<w:r>").repeated(depth) + "<w:t>&lt;ДОО&gt;</w:t><w:t> </w:t>" +
                                       QByteArray("</w:r>").repeated(depth))}});
    word::Document doc;
    ASSERT_TRUE(doc.open(path));
    EXPECT_EQ(doc.replace(QStringLiteral("<ДОО>"), QStringLiteral("Сад")), 1);
    EXPECT_EQ(doc.text(), QStringLiteral("Сад "));
}

}  // namespace
