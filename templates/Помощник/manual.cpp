#include "manual.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTransform>

#include <algorithm>
#include <memory>

namespace manual {

namespace {

const QString kTitle = QStringLiteral("Руководство пользователя");
const QString kProgram = QStringLiteral("Трапевик");
const QString kContents = QStringLiteral("Содержание");
const QString kFontFamily = QStringLiteral("DejaVu Sans");  // installed with the program's fonts
constexpr qreal kFontPoints = 10;
constexpr int kResolution = 300;    // the PDF's dots per inch: the layout measures type at this
constexpr qreal kLengthDpi = 96;    // what a document's own lengths (margins, pictures) count in
constexpr qreal kFooterMm = 10;     // room under each page's text for its number
constexpr int kDeepestListed = 2;   // the contents list chapters and their sections
constexpr int kLaidOutTries = 3;    // filled page numbers may move the contents once at most
constexpr int kSettlingPasses = 8;  // of moving headings and pictures to the next page

// A section of the text and the page it starts on (counted from the title page as 1).
struct Section {
    int level = 0;
    QString title;
    int page = 0;
};

qreal mmToDots(qreal mm) { return mm / 25.4 * kResolution; }

QFont baseFont() {
    QFont font(kFontFamily);
    font.setPointSizeF(kFontPoints);
    return font;
}

// Every chapter starts a page; a paragraph keeps a little room under it.
void styleBlocks(QTextDocument& doc) {
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() == 1) {
            if (!first) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            first = false;
            format.setBottomMargin(10);
        } else if (format.headingLevel() > 1) {
            format.setTopMargin(12);
            format.setBottomMargin(4);
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        } else {
            format.setBottomMargin(5);
        }
        format.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        QTextCursor(block).setBlockFormat(format);
    }
}

struct Picture {
    int position = 0;
    QTextImageFormat format;
};

// The pictures are the program's windows drawn at 96 dots an inch, their type 9 points (12 dots)
// high. Printed no smaller than 7 points, a dot of theirs takes at least this much of the page, in
// the document's lengths.
constexpr qreal kWindowTypeDots = 12;
constexpr qreal kLeastTypePoints = 7;
constexpr qreal kPointsAnInch = 72;
constexpr qreal kLeastPictureScale = kLeastTypePoints / kPointsAnInch * kLengthDpi / kWindowTypeDots;
// A picture leaves room on its page for its heading and caption.
constexpr qreal kPictureShareOfPage = 0.85;

// The largest scale, never above the picture's own size, at which w by h fits the room.
qreal fittingScale(qreal w, qreal h, const QSizeF& room) { return std::min({1.0, room.width() / w, room.height() / h}); }

// A picture as wide as the window it shows and too wide for the text at a readable size is
// turned a quarter to the left, to read with the page turned, where that prints its type larger.
QImage readablyTurned(const QImage& image, const QSizeF& room, qreal* scale) {
    const qreal upright = fittingScale(image.width(), image.height(), room);
    const qreal turned = fittingScale(image.height(), image.width(), room);
    *scale = upright;
    if (upright >= kLeastPictureScale || turned <= upright) return image;
    *scale = turned;
    return image.transformed(QTransform().rotate(-90));
}

// Loads the pictures the text names into the document, each fitted to the text's width and most
// of a page's height, and centred.
QString placePictures(QTextDocument& doc, const QString& folder, const QSizeF& page) {
    const QSizeF room(page.width(), page.height() * kPictureShareOfPage);
    std::vector<Picture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        const QImage drawn(QDir(folder).filePath(name));
        if (drawn.isNull()) return QStringLiteral("the picture %1 is not in %2").arg(name, folder);
        qreal scale = 1;
        const QImage image = readablyTurned(drawn, room, &scale);
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&doc);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLineHeight(0, QTextBlockFormat::SingleHeight);  // the text's leading would add a sixth of it
        cursor.setBlockFormat(centred);
    }
    return {};
}

std::unique_ptr<QTextDocument> bodyOf(const QString& markdown) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(baseFont());
    doc->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    styleBlocks(*doc);
    return doc;
}

