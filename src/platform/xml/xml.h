#pragma once
// Path queries and readings over the XML documents of the reference packages, on pugixml.
//
// Packages come from outside, so nothing here recurses over the tree: every walk follows the
// parent, child and sibling links in a loop, and a document nested a hundred thousand deep is
// searched like any other. Parsing keeps pugixml's defaults (no DTD, no entity beyond the five
// predefined ones, nothing fetched) and adds only the declaration and comments as nodes, so that
// the top-level node at index 1 is the root element and a comment counts where a list counts it.

#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

// Loads a package document from a file or from text. A text of more than four million tags is
// refused as too large (status_out_of_memory) before it is parsed.
pugi::xml_parse_result loadFile(pugi::xml_document& doc, const QString& path);
pugi::xml_parse_result loadText(pugi::xml_document& doc, const QByteArray& text);

// What is wrong with a document that did not load, in Russian: the fault, where it stands in
// the text (line and column, counted from 1) and then the parser's own words.
QString parseErrorText(const pugi::xml_parse_result& result, const QByteArray& text);
// The same for a file, read again to find the place.
QString parseErrorText(const pugi::xml_parse_result& result, const QString& path);

// The node name as the document object model gives it: an element's own name, "#text" for text
// and CDATA, "#comment", "#document", "xml" for the declaration.
QString nodeName(pugi::xml_node node);
// The name without its namespace prefix.
QString localName(pugi::xml_node node);
// localName() without making a text: valid while the node lives.
std::string_view localNameView(pugi::xml_node node);
// Whether localName(node) is name, compared without making a text.
bool hasLocalName(pugi::xml_node node, std::string_view name);
bool isElement(pugi::xml_node node);
bool isText(pugi::xml_node node);

// The text of a node with all its descendants, trimmed as the document object model trims it.
QString text(pugi::xml_node node);
// text(), or nullopt when it is longer than maxChars: a text of many megabytes is refused from
// the count of its bytes, without being converted.
std::optional<QString> textWithin(pugi::xml_node node, qsizetype maxChars);

// The child at a position among all child nodes (a null node when there is none).
pugi::xml_node childAt(pugi::xml_node node, int index);
int childCount(pugi::xml_node node);

// The first descendant element of that name in document order, the node itself excluded
// (the path ".//name"); a null node when there is none.
pugi::xml_node firstDescendant(pugi::xml_node node, const char* name);
pugi::xml_node firstDescendant(pugi::xml_node node, const QString& name);

// Visits node and its descendants in document order until visit returns false.
void walk(pugi::xml_node node, const std::function<bool(pugi::xml_node)>& visit);

// A slash path read once, for searches that ask for the same path many times.
class XmlPath {
public:
    explicit XmlPath(const QString& path);

private:
    friend pugi::xml_node XmlFindNode(pugi::xml_node start, const XmlPath& path);
    std::vector<std::string> steps_;  // the element path
    std::string attribute_;
    bool byAttribute_ = false;
};

// The first node, the start node itself first, then its descendants in document order (text
// passed over), whose name is the path's last step and whose own slash path is the whole path.
// A last step "@name" asks for the element at the path before it that carries that attribute.
pugi::xml_node XmlFindNode(pugi::xml_node start, const QString& path);
pugi::xml_node XmlFindNode(pugi::xml_node start, const XmlPath& path);
// The slash path of a node from the root element down; "" once 2000 steps are walked.
QString XmlNodePath(pugi::xml_node node);
bool XmlHasAttributes(pugi::xml_node node);

// The package number rule: commas become points, then the leading number is read (dao::val).
double valNumber(const QString& text);
// The package yes/no words: "true" in any letter case is yes, anything else no.
bool yesNo(const QString& text);

}  // namespace xml
