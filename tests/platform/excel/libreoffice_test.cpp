// A real check of the written files with LibreOffice: it converts our workbook to PDF, and
// the files it writes itself (.xlsx and the old .xls) are read back by our readers. Slow: the
// suite is named LibreOffice so that a fast run leaves it out (ctest -E LibreOffice), and it
// is skipped where LibreOffice is not installed or TRAPEVIK_SKIP_LIBREOFFICE is set.
#include "platform/excel/printing.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using namespace excel;

namespace {

class LibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    }

    // Converts the file into the folder `to`; returns the converted file, empty on failure.
    QString convert(const QString& file, const QString& filter, const QString& extension) {
        const QString out = dir.file(extension);
        QDir().mkpath(out);
        QProcess p;
        p.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.file(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), out, file});
        if (!p.waitForFinished(180000) || p.exitCode() != 0) return {};
        const QString result = QDir(out).filePath(QFileInfo(file).completeBaseName() + u'.' + extension);
        return QFileInfo(result).size() > 0 ? result : QString();
    }

    QString writeSample() {
        Workbook book;
        Worksheet& first = *book.ActiveSheet();
        first.Cells(1, 1).setValue(QStringLiteral("Справка"));
        Worksheet& s = book.addSheet();
        s.setName(QStringLiteral("Продукты"));
        s.Cells(1, 1).setValue(QStringLiteral("Наименование"));
        s.Cells(1, 2).setValue(QStringLiteral("Дата"));
        s.Cells(2, 1).setValue(QStringLiteral("Молоко"));
        s.Cells(2, 2).setValue(QDate(2024, 3, 5));
        s.Cells(2, 3).setValue(12.5);
        s.Cells(3, 3).setFormulaLocal(QStringLiteral("=СУММ(R2C3;R2C3)"));
        s.Range(s.Cells(1, 1), s.Cells(3, 3)).Select();
        SetRangeBorders(s.Range(s.Cells(1, 1), s.Cells(3, 3)));
        s.Cells(1, 1).setOrientation(90);
        s.pageSetup().fitToPage = true;
        const QString path = dir.file(QStringLiteral("sample.xlsx"));
        return book.SaveAs(path) ? path : QString();
    }

    test::TempDir dir;
    QString program;
};

TEST_F(LibreOffice, ConvertsOurWorkbookToPdfAndItsOwnFilesReadBack) {
    const QString sample = writeSample();
    ASSERT_FALSE(sample.isEmpty());
    EXPECT_FALSE(convert(sample, QStringLiteral("pdf"), QStringLiteral("pdf")).isEmpty());

    const QString xlsx = convert(sample, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("xlsx"));
    ASSERT_FALSE(xlsx.isEmpty());
    const auto book = readXlsx(xlsx);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->ActiveSheet()->Name(), QStringLiteral("Продукты"));
    EXPECT_EQ(book->ActiveSheet()->value(2, 2), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(book->ActiveSheet()->text(2, 1), QStringLiteral("Молоко"));
    EXPECT_DOUBLE_EQ(book->ActiveSheet()->value(3, 3).toDouble(), 25);

    const QString xls = convert(sample, QStringLiteral("xls:MS Excel 97"), QStringLiteral("xls"));
    ASSERT_FALSE(xls.isEmpty());
    const auto old = readWorkbook(xls);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->sheetCount(), 2);
    const Worksheet& products = *old->Worksheets(QStringLiteral("Продукты"));
    EXPECT_EQ(products.value(2, 2), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(products.text(1, 1), QStringLiteral("Наименование"));
    EXPECT_DOUBLE_EQ(products.value(2, 3).toDouble(), 12.5);
    EXPECT_EQ(old->ActiveSheet(), old->sheet(0));  // FreeXL cannot tell the active sheet
}

// A wide sheet scaled to the page's width, with rows repeated and manual breaks: each break starts
// a page, whatever the scale, and the repeated rows head every page.
TEST_F(LibreOffice, ManualRowBreaksStartPagesOfASheetFittedToTheWidth) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("Шапка таблицы"));
    for (int r = 2; r <= 30; ++r) {
        s.Cells(r, 1).setValue(QStringLiteral("строка %1").arg(r));
        s.Cells(r, 20).setValue(r);
    }
    PageSetup& p = s.pageSetup();
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    p.fitToPagesTall = 0;
    p.printTitleRows = std::make_pair(1, 1);
    p.addRowBreak(11);
    p.addRowBreak(21);
    const QString path = dir.file(QStringLiteral("breaks.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_EQ(pdf.pages, 3);
    for (int page = 0; page < 3; ++page) {
        const QStringList lines = pdf.pageTexts[page].split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("Шапка таблицы"))) << page;
        EXPECT_TRUE(lines[1].contains(QStringLiteral("строка %1").arg(page == 0 ? 2 : 1 + 10 * page))) << page;
    }
}

