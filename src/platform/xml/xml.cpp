#include "platform/xml/xml.h"

#include "platform/dao/dao.h"

#include <QFile>

#include <cstring>

namespace xml {
namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
constexpr int kMaxPathSteps = 2000;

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            bool skipped = false;
            for (const auto& [open, close] : kSkipped) {
                if (!text.mid(i, qsizetype(std::strlen(open))).startsWith(open)) continue;
                const qsizetype end = text.indexOf(close, i + qsizetype(std::strlen(open)));
                if (end < 0) return -1;  // the parser has told about it already
                i = end + qsizetype(std::strlen(close)) - 1;
                skipped = true;
                break;
            }
            if (!skipped && text.mid(i, 9) == "<!DOCTYPE") {
                // The internal subset may hold '>' inside its brackets.
                const qsizetype bracket = text.indexOf('[', i), close = text.indexOf('>', i);
                qsizetype end = close;
                if (bracket >= 0 && bracket < close) end = text.indexOf(']', bracket) >= 0 ? text.indexOf('>', text.indexOf(']', bracket)) : -1;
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

pugi::xml_parse_result refuseUndefinedEntity(pugi::xml_document& doc, const QByteArray& text,
                                             pugi::xml_parse_result result) {
    if (!result) return result;
    const qsizetype at = undefinedEntity(text);
    if (at < 0) return result;
    doc.reset();
    result.status = pugi::status_bad_pcdata;
    result.offset = ptrdiff_t(at);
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
    return loadText(doc, file.readAll());
}

pugi::xml_parse_result loadText(pugi::xml_document& doc, const QByteArray& text) {
    return refuseUndefinedEntity(doc, text, doc.load_buffer(text.constData(), size_t(text.size()), kParseOptions));
}


QString nodeName(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_document: return QStringLiteral("#document");
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    case pugi::node_declaration: return QStringLiteral("xml");
    case pugi::node_null: return {};
    default: return QString::fromUtf8(node.name());
    }
}

QString localName(pugi::xml_node node) {
    const QString name = nodeName(node);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

QString text(pugi::xml_node node) {
    if (!node) return {};
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi || isText(node))
        return QString::fromUtf8(node.value()).trimmed();
    std::string all;
    walk(node, [&](pugi::xml_node n) {
        if (isText(n)) all += n.value();
        return true;
    });
    return QString::fromStdString(all).trimmed();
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

pugi::xml_node XmlFindNode(pugi::xml_node start, const QString& path) {
    if (!start) return {};
    const QString last = path.section(QLatin1Char('/'), -1);
    const bool byAttribute = attributePath(last);
    QString elementPath = path;
    if (byAttribute) {
        const qsizetype k = path.indexOf(QLatin1Char('@')) + 1;  // position from 1
        if (k - 2 >= 0) elementPath = path.left(k - 2);
    }
    const QByteArray lastName = last.toUtf8();
    const QByteArray attribute = QString(last).remove(QLatin1Char('@')).toUtf8();

    auto matches = [&](pugi::xml_node n) {
        if (byAttribute) {
            if (!n.attribute(attribute.constData())) return false;
        } else if (isElement(n) ? std::strcmp(n.name(), lastName.constData()) != 0
                                : nodeName(n).toUtf8() != lastName) {
            return false;
        }
        return XmlNodePath(n) == elementPath;
    };
    // The start node is tested whatever it is; below it text is never tested.
    for (pugi::xml_node n = start; n; n = nextInSubtree(n, start)) {
        if (n != start && isText(n)) continue;
        if (matches(n)) return n;
    }
    return {};
}

double valNumber(const QString& text) { return dao::val(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))); }

bool yesNo(const QString& text) { return text.toLower() == QLatin1String("true"); }

}  // namespace xml
