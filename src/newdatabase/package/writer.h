#pragma once
// A small writer for the package documents: indented UTF-8, elements with text, comments.

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

namespace newdatabase::package {

class DocWriter {
public:
    explicit DocWriter(bool declaration) : w_(&data_) {
        w_.setAutoFormatting(true);
        w_.setAutoFormattingIndent(1);
        if (declaration) w_.writeStartDocument();
    }
    void open(const QString& name) { w_.writeStartElement(name); }
    void attribute(const QString& name, const QString& value) { w_.writeAttribute(name, value); }
    void close() { w_.writeEndElement(); }
    void text(const QString& name, const QString& value) { w_.writeTextElement(name, value); }
    // Several text children in a row.
    void texts(std::initializer_list<std::pair<const char*, QString>> fields) {
        for (const auto& [name, value] : fields) text(QString::fromUtf8(name), value);
    }
    // An element holding only text children.
    void element(const QString& name, std::initializer_list<std::pair<const char*, QString>> fields) {
        open(name);
        texts(fields);
        close();
    }
    void comment(const QString& text) { w_.writeComment(text); }
    QByteArray finish() {
        w_.writeEndDocument();
        return data_;
    }

private:
    QByteArray data_;
    QXmlStreamWriter w_;
};

}  // namespace newdatabase::package
