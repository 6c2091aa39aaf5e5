/*
 * Builds a Word document as raw WordprocessingML and packs it into a zip with libzip. Calls on
 * Body append paragraphs, tables and signature boxes to one growing XML string, so their order is
 * the order on the page; documentXml then wraps that string with the page settings. Table cells
 * take a side path: their text is measured against the column width, and Russian words that are
 * too wide get soft hyphens. writeDocx adds the fixed parts, whose style names and relation ids
 * the generated XML refers to.
 */
#include "docxwriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <zip.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace templates::docx {
namespace {

// A4 in twips, with the margins of Russian office papers: 30 mm left, 15 mm right, 20 mm top and
// bottom; a landscape page keeps 20 mm all round.
constexpr int kShortSide = 11906, kLongSide = 16838;
constexpr int kPortraitLeft = 1701, kPortraitRight = 850, kTopBottom = 1134, kLandscapeSide = 1134;

// Text must pass through here before it joins the XML, since a bare < or & would make the document
// unreadable. The bytes are UTF-8, as the XML declarations state.
QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Invisible in print unless the line is broken at it, so extra ones do no harm to the look of a
// word.
constexpr QChar kSoftHyphen(0x00AD);
constexpr int kCellMargin = 57;  // twips on each side of a cell's text

bool isVowel(QChar c) { return QStringLiteral("аеёиоуыэюя").contains(c.toLower()); }
// The letters а to я are contiguous in Unicode, but ё lies outside that range and needs its own
// test.
bool isRussianLetter(QChar c) {
    const QChar l = c.toLower();
    return (l >= QChar(0x0430) && l <= QChar(0x044F)) || l == QChar(0x0451);
}
// Letters that stay with the letter before them.
bool sticksToPrevious(QChar c) { return QStringLiteral("йьъ").contains(c.toLower()); }

// Whether a word may break before its letter at `at`.
bool breaksBefore(const QString& w, qsizetype at) {
    constexpr qsizetype kLeast = 2;  // letters on either side of a break
    // Besides keeping short ends together, this guarantees that the letters at at - 1 and at + 1
    // exist for the tests below.
    if (at < kLeast || w.size() - at < kLeast) return false;
    if (isVowel(w[at]) || sticksToPrevious(w[at])) return false;
    const auto hasVowel = [](QStringView part) { return std::any_of(part.begin(), part.end(), isVowel); };
    // Each side needs a syllable of its own: "старт" has a single vowel and is never broken.
    if (!hasVowel(QStringView(w).left(at)) || !hasVowel(QStringView(w).mid(at))) return false;
    // In "письмо" before м, the step back over ь lands on с, which follows the vowel и, so the
    // result is пись-мо.
    qsizetype end = at;  // the first letter before the break that is not a soft or hard sign
    while (end > 0 && (w[end - 1].toLower() == QChar(0x044C) || w[end - 1].toLower() == QChar(0x044A))) --end;
    if (end == 0) return false;
    // "молоко" breaks as мо-ло-ко. In "сестра" the first с follows a vowel but precedes another
    // consonant, so there is no break before it; the next line allows сес-тра instead.
    if (isVowel(w[end - 1])) return end == at && at + 1 < w.size() && isVowel(w[at + 1]);  // V-CV
    return end >= 2 && isVowel(w[end - 2]);  // VC-CV: the first consonant after a vowel stays
}

// Widths of letters in the widest serif a reader may print Times New Roman with, in ems: an
// estimate that errs wide, so that a word it finds fitting fits.
constexpr double kLetterEm = 0.68, kWideLetterEm = 0.95, kCapitalEm = 1.2, kBoldFactor = 1.15;

// Sizes are in half-points, as Word stores them, and the result is in twips, as column widths are.
// Ten ordinary small letters at 20 half-points come to about 10 * 0.68 * 20 * 10 = 1360 twips, or
// 1564 in bold.
int textTwips(QStringView text, int halfPoints, bool bold) {
    double ems = 0;
    for (QChar c : text) {
        // A soft hyphen takes no room while the line is not broken at it.
        if (c == kSoftHyphen) continue;
        // Capitals are tested first, so a capital Ж counts as 1.2 and not 0.95. Digits and
        // punctuation count as ordinary letters.
        ems += c.isUpper() ? kCapitalEm : QStringLiteral("жшщыюмф").contains(c) ? kWideLetterEm : kLetterEm;
    }
    constexpr int kTwipsPerHalfPoint = 10;
    return int(ems * halfPoints * kTwipsPerHalfPoint * (bold ? kBoldFactor : 1.0));
}

// A cell's text with soft hyphens in the words too wide for the cell; the words that fit, and the
// placeholders the program replaces, stay as they are.
QString fittedToCell(const QString& text, int width, int halfPoints, bool bold) {
    // A piece ends at a space or just after a hyphen, because a line can already break there; each
    // half of a hyphenated word is therefore measured alone.
    static const QRegularExpression piece(QStringLiteral("[^\\s-]+-?"));
    static const QRegularExpression letters(QStringLiteral("[а-яёА-ЯЁ]+"));
    QString out;
    // Marks the end of the last piece handled. The text between pieces is copied from there
    // unchanged, so spacing survives.
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : piece.globalMatch(text)) {
        const QString word = m.captured();
        out += text.mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        // A soft hyphen inside a placeholder would keep a search for its name from matching, so a
        // piece with an angle bracket is left alone even when too wide.
        if (word.contains(QLatin1Char('<')) || word.contains(QLatin1Char('>')) ||
            textTwips(word, halfPoints, bold) <= width) {
            out += word;
            continue;
        }
        QString broken = word;
        for (const QRegularExpressionMatch& run : letters.globalMatch(word))
            broken.replace(run.capturedStart(), run.capturedLength(), hyphenated(run.captured()));
        out += broken;
    }
    // Adds what follows the last piece, or the whole text when it holds no piece at all.
    return out + text.mid(done);
}