QTextCharFormat type(qreal points, bool bold) {
    QTextCharFormat format;
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// The title page: the program's name and the manual's title a third of the way down, centred.
constexpr qreal kTitleDrop = 220;  // above the program's name, in the document's lengths
std::unique_ptr<QTextDocument> titlePage() {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(baseFont());
    QTextCursor cursor(doc.get());
    const struct {
        QString text;
        QTextCharFormat format;
        qreal spaceAbove;
    } titleLines[] = {
        {kProgram, type(28, true), 0},
        {kTitle, type(18, false), 12},
        {QStringLiteral("Программа для диетсестры, повара и кладовщика дошкольного учреждения"), type(11, false), 12},
    };
    for (const auto& line : titleLines) {
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(line.spaceAbove);
        if (cursor.position() == 0) cursor.setBlockFormat(centred);
        else cursor.insertBlock(centred);
        cursor.insertText(line.text, line.format);
    }
    return doc;
}

// The contents, a document of their own so that no page break within one document leaves its
// heading's text on the page before: one row a section, its title indented by its level and the
// page on the right.
std::unique_ptr<QTextDocument> contentsOf(const std::vector<Section>& sections) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(baseFont());
    QTextCursor cursor(doc.get());
    QTextBlockFormat heading;
    heading.setBottomMargin(12);
    cursor.setBlockFormat(heading);
    cursor.insertText(kContents, type(16, true));

    QTextTableFormat table;
    table.setBorder(0);
    table.setCellPadding(2);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* rows = cursor.insertTable(int(sections.size()), 2, table);
    for (int i = 0; i < int(sections.size()); ++i) {
        const Section& s = sections[size_t(i)];
        const QTextCharFormat text = type(kFontPoints, s.level == 1);
        QTextCursor title = rows->cellAt(i, 0).firstCursorPosition();
        QTextBlockFormat indent;
        indent.setLeftMargin((s.level - 1) * 18);
        indent.setTopMargin(s.level == 1 ? 6 : 0);
        title.setBlockFormat(indent);
        title.insertText(s.title, text);
        QTextCursor page = rows->cellAt(i, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setTopMargin(indent.topMargin());
        page.setBlockFormat(right);
        page.insertText(QString::number(s.page), text);
    }
    return doc;
}

void layOut(QTextDocument& doc, QPdfWriter& writer, const QSizeF& page) {
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(page);
}

bool isPictureBlock(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

int pageOf(const QTextDocument& doc, const QTextBlock& block, qreal pageHeight) {
    return int(doc.documentLayout()->blockBoundingRect(block).top() / pageHeight);
}

// A paragraph that ends with a colon leads into the list after it ("Чтобы ...:" and its steps).
bool introducesList(const QTextBlock& block) {
    return !block.textList() && block.text().trimmed().endsWith(QLatin1Char(':')) && block.next().isValid() && block.next().textList();
}

bool keptWithNext(const QTextBlock& block) {
    return block.blockFormat().headingLevel() > 0 || isPictureBlock(block) || introducesList(block);
}

bool startsPage(const QTextBlock& block) { return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore; }

// The first of the blocks that keep with the one after them and lead up to this one: a heading
// above a picture, or above a list's lead-in, moves with it, so that neither is left alone at a
// page's foot.
QTextBlock firstKeptBefore(QTextBlock block) {
    while (!startsPage(block) && block.previous().isValid() && keptWithNext(block.previous())) block = block.previous();
    return block;
}

// A heading, a picture or a list's lead-in that the page's foot parts from the text after it (its
// section, its caption, its list) starts the next page instead, with the headings and pictures just above it. Each pass
// measures the whole laid-out document first and moves the blocks after; a move only pushes later
// blocks further down, so a few passes settle it. A run taller than a page stays where it falls.
void keepWithNext(QTextDocument& doc, const QSizeF& page) {
    for (int pass = 0; pass < kSettlingPasses; ++pass) {
        std::vector<QTextBlock> moved;
        for (QTextBlock block = doc.begin(); block.isValid() && block.next().isValid(); block = block.next()) {
            if (!keptWithNext(block) || pageOf(doc, block, page.height()) == pageOf(doc, block.next(), page.height())) continue;
            const QTextBlock first = firstKeptBefore(block);
            if (!startsPage(first)) moved.push_back(first);
        }
        if (moved.empty()) return;
        for (const QTextBlock& block : moved) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        // Laid out afresh as a whole, not from the changed blocks on.
        doc.setPageSize(QSizeF());
        doc.setPageSize(page);
    }
}

// The sections of the body with the page each starts on, the body's first page being firstPage.
std::vector<Section> sectionsOf(const QTextDocument& body, qreal pageHeight, int firstPage) {
    std::vector<Section> sections;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > kDeepestListed) continue;
        sections.push_back({level, block.text().trimmed(), firstPage + pageOf(body, block, pageHeight)});
    }
    return sections;
}

