#include "cards/cardlists.h"

#include "cards/fieldtables.h"

#include <algorithm>
#include <map>

namespace cards {

namespace {

const QString kProductIndent = QStringLiteral("      >");
const QString kDishIndent = QStringLiteral("    >");
const QString kNestedMark = QStringLiteral("   ");

// Every CR LF pair becomes one blank, so that a cell stays on one line.
QString oneLine(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

// A stored value as the list shows it; Null gives the blank of an empty cell.
QString cellText(const QVariant& v) { return v.isNull() ? QStringLiteral(" ") : oneLine(dao::valueText(v)); }

bool yes(const QVariant& v) { return v.toInt() != 0; }

ListRow emptyRow(int columns) {
    ListRow row;
    row.cells.resize(columns);
    row.bold.resize(columns);
    return row;
}

// One line of the card, read once.
struct CardLine {
    qint64 id = 0, product = 0, mainLine = 0;
    bool isCard = false, isComment = false, isVariant = false;
    QVariant brutto, netto;
    QString name, number, numRec;
};

std::vector<CardLine> readCardLines(dao::Database& db, qint64 card) {
    // Comment lines have no product: the left joins keep them; a product or nested card that no
    // longer exists drops its line.
    const QString sql = QStringLiteral(
        "SELECT r.id, r.id_product, COALESCE(r.id_MainCard,0) AS main, COALESCE(r.isCard,0) AS iscard, "
        "COALESCE(r.isComment,0) AS iscomment, COALESCE(r.isVariant,0) AS isvariant, r.comment, r.brutto, r.netto, "
        "p.pname, c.cname, c.number, c.numRec "
        "FROM recipes AS r LEFT JOIN products AS p ON COALESCE(r.isCard,0)=0 AND p.id=r.id_product "
        "LEFT JOIN card_recipes AS c ON COALESCE(r.isCard,0)<>0 AND c.id=r.id_product "
        "WHERE r.id_card_recipes=?1 AND (COALESCE(r.isComment,0)<>0 OR p.id IS NOT NULL OR c.id IS NOT NULL)");
    std::vector<CardLine> lines;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {card}); !rs->eof(); rs->moveNext()) {
        CardLine l;
        l.id = rs->value(QStringLiteral("id")).toLongLong();
        l.product = rs->value(QStringLiteral("id_product")).toLongLong();
        l.mainLine = rs->value(QStringLiteral("main")).toLongLong();
        l.isCard = yes(rs->value(QStringLiteral("iscard")));
        l.isComment = yes(rs->value(QStringLiteral("iscomment")));
        l.isVariant = yes(rs->value(QStringLiteral("isvariant")));
        l.brutto = rs->value(QStringLiteral("brutto"));
        l.netto = rs->value(QStringLiteral("netto"));
        l.name = l.isComment ? rs->value(QStringLiteral("comment")).toString()
                 : l.isCard  ? rs->value(QStringLiteral("cname")).toString()
                             : rs->value(QStringLiteral("pname")).toString();
        l.number = rs->value(QStringLiteral("number")).toString();
        l.numRec = rs->value(QStringLiteral("numRec")).toString();
        lines.push_back(l);
    }
    return lines;
}

// The order of the lines: a line without a main line by its own id; a line that belongs to a
// main line right after it, those of one main line among themselves by the digits of the main
// id and their own id read as a decimal fraction, then by id.
struct LineOrder {
    qint64 main;
    double fraction;
    qint64 id;
    bool operator<(const LineOrder& o) const {
        return std::tie(main, fraction, id) < std::tie(o.main, o.fraction, o.id);
    }
};

LineOrder orderOf(const CardLine& l) {
    if (l.mainLine == 0) return {l.id, 0.0, l.id};
    return {l.mainLine, QStringLiteral("0.%1%2").arg(l.mainLine).arg(l.id).toDouble(), l.id};
}

QString markOf(const CardLine& l) {
    if (l.isComment) return QStringLiteral("Комментарий");
    if (l.isVariant) return QStringLiteral("или");
    return QStringLiteral(" ");
}

// The recipe number in brackets, when the nested card's numRec begins with a number.
QString recipeNumberSuffix(const QString& numRec) {
    const double k = dao::val(QStringLiteral("0") + numRec);
    const double rounded = dao::roundHalfEven(k);
    if (rounded == 0 || rounded < -32768 || rounded > 32767) return {};
    return QStringLiteral(" (%1)").arg(qint64(rounded));
}

ListRow lineRow(const CardLine& l) {
    ListRow row = emptyRow(7);
    row.cells[1] = markOf(l);
    if (l.isCard && !l.isComment) {
        row.cells[2] = nestedDishShortName(l.name) + oneLine(l.number) + recipeNumberSuffix(l.numRec) +
                       (l.isVariant ? QString() : QStringLiteral(":"));
        row.cells[3] = QString();
        row.bold[1] = row.bold[2] = true;
    } else {
        row.cells[2] = l.name.isNull() ? QStringLiteral(" ") : oneLine(l.name);
        row.cells[3] = cellText(l.brutto);
    }
    row.cells[4] = cellText(l.netto);
    row.cells[5] = QString::number(l.product);
    row.cells[6] = QString::number(l.id);
    return row;
}

QString scaled(const QVariant& grams, double netto) {
    if (grams.isNull()) return QString();
    return dao::valueText(dao::roundHalfEven(grams.toDouble() * netto / 100.0, 2));
}

// A line of a nested card, its weights still per 100 g of that card.
struct NestedLine {
    ListRow row;
    QVariant brutto, netto;
};

// The nested cards of the lines that are expanded: every nested dish that is no variant.
QVariantList expandedCards(const std::vector<CardLine>& lines) {
    QVariantList cards;
    for (const CardLine& l : lines)
        if (l.isCard && !l.isVariant && !l.isComment && !cards.contains(l.product)) cards << l.product;
    return cards;
}

// The products and dishes of the nested cards, by nested card, read in one query: products
// first, then dishes, each in the order of their ids.
std::map<qint64, std::vector<NestedLine>> nestedLines(dao::Database& db, const std::vector<CardLine>& lines) {
    std::map<qint64, std::vector<NestedLine>> byCard;
    const QVariantList cards = expandedCards(lines);
    if (cards.isEmpty()) return byCard;
    QStringList marks;
    for (qsizetype i = 1; i <= cards.size(); ++i) marks << QStringLiteral("?%1").arg(i);
    const QString sql = QStringLiteral(
        "SELECT r.id_card_recipes AS owner, COALESCE(r.isCard,0) AS iscard, r.id_product, r.brutto, r.netto, p.pname, "
        "c.cname, c.number FROM recipes AS r "
        "LEFT JOIN products AS p ON COALESCE(r.isCard,0)=0 AND p.id=r.id_product "
        "LEFT JOIN card_recipes AS c ON COALESCE(r.isCard,0)<>0 AND c.id=r.id_product "
        "WHERE r.id_card_recipes IN (%1) AND COALESCE(r.isVariant,0)=0 AND COALESCE(r.isComment,0)=0 "
        "AND (p.id IS NOT NULL OR c.id IS NOT NULL) "
        "ORDER BY r.id_card_recipes, CASE WHEN COALESCE(r.isCard,0)=0 THEN 0 ELSE 1 END, r.id")
                            .arg(marks.join(QLatin1Char(',')));
    for (dao::RecordsetPtr rs = db.openRecordset(sql, cards); !rs->eof(); rs->moveNext()) {
        NestedLine line{emptyRow(7), rs->value(QStringLiteral("brutto")), rs->value(QStringLiteral("netto"))};
        ListRow& row = line.row;
        row.cells[1] = kNestedMark;
        row.cells[5] = rs->value(QStringLiteral("id_product")).toString();
        if (yes(rs->value(QStringLiteral("iscard")))) {
            // A dish inside a nested dish: its own lines are not listed, and it shows no gross weight.
            row.cells[2] = kDishIndent + nestedDishShortName(rs->value(QStringLiteral("cname")).toString()) +
                           oneLine(rs->value(QStringLiteral("number")).toString());
            row.bold[2] = true;
            line.brutto = QVariant();
        } else {
            row.cells[2] = kProductIndent + oneLine(rs->value(QStringLiteral("pname")).toString());
        }
        byCard[rs->value(QStringLiteral("owner")).toLongLong()].push_back(line);
    }
    return byCard;
}

// A nested card's rows with their weights for the amount this line uses; the id column stays
// empty, as the rows belong to another card.
void appendScaled(std::vector<ListRow>& rows, const std::vector<NestedLine>& nested, double netto) {
    for (const NestedLine& line : nested) {
        ListRow row = line.row;
        row.cells[3] = scaled(line.brutto, netto);
        row.cells[4] = scaled(line.netto, netto);
        rows.push_back(row);
    }
}

}  // namespace

