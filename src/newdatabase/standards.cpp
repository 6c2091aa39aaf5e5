/*
 * Turns a parsed standards document into database rows: it updates vitamin flags and inserts
 * replacements, meal times and eater types with their norms. Each import walks the child elements
 * of its section and resolves names to ids through the name indexes of ImportTables, so links rest
 * on names and not on ids carried by the package. New rows are filled and inserted through writers
 * from ImportTables, inside row savepoints. An eater type is imported in a fixed order, menu type,
 * own row, then norms, because each later step stores the id found by the earlier one.
 */
#include "newdatabase/standards.h"

#include "database/eatertype.h"
#include "newdatabase/menutypes.h"
#include "newdatabase/productbooks.h"
#include "platform/xml/xml.h"

#include <cstring>

namespace newdatabase {
namespace {

const QString kVitamin = QStringLiteral("vitamin");
const QString kProducts = QStringLiteral("products");
const QString kEating = QStringLiteral("eating");

// The first element of that name that is a child of an `entities` element ("//entities/name").
pugi::xml_node section(pugi::xml_document& doc, const char* name) {
    // Returning false ends the walk, so the first match is kept. Without a match the node stays
    // null, and a loop over the children of a null pugixml node runs zero times.
    pugi::xml_node found;
    xml::walk(doc, [&](pugi::xml_node n) {
        if (xml::isElement(n) && std::strcmp(n.name(), name) == 0 && std::strcmp(n.parent().name(), "entities") == 0) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

// The first `entities` element of the document ("//entities").
pugi::xml_node entitiesElement(pugi::xml_document& doc) {
    // The name of a null pugixml node is an empty string, so a document without a root passes the
    // comparison and falls through to the search.
    const pugi::xml_node root = doc.document_element();
    return std::strcmp(root.name(), "entities") == 0 ? root : xml::firstDescendant(doc, "entities");
}

QString descendantText(pugi::xml_node node, const char* name) { return xml::text(xml::firstDescendant(node, name)); }

// A column of a package row named by an element: converted by its type, yes/no columns true only
// for "true". Keys never come from package text.
void setFromElement(RowWriter& row, const dao::TableDef& def, pugi::xml_node child, const QStringList& keys) {
    const QString name = xml::nodeName(child);
    const int index = def.fieldIndex(name);
    // An element that matches no column is passed over. Keys are compared without regard to case,
    // so an element "ID" is refused just like "id".
    if (index < 0 || keys.contains(name, Qt::CaseInsensitive)) return;
    const QString text = xml::text(child);
    if (def.fields[index].type == dao::dbBoolean) row.set(name, xml::yesNo(text));
    else row.set(name, text);
}

}  // namespace

bool ListContains(const QString& name, const QString& list) {
    // Splitting an empty text gives one empty item, which would match an empty name, hence the
    // early answer. Whole items are compared: "a" is not found in "ab/c".
    if (list.isEmpty()) return false;
    return list.split(QLatin1Char('/')).contains(name);
}

// No table of meal lists is kept for the stays, so every share is imported.
QString mealFilter(const ImportContext&) { return {}; }

void ImportVitaminFlagsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    const pugi::xml_node vitamins = section(doc, "vitamins");
    for (pugi::xml_node row = vitamins.first_child(); row; row = row.next_sibling()) {
        if (!xml::isElement(row)) continue;
        ctx.progress.repaint();
        // The two values are read by position, name first and flag second, whatever their elements
        // are called. A vitamin the table does not hold is passed over, not added.
        const auto id = tables.names(kVitamin, QStringLiteral("vname")).find(xml::text(xml::childAt(row, 0)));
        if (!id) continue;
        const bool flag = xml::yesNo(xml::text(xml::childAt(row, 1)));
        // Yes is written as -1, the value Access gives True, and no as 0.
        ctx.db.execute(QStringLiteral("UPDATE vitamin SET ispCard = ?1 WHERE id = ?2"), {flag ? -1 : 0, *id});
    }
}

void ImportReplacementsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    const pugi::xml_node replaces = section(doc, "replaces");
    if (!replaces) return;
    const dao::TableDef def = ctx.db.tableDef(QStringLiteral("replace"));
    // Both product columns are filled from looked-up names below, so ids of the same name in the
    // package must not overwrite them.
    const QStringList keys = {"id", "id_product", "id_product_replace"};
    for (pugi::xml_node row = replaces.first_child(); row; row = row.next_sibling()) {
        if (!xml::isElement(row)) continue;
        ctx.progress.repaint();
        inRowSavepoint(ctx.db, tables, [&] {
            RowWriter& writer = tables.writer(QStringLiteral("replace"));
            // One unknown product name, on either side of the pair, drops the whole row, since a
            // replacement pointing to product 0 would link nothing. The remaining elements are
            // still read, but the row is not inserted.
            bool good = true;
            for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling()) {
                const QString name = xml::nodeName(child);
                if (name == QLatin1String("pname") || name == QLatin1String("pname_replace")) {
                    const qint64 id = tables.names(kProducts, QStringLiteral("pname")).find(xml::text(child)).value_or(0);
                    writer.set(name == QLatin1String("pname") ? QStringLiteral("id_product")
                                                              : QStringLiteral("id_product_replace"),
                               id);
                    if (id == 0) good = false;
                } else {
                    setFromElement(writer, def, child, keys);
                }
            }
            if (good) writer.insert();
        });
    }
}

void ImportEatingTimesXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    const pugi::xml_node calls = section(doc, "rasps_calls");
    // The table is emptied only when the document has this section, so a package without meal
    // times leaves the present ones in place. A section that is there but empty clears them.
    if (!calls) return;
    ctx.db.execute(QStringLiteral("DELETE FROM rasps_call"));
    const dao::TableDef def = ctx.db.tableDef(QStringLiteral("rasps_call"));
    const QStringList keys = {"IDRC", "id_eating"};
    for (pugi::xml_node row = calls.first_child(); row; row = row.next_sibling()) {
        if (!xml::isElement(row)) continue;
        ctx.progress.repaint();
        inRowSavepoint(ctx.db, tables, [&] {
            // The meal is found or added first; the rasps_call writer is taken after it.
            qint64 meal = -1;
            for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling()) {
                if (xml::nodeName(child) != QLatin1String("eating")) continue;
                // Inside the meal element the name comes first and the time second, again by
                // position. The time is used only for a meal that has to be added; a known meal
                // keeps its own.
                const QString name = xml::text(xml::childAt(child, 0));
                NameIndex& meals = tables.names(kEating, QStringLiteral("ename"));
                if (const auto id = meals.find(name)) {
                    meal = *id;
                    continue;
                }
                RowWriter& added = tables.writer(kEating);
                added.set(QStringLiteral("ename"), name);
                added.set(QStringLiteral("TIME"), xml::text(xml::childAt(child, 1)));
                meal = added.insert();
                // The new meal is entered in the index at once, so that a later row with the same
                // name finds this id instead of adding the meal a second time.
                meals.add(name, meal);
            }
            RowWriter& writer = tables.writer(QStringLiteral("rasps_call"));
            if (meal >= 0) writer.set(QStringLiteral("id_eating"), meal);
            // The other elements are matched to columns by name; the meal element was dealt with
            // above and is left out here.
            for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling())
                if (xml::nodeName(child) != QLatin1String("eating")) setFromElement(writer, def, child, keys);
            writer.insert();
        });
    }
}

