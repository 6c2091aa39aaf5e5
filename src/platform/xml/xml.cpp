#include "platform/xml/xml.h"

#include "platform/dao/dao.h"
#include "platform/xml/memory.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace xml {
namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
constexpr int kMaxPathSteps = 2000;
// Tags one document may hold: many times a real reference package.
constexpr qsizetype kMaxMarkup = 4000000;

// The node after n in document order within the subtree of top; a null node at its end.
pugi::xml_node nextInSubtree(pugi::xml_node n, pugi::xml_node top) {
    if (n.first_child()) return n.first_child();
    while (n && n != top) {
        if (n.next_sibling()) return n.next_sibling();
        n = n.parent();
    }
    return {};
}

bool attributePath(const QString& last) { return last.startsWith(QLatin1Char('@')); }

// The offset of the first reference to an entity other than the five predefined ones, outside
// comments, CDATA, processing instructions and the document type; -1 when there is none. The
// document type is never read, so its entities count as undefined too.
qsizetype undefinedEntity(const QByteArray& text) {
    static const char* const kSkipped[][2] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    static const QList<QByteArray> kPredefined = {"lt", "gt", "amp", "apos", "quot"};
    // The text ends in a NUL, so a comparison at its end stops there; no copy is made per tag.
    auto at = [&](qsizetype i, const char* word) { return std::strncmp(text.constData() + i, word, std::strlen(word)) == 0; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            bool skipped = false;
            for (const auto& [open, close] : kSkipped) {
                if (!at(i, open)) continue;
                const qsizetype end = text.indexOf(close, i + qsizetype(std::strlen(open)));
                if (end < 0) return -1;  // the parser has told about it already
                i = end + qsizetype(std::strlen(close)) - 1;
                skipped = true;
                break;
            }
            if (!skipped && at(i, "<!DOCTYPE")) {
                // The internal subset may hold '>' inside its brackets. Every search ends where
                // the scan goes on, so many declarations in a row cost one pass over the text.
                const qsizetype close = text.indexOf('>', i);
                if (close < 0) return -1;
                qsizetype end = close;
                if (const void* bracket = std::memchr(text.constData() + i, '[', size_t(close - i))) {
                    const qsizetype closing = text.indexOf(']', static_cast<const char*>(bracket) - text.constData());
                    end = closing < 0 ? -1 : text.indexOf('>', closing);
                }
                if (end < 0) return -1;
                i = end;
            }
            continue;
        }
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '#')) continue;
        const qsizetype semicolon = text.indexOf(';', i);
        if (semicolon < 0 || !kPredefined.contains(text.mid(i + 1, semicolon - i - 1))) return i;
    }
    return -1;
}

// The offset of the first '<' past kMaxMarkup; -1 when the text holds no more. Every node of
// the tree costs tens of bytes, so a document of a few megabytes holding tens of millions of
// empty elements is refused before it is parsed.
qsizetype pastMarkupCap(const QByteArray& text) {
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    qsizetype count = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))); ++p)
        if (++count > kMaxMarkup) return p - begin;
    return -1;
}

// Parses the text in place: the document takes the buffer, so a package is held once, not
// read into one buffer and copied into another. The checks read the text before the parser
// changes it.
pugi::xml_parse_result loadOwned(pugi::xml_document& doc, char* buffer, size_t size) {
    const QByteArray text = QByteArray::fromRawData(buffer, qsizetype(size));
    pugi::xml_parse_result result;
    if (const qsizetype past = pastMarkupCap(text); past >= 0) {
        pugi::get_memory_deallocation_function()(buffer);
        doc.reset();
        result.status = pugi::status_out_of_memory;
        result.offset = ptrdiff_t(past);
        return result;
    }
    const qsizetype entity = undefinedEntity(text);
    result = doc.load_buffer_inplace_own(buffer, size, kParseOptions);
    if (!result || entity < 0) return result;
    doc.reset();
    result.status = pugi::status_bad_pcdata;
    result.offset = ptrdiff_t(entity);
    return result;
}

// A buffer the document can take, one byte longer than the text: the checks rely on a NUL
// after it.
char* allocateText(qsizetype size) {
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size_t(size) + 1));
    if (buffer) buffer[size] = '\0';
    return buffer;
}

pugi::xml_parse_result outOfMemory(pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_parse_result result;
    result.status = pugi::status_out_of_memory;
    return result;
}

}  // namespace

pugi::xml_parse_result loadFile(pugi::xml_document& doc, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc.reset();
        pugi::xml_parse_result result;
        result.status = pugi::status_file_not_found;
        return result;
    }
    if (file.isSequential()) return loadText(doc, file.readAll());
    const qint64 size = file.size();
    const DocumentMemory memory{size_t(size)};
    char* buffer = allocateText(size);
    if (!buffer) return outOfMemory(doc);
    if (file.read(buffer, size) != size) {
        pugi::get_memory_deallocation_function()(buffer);
        doc.reset();
        pugi::xml_parse_result result;
        result.status = pugi::status_io_error;
        return result;
    }
    return loadOwned(doc, buffer, size_t(size));
}

