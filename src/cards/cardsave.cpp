/*
 * Checks a drafted card, writes it and reports the result as an outcome, with database errors
 * caught and turned into Failed. saveCard tests the gram basis, then lets check find the first
 * reason to refuse or decline, then writes inside one transaction. The id from the card row feeds
 * the later writes, so their order matters. Layouts and the draft's lists are walked in parallel
 * by position and must keep the same order.
 */
#include "cards/cardsave.h"

#include "platform/ui/messages.h"
#include "recordeditor/numberentry.h"

#include <map>
#include <optional>

namespace cards {

using namespace recordeditor;

namespace {

// The first four are positions in MainFieldTable, headings included, and must move with its
// entries; kGramsTable is the table number FieldFailure uses for the gram basis.
constexpr int kNumberField = 2, kRecipeNumberField = 3, kNameField = 4, kCollectionField = 7, kGramsTable = 3;

QString mainText(const CardDraft& d, int i) { return i < int(d.main.size()) ? d.main[size_t(i)].toString().trimmed() : QString(); }

// The card's name repeats another card's (letter case aside): a copy is compared with every card.
bool nameRepeated(dao::Database& db, const QString& name, const CardDraft& d) {
    QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ?1");
    QVariantList params{name};
    // An edited card would otherwise match its own row. A copy still holds its source's id, and
    // the source must count as a repeat.
    if (!d.copy) {
        sql += QStringLiteral(" AND id <> ?2");
        params << d.id;
    }
    return db.openRecordset(sql, params)->recordCount() > 0;
}

// Another card of the collection has the number and the recipe number, compared trimmed as stored.
bool cardRepeated(dao::Database& db, const CardDraft& d) {
    QString sql = QStringLiteral(
        "SELECT count(id) FROM card_recipes WHERE id_receptur = ?1 AND trim(COALESCE(number,'')) = ?2 "
        "AND trim(COALESCE(numRec,'')) = ?3");
    // The collection is indexed directly, so the draft must hold at least eight main entries here.
    QVariantList params{d.main[kCollectionField], mainText(d, kNumberField), mainText(d, kRecipeNumberField)};
    if (!d.copy) {
        sql += QStringLiteral(" AND id <> ?4");
        params << d.id;
    }
    return db.scalar(sql, params).toLongLong() > 0;
}

// Returns the first failing field in layout order. One layout serves both panels, so table alone
// tells whether the index means a composition or a loss box.
std::optional<FieldFailure> checkPanel(int table, const FieldLayout& composition, const QStringList& texts) {
    for (int i = 0; i < int(composition.size()) && i < texts.size(); ++i)
        if (std::optional<QString> m = requiredFieldMessage(composition[size_t(i)], texts[i])) return FieldFailure{table, i, *m};
    return std::nullopt;
}

std::optional<FieldFailure> checkForms(int table, const FieldLayout& fields, const QStringList& texts) {
    for (int i = 0; i < int(fields.size()) && i < texts.size(); ++i)
        if (std::optional<QString> m = numberFormMessage(fields[size_t(i)], texts[i])) return FieldFailure{table, i, *m};
    return std::nullopt;
}

QStringList mainTexts(const CardDraft& d) {
    QStringList texts;
    for (const QVariant& v : d.main) texts << v.toString();
    return texts;
}

// The checks before anything is written; a question answered No declines the save.
std::optional<CardSaveOutcome> check(dao::Database& db, const FieldLayout& main, const FieldLayout& composition,
                                     const CardDraft& d, const Ask& ask) {
    auto refused = [](FieldFailure f) { return CardSaveOutcome{CardSaveOutcome::Refused, 0, 0, f, {}}; };
    // Problems come up in field order: a blank number is reported before the name is looked up,
    // and Yes to a repeated name goes on with the fields after it.
    for (int i = 0; i < int(main.size()) && i < int(d.main.size()); ++i) {
        const FieldSpec& f = main[size_t(i)];
        if (std::optional<QString> m = requiredFieldMessage(f, d.main[size_t(i)])) return refused({0, i, *m});
        if (i == kNameField && nameRepeated(db, mainText(d, i), d) &&
            !ask(repeatedValueText(mainText(d, i), f.caption) + QStringLiteral(" Продолжить сохранение?"), ui::Question))
            return CardSaveOutcome{CardSaveOutcome::Declined, 0, 0, {0, i, {}}, {}};
    }
    // Values the columns could not take would be dropped: a cost must be a number, and not negative.
    if (auto f = checkForms(0, main, mainTexts(d))) return refused(*f);
    // An optional field leaves requiredFieldMessage before its sign test, so the cost needs this
    // one. A blank gives null and passes.
    for (int i = 0; i < int(main.size()) && i < int(d.main.size()); ++i)
        if (main[size_t(i)].numType == DecimalNumber) {
            const QVariant v = numberValue(mainText(d, i));
            if (!v.isNull() && v.toDouble() < 0) return refused({0, i, malformedValueMessage(mainText(d, i), main[size_t(i)].caption)});
        }
    if (auto f = checkPanel(1, composition, d.composition)) return refused(*f);
    if (auto f = checkPanel(2, composition, d.losses)) return refused(*f);
    if (auto f = checkForms(1, composition, d.composition)) return refused(*f);
    if (auto f = checkForms(2, composition, d.losses)) return refused(*f);
    // Asked last, so a draft that would be refused does not bring up this question.
    if (cardRepeated(db, d) &&
        !ask(QStringLiteral("Технологическая карта с номером \"%1\" из сборника рецептур \"%2\" уже добавлена. Продолжить сохранение?")
                 .arg(mainText(d, kNumberField), d.collectionText),
             ui::NoIcon))
        return CardSaveOutcome{CardSaveOutcome::Declined, 0, 0, {0, kNumberField, {}}, {}};
    return std::nullopt;
}

// Converts an amount typed for grams to the amount per 100 g, with two decimals: 10 in 300 g gives
// 3.33. Null stays null, so a blank is not stored as zero. The divisor is at least 1 because
// saveCard refuses less.
QVariant perHundred(const QVariant& v, long long grams) {
    if (v.isNull()) return QVariant();
    return dao::roundHalfEven(v.toDouble() * 100.0 / double(grams), 2);
}

qint64 writeCardRow(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const CardDraft& d, long long grams) {
    dao::RecordsetPtr rs = openRowForSave(db, QStringLiteral("card_recipes"), d.id, d.id == 0 || d.copy);
    for (int i = 0; i < int(main.size()) && i < int(d.main.size()); ++i) {
        const FieldSpec& f = main[size_t(i)];
        // An unchosen list is stored as 0, a blank number or text as Null; headings match no
        // branch and write nothing.
        if (f.kind == KindCombo) rs->setValue(f.name, d.main[size_t(i)].isNull() ? QVariant(0) : d.main[size_t(i)]);
        else if (f.kind == KindText && f.numType != PlainText) rs->setValue(f.name, numberValue(mainText(d, i)));
        else if (f.kind == KindText || f.kind == KindMemo) {
            const QString t = mainText(d, i);
            rs->setValue(f.name, t.isEmpty() ? QVariant() : QVariant(t));
        }
    }
    for (int i = 0; i < int(composition.size()) && i < d.composition.size(); ++i) {
        const FieldSpec& f = composition[size_t(i)];
        if (f.kind != KindText || isVitaminEntry(f)) continue;
        const QVariant v = numberValue(d.composition[i]);
        // One field fills three columns: with 12.5 typed for 250 g, protein gets 5, protein_vih
        // gets 12.5 and pr_protein the loss. A losses list that is too short yields Null.
        rs->setValue(f.name, perHundred(v, grams));
        rs->setValue(f.name + QStringLiteral("_vih"), v);
        rs->setValue(QStringLiteral("pr_") + f.name, numberValue(d.losses.value(i)));
    }
    rs->setValue(QStringLiteral("vih"), grams);
    rs->update();
    return rs->lastModified();
}

// The rows of the vitamins shown are replaced; a vitamin not shown keeps its row.
void writeVitaminRows(dao::Database& db, const FieldLayout& composition, const CardDraft& d, qint64 card, long long grams) {
    const std::map<QString, qint64> ids = vitaminIds(db);
    for (int i = 0; i < int(composition.size()) && i < d.composition.size(); ++i) {
        const FieldSpec& f = composition[size_t(i)];
        if (!isVitaminEntry(f)) continue;
        const auto it = ids.find(vitaminShortName(f).toUpper());
        if (it == ids.end())
            throw dao::DaoError(dao::errNotFound, QStringLiteral("Не найден витамин \"%1\".").arg(vitaminShortName(f)));
        const QVariant v = numberValue(d.composition[i]);
        // Deleting first lets the same insert serve a new value and a changed one. A blank amount
        // still gets a row, with Null in kol and kol_vih.
        db.execute(QStringLiteral("DELETE FROM card_vitamin WHERE id_card_recipes=?1 AND id_vitamin=?2"), {card, it->second});
        db.execute(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kol_vih, kolpr, vih) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                   {it->second, card, perHundred(v, grams), v, numberValue(d.losses.value(i)), grams});
    }
}

// The source card's ingredient rows in id order, each link to a main row mapped to that row's
// copy (0 when it named no row of the card), and its outputs as they are.
void copyRows(dao::Database& db, qint64 source, qint64 card) {
    // Maps a source row's id to its copy's. Links wait for a second pass because a row may point
    // to one copied after it: if rows 10 and 11 become 50 and 51 and 10 was linked to 11, the pass
    // sets id_MainCard of 50 to 51.
    std::map<qint64, qint64> copies;
    struct Link {
        qint64 copy, main;
    };
    std::vector<Link> links;
    dao::RecordsetPtr lines = db.openRecordset(QStringLiteral("SELECT * FROM recipes WHERE id_card_recipes=?1 ORDER BY id"), {source});
    const QStringList fields = {"id_product", "brutto", "netto", "isComment", "isVariant", "comment", "isCard", "vih_kol", "brutto2", "netto2"};
    for (; !lines->eof(); lines->moveNext()) {
        QStringList columns{QStringLiteral("id_card_recipes"), QStringLiteral("id_MainCard")};
        QStringList marks{QStringLiteral("?1"), QStringLiteral("0")};
        QVariantList params{card};
        for (const QString& f : fields) {
            // Columns the recordset lacks are skipped, so marks are numbered from params as it
            // grows; the first copied field gets ?2.
            if (!lines->hasField(f)) continue;
            columns << f;
            params << lines->value(f);
            marks << QStringLiteral("?%1").arg(params.size());
        }
        db.execute(QStringLiteral("INSERT INTO recipes (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')), params);
        // Must be read before the next insert replaces it.
        const qint64 copy = db.lastInsertId();
        copies[lines->value(QStringLiteral("id")).toLongLong()] = copy;
        links.push_back({copy, lines->value(QStringLiteral("id_MainCard")).toLongLong()});
    }
    for (const Link& l : links) {
        const auto it = copies.find(l.main);
        if (it != copies.end()) db.execute(QStringLiteral("UPDATE recipes SET id_MainCard=?1 WHERE id=?2"), {it->second, l.copy});
    }
    db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                              "SELECT ?1, id_type_eating, output1, output2, output3 FROM output WHERE id_card_recipe=?2 ORDER BY id"),
               {card, source});
}

}  // namespace