// A column given no width prints nothing of its texts, which would otherwise run on over it.
TEST_F(LibreOffice, AColumnOfNoWidthPrintsNothing) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("видно"));
    s.Cells(1, 2).setValue(QStringLiteral("скрыто"));
    s.Cells(1, 3).setValue(QStringLiteral("тоже видно"));
    s.Columns(2).setColumnWidth(0);
    const QString path = dir.file(QStringLiteral("nowidth.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.pageTexts[0].contains(QStringLiteral("тоже видно")));
    EXPECT_FALSE(pdf.pageTexts[0].contains(QStringLiteral("скрыто")));
}

}  // namespace

// Blocks of rows under a merged caption, of uneven heights, over several pages, on paper as it
// comes and scaled to the width of a landscape page: each caption prints on the page of its rows.
TEST_F(LibreOffice, SavedPrintoutsKeepEachMergedBlockOnOnePage) {
    files::setProgramFolder(dir.path());
    for (const bool fitted : {false, true}) {
        SCOPED_TRACE(fitted);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        int row = 1;
        for (int block = 1; block <= 30; ++block) {
            const int rows = 3 + block % 5;
            s.setValue(row, 1, QStringLiteral("Блок %1").arg(block));
            s.merge({row, 1, row + rows - 1, 1});
            for (int k = 1; k <= rows; ++k, ++row) {
                s.setValue(row, 2, QStringLiteral("строка %1.%2").arg(block).arg(k));
                s.setValue(row, 12, row);
                s.setRowHeight(row, 15 + 7 * ((row + block) % 3));
            }
        }
        if (fitted) {
            PageSetup& p = s.pageSetup();
            for (int c = 1; c <= 12; ++c) s.setColumnWidth(c, 14);
            p.orientation = xlLandscape;
            p.fitToPage = true;
            p.fitToPagesWide = 1;
            p.fitToPagesTall = 0;
        }
        const QString path = saveDocument(book, QStringLiteral("Блоки %1").arg(fitted));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(s.pageSetup().rowBreaks.empty());
        const test::RenderedPdf pdf = test::renderPdf(program, path, dir.file(QStringLiteral("pdf%1").arg(fitted)));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        ASSERT_GE(pdf.pages, 3);
        for (int block = 1; block <= 30; ++block) {
            const QRegularExpression caption(QStringLiteral("Блок %1\\b").arg(block));
            const auto page = std::find_if(pdf.pageTexts.begin(), pdf.pageTexts.end(),
                                           [&](const QString& text) { return text.contains(caption); });
            ASSERT_NE(page, pdf.pageTexts.end()) << block;
            for (int k = 1; k <= 3 + block % 5; ++k)
                EXPECT_TRUE(page->contains(QRegularExpression(QStringLiteral("строка %1\\.%2\\b").arg(block).arg(k))))
                    << block << "." << k << " page " << page - pdf.pageTexts.begin() + 1;
        }
    }
    files::setProgramFolder(QString());
}

// As many columns of one width as the layout lays on one page across print on one page: a reader
// scales each column's padding with its digit, so that many narrow columns print wider than their
// digits and padding, many wide ones narrower. 85 columns of one character planned on one landscape
// page printed on two.
TEST_F(LibreOffice, ColumnsPlannedOnOnePageAcrossPrintOnIt) {
    const double widths[] = {1, 2, 2.86, 4, 10, 20};
    QStringList files;
    for (const double width : widths) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        PageSetup& p = s.pageSetup();
        p.orientation = xlLandscape;
        p.leftMargin = p.rightMargin = 0.3;
        // Columns added while the layout keeps them on one page; the last one that breaks it goes.
        int columns = 0;
        while (readerColumnBreaks(s).empty()) {
            ++columns;
            s.setColumnWidth(columns, width);
            s.setValue(1, columns, columns);
        }
        s.setColumnWidth(columns, Worksheet::kDefaultColumnWidth);
        s.setValue(1, columns, QVariant());
        settleColumnWidths(s);
        ASSERT_TRUE(readerColumnBreaks(s).empty()) << width;
        files << dir.file(QStringLiteral("width%1.xlsx").arg(files.size()));
        ASSERT_TRUE(book.SaveAs(files.back()));
    }
    const std::vector<test::RenderedPdf> pdfs = test::renderPdfs(program, files, dir.path());
    ASSERT_EQ(pdfs.size(), std::size(widths));
    for (size_t k = 0; k < pdfs.size(); ++k) {
        ASSERT_TRUE(pdfs[k].ok) << pdfs[k].error.toStdString();
        EXPECT_EQ(pdfs[k].pages, 1) << "columns " << widths[k] << " characters wide";
    }
}