pugi::xml_parse_result loadText(pugi::xml_document& doc, const QByteArray& text) {
    const DocumentMemory memory{size_t(text.size())};
    char* buffer = allocateText(text.size());
    if (!buffer) return outOfMemory(doc);
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    return loadOwned(doc, buffer, size_t(text.size()));
}

namespace {

QString faultText(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_ok: return {};
    case pugi::status_file_not_found: return QStringLiteral("файл не найден");
    case pugi::status_io_error: return QStringLiteral("файл не удалось прочитать");
    case pugi::status_out_of_memory: return QStringLiteral("документ слишком велик, не хватило памяти");
    case pugi::status_unrecognized_tag: return QStringLiteral("неизвестная разметка");
    case pugi::status_bad_pi: return QStringLiteral("ошибка в инструкции обработки <?...?>");
    case pugi::status_bad_comment: return QStringLiteral("ошибка в комментарии <!--...-->");
    case pugi::status_bad_cdata: return QStringLiteral("ошибка в разделе CDATA");
    case pugi::status_bad_doctype: return QStringLiteral("ошибка в объявлении типа документа <!DOCTYPE>");
    case pugi::status_bad_pcdata: return QStringLiteral("ошибка в тексте: ссылка на неизвестную сущность или знак, недопустимый в тексте");
    case pugi::status_bad_start_element: return QStringLiteral("ошибка в открывающем теге элемента");
    case pugi::status_bad_attribute: return QStringLiteral("ошибка в атрибуте элемента");
    case pugi::status_bad_end_element: return QStringLiteral("ошибка в закрывающем теге элемента");
    case pugi::status_end_element_mismatch: return QStringLiteral("закрывающий тег не совпадает с открывающим или отсутствует");
    case pugi::status_no_document_element: return QStringLiteral("в документе нет ни одного элемента");
    default: return QStringLiteral("документ не разобран");
    }
}

}  // namespace

QString parseErrorText(const pugi::xml_parse_result& result, const QByteArray& text) {
    // A file that is not there or cannot be read has no place of a fault in its text.
    if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error ||
        result.status == pugi::status_out_of_memory)
        return faultText(result.status);
    QString where;
    if (result.offset >= 0 && result.offset <= text.size()) {
        const QByteArray before = text.left(qsizetype(result.offset));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        // The column counts characters, not bytes, of the line's text before the fault.
        const qsizetype column = QString::fromUtf8(before.mid(lineStart)).size() + 1;
        where = QStringLiteral(" (строка %1, столбец %2)").arg(before.count('\n') + 1).arg(column);
    }
    return faultText(result.status) + where + QStringLiteral(": ") + QString::fromUtf8(result.description());
}

QString parseErrorText(const pugi::xml_parse_result& result, const QString& path) {
    QFile file(path);
    return parseErrorText(result, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

namespace {

// nodeName() without making a text; "" for a null node.
const char* pathStep(pugi::xml_node n) {
    switch (n.type()) {
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_declaration: return "xml";
    case pugi::node_null: return "";
    default: return n.name();
    }
}

}  // namespace

QString nodeName(pugi::xml_node node) {
    if (!node) return {};
    return QString::fromUtf8(pathStep(node));
}

QString localName(pugi::xml_node node) {
    const QString name = nodeName(node);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

std::string_view localNameView(pugi::xml_node node) {
    const char* full = pathStep(node);
    const char* colon = std::strchr(full, ':');
    return colon ? colon + 1 : full;
}

bool hasLocalName(pugi::xml_node node, std::string_view name) { return name == localNameView(node); }

bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

QString text(pugi::xml_node node) {
    if (!node) return {};
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi || isText(node))
        return QString::fromUtf8(node.value()).trimmed();
    // Most elements hold one text or nothing: read it without gathering.
    const pugi::xml_node first = node.first_child();
    if (!first) return QStringLiteral("");  // empty but not null, as a gathered text is
    if (!first.next_sibling() && isText(first)) return QString::fromUtf8(first.value()).trimmed();
    std::string all;
    for (pugi::xml_node n = first; n; n = nextInSubtree(n, node))
        if (isText(n)) all += n.value();
    return QString::fromStdString(all).trimmed();
}

namespace {

size_t trimmedBytes(std::string_view v) {
    while (!v.empty() && std::isspace(uchar(v.front()))) v.remove_prefix(1);
    while (!v.empty() && std::isspace(uchar(v.back()))) v.remove_suffix(1);
    return v.size();
}

// The bytes of the node's text, less the blanks at its two ends when it is one piece.
size_t textBytes(pugi::xml_node node) {
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi || isText(node)) return trimmedBytes(node.value());
    const pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() && isText(first)) return trimmedBytes(first.value());
    size_t bytes = 0;
    for (pugi::xml_node n = first; n; n = nextInSubtree(n, node))
        if (isText(n)) bytes += std::strlen(n.value());
    return bytes;
}

}  // namespace

