/*
 * Describes, loads, checks and saves a product. Two field layouts drive all of it: texts and
 * values are matched to layout entries by position, and an entry's name is the products column it
 * is stored in. Vitamin entries instead go through their upper-cased short name to rows of
 * vitamin_quantity. A save checks the draft first, then resolves vitamin ids, writes the products
 * row and replaces the vitamin rows inside one transaction, reporting the result through
 * SaveOutcome.
 */
#include "cards/product.h"

#include "recordeditor/numberentry.h"

#include <optional>

#include <cmath>
#include <map>

namespace cards {

using namespace recordeditor;

namespace {

// Captions and names come in as UTF-8 literals. The price entry of the main table is built without
// this helper because its caption includes the currency at run time.
FieldSpec field(const char* caption, const char* name, int kind, int list, int required, int numType) {
    return FieldSpec{QString::fromUtf8(caption), 2, kind, QString::fromUtf8(name), list, required, 0, numType};
}

// The column name is put into the SQL text because an identifier cannot be bound; it must come
// from a field layout, never from user input. The value itself is bound.
bool nameRepeated(dao::Database& db, const QString& column, const QString& value, const ProductDraft& draft) {
    // The RU collation compares without regard to letter case; a copy has no own row to leave out.
    QString sql = QStringLiteral("SELECT id FROM products WHERE %1 = ?1").arg(column);
    QVariantList params{value};
    if (!draft.copy) {
        sql += QStringLiteral(" AND id <> ?2");
        params << draft.id;
    }
    return db.openRecordset(sql, params)->recordCount() > 0;
}

// The failure carries the table (0 main, 1 composition) and the field's position in it, so the
// caller can find the box concerned. The required check runs first, and the uniqueness query is
// made just for a value that passed it.
std::optional<FieldFailure> checkField(dao::Database& db, int table, int i, const FieldSpec& f, const QVariant& value,
                                       const ProductDraft& draft) {
    if (std::optional<QString> message = requiredFieldMessage(f, value)) return FieldFailure{table, i, *message};
    const QString t = value.toString().trimmed();
    if (f.required == RequiredUnique && f.kind == KindText && nameRepeated(db, f.name, t, draft))
        return FieldFailure{table, i, repeatedValueText(t, f.caption) + QStringLiteral(" Измените введенное значение.")};
    return std::nullopt;
}

// Kept apart from checkField so that CheckProduct can run the form checks as a later pass over
// both tables.
std::optional<FieldFailure> checkNumberForm(int table, int i, const FieldSpec& f, const QString& text) {
    if (std::optional<QString> message = numberFormMessage(f, text)) return FieldFailure{table, i, *message};
    return std::nullopt;
}

// Converts an editor value to what the column stores: a ticked box becomes -1 and a clear one 0, a
// list's id passes through unchanged, and a numeric field goes through numberValue. Plain text is
// trimmed, and blank text is stored as Null, so "  " does not become an empty string.
QVariant mainValue(const FieldSpec& f, const QVariant& value) {
    if (f.kind == KindCheck) return value.toBool() ? -1 : 0;
    if (f.kind == KindCombo) return value;
    if (f.numType != PlainText) return numberValue(value.toString());
    const QString t = value.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

struct VitaminValue {
    qint64 vitamin;
    QVariant quantity;
};

// Pairs each vitamin field with its vitamin id. A name without an id throws instead of being
// skipped, which makes the whole save fail rather than silently lose a quantity.
std::vector<VitaminValue> vitaminValues(dao::Database& db, const FieldLayout& composition, const QStringList& texts) {
    const std::map<QString, qint64> ids = vitaminIds(db);
    std::vector<VitaminValue> values;
    for (int i = 0; i < int(composition.size()) && i < texts.size(); ++i) {
        const FieldSpec& f = composition[size_t(i)];
        if (!isVitaminEntry(f)) continue;
        const auto it = ids.find(vitaminShortName(f).toUpper());
        if (it == ids.end())
            throw dao::DaoError(dao::errNotFound, QStringLiteral("Не найден витамин \"%1\".").arg(vitaminShortName(f)));
        values.push_back({it->second, numberValue(texts[i])});
    }
    return values;
}

// A new product and a copy both open a new row, so a copy leaves its source row alone. The
// returned id is the one the vitamin rows must then use, as it differs from draft.id in those two
// cases.
qint64 writeProductRow(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const ProductDraft& draft) {
    dao::RecordsetPtr rs = openRowForSave(db, QStringLiteral("products"), draft.id, draft.id == 0 || draft.copy);
    for (size_t i = 0; i < main.size() && i < draft.main.size(); ++i) rs->setValue(main[i].name, mainValue(main[i], draft.main[i]));
    for (int i = 0; i < int(composition.size()) && i < draft.composition.size(); ++i) {
        const FieldSpec& f = composition[size_t(i)];
        // Vitamin entries have no column in products; writeVitaminRows stores them.
        if (f.kind == KindText && !isVitaminEntry(f)) rs->setValue(f.name, numberValue(draft.composition[i]));
    }
    // The row must be stored before lastModified can name it.
    rs->update();
    return rs->lastModified();
}

// Replaces the rows of the listed vitamins by one DELETE and one INSERT; rows of vitamins not
// listed stay. It relies on the caller's transaction, since a failure between the two would
// otherwise leave the old quantities gone.
void writeVitaminRows(dao::Database& db, qint64 product, const std::vector<VitaminValue>& values) {
    // Without values the INSERT would have nothing after VALUES, which is not valid SQL.
    if (values.empty()) return;
    QStringList marks, rows;
    QVariantList ids{product}, params{product};
    // Placeholder numbers follow the list sizes, with ?1 being the product in both statements. For
    // vitamins 3 and 5 the DELETE gets ?2,?3 and the INSERT gets (?1, ?2, ?3),(?1, ?4, ?5).
    for (const VitaminValue& v : values) {
        ids << v.vitamin;
        marks << QStringLiteral("?%1").arg(ids.size());
        params << v.vitamin << v.quantity;
        rows << QStringLiteral("(?1, ?%1, ?%2)").arg(params.size() - 1).arg(params.size());
    }
    db.execute(QStringLiteral("DELETE FROM vitamin_quantity WHERE id_product=?1 AND id_vitamin IN (%1)").arg(marks.join(QLatin1Char(','))),
               ids);
    db.execute(QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES %1").arg(rows.join(QLatin1Char(','))),
               params);
}

}  // namespace

// The order here is a contract: ProductDraft::main must hold its values in the same order, and a
// FieldFailure points into it by position.
FieldLayout ProductMainTable(const QString& currency) {
    return {
        field("Группа продуктов", "id_product_group", KindCombo, 2, Required, PlainText),
        field("Наименование", "pname", KindText, 255, RequiredUnique, PlainText),
        field("Ед.изм.", "id_ed_izmer", KindCombo, 3, Required, PlainText),
        field("Шифр продукта", "schif", KindText, 0, Optional, PlainText),
        field("Срок хранения", "time_storage", KindText, 0, Required, WholeNumber),
        field("Период срока хранения", "time_period", KindCombo, 5, Required, PlainText),
        field("Округлять до", "rule_okr", KindCombo, 25, Required, PlainText),
        field("% несъедобной части", "procNe", KindText, 0, Optional, DecimalNumber),
        FieldSpec{QStringLiteral("Плановая цена, ") + currency + QStringLiteral(" за единицу измерения"), 2, KindText,
                  QStringLiteral("plpris"), 0, Optional, 0, DecimalNumber},
        field("Процент НДС, %", "P_NDS", KindText, 0, Optional, DecimalNumber),
        field("Обогащен витаминами и микроэлементами", "trueVit", KindCheck, 0, Optional, PlainText),
        field("Обогащен лакто и бифидобактериями", "trueLak", KindCheck, 0, Optional, PlainText),
    };
}

FieldLayout ProductCompositionTable(const QStringList& vitamins) { return CompositionFieldTable(vitamins); }

QStringList LoadProductComposition(dao::Database& db, qint64 product, const FieldLayout& table) {
    const int fields = panelFieldCount(table);
    QStringList texts;
    // The defaults go in first, so a new product, a missing row and a Null value all end as "0"
    // without further handling.
    for (int i = 0; i < fields; ++i) texts << QStringLiteral("0");
    if (product <= 0) return texts;
    dao::RecordsetPtr row = db.openRecordset(QStringLiteral("SELECT * FROM products WHERE id=?1"), {product});
    if (row->eof()) return texts;
    std::map<QString, QVariant> quantities;  // by upper-case short name, the first vitamin of a name
    const QString sql = QStringLiteral(
        "SELECT v.shname, q.quantity FROM vitamin AS v LEFT JOIN vitamin_quantity AS q ON q.id_vitamin=v.id AND q.id_product=?1 "
        "ORDER BY v.id");
    // emplace keeps the first entry of a name, and the query is ordered by vitamin id. A vitamin
    // without a quantity still takes its name, with Null.
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {product}); !rs->eof(); rs->moveNext())
        quantities.emplace(rs->value(0).toString().toUpper(), rs->value(1));
    for (int i = 0; i < fields; ++i) {
        const FieldSpec& f = table[size_t(i)];
        QVariant v;
        if (isVitaminEntry(f)) {
            const auto it = quantities.find(vitaminShortName(f).toUpper());
            if (it != quantities.end()) v = it->second;
        } else {
            v = row->value(f.name);
        }
        if (!v.isNull()) texts[i] = dao::valueText(v);
    }
    return texts;
}

