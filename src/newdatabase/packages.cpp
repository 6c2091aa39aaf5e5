/*
 * Picks documents out of the unpacked package and reads the titles of the packages in the samples
 * folder. The work folder is shared state: UnzipToTemp fills it, and FindXmlPackageFile searches
 * whatever lies there, so a package has to be unpacked before its documents are asked for.
 * FindCollectionPackage unpacks one package after another through CheckIdealMenuZip. A caller that
 * wants to import the package it found must therefore unpack it again.
 */
#include "newdatabase/packages.h"

#include "platform/archive/unzip.h"
#include "platform/files/folders.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/xml/xml.h"

#include <QDir>
#include <QFileInfo>

namespace newdatabase {
namespace {

const QString kListSeparator = QStringLiteral("***/");

// The text of the first element of that name in the document, or a null string when the
// document does not load or has no such element.
QString firstElementText(const QString& path, const char* name) {
    pugi::xml_document doc;
    if (!xml::loadFile(doc, path)) return {};
    const pugi::xml_node node = xml::firstDescendant(doc, name);
    if (!node) return {};
    const QString text = xml::text(node);
    // An element that is there but empty gives a non-null "", so that isNull tells it from a
    // missing one.
    return text.isNull() ? QStringLiteral("") : text;
}

// An empty filter accepts the document without opening it. Each filter that is set parses the file
// for itself and compares the whole text exactly.
bool documentQualifies(const QString& path, const QString& legalAct, const QString& stayTime) {
    if (!legalAct.isEmpty() && firstElementText(path, "sanpin") != legalAct) return false;
    if (!stayTime.isEmpty() && firstElementText(path, "time") != stayTime) return false;
    return true;
}

}  // namespace

QStringList& CollectionSecondTexts() {
    // Made at the first call and shared by the whole program; callers get the list itself, not a
    // copy.
    static QStringList texts;
    return texts;
}

QString FindXmlPackageFile(const QString& kind, const QString& legalAct, const QString& stayTime) {
    const QDir work(files::tempFolder());
    QString candidate;
    for (const QString& listed : archive::FindFiles(work.path(), QStringLiteral(".xml"), 1)) {
        const QFileInfo file(listed);
        if (!file.exists() || !file.fileName().contains(kind, Qt::CaseSensitive)) continue;
        // Remembered before it is checked, so the last file of the kind is left as the fallback.
        // With stay time "12" and two files reading "9" and "24", the second is returned; had the
        // first read "12", the search would have ended there.
        candidate = work.filePath(file.fileName());
        if (documentQualifies(candidate, legalAct, stayTime)) return candidate;
    }
    return candidate;
}

QString CheckIdealMenuZip(const QString& packagePath, bool second, bool check) {
    archive::UnzipToTemp(packagePath);
    const QString path = FindXmlPackageFile(kCollectionKind);
    if (path.isEmpty()) return {};
    pugi::xml_document doc;
    if (!xml::loadFile(doc, path)) return {};
    const pugi::xml_node root = doc.document_element();
    if (xml::nodeName(root) != QLatin1String("entities")) return {};
    if (check && !xml::XmlHasAttributes(root)) {
        ui::msgBox(QStringLiteral("Структура выбранного файла не соответствует файлу идеального меню. Выберите, "
                                  "пожалуйста, файл Menu_deti_3-7.zip"),
                   ui::OkOnly | ui::Exclamation);
        ui::setStatusText(QStringLiteral("Импорт идеального меню не выполнен"));
        return {};
    }
    // The title stands in the first child of the second top-level node, which is the root only
    // when a declaration comes first; a collection without it has no title and is passed over.
    const pugi::xml_node holder = xml::childAt(doc, 1);
    // With a declaration at index 0, the root is at index 1; its child 0 is the title and child 1
    // the second text, in the order collectionDocument writes them.
    return xml::text(xml::childAt(holder, second ? 1 : 0));
}

QString FindCollectionPackage(bool find, bool check) {
    const QString folder = files::samplesFolder();
    if (!QFileInfo::exists(folder)) {
        ui::msgBox(QStringLiteral("Не найдена папка Примеры."), ui::OkOnly | ui::Critical);
        return {};
    }
    const QStringList packages = archive::FindFiles(folder, QStringLiteral(".zip"), 1);
    if (packages.isEmpty()) {
        ui::msgBox(QStringLiteral("В папке \"%1\" нет ни одного подходящего файла!").arg(QFileInfo(folder).fileName()),
                   ui::OkOnly | ui::Critical);
        return {};
    }
    // The two lists run in parallel: entry i of seconds belongs to title i. A package without a
    // title is left out of both.
    QStringList titles, seconds;
    for (const QString& package : packages) {
        const QString title = CheckIdealMenuZip(package, false, check);
        if (find) {
            // The title must equal one of the two constants in full; a title that merely begins
            // like them does not count.
            if (title == kCollectionTitle || title == kCollectionTitleShort) return package;
            continue;
        }
        if (title.isEmpty()) continue;
        titles << title;
        // Unpacks and parses the same package a second time, since one call gives only one of the
        // two texts.
        seconds << CheckIdealMenuZip(package, true, check);
    }
    if (find || titles.isEmpty()) return {};
    // Splitting the returned string at the separator gives titles whose positions match this list.
    CollectionSecondTexts() = seconds;
    return titles.join(kListSeparator);
}

}  // namespace newdatabase
