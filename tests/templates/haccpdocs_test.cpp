// The HACCP document templates: each fills all three placeholders, keeps its tables and text box
// and prints through LibreOffice as a real document on numbered A4 pages.
#include "registry.h"

#include "platform/files/untrusted.h"
#include "platform/word/document.h"
#include "support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const char* const kPlaceholders[] = {"<ДОО>", "<ФИОЗавДОО>", "<ДатаТек>"};

// A template filled as the program fills it and saved as a document.
QString filled(const QString& templateFile, const QString& out) {
    word::Document document;
    if (!document.open(templateFile)) return {};
    document.replace("<ДОО>", "МБДОУ «Детский сад № 7»");
    document.replace("<ФИОЗавДОО>", "М.П.Иванова");
    document.replace("<ДатаТек>", "01.03.2024");
    return document.saveAs(out) ? out : QString();
}

QByteArray mainPart(const QString& file) {
    files::ZipReader zip(file);
    QByteArray xml;
    zip.read(QStringLiteral("word/document.xml"), xml);
    return xml;
}

class HaccpTemplates : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(templates::writeHaccpTemplates(dir.path()).isEmpty()); }
    QString templateFile(const QString& name) const { return dir.file(name + ".docx"); }
    test::TempDir dir;
};

TEST_F(HaccpTemplates, EachHoldsTheThreePlaceholdersAndNoneIsLeftWhenFilled) {
    const QStringList names = templates::haccpTemplateNames();
    ASSERT_EQ(names.size(), 7);
    for (const QString& name : names) {
        word::Document document;
        ASSERT_TRUE(document.open(templateFile(name))) << name.toStdString();
        for (const char* placeholder : kPlaceholders)
            EXPECT_GE(document.replace(QString::fromUtf8(placeholder), "значение"), 1) << name.toStdString() << placeholder;
        EXPECT_FALSE(document.text().contains(QLatin1Char('<'))) << name.toStdString();
    }
}

// The tables each document is made of, counted as tables of the document part: the order's date
// line, its members and its acquaintance list; the worksheets' one table per control point.
TEST_F(HaccpTemplates, TheDocumentsThatAreTablesHoldThem) {
    const struct {
        const char* name;
        int tables;
        const char* inside;  // a text of a table's cell
    } cases[] = {
        {"План ХАССП", 1, "Критические пределы"},
        {"Приказ о создании рабочей группы ХАССП", 3, "Роль в рабочей группе"},
        {"План работы рабочей группы", 1, "Срок исполнения"},
        {"Блок-схема-производства", 1, "↓"},
        {"Таблица анализа риска", 1, "Тяжесть последствий (1–4)"},
        {"Рабочий лист ХАССП", 5, "Корректирующие действия"},
    };
    for (const auto& c : cases) {
        // Soft hyphens in the words too wide for their cell do not show.
        const QByteArray xml = mainPart(templateFile(QString::fromUtf8(c.name))).replace("\xC2\xAD", "");
        EXPECT_EQ(xml.count("<w:tbl>"), c.tables) << c.name;
        EXPECT_TRUE(xml.contains(QByteArray(c.inside))) << c.name;
    }
}

// One rendering per document, so that each runs as a test of its own.
class HaccpTemplatePrint : public HaccpTemplates, public ::testing::WithParamInterface<int> {};

TEST_P(HaccpTemplatePrint, PrintsOnNumberedA4PagesWithItsValuesFilled) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString name = templates::haccpTemplateNames().value(GetParam());
    SCOPED_TRACE(name.toStdString());
    test::TempDir out;
    const QString file = filled(templateFile(name), out.file(name + ".docx"));
    ASSERT_FALSE(file.isEmpty());
    const test::RenderedPdf pdf = test::renderPdf(program, file, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 1);
    const QString text = pdf.text();
    EXPECT_TRUE(text.contains("МБДОУ «Детский сад № 7»"));
    EXPECT_TRUE(text.contains("Заведующий М.П.Иванова"));  // the text box of the signature block
    EXPECT_TRUE(text.contains("01.03.2024"));
    EXPECT_FALSE(text.contains("<ДОО>"));
    // A full first page: a document, not a title and a sentence.
    EXPECT_GE(pdf.pageTexts[0].split('\n', Qt::SkipEmptyParts).size(), 25);
    // A table's heading stands again on every page it runs over.
    if (name == "План ХАССП" && pdf.pages > 1) {
        EXPECT_TRUE(pdf.pageTexts[1].contains("Мониторинг"));
    }
    // Each page ends with its number.
    for (int page = 0; page < pdf.pages; ++page) {
        const QStringList lines = pdf.pageTexts[page].split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last().trimmed(), QString::number(page + 1)) << "page " << page + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EachDocument, HaccpTemplatePrint, ::testing::Range(0, 7));

// The pieces a printed word may show: the whole word, or a run of its syllables between the soft
// hyphens the template put into it, with the hyphen printed at the end of a line.
struct WordPieces {
    QSet<QString> whole, broken, last;  // last: a run that ends the word, printed without a hyphen

    void add(const QString& word) {
        const QStringList parts = word.split(QChar(0x00AD));
        whole << parts.join(QString());
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype j = i + 1; j <= parts.size(); ++j) {
                const QString run = parts.mid(i, j - i).join(QString());
                broken << run;
                if (j == parts.size()) last << run;
            }
    }
    // A token printed as is, or with a hyphen ending its line (a hard hyphen of the text ends
    // a word's last run the same way).
    bool allows(const QString& token) const {
        if (token.endsWith(QLatin1Char('-'))) return broken.contains(token.chopped(1));
        return whole.contains(token) || last.contains(token);
    }
};

// The plan's table breaks its long words only at their syllables, with a hyphen at the line's
// end: no word is cut without a hyphen or between two letters of a syllable.
TEST_F(HaccpTemplates, ThePlansTableBreaksLongWordsOnlyAtSyllablesWithAHyphen) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString file = templateFile("План ХАССП");
    word::Document document;
    ASSERT_TRUE(document.open(file));
    static const QRegularExpression letters(QStringLiteral("[а-яёА-ЯЁ\\x{00AD}]+"));
    WordPieces pieces;
    for (const QRegularExpressionMatch& m : letters.globalMatch(document.text())) pieces.add(m.captured());
    ASSERT_TRUE(pieces.whole.contains("товаросопроводительные"));
    ASSERT_GT(pieces.broken.size(), pieces.whole.size());  // the long words carry soft hyphens

    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, file, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    static const QRegularExpression printed(QStringLiteral("[а-яёА-ЯЁ]+-?"));
    QSet<QString> whole, lineEnds;
    for (const QRegularExpressionMatch& m : printed.globalMatch(pdf.text())) {
        const QString token = m.captured();
        EXPECT_TRUE(pieces.allows(token)) << "a word cut where it does not break: " << token.toStdString();
        if (token.endsWith(QLatin1Char('-'))) lineEnds << token.chopped(1);
        else whole << token;
    }
    // The longest words print, whole or from their first syllables on to a line's end.
    for (const char* word : {"товаросопроводительные", "продовольственного", "скоропортящейся",
                             "органолептические", "Корректирующие"}) {
        const QString w = QString::fromUtf8(word);
        const auto begins = [&](const QString& head) { return head.size() >= 3 && w.startsWith(head); };
        EXPECT_TRUE(whole.contains(w) || std::any_of(lineEnds.begin(), lineEnds.end(), begins)) << word;
    }
}

}  // namespace