namespace {

// One eater type of the norms document and its sections.
class EaterTypeImport {
public:
    // Context and tables are held by reference and must outlive the object. One object serves all
    // eater types of a document, as nothing about a single type is kept between runs.
    EaterTypeImport(ImportContext& ctx, ImportTables& tables, bool numberDuplicates)
        : ctx_(ctx), tables_(tables), numberDuplicates_(numberDuplicates) {}

    // The menu type gets a savepoint of its own ahead of the eater type's, and an eater type
    // without one is still written. Without an eater id the three norm sections are left out, as
    // their rows would have nothing to belong to.
    void run(pugi::xml_node eater) {
        ctx_.progress.repaint();
        const pugi::xml_node menu = xml::firstDescendant(eater, "type_menu");
        std::optional<qint64> menuType;
        if (menu) inRowSavepoint(ctx_.db, tables_, [&] { menuType = resolveMenuType(menu); });
        std::optional<qint64> eaterId;
        inRowSavepoint(ctx_.db, tables_, [&] { eaterId = writeEaterType(eater, menuType); });
        if (!eaterId) return;
        physiologicalNorms(eater, *eaterId);
        volumeLimits(eater, *eaterId);
        foodNorms(eater, *eaterId);
    }

private:
    // The menu type by its children's positions: name, kind, share of the day, season.
    std::optional<qint64> resolveMenuType(pugi::xml_node menu) {
        const pugi::xml_node nameNode = xml::childAt(menu, 0);
        if (!nameNode) return std::nullopt;  // no name to look for: the eater type gets no menu type
        const QString name = xml::text(nameNode);
        const pugi::xml_node seasonNode = xml::childAt(menu, 3);
        const QString seasonText = xml::text(seasonNode);
        // A missing or empty season stays unset, which is a different search from season 0: the
        // lookup takes name and season together.
        std::optional<double> season;
        if (seasonNode && !seasonText.isEmpty()) season = dao::val(seasonText);
        MenuTypes& menuTypes = tables_.menuTypes();
        if (const auto id = menuTypes.find(name, season)) return id;
        RowWriter& row = tables_.writer(QStringLiteral("type_menu"));
        row.set(QStringLiteral("tname"), name);
        row.set(QStringLiteral("status"), xml::text(xml::childAt(menu, 1)));
        if (const pugi::xml_node share = xml::childAt(menu, 2)) row.set(QStringLiteral("sumdolpotr"), xml::text(share));
        // Only a season above 0 is stored, so "2" is written as 2, while "0" or an empty text
        // leaves the column as the writer has it.
        if (seasonNode && dao::val(seasonText) > 0) row.set(QStringLiteral("sezon"), dao::val(seasonText));
        // The index receives the season as the writer holds it, not as the text was parsed,
        // because a season not above 0 was never set. It is read before the insert, while the
        // writer still describes this row.
        const QVariant storedSeason = row.value(QStringLiteral("sezon"));
        const qint64 id = row.insert();
        menuTypes.add(id, name, storedSeason);
        return id;
    }