// A size of 0 writes no size, leaving it to the paragraph style. The preserve attribute keeps
// leading and trailing spaces, which Word would otherwise drop.
QByteArray run(const QString& text, bool bold = false, int halfPoints = 0) {
    QByteArray props;
    if (bold) props += "<w:b/>";
    if (halfPoints) props += "<w:sz w:val=\"" + QByteArray::number(halfPoints) + "\"/>";
    return "<w:r>" + (props.isEmpty() ? QByteArray() : "<w:rPr>" + props + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r>";
}

// The style must be the first child of the paragraph properties, so extraProps goes after it. An
// empty style name leaves the paragraph in the default style, Normal.
QByteArray paragraphXml(const QByteArray& style, const QByteArray& extraProps, const QByteArray& runs) {
    QByteArray props;
    if (!style.isEmpty()) props += "<w:pStyle w:val=\"" + style + "\"/>";
    props += extraProps;
    return "<w:p>" + (props.isEmpty() ? QByteArray() : "<w:pPr>" + props + "</w:pPr>") + runs + "</w:p>";
}

// Border sizes count eighths of a point, so 4 is a line of half a point.
const char* const kBorder = "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"";

// The same sides serve a table and a single cell; the inner lines are asked for only for the
// table. The order of the sides is the one the schema expects.
QByteArray borders(const char* element, bool inside) {
    QByteArray xml = QByteArray("<w:") + element + ">";
    QList<QByteArray> sides = {"top", "left", "bottom", "right"};
    if (inside) sides << "insideH" << "insideV";
    for (const QByteArray& side : sides) xml += "<w:" + side + " " + kBorder + "/>";
    return xml + "</w:" + element + ">";
}

// Written out side by side as nil, so that the cell shows no line of its own.
QByteArray noBorders() {
    QByteArray xml = "<w:tcBorders>";
    for (const char* side : {"top", "left", "bottom", "right"}) xml += QByteArray("<w:") + side + " w:val=\"nil\"/>";
    return xml + "</w:tcBorders>";
}

// Builds one cell; width is the sum of the columns it spans. The schema fixes the order of the
// cell properties (width, span, vertical merge, borders, shading, alignment), so a new property
// must go in its proper place and not simply at the end.
QByteArray cellXml(const Cell& cell, int width, bool heading, const Table& table) {
    const bool grid = table.grid, small = table.small;
    const int size = table.points ? table.points * 2 : 0;
    constexpr int kSmallHalfPoints = 20, kLargeHalfPoints = 24;  // the table styles' sizes
    // Used only for measuring. The run gets size instead, which stays 0 when the style's own size
    // applies, so these constants must agree with TableText and TableTextLarge in kStyles.
    const int halfPoints = size ? size : small ? kSmallHalfPoints : kLargeHalfPoints;
    QByteArray props = "<w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/>";
    if (cell.span > 1) props += "<w:gridSpan w:val=\"" + QByteArray::number(cell.span) + "\"/>";
    if (cell.merge == Cell::Start) props += "<w:vMerge w:val=\"restart\"/>";
    if (cell.merge == Cell::Continue) props += "<w:vMerge/>";
    // In a grid table the lines come from the table's own borders, so cells add none.
    if (!grid) props += cell.boxed ? borders("tcBorders", false) : noBorders();
    if (heading) props += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E7E6E6\"/>";
    props += "<w:vAlign w:val=\"" + QByteArray(heading || !grid ? "center" : "top") + "\"/>";
    const QByteArray style = small ? "TableText" : "TableTextLarge";
    const QByteArray align = heading || cell.centered ? "<w:jc w:val=\"center\"/>" : QByteArray();
    QByteArray paragraphs;
    // Word requires at least one paragraph in every cell, including those that continue a merge.
    // Such a cell gets one empty line and its text is ignored; splitting an empty text likewise
    // yields one empty line.
    const QStringList lines = cell.merge == Cell::Continue ? QStringList{QString()} : cell.text.split(QLatin1Char('\n'));
    const bool bold = heading || cell.bold;
    for (const QString& line : lines) {
        // The text has the cell width less both side margins: a cell of 1000 twips leaves 886.
        const QString fitted = fittedToCell(line, width - 2 * kCellMargin, halfPoints, bold);
        // An empty line becomes a paragraph without a run, which still takes up the height of a
        // line.
        paragraphs += paragraphXml(style, align, line.isEmpty() ? QByteArray() : run(fitted, bold, size));
    }
    return "<w:tc><w:tcPr>" + props + "</w:tcPr>" + paragraphs + "</w:tc>";
}

// Each part that writeDocx packs needs a content type here. The relation files are covered by the
// default for rels; a new part under word needs its own Override.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/footer1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/></Types>";

const char* const kPackageRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// documentXml refers to the footer as rId2, so that id must change in both places. The styles are
// found by their relation type.
const char* const kDocumentRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" "
    "Target=\"footer1.xml\"/></Relationships>";

// Times New Roman 12 pt, Russian; the paragraph styles the body uses.
const char* const kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
    "w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
    "<w:lang w:val=\"ru-RU\" w:eastAsia=\"ru-RU\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
    "</w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"240\"/>"
    "<w:jc w:val=\"center\"/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/>"
    "</w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"BodyText\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"240\" "
    "w:after=\"120\"/><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"BodyText\"><w:name w:val=\"Body Text\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:qFormat/><w:pPr><w:spacing w:after=\"120\"/><w:ind w:firstLine=\"709\"/><w:jc w:val=\"both\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"ListItem\"><w:name w:val=\"List Item\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:pPr><w:spacing w:after=\"60\"/><w:ind w:left=\"851\" w:hanging=\"567\"/><w:jc w:val=\"both\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"TableText\"><w:name w:val=\"Table Text\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"TableTextLarge\"><w:name w:val=\"Table Text Large\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"40\" w:after=\"40\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:style>"
    "</w:styles>";

// The page number, centred at the foot of every page.
const char* const kFooter =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:p><w:pPr><w:pStyle w:val=\"Footer\"/></w:pPr><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
    "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
    "<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:ftr>";

// Returns false on failure. The old file is removed first, so a failed call does not leave an
// earlier document behind to be taken for the new one.
bool writePackage(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [name, data] : parts) {
        // The last argument 0 means libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so parts must stay alive until then.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when the add succeeds; after a failed add it
            // still belongs to this code.
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The archive is written to disk only at this point, so a full disk or an unwritable folder
    // shows up here and not in the adds above.
    return zip_close(z) == 0;
}

}  // namespace

