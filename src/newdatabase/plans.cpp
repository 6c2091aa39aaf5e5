/*
 * Turns the `plans` section of a recipe collection into rows of plan_menu. ImportPlansXml first
 * lets PlanReader resolve the names of each entry to keys, and only then inserts the complete
 * rows. The reader adds days and meals that are missing, but menu types, meal categories and cards
 * must already be in the database, so the collection's other sections have to be imported earlier.
 * HasIdealMenu answers beforehand whether a package has plan entries at all.
 */
#include "newdatabase/plans.h"

#include "newdatabase/loaders.h"
#include "newdatabase/menutypes.h"
#include "newdatabase/packages.h"
#include "newdatabase/productbooks.h"
#include "platform/archive/unzip.h"
#include "platform/ui/messages.h"
#include "platform/xml/xml.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace newdatabase {
namespace {

const QString kSeasonMark = QStringLiteral(" Сезон:");

// The seasons of the menu types, numbered as type_menu.sezon holds them.
const QStringList kSeasons = {
    QStringLiteral("(осенне-зимний)"), QStringLiteral("(весенне-летний)"), QStringLiteral("(весенний)"),
    QStringLiteral("(летний)"),        QStringLiteral("(зимний)"),         QStringLiteral("(осенний)"),
    QStringLiteral("(зимне-весенний)"),
};
// The listed seasons take the numbers 1 to 7, so this one cannot be mistaken for any of them.
constexpr int kOtherSeason = 8;

// One plan entry as it is read: the keys it found or added, 0 for none.
struct PlanImportRow {
    // Since 0 stands for "not found", no real key in these tables may be 0.
    qint64 day = 0, menuType = 0, meal = 0, category = 0, dish = 0;
    // A dish and a day are required, and one of meal and category is enough: dish 5, day 2, meal
    // 0, category 3 is complete and is stored with 0 for the meal. The menu type is not asked for,
    // as it only serves to find the day.
    bool complete() const { return dish != 0 && day != 0 && (meal != 0 || category != 0); }
};

// The child node at index when it is an element; a null node otherwise.
pugi::xml_node elementChild(pugi::xml_node node, int index) {
    // Lets callers treat a missing child and a child that is plain text alike, by testing for the
    // null node.
    const pugi::xml_node child = xml::childAt(node, index);
    return xml::isElement(child) ? child : pugi::xml_node();
}

// Reads the plan entries and finds or adds what they name. Lives for one import.
class PlanReader {
public:
    PlanReader(ImportContext& ctx, ImportTables& tables) : ctx_(ctx), tables_(tables) {}

    // Takes the children in document order. The menu type has to come before the day, which is
    // looked up under the menu type known so far; the others may stand in any order. Unknown
    // elements are ignored.
    PlanImportRow read(pugi::xml_node entry) {
        PlanImportRow row;
        for (pugi::xml_node c = entry.first_child(); c; c = c.next_sibling()) {
            if (!xml::isElement(c)) continue;
            const QString name = xml::localName(c);
            if (name == QLatin1String("type_menu_Name")) setIfFound(row.menuType, menuType(xml::text(c)));
            else if (name == QLatin1String("day")) setIfFound(row.day, day(elementChild(c, 0), row.menuType));
            else if (name == QLatin1String("eating")) setIfFound(row.meal, meal(elementChild(c, 0), elementChild(c, 1)));
            else if (name == QLatin1String("type_meal")) setIfFound(row.category, category(elementChild(c, 0)));
            else if (name == QLatin1String("cards")) setIfFound(row.dish, card(c));
        }
        return row;
    }

private:
    // A name that was not found leaves the field as it was: 0, or the key from an earlier element
    // of the same kind.
    static void setIfFound(qint64& field, std::optional<qint64> id) {
        if (id) field = *id;
    }

    std::optional<qint64> menuType(const QString& text) {
        if (text.isEmpty()) return std::nullopt;
        // No result means the text speaks of a season in a form that cannot be split; the entry
        // then goes on without a menu type.
        const std::optional<PlanMenuTypeName> split = splitMenuTypeName(text);
        if (!split) return std::nullopt;
        // Without a season in the text, the first menu type of that name is taken, whatever its
        // season.
        return tables_.menuTypes().find(split->name,
                                        split->season ? std::optional<double>(*split->season) : std::nullopt);
    }

