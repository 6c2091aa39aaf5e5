#pragma once
// A small writer of word-processing documents (.docx) for the templates we author: headings,
// paragraphs, numbered items, ruled tables whose heading rows repeat on every page, a signature
// block in a text box, A4 pages with their numbers in the footer. It writes the smallest package a
// word processor opens: content types, relations, styles, one footer and the document part.

#include <QByteArray>
#include <QString>

#include <vector>

namespace templates::docx {

// One cell of a table. A cell spans `span` grid columns; a cell that continues a vertical merge
// shows nothing and joins the cell above it. Line breaks in the text become paragraphs.
struct Cell {
    QString text;
    int span = 1;
    enum Merge { None, Start, Continue } merge = None;
    bool bold = false;
    bool centered = false;
    bool boxed = true;  // drawn with a frame; tables without a grid frame only their boxed cells

    Cell(const char* t = "") : text(QString::fromUtf8(t)) {}
    Cell(const QString& t) : text(t) {}
};
using Row = std::vector<Cell>;

struct Table {
    std::vector<int> weights;  // relative column widths, spread over the text width
    std::vector<Row> heading;  // repeated on every page, bold, centred, shaded
    std::vector<Row> rows;
    bool grid = true;          // every cell ruled; otherwise only the boxed cells have a frame
    bool small = true;         // 10 pt text
    int points = 0;            // another size of the text, 0 for the style's
};

enum class Page { Portrait, Landscape };

// The body of a document, written block by block.
class Body {
public:
    explicit Body(Page page) : page_(page) {}

    void title(const QString& text);                        // centred, bold, large
    void centered(const QString& text, bool bold = false);  // a centred line
    void heading(const QString& text);                      // a section heading, kept with its text
    void paragraph(const QString& text);                    // justified, first line indented
    void plain(const QString& text);                        // a left-aligned line
    void item(const QString& number, const QString& text);  // a numbered item with a hanging indent
    void space();                                           // an empty line
    void table(const Table& table);
    // The signature block in a text box, one paragraph per line, as a word processor writes a box:
    // the modern shape and its fallback copy.
    void signatureBox(const std::vector<QString>& lines);

    // The whole document part.
    QByteArray documentXml() const;

private:
    int textWidth() const;
    Page page_;
    QByteArray xml_;
    int shapes_ = 0;
};

// A Russian word with soft hyphens (U+00AD) at its syllable boundaries, which a word processor
// breaks at, printing a hyphen, only where the word meets the end of a line: V-CV and VC-CV (a
// longer cluster of consonants breaks after its first), never a single letter on either side,
// never before й, ь or ъ. A narrow table cell thus breaks a long word where a reader expects it.
QString hyphenated(const QString& word);

// Writes the package of a document; false when the file could not be written.
bool writeDocx(const QString& path, const Body& body);

}  // namespace templates::docx