    // The eater type's row, or nothing when its short name is taken and not to be numbered.
    std::optional<qint64> writeEaterType(pugi::xml_node eater, std::optional<qint64> menuType) {
        RowWriter& row = tables_.writer(QStringLiteral("type_eating"));
        NameIndex& shortNames = tables_.names(QStringLiteral("type_eating"), QStringLiteral("shname"));
        bool save = true;
        // A type whose package gives no children/staff mark (or an empty one) is the children's,
        // as a new type is: stored 0, never left without a mark.
        row.set(QStringLiteral("pes"), database::kChildrenPes);
        // The short name is the only field checked for duplicates; the other four are simply
        // copied.
        for (const char* field : {"shname", "ename", "status", "pes", "kod"}) {
            const pugi::xml_node element = xml::firstDescendant(eater, field);
            if (!element) continue;
            const QString text = xml::text(element);
            // An empty element leaves the column alone, which is what keeps the children's mark
            // set above when "pes" is there without text.
            if (!text.isEmpty()) row.set(QString::fromUtf8(field), text);
            if (std::strcmp(field, "shname") != 0) continue;
            if (!shortNames.find(text)) continue;
            if (!numberDuplicates_) {
                save = false;
                continue;
            }
            // The lowest free number, tried in memory against every short name the table holds.
            for (int n = 1; n <= 100000; ++n) {
                // With "A" and "A (1)" both taken, n = 1 is passed over and n = 2 gives "A (2)".
                const QString candidate = QStringLiteral("%1 (%2)").arg(text).arg(n);
                if (shortNames.find(candidate)) continue;
                row.set(QStringLiteral("shname"), candidate);  // too long: the package's name stays
                break;
            }
        }
        // An empty result tells run() to leave out the norms as well.
        if (!save) return std::nullopt;
        if (menuType) row.set(QStringLiteral("id_type_menu"), *menuType);
        // The name is read back from the writer because a numbered name that was too long is not
        // the one stored. The index then holds the real name, so the next eater type of the same
        // document is checked against it.
        const QVariant shortName = row.value(QStringLiteral("shname"));
        const qint64 id = row.insert();
        if (!shortName.isNull()) shortNames.add(shortName.toString(), id);
        return id;
    }