    // A day of the menu type, found by name or added.
    std::optional<qint64> day(pugi::xml_node nameNode, qint64 menuType) {
        if (!nameNode) return std::nullopt;
        const QString name = xml::text(nameNode);
        // The same day name under two menu types means two different days, so the key holds both.
        // The separator is a control character that XML 1.0 does not allow in text, so the name
        // and the number cannot run together.
        const QString key = foldName(name) + QLatin1Char('\x1f') + QString::number(menuType);
        if (const auto it = days_.constFind(key); it != days_.constEnd()) return *it;
        const QVariant found = ctx_.db.scalar(
            QStringLiteral("SELECT id FROM days WHERE dname = ?1 AND id_type_menu = ?2 ORDER BY id LIMIT 1"), {name, menuType});
        qint64 id = found.toLongLong();
        // The null test decides, not the number, because a null value also converts to 0.
        if (found.isNull()) {
            RowWriter& row = tables_.writer(QStringLiteral("days"));
            // A name the field does not take adds no day, and nothing is cached, so the entry ends
            // up incomplete.
            if (!row.set(QStringLiteral("dname"), name)) return std::nullopt;
            row.set(QStringLiteral("id_type_menu"), menuType);
            id = row.insert();
        }
        // Found and added days are both remembered, so further entries of that day neither query
        // nor insert again.
        days_.insert(key, id);
        return id;
    }

    // A meal found by name, or added with the time of the entry that names it first.
    std::optional<qint64> meal(pugi::xml_node nameNode, pugi::xml_node timeNode) {
        if (!nameNode) return std::nullopt;
        const QString name = xml::text(nameNode);
        // This index belongs to ImportTables, not to the reader, so meals that other sections have
        // put into it are found here too.
        NameIndex& meals = tables_.names(QStringLiteral("eating"), QStringLiteral("ename"));
        if (const auto id = meals.find(name)) return id;
        RowWriter& row = tables_.writer(QStringLiteral("eating"));
        if (!row.set(QStringLiteral("ename"), name)) return std::nullopt;
        if (timeNode) {
            const QString time = xml::text(timeNode);
            // A time the field cannot take leaves the meal without one.
            row.set(QStringLiteral("TIME"), time.isEmpty() ? QVariant() : QVariant(time));
        }
        const qint64 id = row.insert();
        // Enters the new meal in the index, so that the next entry naming it does not add it a
        // second time. The time given by that later entry is then not looked at.
        meals.add(name, id);
        return id;
    }

    // Only looks up: an unknown category is not added, and the entry may still be complete through
    // its meal.
    std::optional<qint64> category(pugi::xml_node nameNode) {
        const QString name = xml::text(nameNode);
        if (name.isEmpty()) return std::nullopt;
        return tables_.names(QStringLiteral("type_meal"), QStringLiteral("tname")).find(name);
    }

    // The card of the entry's dish name, card number and, when given, collection number.
    std::optional<qint64> card(pugi::xml_node cards) {
        QString name, number, numrec;
        for (pugi::xml_node k = cards.first_child(); k; k = k.next_sibling()) {
            const QString key = xml::localName(k);
            if (key == QLatin1String("cname")) name = xml::text(k);
            else if (key == QLatin1String("number")) number = xml::text(k);
            else if (key == QLatin1String("numrec")) numrec = xml::text(k);
        }
        // Built from the texts as they are, without folding, so two spellings of a name are looked
        // up separately.
        const QString cacheKey = QStringList{name, number, numrec}.join(QLatin1Char('\x1f'));
        if (const auto it = cards_.constFind(cacheKey); it != cards_.constEnd()) return *it;
        QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ?1 AND number = ?2");
        QVariantList params{name, number};
        // An empty collection number drops the condition instead of asking for an empty one: the
        // first card by key with that name and number is then taken, whatever its numRec.
        if (!numrec.isEmpty()) {
            sql += QStringLiteral(" AND numRec = ?3");
            params << numrec;
        }
        const QVariant found = ctx_.db.scalar(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params);
        const std::optional<qint64> id = found.isNull() ? std::nullopt : std::optional<qint64>(found.toLongLong());
        // Misses are stored as well, so a dish that is not in the database costs one query however
        // often the plan names it. That holds because no cards are added while the plans are read.
        cards_.insert(cacheKey, id);
        return id;
    }

