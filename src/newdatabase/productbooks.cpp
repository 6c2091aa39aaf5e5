#include "newdatabase/productbooks.h"

#include "platform/xml/xml.h"
#include "stock/documents.h"

#include <sqlite3.h>

namespace newdatabase {
namespace {

using M = FieldMode;

const QString kProducts = QStringLiteral("products");

}  // namespace

qsizetype elementChildren(pugi::xml_node node) {
    qsizetype count = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (xml::isElement(c)) ++count;
    return count;
}

bool inRowSavepoint(dao::Database& db, ImportTables& tables, const std::function<void()>& work) {
    dao::Transaction row(db);
    try {
        work();
    } catch (const dao::DaoError&) {
        // The engine may have ended the whole transaction (a trigger's RAISE(ROLLBACK), a full
        // disk): then the document cannot go on, and its import is undone as a whole.
        if (sqlite3_get_autocommit(db.handle())) throw;
        tables.forgetNames();  // they may hold keys of rows rolled back with the row
        return false;
    }
    row.commit();
    return true;
}

namespace {

class KindImport {
public:
    KindImport(ImportContext& ctx, ImportTables& tables, const ProductBookKind& kind)
        : ctx_(ctx), tables_(tables), kind_(kind) {}

    void row(pugi::xml_node element, qsizetype number) {
        ctx_.progress.repaint();
        ctx_.stopIfCancelled();
        ctx_.tally.atRow(kind_.kind, number);
        // A row without its name is no entry of the book: it is counted, not saved.
        if (!hasKey(element)) {
            ++ctx_.tally.namelessRows;
            return;
        }
        inRowSavepoint(ctx_.db, tables_, [&] {
            RowWriter& writer = tables_.writer(kind_.table);
            bool save = true;
            QString keyValue;
            for (const KindField& field : kind_.fields) {
                const pugi::xml_node value = xml::firstDescendant(element, field.element);
                if (!value) continue;
                switch (field.mode) {
                case M::Own: {
                    // A text longer than its column takes is refused unread; a name so refused
                    // leaves the row without its name, and it is not saved.
                    const std::optional<QString> read = writer.text(QString::fromUtf8(field.element), value);
                    if (!read && field.key) save = false;
                    const QString text = read.value_or(QString());
                    if (text.isEmpty()) break;
                    if (!storagePeriodTaken(field, text)) break;
                    writer.set(QString::fromUtf8(field.element), text);
                    if (field.key && keyIndex(field).find(text)) save = false;
                    if (field.key) keyValue = text;
                    break;
                }
                case M::Reference:
                    if (const auto id = tables_.names(field.refTable, field.element).find(xml::text(value)))
                        writer.set(field.refField, *id);
                    break;
                case M::Created:
                    createdReference(writer, field, value);
                    break;
                }
            }
            if (!save) return;
            const qint64 id = writer.insert();
            for (const KindField& field : kind_.fields)
                if (field.key && !keyValue.isEmpty()) keyIndex(field).add(keyValue, id);
            if (kind_.kind == kProducts) vitaminsAndSeasons(element, id);
        });
    }

private:
    // A storage-time unit the program does not know would give a batch no sell-by date, or a
    // wrong one: it is refused and counted, and the product is saved without it.
    bool storagePeriodTaken(const KindField& field, const QString& text) {
        if (qstrcmp(field.element, kStoragePeriodField) != 0 || stock::isStoragePeriod(text)) return true;
        ctx_.tally.refuse(QStringLiteral("%1.%2 = «%3»").arg(kind_.table, QLatin1String(kStoragePeriodField), text));
        return false;
    }

    NameIndex& keyIndex(const KindField& field) { return tables_.names(kind_.table, field.element); }

    bool hasKey(pugi::xml_node element) const {
        // An empty text is within a limit of none; a long name is not converted to find it is not empty.
        for (const KindField& field : kind_.fields)
            if (field.key && xml::textWithin(xml::firstDescendant(element, field.element), 0)) return false;
        return true;
    }

    // Each child names a reference row; the last child's key stands. A child whose name is no
    // column of the reference table (its key included) is passed over.
    void createdReference(RowWriter& writer, const KindField& field, pugi::xml_node value) {
        NameIndex& names = tables_.names(field.refTable, field.lookupField);
        for (pugi::xml_node child = value.first_child(); child; child = child.next_sibling()) {
            const QString text = xml::text(child);
            if (const auto id = names.find(text)) {
                writer.set(field.refField, *id);
                continue;
            }
            RowWriter& reference = tables_.writer(field.refTable);
            if (!reference.set(xml::localName(child), text)) continue;
            const qint64 id = reference.insert();
            names.add(text, id);
            writer.set(field.refField, id);
        }
    }

