#pragma once
// Word documents made from .docx templates: placeholders such as "<ДОО>" are replaced in the
// main text, in text boxes, headers and footers, also where the word processor has split a
// placeholder over several runs of differently formatted text; the result is saved as .docx.

#include <QString>

#include <map>

namespace files {
struct WriteFailure;
}

namespace pugi {
class xml_document;
}

namespace word {

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens a .docx or .dotx file; false when it is missing or no word-processing document.
    bool open(const QString& path);
    bool isOpen() const { return !parts_.empty(); }

    // Puts value in place of every occurrence of placeholder and returns how many there were.
    // A line break in the value (CR, LF or CR LF) becomes a line break of the document.
    int replace(const QString& placeholder, const QString& value);

    // The text of one part ("word/document.xml" ...), one line per paragraph, text boxes
    // included where they stand.
    QString text(const QString& part = QStringLiteral("word/document.xml")) const;

    // Writes the document as .docx (a template's content type becomes a document's), whole or
    // not at all: a failed save leaves the file that stood at path as it was, and error (when
    // given) says why.
    bool saveAs(const QString& path, QString* error = nullptr) const;

private:
    bool writeTo(const QString& path, files::WriteFailure& failure) const;

    QString source_;
    std::map<QString, pugi::xml_document*> parts_;  // the text parts, owned
};

// Saves the document in "Документы" as baseName + ".docx", or with the first free " (n)";
// returns the full path, or an empty text when it could not be saved, error (when given) then
// saying why.
QString saveDocument(const Document& document, const QString& baseName, QString* error = nullptr);

}  // namespace word
