#pragma once
// The technological cards of a recipe collection: the order of their import, and the import of
// one card with its outputs, vitamins, new products and composition.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <QStringList>

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

namespace newdatabase {

// What the driver keeps of each child of the collection's root, by its index there.
struct RecipeSlot {
    bool Ready = false;          // a card without nested cards, imported in the first pass
    bool HasNestedCard = false;  // imported in the second pass
    QString LookupName;
    qint64 DbCardId = 0;         // the card's key once found or written
    qint64 PackageId = 0;        // the recipe's `id`
    qint64 StoredCardId = 0;     // a stored card of the same name and number, once asked about
};

// One import of the cards of a package.
class CardImport {
public:
    CardImport(ImportContext& ctx, ImportTables& tables) : ctx_(ctx), tables_(tables) {}

    // The driver: scans the root's `recipe` children, writes the cards without nested cards in
    // package order, then the others, each nested card before the cards that hold it.
    void run(pugi::xml_document& doc);

    // Imports one `recipe` element as a card for the slot; false when the database refused it.
    bool importCard(pugi::xml_node recipe, int slotIndex);

    const std::vector<RecipeSlot>& RecipeSlots() const { return slots_; }
    // The notes the import leaves in the status bar: references it could not resolve, cycles,
    // products saved without a unit.
    QStringList notes() const;

private:
    struct ScanIndex;
    // Finds the stored cards the package holds again and asks what to do with them; false when
    // the user cancels the import.
    bool settleStoredCards();
    // Whether the slot's card stays as stored and the package's is not written.
    bool leftOut(const RecipeSlot& s) const;
    void scan(pugi::xml_node root);
    void scanId(RecipeSlot& s, const ScanIndex& index);
    void scanNestedCard(RecipeSlot& s, int sIndex, const QString& ref, const ScanIndex& index);
    void lookUpStoredCards();
    std::vector<int> secondPassOrder();
    void repaint(bool force = false);
    // The cards written by this import that name no dish category, into ctx_.cardCounts.
    void noteCardsWithoutCategory();

    ImportContext& ctx_;
    ImportTables& tables_;
    std::vector<RecipeSlot> slots_;
    std::vector<pugi::xml_node> nodes_;              // the root's children by index
    std::vector<int> recipes_;                       // indexes of the `recipe` children
    std::unordered_map<qint64, int> slotByPackageId_;  // the last slot of a package id
    QStringList unresolved_, cycles_;
    int productsWithoutUnit_ = 0;
    std::vector<qint64> written_;  // the keys of the cards written
    qint64 lastRepaint_ = -1;
    ExistingCardsAction existingAction_ = ExistingCardsAction::Copy;
    std::set<qint64> costed_;  // the cards written anew or as copies, costed once the import ends
    friend class CardWriter;
};

void ImportRecipeCardsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);

// "Технологические карты без категории блюда …: «Суп», «Чай»." naming the cards an import stored
// without a dish category (the first ten, then how many more); empty when there is none.
QString CardsWithoutCategoryText(const QStringList& names);

// The number of a card added as a copy: one past the highest leading number of the stored cards.
QString NextCardNumber(dao::Database& db);

// The card written gives the stored card its content (name, number, composition, outputs,
// vitamins) and is removed; the stored card keeps its key, and with it its place in menus,
// documents and other cards, and its planned cost and markup, which no package carries.
void WriteCardOver(dao::Database& db, qint64 stored, qint64 written);

// The flag rule of the composition: the leading number of the text, a comma ending it; yes
// unless it is 0.
bool flagValue(const QString& text);

}  // namespace newdatabase
