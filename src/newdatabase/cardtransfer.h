#pragma once
// The dishes list's transfer of technological cards in XML: the export of chosen cards, with
// their products, nested cards, outputs and losses, as a package of one recipe collection; and
// the import of such a package (or of a collection document) through the card import.

#include "newdatabase/context.h"
#include "newdatabase/package/model.h"

#include <QString>

#include <vector>

class QWidget;

namespace newdatabase {

// The file name of the collection inside an exported package: the card import finds it by
// the collection kind in its name.
inline const QString kExportedCollectionFile = QStringLiteral("Сборник технологических карт.xml");

// The cards with every card nested in them, to any depth, as the package writer takes them.
package::Collection CardsForExport(dao::Database& db, const std::vector<qint64>& cards);

// Writes the package of the cards to path; false with error set when it cannot.
bool ExportTechCards(dao::Database& db, const std::vector<qint64>& cards, const QString& path, QString* error);

// Imports the cards of a package (.zip) or a collection document (.xml). A file that holds no
// technological card is told to the user and nothing is written. Returns the number of cards
// added (a card written over a stored one adds none; ctx.cardCounts tells those), or -1 when
// the import did not run, was undone, or the user cancelled it when asked about stored cards.
int ImportTechCardsFile(ImportContext& ctx, const QString& path);

// The commands of the dishes list: choose the file, run, and tell the user the outcome.
void ExportTechCardsCommand(dao::Database& db, const std::vector<qint64>& cards, QWidget* owner = nullptr);
// Returns true when cards were written, so that the list is refilled.
bool ImportTechCardsCommand(dao::Database& db, QWidget* owner = nullptr);

}  // namespace newdatabase
