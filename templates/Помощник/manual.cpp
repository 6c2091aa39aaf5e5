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

// Loads the pictures the text names into the document, each no wider than the text and centred.
QString placePictures(QTextDocument& doc, const QString& folder, qreal textWidth) {
    std::vector<Picture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        const QImage image(QDir(folder).filePath(name));
        if (image.isNull()) return QStringLiteral("the picture %1 is not in %2").arg(name, folder);
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const qreal width = std::min<qreal>(image.width(), textWidth);
        picture.format.setWidth(width);
        picture.format.setHeight(width * image.height() / image.width());
        QTextCursor cursor(&doc);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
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

// A heading, or a picture, that the page's foot parts from the text after it (its section, its
// caption) starts the next page instead. Each pass measures the whole laid-out document first and
// moves the blocks after; a move only pushes later blocks further down, so a few passes settle it.
void keepWithNext(QTextDocument& doc, const QSizeF& page) {
    for (int pass = 0; pass < kSettlingPasses; ++pass) {
        std::vector<QTextBlock> parted;
        for (QTextBlock block = doc.begin(); block.isValid() && block.next().isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 0 && !isPictureBlock(block)) continue;
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            if (pageOf(doc, block, page.height()) != pageOf(doc, block.next(), page.height())) parted.push_back(block);
        }
        if (parted.empty()) return;
        for (const QTextBlock& block : parted) {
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
    if (QString error = placePictures(*body, picturesFolder, page.width() * kLengthDpi / kResolution); !error.isEmpty())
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
