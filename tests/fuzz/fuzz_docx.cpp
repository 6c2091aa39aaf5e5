// The .docx filler on any document: opened, placeholders filled, text read, saved.
#include "fuzzinput.h"

#include "platform/word/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const QString path = fuzz::scratchFile(".docx");
    static const QString saved = fuzz::scratchFile("-saved.docx");
    if (!fuzz::writePackage(path, data, size, {"word/document.xml", "word/header1.xml", "[Content_Types].xml"})) return 0;
    word::Document doc;
    if (!doc.open(path)) return 0;
    // The value carries a CR LF pair, so the filler also meets a line break inside a replacement.
    doc.replace(QStringLiteral("<ДОО>"), QStringLiteral("Детский сад\r\nг. Тверь"));
    // A plain letter replaced by nothing covers the shrinking case even in inputs without the
    // placeholder.
    doc.replace(QStringLiteral("x"), QString());
    (void)doc.text();
    doc.saveAs(saved);
    return 0;
}