// Makes four passes and returns the first failure met. A malformed number in a main field is
// therefore reported after a missing required value in the composition, although the main field
// stands earlier.
std::optional<FieldFailure> CheckProduct(dao::Database& db, const FieldLayout& main, const FieldLayout& composition,
                                         const ProductDraft& draft) {
    for (int i = 0; i < int(main.size()) && i < int(draft.main.size()); ++i)
        if (auto failure = checkField(db, 0, i, main[size_t(i)], draft.main[size_t(i)], draft)) return failure;
    for (int i = 0; i < int(composition.size()) && i < draft.composition.size(); ++i)
        if (auto failure = checkField(db, 1, i, composition[size_t(i)], draft.composition[i], draft)) return failure;
    for (int i = 0; i < int(main.size()) && i < int(draft.main.size()); ++i)
        if (auto failure = checkNumberForm(0, i, main[size_t(i)], draft.main[size_t(i)].toString())) return failure;
    for (int i = 0; i < int(composition.size()) && i < draft.composition.size(); ++i)
        if (auto failure = checkNumberForm(1, i, composition[size_t(i)], draft.composition[i])) return failure;
    return std::nullopt;
}

SaveOutcome saveProduct(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const ProductDraft& draft) {
    SaveOutcome out;
    out.id = draft.id;
    // An unchanged stored product goes on past this point, because its vitamin rows are still
    // rewritten.
    if (!draft.changed && draft.id == 0) {
        out.result = SaveOutcome::NothingToSave;
        return out;
    }
    // These checks run before the try block and the transaction, so a DaoError from their queries
    // goes to the caller and does not become a Failed outcome.
    if (draft.changed) {
        if (std::optional<FieldFailure> failure = CheckProduct(db, main, composition, draft)) {
            out.result = SaveOutcome::Refused;
            out.failure = *failure;
            return out;
        }
    }
    try {
        dao::Transaction trans(db);
        // Resolved before the first write, so an unknown vitamin stops the save with no row
        // touched.
        const std::vector<VitaminValue> vitamins = vitaminValues(db, composition, draft.composition);
        // An unchanged draft keeps this id for its vitamin rows. A copy must therefore arrive with
        // changed set, or the rows would be written to its source.
        qint64 id = draft.id;
        if (draft.changed) {
            id = writeProductRow(db, main, composition, draft);
            for (size_t i = 0; i < main.size() && i < draft.main.size(); ++i)
                if (main[i].name == QLatin1String("id_product_group")) out.groupId = draft.main[i].toLongLong();
        }
        writeVitaminRows(db, id, vitamins);
        trans.commit();
        // Set after the commit, so a failed save still reports the id the draft came with.
        out.id = id;
        out.result = SaveOutcome::Saved;
    } catch (const dao::DaoError& e) {
        out.result = SaveOutcome::Failed;
        // The group may already have been noted when the vitamin rows or the commit failed; it is
        // cleared because the products row was not kept.
        out.groupId = 0;
        out.error = saveErrorMessage(e.number(), e.description());
    }
    return out;
}

}  // namespace cards
