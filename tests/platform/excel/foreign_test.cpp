// Workbooks written by other programs: inline and rich shared strings, dates by built-in
// and custom formats, shared formulas, prefixed XML, the sheet active when it was saved.
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Elements carry the prefix x:, so they have to be matched by local name or namespace, not by
// their literal tag. activeTab counts from 0, so 1 means the second sheet.
const char* kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
  xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
 <x:bookViews><x:workbookView activeTab="1"/></x:bookViews>
 <x:sheets><x:sheet name="Справка" sheetId="1" r:id="rId1"/><x:sheet name="По приходам" sheetId="2" r:id="rId2"/></x:sheets>
</x:workbook>)";

// The first target is relative to the folder of workbook.xml, the second starts at the package
// root. Both must resolve to parts under xl/worksheets.
const char* kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>
 <Relationship Id="rId2" Type="worksheet" Target="/xl/worksheets/sheet2.xml"/>
</Relationships>)";

// Cells refer to these items by index from 0. Item 1 is split into runs that join to "Молоко
// 3,2%", including the space that ends the first run; the phonetic text in rPh must stay out of
// it.
const char* kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
 <si><t>Наименование</t></si>
 <si><r><t>Молоко </t></r><r><rPr><b/></rPr><t>3,2%</t></r><rPh><t>x</t></rPh></si>
</sst>)";

// A cell's s attribute is an index from 0 into cellXfs: s="1" leads to format 14, built in and so
// not declared in numFmts, and s="2" to the declared 164. A cell without s takes entry 0.
const char* kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
 <numFmts count="1"><numFmt numFmtId="164" formatCode="DD.MM.YYYY\ hh:mm"/></numFmts>
 <fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>
 <fills count="1"><fill><patternFill patternType="none"/></fill></fills>
 <borders count="1"><border/></borders>
 <cellXfs count="3"><xf numFmtId="0" fontId="0"/><xf numFmtId="14" fontId="0"/><xf numFmtId="164" fontId="0"/></cellXfs>
</styleSheet>)";

const char* kSheet1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
 <row r="1"><c r="A1" t="inlineStr"><is><t>справочно</t></is></c></row>
</sheetData></worksheet>)";

// The last row and its cells have no r, so their places follow from order alone: row 3, columns A
// to D. D2 holds the text of shared formula 0, while D3 names only its index and must derive its
// own formula from D2's.
const char* kSheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
 <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t xml:space="preserve"> Дата </t></is></c></row>
 <row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" s="1"><v>45356</v></c><c r="C2"><v>2.5</v></c>
   <c r="D2"><f t="shared" ref="D2:D3" si="0">C2*2</f><v>5</v></c><c r="E2" t="str"><f>A2&amp;"!"</f><v>Молоко 3,2%!</v></c></row>
 <row><c t="b"><v>1</v></c><c s="2"><v>45356.5</v></c><c><v>4</v></c><c><f t="shared" si="0"/><v>8</v></c></row>
</sheetData></worksheet>)";

TEST(ForeignWorkbook, ReadsValuesDatesFormulasAndTheActiveSheet) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("чужая.xlsx"));
    test::writeZip(path, {{"xl/workbook.xml", kWorkbook},
                    {"xl/_rels/workbook.xml.rels", kRels},
                    {"xl/sharedStrings.xml", QByteArray(kStrings)},
                    {"xl/styles.xml", kStyles},
                    {"xl/worksheets/sheet1.xml", kSheet1},
                    {"xl/worksheets/sheet2.xml", kSheet2}});
    Application app;
    Workbook* book = app.openWorkbook(path);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(app.ActiveSheet()->Name(), QStringLiteral("По приходам"));
    EXPECT_EQ(book->sheet(0)->text(1, 1), QStringLiteral("справочно"));

    // app.Cells reads the active sheet, so the checks from here on depend on the second sheet
    // having been made active.
    EXPECT_EQ(app.Cells(1, 1).Text(), QStringLiteral("Наименование"));
    EXPECT_EQ(app.Cells(1, 2).Value(), QVariant(QStringLiteral(" Дата ")));
    EXPECT_EQ(app.Cells(2, 1).Text(), QStringLiteral("Молоко 3,2%"));
    // Serial 45356 is 5 March 2024. It becomes a date only through the cell's format; a whole
    // serial gives a QDate, and the half day in 45356.5 below gives a QDateTime at noon.
    EXPECT_EQ(app.Cells(2, 2).Value(), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(app.Cells(2, 2).Text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(app.Cells(3, 2).Value(), QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
    EXPECT_EQ(app.Cells(3, 2).Text(), QStringLiteral("05.03.2024 12:00"));
    EXPECT_EQ(app.Cells(2, 3).Text(), QStringLiteral("2,5"));
    // The shared formula C2*2 moves down one row from D2 to D3, so its relative reference becomes
    // C3. With 4 in C3 it computes to the stored 8.
    EXPECT_EQ(app.Cells(3, 4).Formula(), QStringLiteral("=C3*2"));
    EXPECT_DOUBLE_EQ(app.Cells(3, 4).Value().toDouble(), 8);
    EXPECT_EQ(app.Cells(2, 5).Text(), QStringLiteral("Молоко 3,2%!"));
    EXPECT_EQ(app.Cells(3, 1).Value(), QVariant(true));
    EXPECT_EQ(app.Cells(2, 1).Font().Name(), QStringLiteral("Arial"));
    // Column E comes from row 2 and row 3 from the unnumbered row, so a misplaced row would change
    // this address.
    EXPECT_EQ(app.ActiveSheet()->UsedRange().Address(), QStringLiteral("A1:E3"));
}

}  // namespace