    // FNORMS with their FNORMS_VIT rows; a norm and its vitamins in one savepoint, the norm first.
    void physiologicalNorms(pugi::xml_node eater, qint64 eaterId) {
        const pugi::xml_node list = xml::firstDescendant(eater, "fnorms");
        for (pugi::xml_node norm = list.first_child(); norm; norm = norm.next_sibling()) {
            inRowSavepoint(ctx_.db, tables_, [&] {
                RowWriter& row = tables_.writer(QStringLiteral("FNORMS"));
                row.set(QStringLiteral("id_type_eating"), eaterId);
                // Amounts are rounded to two decimals, halves to the even digit: 2.125 becomes
                // 2.12. An absent element leaves its column unset.
                for (const char* field : {"nfat", "nprotein", "ncarbohyd", "ncalories"})
                    if (const pugi::xml_node e = xml::firstDescendant(norm, field))
                        row.set(QString::fromUtf8(field), dao::roundHalfEven(xml::valNumber(xml::text(e)), 2));
                // The id of the new norm is needed by each vitamin row below, so the norm cannot
                // be inserted later.
                const qint64 normId = row.insert();
                const pugi::xml_node vitamins = xml::firstDescendant(norm, "fnorms_vits");
                for (pugi::xml_node v = vitamins.first_child(); v; v = v.next_sibling()) {
                    RowWriter& vit = tables_.writer(QStringLiteral("FNORMS_VIT"));
                    // Vitamin amounts keep four decimals instead of two, so 0.0312 is not reduced
                    // to 0.03.
                    if (const pugi::xml_node kol = xml::firstDescendant(v, "kol"))
                        vit.set(QStringLiteral("kol"), dao::roundHalfEven(xml::valNumber(xml::text(kol)), 4));
                    // A vitamin with an unknown short name is still written, with id 0; only an
                    // absent element leaves the column unset.
                    if (const pugi::xml_node shname = xml::firstDescendant(v, "shname"))
                        vit.set(QStringLiteral("id_vitamin"),
                                tables_.names(kVitamin, QStringLiteral("shname")).find(xml::text(shname)).value_or(0));
                    vit.set(QStringLiteral("idf"), normId);
                    vit.insert();
                }
            });
        }
    }

    // SOBBLUD: the masses convert as text by the column's type; an unknown meal is 0.
    void volumeLimits(pugi::xml_node eater, qint64 eaterId) {
        const pugi::xml_node list = xml::firstDescendant(eater, "sobbluds");
        for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
            inRowSavepoint(ctx_.db, tables_, [&] {
                RowWriter& row = tables_.writer(QStringLiteral("SOBBLUD"));
                row.set(QStringLiteral("id_type_eating"), eaterId);
                // Each pair maps the lower-case element name of the package to the column it
                // fills. Empty text leaves the limit unset.
                for (const auto& [element, column] : {std::pair{"objemmin", "objemMin"}, std::pair{"objemmax", "objemMax"}}) {
                    const QString text = descendantText(entry, element);
                    if (!text.isEmpty()) row.set(QString::fromUtf8(column), text);
                }
                if (const pugi::xml_node meal = xml::firstDescendant(entry, "ename"))
                    row.set(QStringLiteral("id_eating"), mealId(xml::text(meal)));
                row.insert();
            });
        }
    }