QString gramsMessage() {
    return QStringLiteral("Укажите количество грамм отличное от нуля в поле \"Химический состав на:\"!");
}

QString fillCardFirstMessage() { return QStringLiteral("Необходимо сначала заполнить поля для технологической карты."); }

// The fraction is cut off, not rounded: "100,5" gives 100, and "0,9" gives 0, which saveCard
// refuses.
long long cardGrams(const QString& text) { return qint64(commaPointNumber(text)); }

CardSaveOutcome saveCard(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const CardDraft& d,
                         const Ask& ask) {
    CardSaveOutcome out;
    out.id = d.id;
    const long long grams = cardGrams(d.grams);
    // Tested even when nothing was changed, since the vitamin amounts are divided by grams in that
    // case too.
    if (grams < 1) {
        out.result = CardSaveOutcome::Refused;
        out.failure = {kGramsTable, 0, gramsMessage()};
        return out;
    }
    if (!d.changed && d.id == 0) {
        out.result = CardSaveOutcome::NothingToSave;
        out.failure = {0, kNumberField, fillCardFirstMessage()};
        return out;
    }
    // An unchanged existing card skips the checks and its own row but still has its shown vitamin
    // rows rewritten.
    if (d.changed)
        if (std::optional<CardSaveOutcome> stop = check(db, main, composition, d, ask)) {
            // check builds its outcomes with id 0, so the draft's id is put back here.
            stop->id = d.id;
            return *stop;
        }
    try {
        // Declared inside the try block, so it is destroyed before the handler runs; an exception
        // from the writes below skips the commit.
        dao::Transaction trans(db);
        qint64 id = d.id;
        // Comes first because a new card or a copy has its id only after this write.
        if (d.changed) id = writeCardRow(db, main, composition, d, grams);
        writeVitaminRows(db, composition, d, id, grams);
        if (d.copy && d.changed) copyRows(db, d.id, id);
        trans.commit();
        // Set after the commit, so a failure reports the draft's id.
        out.id = id;
        // Entry 1 of MainFieldTable is the dish category; no choice gives 0.
        out.categoryId = d.main.size() > 1 ? d.main[1].toLongLong() : 0;
        out.result = CardSaveOutcome::Saved;
    } catch (const dao::DaoError& e) {
        out.result = CardSaveOutcome::Failed;
        out.error = saveErrorMessage(e.number(), e.description());
    }
    return out;
}

}  // namespace cards