    // The product's vitamin contents and seasonal losses; a comment among them counts as an entry.
    void vitaminsAndSeasons(pugi::xml_node element, qint64 productId) {
        NameIndex& vitamins = tables_.names(QStringLiteral("vitamin"), QStringLiteral("shname"));
        const pugi::xml_node contents = xml::firstDescendant(element, "vitamin_quantitys");
        for (pugi::xml_node entry = contents.first_child(); entry; entry = entry.next_sibling()) {
            RowWriter& row = tables_.writer(QStringLiteral("vitamin_quantity"));
            row.set(QStringLiteral("id_product"), productId);
            if (const pugi::xml_node q = xml::firstDescendant(entry, "quantity"))
                row.set(QStringLiteral("quantity"), xml::valNumber(xml::text(q)));
            if (const pugi::xml_node s = xml::firstDescendant(entry, "shname"))
                row.set(QStringLiteral("id_vitamin"), vitamins.find(xml::text(s)).value_or(0));
            row.insert();
        }
        static const char* const kDays[][2] = {{"day_n", "DAY_N"}, {"mes_n", "MES_N"}, {"day_o", "DAY_O"}, {"mes_o", "MES_O"}};
        const pugi::xml_node seasons = xml::firstDescendant(element, "sezons");
        for (pugi::xml_node entry = seasons.first_child(); entry; entry = entry.next_sibling()) {
            RowWriter& row = tables_.writer(QStringLiteral("SEZON"));
            row.set(QStringLiteral("id_PRODUCT"), productId);
            for (const auto& [name, column] : kDays)
                if (const pugi::xml_node n = xml::firstDescendant(entry, name))
                    row.set(column, dao::val(xml::text(n)));
            if (const pugi::xml_node p = xml::firstDescendant(entry, "proz"))
                row.set(QStringLiteral("PROZ"), xml::valNumber(xml::text(p)));
            // A period that starts or ends on day 0 is left out; a missing day is no 0.
            const QVariant from = row.value(QStringLiteral("DAY_N")), to = row.value(QStringLiteral("DAY_O"));
            if ((!from.isNull() && from.toLongLong() == 0) || (!to.isNull() && to.toLongLong() == 0)) continue;
            row.insert();
        }
    }

    ImportContext& ctx_;
    ImportTables& tables_;
    const ProductBookKind& kind_;
};

}  // namespace

const std::vector<ProductBookKind>& productBookKinds() {
    static const std::vector<ProductBookKind> kinds = {
        {"vitamins", "vitamin", {{"vname", M::Own, "", "", "", true}, {"shname"}, {"ispCard"}}},
        {"ed_izmers", "ed_izmer", {{"ename", M::Own, "", "", "", true}, {"koef"}}},
        {"eatings", "eating", {{"ename", M::Own, "", "", "", true}, {"time"}}},
        {"type_culinarys", "type_culinary", {{"cname", M::Own, "", "", "", true}}},
        {"products",
         "products",
         {{"pname", M::Own, "", "", "", true},
          {"fat"},
          {"protein"},
          {"carbohyd"},
          {"calories"},
          {"time_storage"},
          {"time_period"},
          {"schif"},
          {"plpris"},
          {"rule_okr"},
          {"procNe"},
          {"ename", M::Reference, "id_ed_izmer", "ed_izmer"},
          {"products_group", M::Created, "id_product_group", "product_group", "pname"},
          {"trueVit"},
          {"trueLak"}}},
    };
    return kinds;
}

QStringList productBookKindNames() {
    QStringList names;
    for (const ProductBookKind& k : productBookKinds()) names << k.kind;
    return names;
}

void ImportProductBooksXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc, const QString& kind) {
    ctx.ImportedEaterTypes.clear();
    for (const ProductBookKind& k : productBookKinds()) {
        if (k.kind != kind) continue;
        KindImport import(ctx, tables, k);
        const pugi::xml_node container = xml::firstDescendant(doc, kind);
        ctx.takeRows(elementChildren(container));
        qsizetype number = 0;
        for (pugi::xml_node row = container.first_child(); row; row = row.next_sibling())
            if (xml::isElement(row)) import.row(row, ++number);
        ctx.tally.row.clear();
    }
}

}  // namespace newdatabase