    // norms with their NORMS_POINT shares: the norm row first, then the shares whose meal is known.
    void foodNorms(pugi::xml_node eater, qint64 eaterId) {
        const QString filter = mealFilter(ctx_);
        const pugi::xml_node list = xml::firstDescendant(eater, "normss");
        for (pugi::xml_node norm = list.first_child(); norm; norm = norm.next_sibling()) {
            inRowSavepoint(ctx_.db, tables_, [&] {
                struct Share {
                    qint64 meal;
                    QVariant grams;
                };
                // The shares are collected before anything is written: the norm row may need their
                // total, and the share rows need the id of the norm row.
                std::vector<Share> shares;
                double total = 0;
                const pugi::xml_node points = xml::firstDescendant(norm, "norms_points");
                for (pugi::xml_node p = points.first_child(); p; p = p.next_sibling()) {
                    const pugi::xml_node meal = xml::firstDescendant(p, "ename");
                    // With an empty filter nothing is left out. Otherwise the quotes in the meal
                    // name are doubled before the comparison, so the filter's items must carry
                    // them doubled too.
                    if (meal && !filter.isEmpty() && !ListContains(xml::text(meal).replace('"', "\"\""), filter)) continue;
                    Share share{meal ? mealId(xml::text(meal)) : 0, {}};
                    // A comma counts as the decimal mark: "12,5" becomes "012.5" and reads as
                    // 12.5. Empty text reads as 0, while an absent element leaves the grams Null.
                    if (const pugi::xml_node kol = xml::firstDescendant(p, "kol")) {
                        // A leading 0 is put before the text, so a sign reads as 0.
                        const double grams = dao::val(QStringLiteral("0") + xml::text(kol).replace(',', '.'));
                        total += grams;
                        share.grams = grams;
                    }
                    // The total above also counts shares dropped here. Grams of 30 and 20 for
                    // known meals and 10 for an unknown one give a total of 60 but two share rows.
                    if (share.meal > 0) shares.push_back(share);
                }
                RowWriter& row = tables_.writer(QStringLiteral("norms"));
                row.set(QStringLiteral("id_type_eating"), eaterId);
                // In mode 3 the norm is the sum of the shares and the package's own figure is
                // ignored, but the element must still be present for the column to be set.
                if (const pugi::xml_node n = xml::firstDescendant(norm, "norm"))
                    row.set(QStringLiteral("norm"), ctx_.newSanpinMode == 3 ? total : xml::valNumber(xml::text(n)));
                if (const pugi::xml_node g = xml::firstDescendant(norm, "gname")) row.set(QStringLiteral("gname"), xml::text(g));
                // An unknown product does not stop the norm, unlike in the replacements: it is
                // written with product id 0.
                if (const pugi::xml_node p = xml::firstDescendant(norm, "pname"))
                    row.set(QStringLiteral("id_product"),
                            tables_.names(kProducts, QStringLiteral("pname")).find(xml::text(p)).value_or(0));
                const qint64 normId = row.insert();
                for (const Share& share : shares) {
                    RowWriter& point = tables_.writer(QStringLiteral("NORMS_POINT"));
                    point.set(QStringLiteral("id_norms"), normId);
                    point.set(QStringLiteral("id_eating"), share.meal);
                    // Null grams leave the column unset, so a share without an amount stays
                    // distinct from a share of 0.
                    if (!share.grams.isNull()) point.set(QStringLiteral("kol"), share.grams);
                    point.insert();
                }
            });
        }
    }

    // Gives 0 for an unknown meal and never adds one. The volume limits store that 0, whereas the
    // food norms drop the share.
    qint64 mealId(const QString& name) { return tables_.names(kEating, QStringLiteral("ename")).find(name).value_or(0); }

    ImportContext& ctx_;
    ImportTables& tables_;
    bool numberDuplicates_;
};

}  // namespace

void ImportNormsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc, bool numberDuplicates) {
    // Entries left by an earlier import do not carry over into this one.
    ctx.ImportedEaterTypes.clear();
    const pugi::xml_node entities = entitiesElement(doc);
    EaterTypeImport import(ctx, tables, numberDuplicates);
    // Only direct children of the `entities` element are taken. The name is compared without its
    // namespace prefix, so a prefixed element counts as well.
    for (pugi::xml_node child = entities.first_child(); child; child = child.next_sibling())
        if (xml::isElement(child) && xml::localName(child) == QLatin1String("type_eating")) import.run(child);
}

}  // namespace newdatabase
