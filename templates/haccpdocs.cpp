// The document templates of the HACCP documents: short .docx files in our own wording, each with
// the institution (<ДОО>), its head (<ФИОЗавДОО>) and the date (<ДатаТек>) to fill; the
// signature block stands in a text box. Written with libzip as the smallest package a word
// processor opens: the content types, the package relation and the document part.

#include "registry.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <zip.h>

#include <vector>

namespace templates {
namespace {

// Turns a fixed table of texts into one .docx per entry and reports the entries that could not be
// written. For each entry the text is escaped, wrapped into paragraphs, followed by an empty line
// and the signature box, and closed into one XML part, which is zipped with two constant parts.
// The entry's name serves as file name and as the identifier handed to callers, while its title is
// only printed inside the document. No state is kept between entries, so one failure does not stop
// the rest.
struct HaccpTemplate {
    const char* name;
    const char* title;
    std::vector<const char*> paragraphs;
};

// Names must stay unique and valid as file names, since a repeated name would overwrite the
// earlier document. Texts are stored unescaped, with the placeholders in plain angle brackets.
const HaccpTemplate kHaccpTemplates[] = {
    {"Политика организации", "Политика в области безопасности пищевой продукции",
     {"<ДОО> обязуется выпускать безопасную пищевую продукцию для питания детей.",
      "Для этого в учреждении внедрена и поддерживается система, основанная на принципах ХАССП."}},
    {"План ХАССП", "План ХАССП",
     {"Учреждение: <ДОО>.", "План определяет критические контрольные точки, их пределы, мониторинг и корректирующие действия."}},
    {"Приказ о создании рабочей группы ХАССП", "Приказ о создании рабочей группы ХАССП",
     {"В целях внедрения системы ХАССП в <ДОО> приказываю:", "1. Создать рабочую группу ХАССП.",
      "2. Контроль за исполнением приказа оставляю за собой."}},
    {"План работы рабочей группы", "План работы рабочей группы ХАССП",
     {"Учреждение: <ДОО>.", "Мероприятия рабочей группы, сроки и ответственные."}},
    {"Блок-схема-производства", "Блок-схема производства",
     {"Учреждение: <ДОО>.", "Приемка сырья → хранение → обработка → приготовление → раздача."}},
    {"Таблица анализа риска", "Таблица анализа риска",
     {"Учреждение: <ДОО>.", "Опасный фактор, вероятность, тяжесть последствий, меры управления."}},
    {"Рабочий лист ХАССП", "Рабочий лист ХАССП",
     {"Учреждение: <ДОО>.", "Критическая контрольная точка, предельные значения, мониторинг, записи."}},
};

// Without escaping, a placeholder would be read as an XML tag: <ДОО> becomes &lt;ДОО&gt; in the
// part and shows as <ДОО> again in the opened document.
QByteArray escaped(const char* text) {
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// Expects text already escaped and puts it in as it is. The whole text goes into a single run, so
// a placeholder is never split between runs. Bold is set on the run itself because the package has
// no styles part.
QByteArray paragraph(const QByteArray& text, bool bold = false) {
    return "<w:p><w:r>" + QByteArray(bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" + text +
           "</w:t></w:r></w:p>";
}

// The signature block in a text box, as a word processor writes one: the modern box and its
// fallback copy.
QByteArray signatureBox() {
    // Built once and inserted twice below, so the modern box and the fallback carry the same
    // placeholders; code that fills them in has to change both copies.
    const QByteArray content = "<w:txbxContent>" + paragraph(escaped("Заведующий <ФИОЗавДОО>")) +
                               paragraph(escaped("Дата: <ДатаТек>")) + "</w:txbxContent>";
    // Sizes here are in EMU, 360000 to the centimetre: 3600000 by 720000 is 10 by 2 cm, which the
    // fallback repeats as about 283 by 57 pt. The fixed docPr id relies on a document having one
    // drawing.
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
           "distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
           "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0"
           "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
           "</wp:positionV><wp:extent cx=\"3600000\" cy=\"720000\"/><wp:wrapTopAndBottom/><wp:docPr id=\"1\" "
           "name=\"Подпись\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"3600000\" cy=\"720000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
           "<wps:txbx>" +
           content +
           "</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
           "<mc:Fallback><w:pict><v:shape style=\"width:283pt;height:57pt\"><v:textbox>" +
           content + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
}

QByteArray documentXml(const HaccpTemplate& t) {
    QByteArray body = paragraph(escaped(t.title), true);
    for (const char* p : t.paragraphs) body += paragraph(escaped(p));
    body += paragraph("");
    body += signatureBox();
    // Requires and Ignorable refer to wps by its prefix, so that namespace must be declared here.
    // The section properties have to come last in the body; their page size is in twentieths of a
    // point, 11906 by 16838 being A4 upright.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" mc:Ignorable=\"wps\"><w:body>" +
           body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
}

// The Override gives the document part its own type; by the xml Default alone it would count as
// generic XML.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// The target is relative to the package root and must match the name under which the document part
// is added.
const char* const kPackageRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// True only when the archive has been completely written. The parts are stored in the order given.
bool writePackage(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the bytes owned by the caller. libzip reads them only in zip_close,
        // so parts must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        // A successful add hands the source over to the archive; only a source that was not added
        // is freed here. Discarding then drops the archive without writing it.
        if (!src || zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The file is actually written at this point, so a full disk or an unwritable folder may show
    // up only here.
    return zip_close(z) == 0;
}

}  // namespace

// Returns names in table order, without the .docx extension, in the same form as the failures
// reported by writeHaccpTemplates.
QStringList haccpTemplateNames() {
    QStringList names;
    for (const HaccpTemplate& t : kHaccpTemplates) names << QString::fromUtf8(t.name);
    return names;
}

// An empty result means every template was written. Existing files of the same names are replaced.
QStringList writeHaccpTemplates(const QString& folder) {
    QStringList failed;
    // A folder that cannot be created needs no separate report: the writes into it fail and their
    // names end up in the result.
    QDir().mkpath(folder);
    for (const HaccpTemplate& t : kHaccpTemplates) {
        const QString name = QString::fromUtf8(t.name);
        const bool written = writePackage(QDir(folder).filePath(name + QStringLiteral(".docx")),
                                          {{"[Content_Types].xml", kContentTypes},
                                           {"_rels/.rels", kPackageRelations},
                                           {"word/document.xml", documentXml(t)}});
        if (!written) failed << name;
    }
    return failed;
}

}  // namespace templates