// In twips: 11906 - 1701 - 850 = 9355 in portrait and 16838 - 2 * 1134 = 14570 in landscape.
// Margins changed in documentXml must change here too, or tables no longer match the text.
int Body::textWidth() const {
    return page_ == Page::Portrait ? kShortSide - kPortraitLeft - kPortraitRight : kLongSide - 2 * kLandscapeSide;
}

// The style names passed here and in the methods below are the styleId values in kStyles, not the
// display names.
void Body::title(const QString& text) { xml_ += paragraphXml("Title", {}, run(text)); }

void Body::centered(const QString& text, bool bold) {
    xml_ += paragraphXml({}, "<w:jc w:val=\"center\"/>", run(text, bold));
}

void Body::heading(const QString& text) { xml_ += paragraphXml("Heading1", {}, run(text)); }

void Body::paragraph(const QString& text) { xml_ += paragraphXml("BodyText", {}, run(text)); }

void Body::plain(const QString& text) { xml_ += paragraphXml({}, {}, run(text)); }

// The tab carries the text to the hanging indent of ListItem: the number starts at 851 - 567 = 284
// twips, the text and its further lines at 851.
void Body::item(const QString& number, const QString& text) {
    xml_ += paragraphXml("ListItem", {}, run(number) + "<w:r><w:tab/></w:r>" + run(text));
}

