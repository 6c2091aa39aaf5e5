/*
 * Fills the reference books of a new database from one package, document by document.
 * FillReferenceBooksFromXml unpacks the package and picks its documents; each Import function then
 * parses one and checks its root before touching the database. The section calls go as a lambda to
 * runDocumentImport, which holds the transaction, the tally and the reporting of failures. Each
 * document is therefore committed or rolled back by itself, and a failed one does not stop the
 * next; a cancelled one does.
 */
#include "newdatabase/loaders.h"

#include "newdatabase/cards.h"
#include "newdatabase/collectiontypes.h"
#include "newdatabase/packages.h"
#include "newdatabase/plans.h"
#include "newdatabase/productbooks.h"
#include "newdatabase/standards.h"
#include "platform/archive/unzip.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/xml/xml.h"

#include <QFileInfo>

namespace newdatabase {
namespace {

const QString kCardBooksNotFilled = QStringLiteral("Не заполнены справочники технологических карт.");
const QString kBooksNotFilled = QStringLiteral("Не заполнены справочники.");
const QString kFillCancelled = QStringLiteral("Заполнение справочников прервано: изменения из прерванного файла отменены.");

// Loads the document and checks its root; false, with the loader's message, when it is unfit.
bool openDocument(pugi::xml_document& doc, const QString& path, const QString& wrongRootMessage) {
    if (!loadPackageDocument(doc, path)) return false;
    // A parse failure has already been shown by loadPackageDocument, so only the wrong root needs
    // the caller's own text here.
    if (xml::nodeName(doc.document_element()) != QLatin1String("entities")) {
        ui::msgBox(wrongRootMessage, ui::OkOnly | ui::Exclamation);
        return false;
    }
    return true;
}

}  // namespace

bool loadPackageDocument(pugi::xml_document& doc, const QString& path) {
    const pugi::xml_parse_result result = xml::loadFile(doc, path);
    // The parse result converts to true only for a fully successful parse; otherwise both the
    // status number and its text go into the message.
    if (result) return true;
    ui::msgBox(QStringLiteral("Обнаружены ошибки в формате файла. %1 %2. Файл не был открыт.")
                   .arg(int(result.status))
                   .arg(xml::parseErrorText(result, path)),
               ui::OkOnly | ui::Exclamation);
    return false;
}

// Runs work between opening the transaction and committing it. True means committed, even when
// some rows were passed over; false means cancelled or failed, with nothing of the document kept.
bool runDocumentImport(ImportContext& ctx, const QString& path, const std::function<void()>& work) {
    QString failure;
    // The tally starts anew, so the summary below speaks of this document only.
    ctx.tally = {};
    try {
        dao::Transaction transaction(ctx.db);
        work();
        transaction.commit();
        // Asked after the commit: passed-over rows are told to the user but do not undo the rest.
        if (const QString passedOver = ctx.tally.summary(); !passedOver.isEmpty())
            ui::msgBox(QStringLiteral("Справочники из файла \"%1\" заполнены не полностью. %2")
                           .arg(QFileInfo(path).fileName(), passedOver),
                       ui::OkOnly | ui::Information);
        return true;
    } catch (const FillCancelled&) {
        // Stopping was the user's own choice, so it gets a status text instead of the error box.
        ui::setStatusText(kFillCancelled);
        return false;
    } catch (const dao::DaoError& e) {
        failure = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The transaction is local to the try block, so it is already gone, and its changes with it,
    // before this box waits for the user.
    ui::msgBox(QStringLiteral("Справочники из файла \"%1\" не заполнены: %2. Изменения из этого файла отменены.")
                   .arg(QFileInfo(path).fileName(), failure),
               ui::OkOnly | ui::Critical);
    return false;
}

// Mode 0 gives "9", 1 gives "12", and other numbers give "24". The text is compared as it stands
// with the `time` element of the standards documents, so it must stay spelled as they spell it.
QString stayTimeText(int childStayMode) {
    switch (childStayMode) {
    case 0: return QStringLiteral("9");
    case 1: return QStringLiteral("12");
    default: return QStringLiteral("24");
    }
}

void FillReferenceBooksFromXml(ImportContext& ctx, const QString& packagePath, const QString& legalAct,
                               bool numberDuplicates) {
    if (packagePath.isEmpty()) {
        ui::setStatusText(kCardBooksNotFilled);
        return;
    }
    if (!QFileInfo::exists(packagePath)) {
        ui::setStatusText(kCardBooksNotFilled);
        ui::msgBox(QStringLiteral("Файл не был найден."), ui::OkOnly | ui::Exclamation);
        return;
    }
    // A package that does not unpack fills nothing: the work folder may still hold another one.
    const int unpacked = archive::UnzipToTemp(packagePath);
    if (archive::unpackFailed(unpacked)) {
        ui::setStatusText(kCardBooksNotFilled);
        return;
    }
    // A filling the user stopped takes no further document.
    const QString products = FindXmlPackageFile(kProductsKind);
    // A kind of document the package lacks is skipped without a message, and the others are still
    // imported.
    if (!products.isEmpty()) ImportProductsXml(ctx, products);
    // runDocumentImport catches FillCancelled, so the call above returns normally after a cancel;
    // the progress has to be asked.
    if (ctx.progress.cancelled()) return;
    // With ChildStayMode 1 this looks for a standards document whose first `time` reads "12". If
    // none qualifies, the last standards document found is imported all the same.
    const QString standards = FindXmlPackageFile(kStandardsKind, legalAct, stayTimeText(ctx.ChildStayMode));
    if (!standards.isEmpty()) ImportSanPinXml(ctx, standards, numberDuplicates);
    if (ctx.progress.cancelled()) return;
    const QString collection = FindXmlPackageFile(kCollectionKind);
    if (!collection.isEmpty()) ImportRecipeCollectionXml(ctx, collection);
}

void ImportProductsXml(ImportContext& ctx, const QString& path) {
    pugi::xml_document doc;
    if (!openDocument(doc, path, kBooksNotFilled)) return;
    ctx.progress.repaint();
    runDocumentImport(ctx, path, [&] {
        // One ImportTables serves the sections of a document, so what one section looks up or adds
        // through it is there for the next.
        ImportTables tables(ctx.db, &ctx.tally);
        for (const QString& kind : productBookKindNames()) {
            ctx.progress.repaint();
            ImportProductBooksXml(ctx, tables, doc, kind);
            ctx.progress.advance();
        }
    });
    ctx.progress.repaint();
}

void ImportSanPinXml(ImportContext& ctx, const QString& path, bool numberDuplicates) {
    pugi::xml_document doc;
    if (!openDocument(doc, path, kCardBooksNotFilled)) return;
    ctx.progress.repaint();
    runDocumentImport(ctx, path, [&] {
        ImportTables tables(ctx.db, &ctx.tally);
        ImportReplacementsXml(ctx, tables, doc);
        ImportNormsXml(ctx, tables, doc, numberDuplicates);
        ImportEatingTimesXml(ctx, tables, doc);
        ImportVitaminFlagsXml(ctx, tables, doc);
        // One step for the four sections together. It is counted inside the work, so a document
        // that fails earlier does not move the progress.
        ctx.progress.advance();
    });
    ctx.progress.repaint();
}

void ImportRecipeCollectionXml(ImportContext& ctx, const QString& path) {
    pugi::xml_document doc;
    if (!openDocument(doc, path, kCardBooksNotFilled)) return;
    ctx.progress.repaint();
    runDocumentImport(ctx, path, [&] {
        ImportTables tables(ctx.db, &ctx.tally);
        // The plans must come last: their entries only look up menu types and cards and never
        // create them. Read before the cards, an entry would find no dish and be counted as
        // incomplete.
        ImportMenuTypesXml(ctx, tables, doc);
        ctx.progress.advance();
        ImportRecipeCardsXml(ctx, tables, doc);
        ctx.progress.advance();
        ImportPlansXml(ctx, tables, doc);
        ctx.progress.advance();
    });
    ctx.progress.repaint();
}

}  // namespace newdatabase
