// Filling a .docx template: placeholders split over runs, in text boxes, headers; line
// breaks; saving under a free name.
#include "platform/files/folders.h"
#include "platform/word/document.h"
#include "support/testsupport.h"

#include <QDir>

#include <zip.h>

#include <gtest/gtest.h>

namespace {

const char* kBody = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
  xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><w:body>
 <w:p><w:r><w:t>Учреждение: </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;Д</w:t></w:r><w:r><w:t>ОО</w:t></w:r><w:r><w:t>&gt; (</w:t></w:r><w:r><w:t>&lt;ДОО&gt;)</w:t></w:r></w:p>
 <w:p><w:r><w:drawing><wps:txbx><w:txbxContent>
   <w:p><w:r><w:t xml:space="preserve">Дата: </w:t></w:r><w:r><w:t>&lt;ДатаТек&gt;</w:t></w:r></w:p>
 </w:txbxContent></wps:txbx></w:drawing></w:r><w:r><w:t>Заведующий &lt;ФИОЗавДОО&gt;</w:t></w:r></w:p>
 <w:p><w:r><w:t>&lt;Неизвестно&gt;</w:t></w:r></w:p>
</w:body></w:document>)";

const char* kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>
<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:r><w:t>&lt;ДОО&gt;</w:t></w:r></w:p></w:hdr>)";

const char* kTypes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/></Types>)";

QString writeTemplate(const QString& path) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : {std::pair{"[Content_Types].xml", kTypes}, std::pair{"word/document.xml", kBody},
                                     std::pair{"word/header1.xml", kHeader}})
        zip_file_add(z, name, zip_source_buffer(z, data, std::strlen(data), 0), 0);
    zip_close(z);
    return path;
}

QByteArray entry(const QString& path, const char* name) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    zip_stat_t st;
    zip_stat(z, name, 0, &st);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    zip_close(z);
    return data;
}

TEST(WordTemplate, PlaceholdersAreFilledInBodyTextBoxesAndHeadersAcrossRuns) {
    test::TempDir dir;
    word::Document doc;
    ASSERT_TRUE(doc.open(writeTemplate(dir.file(QStringLiteral("План ХАССП.dotx")))));
    EXPECT_EQ(doc.replace(QStringLiteral("<ДОО>"), QStringLiteral("МБДОУ № 5\r\nг. Тверь")), 3);
    EXPECT_EQ(doc.replace(QStringLiteral("<ФИОЗавДОО>"), QStringLiteral("И.И.Петрова")), 1);
    EXPECT_EQ(doc.replace(QStringLiteral("<ДатаТек>"), QStringLiteral("01.02.2024")), 1);
    EXPECT_EQ(doc.text(),
              QStringLiteral("Учреждение: МБДОУ № 5г. Тверь (МБДОУ № 5г. Тверь)\nЗаведующий И.И.Петрова\n"
                             "Дата: 01.02.2024\n<Неизвестно>"));
    EXPECT_EQ(doc.text(QStringLiteral("word/header1.xml")), QStringLiteral("МБДОУ № 5г. Тверь"));

    files::setProgramFolder(dir.path());
    const QString first = word::saveDocument(doc, QStringLiteral("План ХАССП"));
    const QString second = word::saveDocument(doc, QStringLiteral("План ХАССП"));
    files::setProgramFolder(QString());
    EXPECT_EQ(first, dir.file(QStringLiteral("Документы/План ХАССП.docx")));
    EXPECT_EQ(second, dir.file(QStringLiteral("Документы/План ХАССП (1).docx")));

    // The saved file holds the filled text, a line break where the value had one, the bold
    // run kept, and the content type of a document.
    const QByteArray body = entry(first, "word/document.xml");
    EXPECT_TRUE(body.contains("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">МБДОУ № 5</w:t><w:br/><w:t xml:space=\"preserve\">г. Тверь (</w:t>"))
        << body.constData();
    EXPECT_FALSE(body.contains("&lt;ДОО&gt;"));
    EXPECT_TRUE(entry(first, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
    word::Document reopened;
    ASSERT_TRUE(reopened.open(first));
    EXPECT_EQ(reopened.replace(QStringLiteral("<ДОО>"), QStringLiteral("x")), 0);
}

TEST(WordTemplate, MissingOrForeignFilesDoNotOpen) {
    test::TempDir dir;
    word::Document doc;
    EXPECT_FALSE(doc.open(dir.file(QStringLiteral("нет.docx"))));
    EXPECT_FALSE(doc.saveAs(dir.file(QStringLiteral("out.docx"))));
    QFile junk(dir.file(QStringLiteral("junk.docx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("plain text");
    junk.close();
    EXPECT_FALSE(doc.open(junk.fileName()));
}

// A save that fails (here its template gone since it was opened) leaves the document that stood
// at the path as it was, nothing beside it, and says why.
TEST(WordTemplate, AFailedSaveKeepsTheEarlierDocument) {
    test::TempDir dir;
    const QString templ = writeTemplate(dir.file(QStringLiteral("План ХАССП.dotx")));
    word::Document doc;
    ASSERT_TRUE(doc.open(templ));
    const QString target = dir.file(QStringLiteral("План.docx"));
    ASSERT_TRUE(doc.saveAs(target));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    ASSERT_TRUE(QFile::remove(templ));
    doc.replace(QStringLiteral("<ДОО>"), QStringLiteral("МБДОУ № 5"));
    QString why;
    EXPECT_FALSE(doc.saveAs(target, &why));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("План.docx")});
    EXPECT_EQ(why, QStringLiteral("Не удалось записать файл %1: файла шаблона %2 больше нет.")
                       .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(templ)));
}

}  // namespace