void Body::space() { xml_ += "<w:p/>"; }

// Column widths are shares of the text width by weight, so the weights need a positive sum.
// Division rounds down: three equal weights in portrait give 3118 each, 9354 of 9355 twips.
void Body::table(const Table& t) {
    const int total = textWidth();
    const int weightSum = std::accumulate(t.weights.begin(), t.weights.end(), 0);
    std::vector<int> widths;
    for (int w : t.weights) widths.push_back(total * w / weightSum);
    // The fixed layout makes Word keep these widths instead of fitting columns to their contents,
    // which the measuring in fittedToCell depends on.
    QByteArray xml = "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(total) +
                     "\" w:type=\"dxa\"/><w:jc w:val=\"center\"/>" +
                     (t.grid ? borders("tblBorders", true) : QByteArray()) +
                     "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"" + QByteArray::number(kCellMargin) +
                     "\" w:type=\"dxa\"/><w:right w:w=\"" + QByteArray::number(kCellMargin) +
                     "\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
    for (int w : widths) xml += "<w:gridCol w:w=\"" + QByteArray::number(w) + "\"/>";
    xml += "</w:tblGrid>";
    // Cells take columns from left to right, so a row needs a cell for each place, including those
    // that continue a vertical merge. The tblHeader mark makes Word repeat the row at the top of
    // each page.
    auto rowXml = [&](const Row& row, bool heading) {
        QByteArray r = heading ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
        std::size_t column = 0;
        for (const Cell& cell : row) {
            int width = 0;
            // A span that reaches past the last column adds no width beyond it.
            for (int i = 0; i < cell.span && column < widths.size(); ++i) width += widths[column++];
            r += cellXml(cell, width, heading, t);
        }
        return r + "</w:tr>";
    };
    // Heading rows come first because Word repeats only rows that start at the top of the table.
    for (const Row& row : t.heading) xml += rowXml(row, true);
    for (const Row& row : t.rows) xml += rowXml(row, false);
    xml_ += xml + "</w:tbl>";
    // A paragraph after the table, so that two tables never merge and the text goes on below.
    xml_ += "<w:p/>";
}