std::optional<QString> textWithin(pugi::xml_node node, qsizetype maxChars) {
    // A UTF-8 text of n bytes has at least n / 3 characters (a pair of surrogates counts two).
    constexpr size_t kMaxBytesPerChar = 3;
    if (node && textBytes(node) > size_t(std::max<qsizetype>(maxChars, 0)) * kMaxBytesPerChar) return std::nullopt;
    QString t = text(node);
    if (t.size() > maxChars) return std::nullopt;
    return t;
}

pugi::xml_node childAt(pugi::xml_node node, int index) {
    if (index < 0) return {};
    pugi::xml_node c = node.first_child();
    for (int i = 0; c && i < index; ++i) c = c.next_sibling();
    return c;
}

int childCount(pugi::xml_node node) {
    int n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) ++n;
    return n;
}

pugi::xml_node firstDescendant(pugi::xml_node node, const char* name) {
    if (!node) return {};
    for (pugi::xml_node n = nextInSubtree(node, node); n; n = nextInSubtree(n, node))
        if (isElement(n) && std::strcmp(n.name(), name) == 0) return n;
    return {};
}

pugi::xml_node firstDescendant(pugi::xml_node node, const QString& name) {
    return firstDescendant(node, name.toUtf8().constData());
}

void walk(pugi::xml_node node, const std::function<bool(pugi::xml_node)>& visit) {
    for (pugi::xml_node n = node; n; n = nextInSubtree(n, node))
        if (!visit(n)) return;
}

QString XmlNodePath(pugi::xml_node node) {
    if (!node) return {};
    QString path = nodeName(node);
    int steps = 0;
    for (pugi::xml_node p = node.parent(); p && p.type() != pugi::node_document && steps < kMaxPathSteps;
         p = p.parent()) {
        path = nodeName(p) + QLatin1Char('/') + path;
        ++steps;
    }
    return steps == kMaxPathSteps ? QString() : path;
}

bool XmlHasAttributes(pugi::xml_node node) { return isElement(node) && node.first_attribute(); }

namespace {

// Most names differ from the step in their first letter, which is compared first.
bool isStep(pugi::xml_node n, const std::string& step) {
    const char* name = pathStep(n);
    return name[0] == step[0] && step == name;
}

}  // namespace

XmlPath::XmlPath(const QString& path) {
    const QString last = path.section(QLatin1Char('/'), -1);
    byAttribute_ = attributePath(last);
    QString elementPath = path;
    if (byAttribute_) {
        const qsizetype k = path.indexOf(QLatin1Char('@')) + 1;  // position from 1
        if (k - 2 >= 0) elementPath = path.left(k - 2);
    }
    attribute_ = QString(last).remove(QLatin1Char('@')).toStdString();
    for (const QByteArray& step : elementPath.toUtf8().split('/')) steps_.push_back(step.toStdString());
}

// A node matches when its own path equals the element path, so the walk goes down only through
// nodes whose path is still a beginning of it: each node is compared once with one step, and no
// more deeply than the path is long, whatever the document's depth.
pugi::xml_node XmlFindNode(pugi::xml_node start, const XmlPath& path) {
    const std::vector<std::string>& wanted = path.steps_;
    const size_t depth = wanted.size();
    if (!start || depth > size_t(kMaxPathSteps)) return {};
    // The element case needs no test beyond the path: its last step is the name itself.
    auto carries = [&](pugi::xml_node n) { return !path.byAttribute_ || bool(n.attribute(path.attribute_.c_str())); };

    // The start node is tested whatever it is; a document node's children start the paths.
    size_t startDepth = 0;
    if (start.type() != pugi::node_document) {
        // The start's own path, counted up to the root element; deeper than the path is no match.
        for (pugi::xml_node p = start; p && p.type() != pugi::node_document; p = p.parent())
            if (++startDepth > depth) return {};
        size_t i = startDepth;
        for (pugi::xml_node p = start; i > 0; p = p.parent())
            if (!isStep(p, wanted[--i])) return {};
        if (startDepth == depth) return carries(start) ? start : pugi::xml_node();
    } else if (depth == 1 && isStep(start, wanted[0]) && carries(start)) {
        return start;
    }
    // Below it text is never tested; d is the length of the path of n.
    pugi::xml_node n = start.first_child();
    size_t d = startDepth + 1;
    while (n) {
        if (!isText(n) && isStep(n, wanted[d - 1])) {
            if (d == depth) {
                if (carries(n)) return n;
            } else if (n.first_child()) {
                n = n.first_child();
                ++d;
                continue;
            }
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (--d == startDepth) return {};
        }
        n = n.next_sibling();
    }
    return {};
}

pugi::xml_node XmlFindNode(pugi::xml_node start, const QString& path) {
    if (!start) return {};
    return XmlFindNode(start, XmlPath(path));
}

double valNumber(const QString& text) { return dao::val(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))); }

bool yesNo(const QString& text) { return text.toLower() == QLatin1String("true"); }

}  // namespace xml