    ImportContext& ctx_;
    ImportTables& tables_;
    QHash<QString, qint64> days_;                  // by folded name and menu type
    QHash<QString, std::optional<qint64>> cards_;  // by the three card keys
};

}  // namespace

// The text must match a list entry exactly, brackets included: "(весенний)" is third and gives 3,
// while "весенний" without brackets gives 8.
int seasonNumber(const QString& seasonText) {
    const qsizetype index = kSeasons.indexOf(seasonText);
    return index < 0 ? kOtherSeason : int(index) + 1;
}

// For "Ясли Сезон: (летний)" the mark is found at 4 and is 7 characters long, so the season text
// starts at 4 + 7 + 1 = 12. The result is the name "Ясли" and season 4.
std::optional<PlanMenuTypeName> splitMenuTypeName(const QString& text) {
    // Tested without the mark's leading blank. A text lacking even this is a plain name without a
    // season; one that has it but not the blank before it gives no result below.
    if (!text.contains(kSeasonMark.mid(1))) return PlanMenuTypeName{text, std::nullopt};
    const qsizetype mark = text.indexOf(kSeasonMark);
    if (mark < 0) return std::nullopt;
    // The season follows the mark and one more character, the blank after the colon.
    return PlanMenuTypeName{text.left(mark), seasonNumber(text.mid(mark + kSeasonMark.size() + 1))};
}

bool HasIdealMenu(const QString& packagePath) {
    if (packagePath.isEmpty() || !QFileInfo::exists(packagePath)) {
        ui::msgBox(QStringLiteral("Файл не был найден."), ui::OkOnly | ui::Exclamation);
        return false;
    }
    // A package that does not unpack has been told about; the work folder may still hold another
    // package's documents, which must not answer for it.
    const int unpacked = archive::UnzipToTemp(packagePath);
    if (archive::unpackFailed(unpacked)) return false;
    const QString collection = FindXmlPackageFile(kCollectionKind);
    if (collection.isEmpty()) {
        ui::msgBox(QStringLiteral("В пакете \"%1\" нет сборника рецептур: XML-файла, в имени которого есть слово \"%2\".")
                       .arg(QFileInfo(packagePath).fileName(), kCollectionKind),
                   ui::OkOnly | ui::Exclamation);
        return false;
    }
    pugi::xml_document doc;
    if (!loadPackageDocument(doc, collection)) return false;
    // One `planStr` is enough; a collection whose `plans` element is empty gives false. The root
    // is again taken as the second top-level node, after the declaration.
    return bool(xml::XmlFindNode(xml::childAt(doc, 1), QStringLiteral("entities/plans/planStr")));
}

void ImportPlansXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    // Without the user's choice nothing is read, so no days or meals are added for the plan
    // either.
    if (!ctx.FillPlanMenuChoice) return;
    PlanReader reader(ctx, tables);
    std::vector<PlanImportRow> rows;
    // Opened before the reading starts, because PlanReader already inserts days and meals while it
    // reads. An exception on the way leaves these uncommitted together with the plan rows.
    dao::Transaction transaction(ctx.db);
    // Taken by position, so the document needs its declaration: without one there is no second
    // top-level node and no plan is read.
    const pugi::xml_node root = xml::childAt(doc, 1);
    for (pugi::xml_node plans = root.first_child(); plans; plans = plans.next_sibling()) {
        if (!xml::isElement(plans) || xml::localName(plans) != QLatin1String("plans")) continue;
        ctx.progress.repaint();
        ctx.takeRows(elementChildren(plans));
        for (pugi::xml_node entry = plans.first_child(); entry; entry = entry.next_sibling()) {
            ctx.stopIfCancelled();
            rows.push_back(reader.read(entry));
        }
    }
    // Inserts in the order of the document. There is no check for duplicates, so an entry given
    // twice makes two rows.
    for (const PlanImportRow& row : rows) {
        if (!row.complete()) {
            // The row is left out but counted; runDocumentImport shows the tally's summary to the
            // user after its commit.
            ++ctx.tally.incompletePlanRows;
            continue;
        }
        ctx.db.execute(QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) "
                                      "VALUES (?1, ?2, ?3, ?4)"),
                       {row.day, row.meal, row.dish, row.category});
    }
    // Ends only this inner transaction; runDocumentImport holds another around the whole document,
    // and a later failure there still undoes the plan.
    transaction.commit();
}

}  // namespace newdatabase