// Places the lines in a text box without border or fill. The content is written twice: as a
// DrawingML shape for readers that know wps, and as a VML shape in the fallback for the others.
void Body::signatureBox(const std::vector<QString>& lines) {
    // Raised before use, so that each box in the body has its own drawing id and name.
    ++shapes_;
    QByteArray content = "<w:txbxContent>";
    for (const QString& line : lines) content += paragraphXml({}, "<w:spacing w:after=\"120\"/>", run(line));
    content += "</w:txbxContent>";
    const QByteArray id = QByteArray::number(shapes_);
    // Sizes are in EMU, 12700 to a point and 360000 to a centimetre. The width is 14 cm, the 397pt
    // of the fallback; three lines give a height of 180000 + 900000 = 1080000, that is 3 cm or 85
    // pt.
    const QByteArray cx = "5040000", cy = QByteArray::number(180000 + 300000 * qint64(lines.size()));
    xml_ += "<w:p><w:pPr><w:keepNext/></w:pPr></w:p>"
            "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
            "distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"" + id + "\" behindDoc=\"0\" locked=\"0\" "
            "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
            "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
            "</wp:posOffset></wp:positionV><wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/><wp:wrapTopAndBottom/>"
            "<wp:docPr id=\"" + id + "\" name=\"Подпись " + id + "\"/><a:graphic><a:graphicData "
            "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/>"
            "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx>" +
            content +
            "</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
            "<mc:Fallback><w:pict><v:shape style=\"width:397pt;height:" + QByteArray::number(int(cy.toLongLong() / 12700)) +
            "pt\" stroked=\"f\" filled=\"f\"><v:textbox>" + content +
            "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
}

// Wraps the collected XML without changing it. The section properties must be the last child of
// the body, where they set page size, margins and footer for the whole document.
QByteArray Body::documentXml() const {
    const bool landscape = page_ == Page::Landscape;
    // Landscape needs the sides swapped as well as the orient mark; the mark alone does not turn
    // the page.
    const QByteArray size = landscape ? "<w:pgSz w:w=\"" + QByteArray::number(kLongSide) + "\" w:h=\"" +
                                            QByteArray::number(kShortSide) + "\" w:orient=\"landscape\"/>"
                                      : "<w:pgSz w:w=\"" + QByteArray::number(kShortSide) + "\" w:h=\"" +
                                            QByteArray::number(kLongSide) + "\"/>";
    const int left = landscape ? kLandscapeSide : kPortraitLeft, right = landscape ? kLandscapeSide : kPortraitRight;
    const QByteArray margins = "<w:pgMar w:top=\"" + QByteArray::number(kTopBottom) + "\" w:right=\"" +
                               QByteArray::number(right) + "\" w:bottom=\"" + QByteArray::number(kTopBottom) +
                               "\" w:left=\"" + QByteArray::number(left) +
                               "\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/>";
    // Prefixes used in the body must be declared here, including wps, which signatureBox names in
    // Requires and mc:Ignorable lists.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" mc:Ignorable=\"wps\"><w:body>" +
           xml_ + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId2\"/>" + size + margins +
           "</w:sectPr></w:body></w:document>";
}

// Adds a soft hyphen at every allowed break. The tests look at the original word and not at out,
// so hyphens already added do not shift the positions.
QString hyphenated(const QString& word) {
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (isRussianLetter(word[i]) && breaksBefore(word, i)) out += kSoftHyphen;
        out += word[i];
    }
    return out;
}

// The list of parts is a temporary that lives until writePackage returns, which keeps the buffers
// valid while the archive is closed. The names must match the paths in kContentTypes and in the
// relation parts.
bool writeDocx(const QString& path, const Body& body) {
    return writePackage(path, {{"[Content_Types].xml", kContentTypes},
                               {"_rels/.rels", kPackageRelations},
                               {"word/_rels/document.xml.rels", kDocumentRelations},
                               {"word/styles.xml", kStyles},
                               {"word/footer1.xml", kFooter},
                               {"word/document.xml", body.documentXml()}});
}

}  // namespace templates::docx