QString nestedDishShortName(const QString& name) {
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return (blank < 0 ? name + QLatin1Char(' ') : name.left(blank + 1)) + QStringLiteral("№");
}

std::vector<ListRow> IngredientRows(dao::Database& db, qint64 card) {
    std::vector<ListRow> rows;
    if (card == 0) return rows;
    std::vector<CardLine> lines = readCardLines(db, card);
    std::stable_sort(lines.begin(), lines.end(), [](const CardLine& a, const CardLine& b) { return orderOf(a) < orderOf(b); });
    const auto nested = nestedLines(db, lines);
    for (const CardLine& l : lines) {
        rows.push_back(lineRow(l));
        if (!l.isCard || l.isVariant || l.isComment) continue;
        if (const auto it = nested.find(l.product); it != nested.end()) appendScaled(rows, it->second, l.netto.toDouble());
    }
    return rows;
}

QString OutputText(long long output1, long long output2, long long output3) {
    if (output3 > 0) return QStringLiteral("%1/%2/%3").arg(output1).arg(output2).arg(output3);
    if (output2 > 0) return QStringLiteral("%1/%2").arg(output1).arg(output2);
    if (output1 > 0) return QString::number(output1);
    return QStringLiteral("0");
}

std::vector<ListRow> OutputRows(dao::Database& db, qint64 card) {
    std::vector<ListRow> rows;
    if (card == 0) return rows;
    const QString sql = QStringLiteral(
        "SELECT o.id, t.shname, o.output1, o.output2, o.output3, tp.tname FROM output AS o "
        "JOIN type_eating AS t ON o.id_type_eating=t.id LEFT JOIN type_menu AS tp ON tp.id=t.id_type_menu "
        "WHERE t.status=-1 AND o.id_card_recipe=?1 ORDER BY tp.tname, t.ename, "
        "CASE WHEN o.output3>0 THEN o.output1||' / '||o.output2||' / '||o.output3 "
        "WHEN o.output2>0 THEN o.output1||' / '||o.output2 ELSE o.output1 END");
    QString lastHeading;
    const int columns = int(OutputColumns().size());
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {card}); !rs->eof(); rs->moveNext()) {
        const QVariant tname = rs->value(QStringLiteral("tname"));
        if (!tname.isNull() && tname.toString() != lastHeading) {
            ListRow heading = emptyRow(columns);
            heading.heading = true;
            heading.cells[1] = oneLine(tname.toString());
            heading.bold[1] = true;
            rows.push_back(heading);
            lastHeading = tname.toString();
        }
        ListRow row = emptyRow(columns);
        const QVariant shname = rs->value(QStringLiteral("shname"));
        row.cells[1] = shname.isNull() ? QString() : oneLine(shname.toString());
        row.cells[2] = OutputText(rs->value(QStringLiteral("output1")).toLongLong(), rs->value(QStringLiteral("output2")).toLongLong(),
                                  rs->value(QStringLiteral("output3")).toLongLong());
        row.cells[3] = rs->value(QStringLiteral("id")).toString();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace cards
