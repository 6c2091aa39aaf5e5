#include "support/formpages.h"

#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace test {

namespace {

// The table's lower bound of pages: its printed width over a page's, times its height over a
// page's, at the scale it prints with (each at least one page).
double lowerBound(const excel::Worksheet& sheet) {
    const excel::PageSetup& p = sheet.pageSetup();
    const excel::Rect area = excel::printedArea(sheet);
    const double scale = excel::printScale(sheet, area.left, area.right);
    const bool landscape = p.orientation == excel::xlLandscape;
    const double pageWidth = ((landscape ? 11.69 : 8.27) - p.leftMargin - p.rightMargin) * 72 / scale;
    double width = 0;
    for (int c = area.left; c <= area.right; ++c)
        width += (sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) * excel::standardDigitPixels() + 5) * 0.75;
    double height = 0;
    for (int r = area.top; r <= area.bottom; ++r) height += excel::rowPoints(sheet, r);
    const double pageHeight = excel::pageRowPoints(sheet, scale);
    return std::max(1.0, width / pageWidth) * std::max(1.0, height / pageHeight);
}

}  // namespace

FormPages expectWholePages(const QString& saved, const RenderedPdf& pdf, const QDate& date, const QStringList& captions) {
    FormPages out;
    out.pages = pdf.pages;
    const auto book = excel::readXlsx(saved);
    EXPECT_NE(book, nullptr);
    if (!book) return out;
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const excel::PageSetup& p = sheet.pageSetup();
    // Re-measured, the saved file gives the saved breaks: no reader needs a break of its own.
    EXPECT_EQ(excel::readerColumnBreaks(sheet), p.columnBreaks);
    EXPECT_EQ(excel::readerRowBreaks(sheet), p.rowBreaks);
    EXPECT_EQ(pdf.pages, excel::plannedPageCount(sheet));
    out.lowerBound = lowerBound(sheet);
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    const QRegularExpression figure(QStringLiteral("\\b\\d+[.,]\\d+\\b"));
    for (int page = 0; page < pdf.pages; ++page) {
        const QString& text = pdf.pageTexts[page];
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(text.contains(figure)) << text.toStdString();
        EXPECT_TRUE(text.contains(day)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1 из %2").arg(page + 1).arg(pdf.pages))) << text.toStdString();
    }
    // A caption's word is printed, and never cut: no printed piece is the start of it alone.
    const QStringList printed = pdf.flowText.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts);
    for (const QString& caption : captions)
        for (const QString& word : caption.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(printed.contains(word)) << word.toStdString();
            const auto cut = std::find_if(printed.begin(), printed.end(), [&](const QString& piece) {
                return piece.size() >= 3 && piece.size() < word.size() && word.startsWith(piece);
            });
            EXPECT_TRUE(cut == printed.end()) << (cut == printed.end() ? "" : cut->toStdString()) << " of " << word.toStdString();
        }
    return out;
}

}  // namespace test
