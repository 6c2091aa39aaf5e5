/*
 * Fills placeholders in a word-processing package and writes the result as a new one. Opening
 * parses the main text, headers and footers into trees held in parts_; replacing edits these trees
 * paragraph by paragraph, and reading joins their text nodes. Saving copies the source file afresh
 * and overwrites the parsed entries and, for a template, the content types, so the source must
 * still exist then. Open must succeed first: with parts_ empty, replace counts 0, text is empty
 * and saveAs reports an error.
 */
#include "platform/word/document.h"

#include "platform/files/folders.h"
#include "platform/files/untrusted.h"
#include "platform/files/wholefile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace word {
namespace {

// Names are matched without their prefix, so "w:p" and "p" both count as "p", whatever prefix a
// part binds. The result points into the node's own name and is not a copy.
const char* localName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const pugi::xml_node& node, const char* name) { return std::strcmp(localName(node), name) == 0; }

// The prefix the part uses for the word-processing namespace ("w" nearly always).
std::string prefixOf(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    // The colon stays on: "w:t" gives "w:" and "t" gives an empty text, so prefix + "br" is a
    // right name in both cases.
    return colon ? std::string(name, std::size_t(colon - name + 1)) : std::string();
}

// Visits the elements below root in document order without recursion; visit(element) returns
// whether to walk into the element's children. A template's nesting is checked on open
// (deepestElement), so the walk is never deeper than files::kMaxXmlDepth.
template <typename Visit>
void walkElements(const pugi::xml_node& root, Visit visit) {
    pugi::xml_node c = root.first_child();
    while (c && c != root) {
        const bool into = c.type() == pugi::node_element && visit(c);
        if (into && c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (c != root && !c.next_sibling()) c = c.parent();
        if (c == root) break;
        c = c.next_sibling();
    }
}

// How deep the elements of a part nest, counted without recursion.
int deepestElement(const pugi::xml_node& root) {
    int depth = 0, deepest = 0;
    pugi::xml_node c = root.first_child();
    while (c && c != root) {
        if (c.first_child()) {
            c = c.first_child();
            // Every step down counts, into text nodes too: <a><b>x</b></a> below root gives 2.
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (c != root && !c.next_sibling()) {
            c = c.parent();
            --depth;
        }
        if (c == root) break;
        c = c.next_sibling();
    }
    return deepest;
}

void collectParagraphs(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    walkElements(node, [&](const pugi::xml_node& c) {
        if (is(c, "p")) out.push_back(c);
        return true;
    });
}

// The text nodes of one paragraph in order, leaving out the paragraphs of text boxes
// anchored in it, which are paragraphs of their own.
void collectTexts(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    walkElements(node, [&](const pugi::xml_node& c) {
        // The walk never visits its own root, so this stops only at paragraphs nested in the one
        // asked about, not at that one.
        if (is(c, "p") || is(c, "txbxContent")) return false;
        if (is(c, "t")) {
            out.push_back(c);
            return false;
        }
        return true;
    });
}

QString nodeText(const pugi::xml_node& t) { return QString::fromUtf8(t.text().get()); }

void setNodeText(pugi::xml_node t, const QString& text) {
    t.text().set(text.toUtf8().constData());
    // Without this attribute a word processor may strip spaces at the ends of the text, joining
    // words where a placeholder stood between them.
    if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

// Inserts a line break and a new text node after `after` inside the same run.
pugi::xml_node appendLine(pugi::xml_node after, const QString& text) {
    const std::string prefix = prefixOf(after);
    pugi::xml_node run = after.parent();
    pugi::xml_node br = run.insert_child_after((prefix + "br").c_str(), after);
    pugi::xml_node t = run.insert_child_after((prefix + "t").c_str(), br);
    setNodeText(t, text);
    return t;
}

// Joins the paragraph's text nodes, finds the placeholder in the joined text and maps its ends
// back to nodes. With nodes "Hi <A" and "B> x", placeholder "<AB>" and value "Z", starts is 0 and
// 5, at 3 and end 7; the first node becomes "Hi Z x", the second is emptied, and the search goes
// on from 4. The value thus takes the formatting of the run where the placeholder began.
int replaceInParagraph(const pugi::xml_node& paragraph, const QString& placeholder, const QStringList& lines) {
    int count = 0;
    qsizetype from = 0;
    const qsizetype valueLength = lines.join(QString()).size();
    for (;;) {
        // Collected anew on each round, as the last replacement may have added text nodes and
        // shifted the offsets.
        std::vector<pugi::xml_node> texts;
        collectTexts(paragraph, texts);
        QString whole;
        std::vector<qsizetype> starts;
        for (const auto& t : texts) {
            starts.push_back(whole.size());
            whole += nodeText(t);
        }
        const qsizetype at = whole.indexOf(placeholder, from);
        // An empty placeholder is found at once even where there are no text nodes, so it must
        // leave before texts is indexed.
        if (at < 0 || placeholder.isEmpty()) return count;
        const qsizetype end = at + placeholder.size();  // one past the placeholder
        std::size_t first = 0;
        while (first + 1 < texts.size() && starts[first + 1] <= at) ++first;
        std::size_t last = first;
        while (last + 1 < texts.size() && starts[last + 1] < end) ++last;

        // Both texts are read before any node is changed, since first and last may be the same
        // node.
        const QString firstText = nodeText(texts[first]);
        const QString lastText = nodeText(texts[last]);
        const QString before = firstText.left(at - starts[first]);
        const QString after = lastText.mid(end - starts[last]);
        for (std::size_t i = first + 1; i <= last; ++i) setNodeText(texts[i], QString());
        pugi::xml_node tail = texts[first];
        setNodeText(tail, before + lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) tail = appendLine(tail, lines[i]);
        setNodeText(tail, nodeText(tail) + after);
        ++count;
        // Going on behind the inserted value keeps a value that contains the placeholder from
        // being replaced again without end. Line breaks add nothing to the joined text, so
        // valueLength leaves them out.
        from = at + valueLength;
    }
}

bool isTextPart(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^word/(document|header\\d*|footer\\d*)\\.xml$"));
    return re.match(name).hasMatch();
}


struct XmlWriter : pugi::xml_writer {
    QByteArray data;
    void write(const void* bytes, size_t size) override { data.append(static_cast<const char*>(bytes), qsizetype(size)); }
};

}  // namespace

Document::Document() = default;

Document::~Document() {
    // The header only declares xml_document, so the trees are deleted here, where the type is
    // complete.
    for (auto& [name, doc] : parts_) delete doc;
}

bool Document::open(const QString& path) {
    // The former document goes first, so a failed open leaves this object closed, not with its old
    // content.
    for (auto& [name, doc] : parts_) delete doc;
    parts_.clear();
    // A part that cannot be unpacked, breaks a limit or nests deeper than any document makes
    // the whole file unusable: it is damaged, or made on purpose.
    files::ZipReader zip(path);
    bool damaged = !zip.isOpen();
    for (qint64 i = 0; i < zip.count() && !damaged; ++i) {
        const QString name = zip.name(i);
        if (!isTextPart(name)) continue;
        QByteArray data;
        damaged = zip.read(i, data) != files::ZipRead::Ok;
        auto doc = std::make_unique<pugi::xml_document>();
        // parse_ws_pcdata keeps text nodes made of spaces alone, which pugixml drops by default. A
        // header or footer that unpacks but does not parse is left out of parts_, so saving keeps
        // the source's entry for it.
        if (damaged || !doc->load_buffer(data.constData(), std::size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata))
            continue;
        damaged = deepestElement(*doc) > files::kMaxXmlDepth;
        parts_[name] = doc.release();
    }
    if (damaged || !parts_.count(QStringLiteral("word/document.xml"))) {
        for (auto& [name, doc] : parts_) delete doc;
        parts_.clear();
        return false;
    }
    source_ = path;
    return true;
}

int Document::replace(const QString& placeholder, const QString& value) {
    // CR LF stands first so that it counts as one break: "a\r\nb" gives two lines, not three with
    // an empty one between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = value.split(breaks);
    int count = 0;
    for (auto& [name, doc] : parts_) {
        std::vector<pugi::xml_node> paragraphs;
        collectParagraphs(doc->document_element(), paragraphs);
        // The paragraph handles stay valid throughout, because a replacement adds nodes only
        // inside runs.
        for (const auto& p : paragraphs) count += replaceInParagraph(p, placeholder, lines);
    }
    return count;
}

QString Document::text(const QString& part) const {
    const auto it = parts_.find(part);
    if (it == parts_.end()) return {};
    std::vector<pugi::xml_node> paragraphs;
    collectParagraphs(it->second->document_element(), paragraphs);
    QStringList lines;
    for (const auto& p : paragraphs) {
        std::vector<pugi::xml_node> texts;
        collectTexts(p, texts);
        QString line;
        // Line breaks inside a paragraph are not text nodes, so the lines on either side of one
        // are joined directly.
        for (const auto& t : texts) line += nodeText(t);
        lines << line;
    }
    return lines.join(u'\n');
}

bool Document::saveAs(const QString& path, QString* error) const {
    const QString failed = isOpen() ? files::SaveWhole(path, [this](const QString& temporary, files::WriteFailure& failure) {
        return writeTo(temporary, failure);
    })
                                    : QStringLiteral("Документ не открыт.");
    // Set on success too, then to an empty text, so an old message does not linger.
    if (error) *error = failed;
    return failed.isEmpty();
}

bool Document::writeTo(const QString& path, files::WriteFailure& failure) const {
    // The template's own file, its text parts then put in anew.
    if (!QFileInfo::exists(source_)) {
        failure.reason = QStringLiteral("файла шаблона %1 больше нет").arg(QDir::toNativeSeparators(source_));
        return false;
    }
    // QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(source_, path)) return false;
    // The copy inherits the source's permissions, so a read-only template would otherwise give a
    // read-only document.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!z) return false;
    std::vector<QByteArray> buffers;  // libzip reads them when the archive is closed
    auto put = [&](const QString& name, QByteArray data) {
        buffers.push_back(std::move(data));
        // The final 0 leaves the bytes with buffers; libzip does not free them.
        zip_source_t* src = zip_source_buffer(z, buffers.back().constData(), zip_uint64_t(buffers.back().size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            if (src) zip_source_free(src);
            return false;
        }
        return true;
    };
    buffers.reserve(parts_.size() + 1);
    bool ok = true;
    for (const auto& [name, doc] : parts_) {
        XmlWriter writer;
        // Raw output adds no indents or line breaks. The XML declaration, dropped in parsing, is
        // written anew.
        doc->save(writer, "", pugi::format_raw);
        // put stands before ok, so the remaining parts are still put after a failure, and the
        // failure is kept.
        ok = put(name, writer.data) && ok;
    }
    // A template's main part is declared as a template; the saved file is a document.
    const zip_int64_t types = zip_name_locate(z, "[Content_Types].xml", 0);
    QByteArray content;
    if (types >= 0 && files::readZipEntry(z, zip_uint64_t(types), files::kMaxZipEntrySize, content) == files::ZipRead::Ok) {
        if (content.contains("wordprocessingml.template.main+xml")) {
            content.replace("wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml");
            ok = put(QStringLiteral("[Content_Types].xml"), content) && ok;
        }
    }
    return files::CloseZip(z, ok, failure);
}

QString saveDocument(const Document& document, const QString& baseName, QString* error) {
    const QString path = files::freeFilePath(files::documentsFolder(), baseName, QStringLiteral(".docx"));
    return document.saveAs(path, error) ? path : QString();
}

}  // namespace word