// A caption of the repeated heading over columns that the pages across part prints on each page
// whole: a part of one narrow column on a page with room is widened for it, never cut to a few
// letters ("ие блюд", "…уживающего п…").
TEST_F(LibreOffice, CaptionsPartedAcrossPagesPrintWhole) {
    files::setProgramFolder(dir.path());
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const QString dishes = QStringLiteral("Наименование блюд"), staff = QStringLiteral("Для обслуживающего персонала");
    constexpr int kLast = 14, kTotal = 15;
    s.setColumnWidth(1, 30);
    for (int c = 2; c <= kLast; ++c) s.setColumnWidth(c, 5.7);
    s.setValue(1, 2, dishes);
    s.merge({1, 2, 1, kLast});
    s.setValue(2, 10, staff);
    s.merge({2, 10, 2, kLast});
    s.setValue(1, kTotal, QStringLiteral("Итого"));
    for (int c = 2; c <= kTotal; ++c) s.setValue(3, c, QStringLiteral("Блюдо %1").arg(c));
    for (int r = 4; r <= 30; ++r) {
        s.setValue(r, 1, QStringLiteral("Продукт %1").arg(r));
        for (int c = 2; c <= kTotal; ++c) s.setValue(r, c, r + c / 10.0);
    }
    for (const Rect& heading : {Rect{1, 2, 1, kLast}, Rect{2, 10, 2, kLast}})
        s.applyStyle({heading.top, heading.left, heading.top, heading.left}, [](Style& st) { st.horizontalAlignment = xlCenter; });
    PageSetup& p = s.pageSetup();
    p.orientation = xlLandscape;
    p.printTitleRows = std::make_pair(1, 3);
    p.printTitleColumns = std::make_pair(1, 1);
    // The last page across: one staff column and the total.
    p.columnBreaks = {8, kLast};
    const QString path = saveDocument(book, QStringLiteral("Подписи колонок"));
    ASSERT_FALSE(path.isEmpty());
    const auto saved = readXlsx(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(readerColumnBreaks(*saved->ActiveSheet()), saved->ActiveSheet()->pageSetup().columnBreaks);
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.file(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_EQ(pdf.pages, 3);
    const QRegularExpression between(QStringLiteral("\\s+"));
    for (int page = 0; page < pdf.pages; ++page) {
        const QStringList printed = pdf.pageTexts[page].split(between, Qt::SkipEmptyParts);
        // Every page shows the dishes' caption, the last two the staff's, each word whole.
        for (const QString& caption : page == 0 ? QStringList{dishes} : QStringList{dishes, staff})
            for (const QString& word : caption.split(u' '))
                EXPECT_TRUE(printed.contains(word)) << word.toStdString() << " page " << page + 1;
        for (const QString& piece : printed)
            for (const QString& word : (dishes + u' ' + staff).split(u' '))
                EXPECT_FALSE(piece.size() >= 2 && piece.size() < word.size() && word.contains(piece))
                    << piece.toStdString() << " of " << word.toStdString() << " page " << page + 1;
    }
    files::setProgramFolder(QString());
}
namespace {

// A long word turned up its row at each size, in a row fitted to it (fitTextHeights): LibreOffice
// prints it whole, never broken inside. At 25 points the row was fitted by 7 pixels a character
// of the standard font, whose digit is wider, and the word printed broken ("витаминизированны/й").
TEST_F(LibreOffice, ATurnedWordPrintsWholeInTheRowFittedToIt) {
    const QString word = QStringLiteral("витаминизированный");
    const double sizes[] = {8, 15, 19, 21, 23, 25};
    Workbook book;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        // A sheet each: a page each, whatever the rows' heights.
        Worksheet& s = i == 0 ? *book.ActiveSheet() : book.addSheet();
        s.setName(QStringLiteral("Размер %1").arg(sizes[i]));
        s.setColumnWidth(1, 12);
        s.setValue(1, 1, word + QStringLiteral(" молоко"));
        s.applyStyle({1, 1, 1, 1}, [&](Style& st) {
            st.font.size = sizes[i];
            st.orientation = 90;
            st.wrapText = true;
        });
        fitTextHeights(s);
    }
    const QString path = dir.file(QStringLiteral("turned.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_EQ(pdf.pages, int(std::size(sizes)));
    for (int page = 0; page < pdf.pages; ++page) {
        QStringList words;
        for (const auto& w : pdf.pageWords[size_t(page)]) words << w.text;
        EXPECT_TRUE(words.contains(word)) << "page " << page + 1 << ": " << words.join(u' ').toStdString();
    }
}

}  // namespace
