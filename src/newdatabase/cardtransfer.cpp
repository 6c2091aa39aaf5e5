/*
 * Moves technological cards between the database and a package file and runs the dialogs around
 * both directions. Export widens the chosen cards to those nested in them, reads card headers,
 * then products, then composition lines, and writes the resulting collection as one document in a
 * zip. Import turns the chosen path into a collection document, checks that it holds cards before
 * anything is written, and then runs the card import through runDocumentImport. ImportContext
 * carries the settings and the question about stored cards into that import and brings cardCounts
 * back, from which the closing message and the command's result are made.
 */
#include "newdatabase/cardtransfer.h"

#include "calc/common.h"
#include "calc/recipeorder.h"
#include "newdatabase/cardimportdialog.h"
#include "newdatabase/cards.h"
#include "newdatabase/fillprogress.h"
#include "newdatabase/loaders.h"
#include "newdatabase/package/documents.h"
#include "newdatabase/packages.h"
#include "platform/archive/unzip.h"
#include "platform/files/folders.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/xml/xml.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace newdatabase {
namespace {

const QString kExportTitle = QStringLiteral("Экспорт технологических карт в XML");
const QString kImportTitle = QStringLiteral("Импорт технологических карт из XML");
// Both kinds are offered for import because collectionDocumentOf unpacks a package but takes a
// bare .xml as the document itself.
const QString kPackageFilter = QStringLiteral("Пакет технологических карт (*.zip *.xml)");

// A stored number as the package writes it: the shortest text that reads back the same value,
// with the decimal comma; nothing for Null.
QString number(const QVariant& v) {
    // Null has to be told apart before the conversion so that an unset value stays an empty text
    // instead of becoming 0. A stored 12.5 becomes "12,5".
    if (v.isNull()) return {};
    return QString::number(calc::num(v), 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString idList(const calc::IdSet& ids) { return calc::idList(ids); }

// The chosen cards and every card nested in them; a cycle ends where it closes.
calc::IdSet withNestedCards(dao::Database& db, const std::vector<qint64>& cards) {
    // UNION, unlike UNION ALL, drops keys already found, so the recursion ends even when card A
    // holds B and B holds A. Comment lines are not followed, and the closing join drops keys that
    // have no row in card_recipes.
    calc::IdSet ids;
    auto rs = db.openRecordset(
        QStringLiteral("WITH RECURSIVE t(id) AS (SELECT value FROM json_each(?1) "
                       "UNION SELECT r.id_product FROM recipes AS r JOIN t ON r.id_card_recipes = t.id "
                       "WHERE r.isCard = -1 AND coalesce(r.isComment, 0) = 0) "
                       "SELECT c.id FROM t JOIN card_recipes AS c ON c.id = t.id"),
        {idList(calc::IdSet(cards.begin(), cards.end()))});
    for (; !rs->eof(); rs->moveNext()) ids.insert(rs->value(0).toLongLong());
    return ids;
}

// Reads the products used by the cards, keyed by product id, and adds their units to the caller's
// list. The cards argument is the JSON key list that every query here expands with json_each.
std::map<qint64, package::Product> products(dao::Database& db, const QString& cards, std::vector<package::Unit>& units) {
    std::map<qint64, package::Product> out;
    // Nested cards and comments are left out because id_product does not name a product there. The
    // subquery is built into both statements below, so the products and their vitamins come from
    // the same selection.
    const QString used = QStringLiteral(
        "SELECT id_product FROM recipes WHERE id_card_recipes IN (SELECT value FROM json_each(?1)) "
        "AND coalesce(isCard, 0) = 0 AND coalesce(isComment, 0) = 0");
    auto rs = db.openRecordset(
        QStringLiteral("SELECT p.id, p.pname, g.pname, e.ename, e.koef, p.fat, p.protein, p.carbohyd, p.calories, "
                       "p.time_storage, p.time_period, p.schif, p.plpris, p.rule_okr, p.procNe FROM products AS p "
                       "LEFT JOIN product_group AS g ON g.id = p.id_product_group LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                       "WHERE p.id IN (") + used + QStringLiteral(")"),
        {cards});
    for (; !rs->eof(); rs->moveNext()) {
        package::Product p{text(rs->value(1)), text(rs->value(2)), text(rs->value(3)), number(rs->value(5)),
                           number(rs->value(6)), number(rs->value(7)), number(rs->value(8)), number(rs->value(9)),
                           number(rs->value(10)), text(rs->value(11)), number(rs->value(12)), number(rs->value(13)),
                           number(rs->value(14)), {}, {}};
        // A unit is listed once by name, with the coefficient from the first product that uses it:
        // ten products in the same unit give one entry. A product without a unit adds none.
        if (!p.unit.isEmpty() &&
            std::none_of(units.begin(), units.end(), [&](const package::Unit& u) { return u.name == p.unit; }))
            units.push_back({p.unit, number(rs->value(4))});
        out.emplace(rs->value(0).toLongLong(), std::move(p));
    }
    // Vitamins are filled in before the map is returned because lines() copies whole products into
    // the ingredients; anything added later would not reach those copies.
    rs = db.openRecordset(QStringLiteral("SELECT q.id_product, v.shname, q.quantity FROM vitamin_quantity AS q "
                                         "JOIN vitamin AS v ON v.id = q.id_vitamin WHERE q.id_product IN (") +
                              used + QStringLiteral(") ORDER BY q.id"),
                          {cards});
    for (; !rs->eof(); rs->moveNext()) {
        // The subquery takes its ids from the recipe lines, so vitamin rows can turn up for an id
        // that has no product row; those are passed over.
        const auto p = out.find(rs->value(0).toLongLong());
        if (p != out.end()) p->second.vitamins.push_back({text(rs->value(1)).trimmed(), number(rs->value(2))});
    }
    return out;
}

// One row of recipes on its way into the package: the keys and flags serve for sorting and
// linking, and only the ingredient is exported.
struct Line {
    // item is a nested card's key when isCard is set and otherwise a product's key. main is the id
    // of another row of recipes, not of a card, and is 0 when the row has no main line.
    qint64 id = 0, card = 0, item = 0, main = 0;
    bool isCard = false, comment = false, variant = false;
    package::Ingredient ingredient;
};

// The lines of the cards, each main line before its variants and comments, as the card import
// attaches them to the line written before.
std::map<qint64, std::vector<Line>> lines(dao::Database& db, const QString& cards,
                                          const std::map<qint64, package::Product>& products,
                                          const std::map<qint64, std::pair<QString, QString>>& cardNumbers,
                                          const std::map<qint64, QString>& cardNames) {
    std::map<qint64, std::vector<Line>> out;
    // The query sets no order; the sort below does that once all rows of a card are together. The
    // coalesce calls turn Null keys and flags into 0, which reads as no link or flag not set.
    auto rs = db.openRecordset(
        QStringLiteral("SELECT id, id_card_recipes, coalesce(id_product, 0), coalesce(isCard, 0), coalesce(isComment, 0), "
                       "coalesce(isVariant, 0), coalesce(id_MainCard, 0), comment, brutto, netto, brutto2, netto2, vih_kol "
                       "FROM recipes WHERE id_card_recipes IN (SELECT value FROM json_each(?1))"),
        {cards});
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        l.id = rs->value(0).toLongLong();
        l.card = rs->value(1).toLongLong();
        l.item = rs->value(2).toLongLong();
        l.isCard = rs->value(3).toLongLong() != 0;
        l.comment = rs->value(4).toLongLong() != 0;
        l.variant = rs->value(5).toLongLong() != 0;
        l.main = rs->value(6).toLongLong();
        package::Ingredient& i = l.ingredient;
        // The comment flag wins over the card flag, so a row with both set goes out as a comment
        // and is not looked up as a card or product.
        i.kind = l.comment ? package::Ingredient::CommentRow
                           : l.isCard ? package::Ingredient::CardRow : package::Ingredient::ProductRow;
        i.variant = l.variant && !l.comment;
        i.comment = text(rs->value(7));
        i.gross = number(rs->value(8));
        i.net = number(rs->value(9));
        i.gross2 = number(rs->value(10));
        i.net2 = number(rs->value(11));
        i.outputQuantity = number(rs->value(12));
        if (i.kind == package::Ingredient::CardRow) {
            if (!cardNames.count(l.item)) continue;  // a nested card since deleted
            // A nested card is referred to by its key, the same number CardsForExport writes as
            // that card's id, so two cards with equal names stay distinct.
            i.name = QString::number(l.item);
        } else if (i.kind == package::Ingredient::ProductRow) {
            const auto p = products.find(l.item);
            if (p == products.end()) continue;  // a product since deleted
            i.name = p->second.name;
            // Each ingredient carries its own full copy of the product, vitamins included, so the
            // same product in three lines is written out three times.
            i.product = p->second;
        }
        out[l.card].push_back(std::move(l));
    }
    for (auto& [card, list] : out) {
        // The key combines the main line's id with the row's own id. Rows with equal keys keep the
        // order the query gave them.
        std::stable_sort(list.begin(), list.end(), [](const Line& a, const Line& b) {
            return calc::RecipeLineOrderKey(a.main, a.id) < calc::RecipeLineOrderKey(b.main, b.id);
        });
        // A comment or variant names its main line by the main line's product or card.
        std::map<qint64, const Line*> byId;
        // The pointers are taken only after the sort, since sorting moves the elements; from here
        // on the list must neither grow nor be reordered.
        for (const Line& l : list) byId[l.id] = &l;
        for (Line& l : list) {
            if (!l.comment && !l.variant) continue;
            const auto main = byId.find(l.main);
            // The main line may be 0 or may have been dropped above with its deleted product or
            // card. The row is still exported, only without the name of a main line.
            if (main == byId.end()) continue;
            const Line& m = *main->second;
            // For a nested card the ingredient name holds its key, so the real name comes from
            // cardNames: a main line with name "57" yields the name of card 57.
            l.ingredient.mainCard = m.isCard ? cardNames.at(m.item) : m.ingredient.name;
            // A variant of a nested card also gets that card's number and numrec, as the name
            // alone may fit several cards.
            if (m.isCard && l.variant) {
                const auto numbers = cardNumbers.find(m.item);
                if (numbers != cardNumbers.end()) std::tie(l.ingredient.mainNumber, l.ingredient.mainNumrec) = numbers->second;
            }
        }
    }
    return out;
}

}  // namespace

package::Collection CardsForExport(dao::Database& db, const std::vector<qint64>& chosen) {
    package::Collection c;
    c.title = QStringLiteral("Технологические карты");
    c.secondText = QStringLiteral("Выгружены %1").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    c.withPlans = false;
    // Nested cards join the set before anything is read, so a line that refers to a card finds
    // that card in the same package.
    const calc::IdSet ids = withNestedCards(db, chosen);
    const QString cards = idList(ids);
    // The left joins keep cards that have no category, culinary type or author; the fields
    // concerned come out empty.
    auto rs = db.openRecordset(
        QStringLiteral("SELECT c.id, c.cname, c.number, c.numRec, m.tname, k.cname, r.ID, r.namev, r.namesh, c.description, "
                       "c.orgOc, c.fat, c.protein, c.carbohyd, c.calories, c.pr_fat, c.pr_protein, c.pr_carbohyd, c.pr_call "
                       "FROM card_recipes AS c LEFT JOIN type_meal AS m ON m.id = c.id_type_meal "
                       "LEFT JOIN type_culinary AS k ON k.id = c.id_type_culinary LEFT JOIN receptur AS r ON r.ID = c.id_receptur "
                       "WHERE c.id IN (SELECT value FROM json_each(?1)) ORDER BY c.id"),
        {cards});
    // Collected while the headers are read and handed to lines(), which needs the name and numbers
    // of any card a line refers to.
    std::map<qint64, std::pair<QString, QString>> numbers;
    std::map<qint64, QString> names;
    for (; !rs->eof(); rs->moveNext()) {
        package::Card card;
        card.id = int(rs->value(0).toLongLong());
        card.name = text(rs->value(1));
        card.number = text(rs->value(2));
        card.numrec = text(rs->value(3));
        card.category = text(rs->value(4));
        card.culinary = text(rs->value(5));
        card.author = package::Author{text(rs->value(6)), text(rs->value(7)), text(rs->value(8))};
        card.instructions = text(rs->value(9));
        card.assessment = text(rs->value(10));
        card.fat = number(rs->value(11));
        card.protein = number(rs->value(12));
        card.carbohyd = number(rs->value(13));
        card.calories = number(rs->value(14));
        // The loss vitamins start empty and are added below. The losses must be set for every card
        // here, because that loop dereferences them without a check.
        card.losses = package::Losses{number(rs->value(15)), number(rs->value(16)), number(rs->value(17)),
                                      number(rs->value(18)), {}};
        // Both maps have to be filled before the card is moved into the collection, which leaves
        // its strings unspecified.
        numbers[card.id] = {card.number, card.numrec};
        names[card.id] = card.name;
        c.cards.push_back(std::move(card));
    }
    // The pointers are taken once all cards are in the vector; a later push_back could reallocate
    // it and leave them dangling.
    std::map<qint64, package::Card*> byId;
    for (package::Card& card : c.cards) byId[card.id] = &card;
    rs = db.openRecordset(QStringLiteral("SELECT cv.id_card_recipes, v.shname, cv.kol, cv.kolpr FROM CARD_VITAMIN AS cv "
                                         "JOIN vitamin AS v ON v.id = cv.id_vitamin "
                                         "WHERE cv.id_card_recipes IN (SELECT value FROM json_each(?1)) ORDER BY cv.IDcv"),
                          {cards});
    // Each row gives two entries under the same vitamin name, the content of the card and the
    // loss. Lookup by at() relies on the rows being filtered by the same key list that filled
    // byId.
    for (; !rs->eof(); rs->moveNext()) {
        package::Card& card = *byId.at(rs->value(0).toLongLong());
        const QString vitamin = text(rs->value(1)).trimmed();
        card.vitamins.emplace_back(vitamin, number(rs->value(2)));
        card.losses->vitamins.emplace_back(vitamin, number(rs->value(3)));
    }
    // Outputs are matched to an eating type by an inner join, so a row whose type no longer exists
    // is not exported.
    rs = db.openRecordset(QStringLiteral("SELECT o.id_card_recipe, t.shname, o.output1, o.output2, o.output3 FROM output AS o "
                                         "JOIN type_eating AS t ON t.id = o.id_type_eating "
                                         "WHERE o.id_card_recipe IN (SELECT value FROM json_each(?1)) ORDER BY o.id"),
                          {cards});
    for (; !rs->eof(); rs->moveNext())
        byId.at(rs->value(0).toLongLong())
            ->weights.push_back({text(rs->value(1)), number(rs->value(2)), number(rs->value(3)), number(rs->value(4))});
    // This call also fills c.units. It has to come before lines(), which drops any product line
    // whose product is not in the map.
    const std::map<qint64, package::Product> used = products(db, cards, c.units);
    // The map returned by lines() lives until the loop ends, so its ingredients can be moved out
    // instead of copied. They are appended in the sorted order.
    for (auto& [card, list] : lines(db, cards, used, numbers, names))
        for (Line& l : list) byId.at(card)->ingredients.push_back(std::move(l.ingredient));
    return c;
}

// Returns what writeZip returns; the reason for a failure is passed back through error, and no
// message is shown here.
bool ExportTechCards(dao::Database& db, const std::vector<qint64>& cards, const QString& path, QString* error) {
    const QByteArray document = package::collectionDocument(CardsForExport(db, cards));
    return package::writeZip(path, {{kExportedCollectionFile, document}}, error);
}

namespace {

// The collection document of the file: the file itself, or the collection of the unpacked
// package. "" when there is none; the unpacker has told why.
QString collectionDocumentOf(const QString& path) {
    // The extension alone decides, in any letter case: "cards.XML" is read as it is, and
    // everything else is treated as an archive.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0) return path;
    if (archive::unpackFailed(archive::UnzipToTemp(path))) return {};
    return FindXmlPackageFile(kCollectionKind);
}

// Requires an entities root with at least one recipe directly under it, so a well-formed XML file
// of another kind, or a collection without cards, is turned away before the import starts.
bool holdsCards(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    return xml::nodeName(root) == QLatin1String("entities") && root.child("recipe");
}

void notACardPackage(const QString& path) {
    ui::msgBox(QStringLiteral("Файл \"%1\" не является пакетом технологических карт: в нем нет технологических карт. "
                              "Ничего не импортировано.")
                   .arg(QFileInfo(path).fileName()),
               ui::OkOnly | ui::Exclamation, kImportTitle);
}

// Asks once what to do with the package's cards the database already holds, naming them.
ExistingCardsAction askAboutStoredCards(const QStringList& cards, QWidget* owner) {
    constexpr qsizetype kNamed = 15;  // more names would push the buttons off the screen
    QString list = cards.mid(0, kNamed).join(QLatin1Char('\n'));
    // With 18 cards the list shows 15 names and then "и еще 3"; the count in the question's first
    // line is still 18.
    if (cards.size() > kNamed) list += QStringLiteral("\nи еще %1").arg(cards.size() - kNamed);
    // The list is put in by the last arg call, so a card name that contains something like %1 is
    // not taken for a placeholder.
    QMessageBox box(QMessageBox::Question, kImportTitle,
                    QStringLiteral("В базе данных уже есть технологические карты с теми же названиями и номерами (%1):\n%2\n\n"
                                   "Пропустить их, заменить карты базы данных картами из файла или добавить их как копии "
                                   "с новыми номерами?")
                        .arg(cards.size())
                        .arg(list),
                    QMessageBox::NoButton, owner);
    const std::pair<ExistingCardsAction, QString> answers[] = {
        {ExistingCardsAction::Skip, QStringLiteral("Пропустить")},
        {ExistingCardsAction::Replace, QStringLiteral("Заменить")},
        {ExistingCardsAction::Copy, QStringLiteral("Добавить копии")},
        {ExistingCardsAction::Cancel, QStringLiteral("Отмена")},
    };
    // Three of the buttons share AcceptRole, so the role cannot tell the answers apart; the
    // clicked button itself is the key.
    std::map<QAbstractButton*, ExistingCardsAction> actions;
    for (const auto& [action, caption] : answers) {
        const bool cancel = action == ExistingCardsAction::Cancel;
        QPushButton* button = box.addButton(caption, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        actions[button] = action;
        // Enter therefore leaves the stored cards as they are, and Escape cancels the import.
        if (action == ExistingCardsAction::Skip) box.setDefaultButton(button);
        if (cancel) box.setEscapeButton(button);
    }
    ui::execDialog(box);
    const auto chosen = actions.find(box.clickedButton());
    // If the box closes without any of these buttons being clicked, that counts as Cancel.
    return chosen == actions.end() ? ExistingCardsAction::Cancel : chosen->second;
}

// "Импортировано технологических карт: 2. Заменено: 1." and the cards left out.
QString importOutcome(int written, const CardImportCounts& counts) {
    // written is the growth of the card table, which a replaced card does not change because its
    // newly written row is removed again. With 2 new cards, 1 copy, 1 replaced and 4 skipped,
    // written is 3 and the message reports 4 imported.
    QString text = QStringLiteral("Импортировано технологических карт: %1.").arg(written + counts.replaced);
    if (counts.replaced > 0) text += QStringLiteral(" Заменено карт базы данных: %1.").arg(counts.replaced);
    if (counts.copied > 0) text += QStringLiteral(" Добавлено копий с новыми номерами: %1.").arg(counts.copied);
    if (counts.skipped > 0) text += QStringLiteral(" Пропущено карт, которые уже есть в базе данных: %1.").arg(counts.skipped);
    if (!counts.withoutCategory.isEmpty()) text += QLatin1Char(' ') + CardsWithoutCategoryText(counts.withoutCategory);
    return text;
}

// Gives nullopt when the user cancels. For saving, start is a full path whose file name is
// suggested; for opening, it is just the folder.
std::optional<QString> chooseFile(bool save, const QString& caption, const QString& start, QWidget* owner) {
    QFileDialog dialog(owner, caption, start, save ? QStringLiteral("Пакет технологических карт (*.zip)") : kPackageFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets .zip; this matters because the import tells formats
    // apart by extension.
    if (save) dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace

// Returns how many rows card_recipes gained, or -1 when the file was refused, the import failed or
// the user cancelled. 0 is a valid result: it is what comes back when all cards were skipped or
// replaced.
int ImportTechCardsFile(ImportContext& ctx, const QString& path) {
    const QString document = collectionDocumentOf(path);
    pugi::xml_document doc;
    if (document.isEmpty()) {
        notACardPackage(path);
        return -1;
    }
    if (!loadPackageDocument(doc, document)) return -1;
    if (!holdsCards(doc)) {
        notACardPackage(path);
        return -1;
    }
    const qint64 before = ctx.db.scalar(QStringLiteral("SELECT count(*) FROM card_recipes")).toLongLong();
    // Cleared so that the counts describe this import alone, even if the context has served an
    // earlier one.
    ctx.cardCounts = {};
    const bool done = runDocumentImport(ctx, document, [&] {
        ImportTables tables(ctx.db, &ctx.tally);
        ImportRecipeCardsXml(ctx, tables, doc);
    });
    // A cancel in the question about stored cards is recorded in cardCounts, so it is checked in
    // addition to the result of the run.
    if (!done || ctx.cardCounts.cancelled) return -1;
    return int(ctx.db.scalar(QStringLiteral("SELECT count(*) FROM card_recipes")).toLongLong() - before);
}

void ExportTechCardsCommand(dao::Database& db, const std::vector<qint64>& cards, QWidget* owner) {
    if (cards.empty()) {
        ui::msgBox(QStringLiteral("Не выбрано ни одной карты."), ui::OkOnly | ui::Exclamation, kExportTitle);
        return;
    }
    const QString start = QDir(files::documentsFolder()).filePath(QStringLiteral("Технологические карты.zip"));
    const std::optional<QString> path = chooseFile(true, kExportTitle, start, owner);
    if (!path) return;
    QString error;
    ui::setStatusText(QStringLiteral("Идет экспорт технологических карт..."));
    // On failure the status text is cleared first, or it would go on saying that the export is
    // running.
    if (!ExportTechCards(db, cards, *path, &error)) {
        ui::setStatusText(QString());
        ui::msgBox(QStringLiteral("Технологические карты не выгружены: %1").arg(error), ui::OkOnly | ui::Critical, kExportTitle);
        return;
    }
    ui::setStatusText(QStringLiteral("Экспорт технологических карт выполнен."));
    ui::msgBox(QStringLiteral("Технологические карты выгружены в файл \"%1\".").arg(QFileInfo(*path).fileName()),
               ui::OkOnly | ui::Information, kExportTitle);
}

// Returns true only when cards were added or replaced, so a caller can tell whether the stored
// cards changed.
bool ImportTechCardsCommand(dao::Database& db, QWidget* owner) {
    const std::optional<QString> path = chooseFile(false, kImportTitle, files::documentsFolder(), owner);
    if (!path) return false;
    FRMBar progress(owner);
    progress.setWindowTitle(kImportTitle);
    progress.show();
    // The context is built on the progress bar, which is why the bar is declared first and
    // outlives it.
    ImportContext ctx(db, progress);
    ctx.FillPlanMenuChoice = false;
    ctx.cardParamsOverride = CardParamsFromDialog(db, owner);
    // The import calls this back with the names of the cards already stored. The lambda keeps the
    // owner pointer, so that widget has to exist until the import returns.
    ctx.existingCards = [owner](const QStringList& cards) { return askAboutStoredCards(cards, owner); };
    const int written = ImportTechCardsFile(ctx, *path);
    progress.close();
    if (written < 0) return false;
    ui::msgBox(importOutcome(written, ctx.cardCounts), ui::OkOnly | ui::Information, kImportTitle);
    // Replaced cards are added because they leave the row count unchanged: a package that only
    // replaced 2 cards gives 0 + 2 and returns true, while one whose cards were all skipped
    // returns false.
    return written + ctx.cardCounts.replaced > 0;
}

}  // namespace newdatabase