// Draws the document's pages one after another, each page's number at its foot (the title page
// has none). page counts the pages drawn so far.
void drawPages(QPainter& painter, QPdfWriter& writer, QTextDocument& doc, const QSizeF& size, int& page) {
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (page > 0) writer.newPage();
        ++page;
        painter.save();
        const QRectF shown(0, i * size.height(), size.width(), size.height());
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        if (page == 1) continue;
        painter.setFont(baseFont());
        painter.drawText(QRectF(0, size.height(), size.width(), mmToDots(kFooterMm)), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::number(page));
    }
}

}  // namespace

QList<QStringList> MenuPathsIn(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("«([^«»]+)»"));
    QList<QStringList> paths;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString inside = it.next().captured(1);
        if (!inside.contains(QChar(0x2192))) continue;
        QStringList captions;
        for (const QString& caption : inside.split(QChar(0x2192))) captions << caption.simplified();
        paths << captions;
    }
    return paths;
}

QString WriteManualPdf(const QString& source, const QString& picturesFolder, const QString& pdf) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + source;
    const QString markdown = QString::fromUtf8(in.readAll());

    QSaveFile out(pdf);
    if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + pdf;
    QPdfWriter writer(&out);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 15, 15, 12), QPageLayout::Millimeter);
    writer.setTitle(kProgram + QStringLiteral(". ") + kTitle);
    writer.setCreator(kProgram);
    const QSizeF page(writer.width(), writer.height() - mmToDots(kFooterMm));

    std::unique_ptr<QTextDocument> body = bodyOf(markdown);
    if (QString error = placePictures(*body, picturesFolder, page * (kLengthDpi / kResolution)); !error.isEmpty())
        return error;
    layOut(*body, writer, page);
    keepWithNext(*body, page);

    // The contents' own length decides where the body starts: lay it out until its numbers hold.
    std::unique_ptr<QTextDocument> title = titlePage();
    layOut(*title, writer, page);
    // The first block's own top margin does not move it: the frame's does.
    QTextFrameFormat drop = title->rootFrame()->frameFormat();
    drop.setTopMargin(kTitleDrop);
    title->rootFrame()->setFrameFormat(drop);
    std::vector<Section> sections = sectionsOf(*body, page.height(), 2);
    std::unique_ptr<QTextDocument> contents;
    for (int tries = 0; tries < kLaidOutTries; ++tries) {
        contents = contentsOf(sections);
        layOut(*contents, writer, page);
        std::vector<Section> placed = sectionsOf(*body, page.height(), title->pageCount() + contents->pageCount() + 1);
        if (placed.size() == sections.size() && std::equal(placed.begin(), placed.end(), sections.begin(),
                                                           [](const Section& a, const Section& b) { return a.page == b.page; }))
            break;
        sections = std::move(placed);
    }

    QPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("cannot draw into ") + pdf;
    int drawn = 0;
    drawPages(painter, writer, *title, page, drawn);
    drawPages(painter, writer, *contents, page, drawn);
    drawPages(painter, writer, *body, page, drawn);
    painter.end();
    if (!out.commit()) return QStringLiteral("cannot save ") + pdf;
    return {};
}

}  // namespace manual
