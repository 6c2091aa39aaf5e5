/*
 * Turns the `type_eating` elements of a collection document into eater type records and database
 * rows, in two passes. The first pass reads each element into a record on the import context and
 * resolves its menu type on the way, so menu type rows are written before any eater type row. The
 * second pass walks the records and inserts those whose short name is not yet known. Both passes
 * look names up in the indexes held by the import tables and add each new row to them, so later
 * elements of the same document find it.
 */
#include "newdatabase/collectiontypes.h"

#include "newdatabase/menutypes.h"
#include "newdatabase/productbooks.h"
#include "platform/xml/xml.h"

#include <cmath>

namespace newdatabase {
namespace {

const QString kUnnamedMenuType = QStringLiteral("Общее");

// The menu type of a `type_menu` element: found by name and, for a numeric season, by season;
// added otherwise. An unnamed one is "Общее" and takes an earlier "Общее" of its season.
void resolveMenuType(ImportTables& tables, pugi::xml_node menu, ImportedEaterType& record) {
    // Without a name node the record keeps menu type id 0, and nothing is searched or added.
    const pugi::xml_node nameNode = xml::XmlFindNode(menu, QStringLiteral("entities/type_eating/type_menu/tname"));
    if (!nameNode) return;
    const QString name = xml::text(nameNode);
    const bool unnamed = name.isEmpty();
    const pugi::xml_node seasonNode = xml::XmlFindNode(menu, QStringLiteral("entities/type_eating/type_menu/sezon"));
    const QString seasonText = xml::text(seasonNode);

    bool numeric = false;
    const double seasonNumber = dao::parseNumber(seasonText, &numeric);
    // Unset means a search by name alone, the case of a named type with an empty season. An
    // unnamed type always has a season: "3" gives 3 and "0" gives 1.
    std::optional<double> season;
    if (unnamed) {
        const double n = dao::val(seasonText);
        season = n == 0 ? 1 : n;
    } else if (!seasonText.isEmpty()) {
        if (!numeric) season = std::nan("");  // a season that is no number finds nothing
        else season = seasonNumber;
    }
    MenuTypes& menuTypes = tables.menuTypes();
    if (!(season && std::isnan(*season)))
        if (const auto id = menuTypes.find(unnamed ? kUnnamedMenuType : name, season)) {
            record.id_type_menu = *id;
            return;
        }

    // A named type hands over its children as they stand, except status_diet. An unnamed one takes
    // just four columns, with status forced to 0 and the season converted as in the search above,
    // so that the next search meets the same value.
    RowWriter& row = tables.writer(QStringLiteral("type_menu"));
    for (pugi::xml_node child = menu.first_child(); child; child = child.next_sibling()) {
        const QString column = xml::localName(child);
        const QString text = xml::text(child);
        if (!unnamed) {
            if (column != QLatin1String("status_diet")) row.set(column, text);
        } else if (column == QLatin1String("tname")) {
            row.set(column, kUnnamedMenuType);
        } else if (column == QLatin1String("status")) {
            row.set(column, 0);
        } else if (column == QLatin1String("sumdolpotr")) {
            row.set(column, text);
        } else if (column == QLatin1String("sezon")) {
            const double n = dao::val(text);
            row.set(column, n == 0 ? 1 : n);
        }
    }
    // The index gets the name and season the row holds, read before the insert. A row without a
    // name is not indexed.
    const QVariant storedName = row.value(QStringLiteral("tname"));
    const QVariant storedSeason = row.value(QStringLiteral("sezon"));
    const qint64 id = row.insert();
    if (!storedName.isNull()) menuTypes.add(id, storedName.toString(), storedSeason);
    record.id_type_menu = id;
}

ImportedEaterType readEaterType(ImportTables& tables, pugi::xml_node element) {
    ImportedEaterType record;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        const QString name = xml::localName(child);
        const QString text = xml::text(child);
        if (name == QLatin1String("shname")) record.shname = text;
        else if (name == QLatin1String("ename")) record.ename = text;
        else if (name == QLatin1String("kod")) record.kod = text;
        else if (name == QLatin1String("status")) record.status = yesNoValue(text).value_or(record.status);
        else if (name == QLatin1String("pes")) record.pes = yesNoValue(text).value_or(record.pes);
        else if (name == QLatin1String("SanPinTip")) {
            bool ok = false;
            const double n = dao::parseNumber(text, &ok);
            // A text that is no number, or a number of 2147483648 or more in magnitude, leaves 0.
            // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
            if (ok && std::fabs(n) < 2147483648.0) record.SanPinTip = int(dao::roundHalfEven(n));
        } else if (name == QLatin1String("type_menu")) {
            resolveMenuType(tables, child, record);
        }
    }
    return record;
}

}  // namespace

std::optional<bool> yesNoValue(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true")) return true;
    if (word == QLatin1String("false")) return false;
    bool ok = false;
    const double n = dao::parseNumber(text, &ok);
    // Any number but zero counts as yes, so "-1" is yes just like "1".
    if (ok) return n != 0;
    return std::nullopt;
}

void ImportMenuTypesXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    ctx.ImportedEaterTypes.clear();
    const pugi::xml_node root = xml::childAt(doc, 1);
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!xml::isElement(child) || xml::localName(child) != QLatin1String("type_eating")) continue;
        ctx.progress.repaint();
        // A menu type is written in a savepoint of its own, so a refused one leaves no trace.
        inRowSavepoint(ctx.db, tables, [&] { ctx.ImportedEaterTypes.push_back(readEaterType(tables, child)); });
    }
    NameIndex& shortNames = tables.names(QStringLiteral("type_eating"), QStringLiteral("shname"));
    for (ImportedEaterType& record : ctx.ImportedEaterTypes) {
        // A short name repeated within the document is caught here too, since the first insert
        // puts it in the index. A record passed over keeps id 0.
        if (shortNames.find(record.shname)) continue;
        inRowSavepoint(ctx.db, tables, [&] {
            RowWriter& row = tables.writer(QStringLiteral("type_eating"));
            row.set(QStringLiteral("shname"), record.shname);
            row.set(QStringLiteral("ename"), record.ename);
            row.set(QStringLiteral("status"), record.status);
            row.set(QStringLiteral("id_type_menu"), record.id_type_menu);
            row.set(QStringLiteral("pes"), record.pes);
            if (!record.kod.isEmpty()) row.set(QStringLiteral("kod"), record.kod);
            const qint64 id = row.insert();
            // The loop runs by reference, so the new key stays in the context's list after the
            // import.
            record.id = id;
            shortNames.add(record.shname, id);
        });
    }
}

}  // namespace newdatabase
