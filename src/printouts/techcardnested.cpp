// Below a card: the block of every nested dish at any depth, scaled to the grams of it that one
// output of the card holds, and the total product set of the dish with every nested dish taken in.

#include "calc/common.h"
#include "calc/costs.h"
#include "calc/recipes.h"
#include "platform/excel/printing.h"
#include "printouts/listprint.h"
#include "printouts/techcardrun.h"
#include "shell/utilities.h"

#include <algorithm>

namespace printouts::techcards {

namespace {

QString textOf(const QVariant& v) { return dao::valueText(v); }

bool onChain(const std::vector<qint64>& chain, qint64 card) { return std::find(chain.begin(), chain.end(), card) != chain.end(); }

}  // namespace

std::optional<CardRow> Run::card(qint64 id) {
    auto rs = db_.openRecordset(QStringLiteral("SELECT c.id, c.number, c.cname, c.numrec, rp.namev, t.cname, c.description, c.cost "
                                               "FROM card_recipes AS c LEFT JOIN type_culinary AS t ON t.id = c.id_type_culinary "
                                               "LEFT JOIN receptur AS rp ON rp.id = c.id_receptur WHERE c.id = ?1"),
                                {id});
    if (rs->eof()) return std::nullopt;
    CardRow c;
    c.id = id;
    c.number = rs->value(1);
    c.cname = rs->value(2);
    c.numrec = rs->value(3);
    c.namev = rs->value(4);
    c.tcname = rs->value(5);
    c.description = rs->value(6);
    c.cost = rs->value(7);
    return c;
}

void Run::nestedDishes(qint64 card, double o1) {
    // At the first level a card that names itself is printed once more below itself.
    for (const Line& l : lines(card)) {
        if (!l.card || l.variant) continue;
        row = nestedBlock(kNestedBlock, true, l.item, row, dao::roundHalfEven(calc::num(l.netto) * o1 / 100, 2), {card});
        if (progress) progress(QStringLiteral("..."));
    }
}

int Run::nestedBlock(const NestedLayout& layout, bool lower, qint64 id, int R, double amount, const std::vector<qint64>& chain) {
    const int f = lower ? 1 : 0;
    if (progress) progress(QStringLiteral("Идет создание печатной формы технологических карт......"));
    if (layout.setsSanpinMode && !newSanpin.isNull()) NewSanpinMode = int(calc::num(newSanpin));
    R += 2;
    const std::optional<CardRow> c = card(id);
    if (!c) return R;
    ++onSheet;
    const int S = R;
    placeRows(tpl, layout.headFirst[f], layout.headLast[f], S);

    // The heading.
    writeTextCell(sheet->Cells(S + 1, layout.numberColumn), textOf(c->number));
    writeTextCell(sheet->Cells(S + 1, 1), QString::fromUtf8(kNestedCaption));
    writeTextCell(sheet->Cells(S + 2, 3), textOf(c->cname));
    writeTextCell(sheet->Cells(S + 3, 3), textOf(c->numrec.isNull() ? c->number : c->numrec));
    const QString collection = textOf(c->namev);
    sheet->Cells(S + 4, 3).setWrapText(true);
    writeTextCell(sheet->Cells(S + 4, 3), collection);
    sheet->Rows(S + 4).setRowHeight(layout.collectionAtLeast64
                                        ? technologyRowHeight(shell::WrapRowHeight(collection, sheet->Rows(S + 4).RowHeight()))
                                        : collectionRowHeight(int(collection.size())));
    R = S + 7;

    // The ingredient table, framed also when it has no row.
    int n = 0;
    for (const IngredientRow& r : ingredientRows(id, amount)) writeIngredientRow(R + ++n, r);
    frame(R, R + n);

    // The output row and the technology rows.
    ++n;
    placeRows(tpl, layout.outputRow[f], layout.outputRow[f], R + n);
    frame(R + n, R + n);
    sheet->Cells(R + n, 4).setValue(amount);
    n += layout.rowsBeforeTechnology;
    placeRows(tpl, layout.technologyRow[f], layout.technologyRow[f] + 1, R + n);
    ++n;
    const QString text = textOf(c->description);
    technologyText(R + n, text, sheet->Rows(layout.measuresHeadRow ? S + 7 : R + n).RowHeight());
    if (layout.removesLabelTopBorder)
        sheet->Range(sheet->Cells(R + n - 1, 1), sheet->Cells(R + n - 1, 8)).Borders(excel::xlEdgeTop).setLineStyle(excel::xlNone);
    ++n;
    writeTextCell(sheet->Cells(R + n, 1), QStringLiteral("Вид обработки:"));
    if (layout.formatsTechnology) {
        writeTextCell(sheet->Cells(R + n - 2, 1), QStringLiteral("Технология приготовления:"));
        sheet->Range(sheet->Cells(R + n - 2, 1), sheet->Cells(R + n - 2, 4)).Merge();
        const excel::Range textRow = sheet->Range(sheet->Cells(R + n - 1, 1), sheet->Cells(R + n - 1, 4));
        textRow.Merge();
        textRow.setVerticalAlignment(excel::xlCenter);
        textRow.setHorizontalAlignment(excel::xlLeft);
        textRow.setWrapText(true);
    }
    if (layout.mergesTreatmentLabel) sheet->Range(sheet->Cells(R + n, 1), sheet->Cells(R + n, 2)).Merge();
    writeTextCell(sheet->Cells(R + n, 3), textOf(c->tcname));
    R = R + n + 1;

    // The block's own approval heading above it and the nurse's line below it.
    if (requisites) {
        requisitesFrame(S);
        R += 6;
        placeRows(tpl2, 12, 12, R + 1);
        R += 3;
    }

    // The nested dishes of this dish. A card already on the chain would print without end: the
    // engine names the loop, and the run shows it at its end.
    std::vector<qint64> path = chain;
    path.push_back(id);
    for (const Line& l : lines(id)) {
        if (!l.card || l.variant || l.item == id) continue;
        if (onChain(chain, l.item)) {
            try {
                calc::throwCycle(*names_, path, l.item);
            } catch (const calc::CalcError& e) {
                addProblem(e.text());
            }
            continue;
        }
        R = nestedBlock(layout, lower, l.item, R, dao::roundHalfEven(amount * calc::num(l.netto) / 100, 2), path);
    }
    return R;
}

void Run::totalSet(qint64 card, double o1) {
    const bool hasNested = std::any_of(lines(card).begin(), lines(card).end(), [](const Line& l) { return l.card && !l.variant; });
    if (!hasNested) return;
    std::vector<calc::NetRow> net;
    try {
        net = costs_->expansion().TechCardProductsNet(card, o1);
    } catch (const calc::CalcError& e) {
        // A dish inside itself has no total set: it is left out and the loop named at the end.
        addProblem(e.text());
        return;
    }
    // Summed per product name and id, ordered by name, then id.
    struct Key {
        QString name;
        qint64 id;
        bool operator<(const Key& o) const {
            const int c = dao::compareRu(name, o.name);
            return c != 0 ? c < 0 : id < o.id;
        }
    };
    std::map<Key, std::array<double, 4>> sums;
    for (const calc::NetRow& r : net) {
        auto& s = sums[{r.prod, r.product}];
        s[0] += r.bruto1;
        s[1] += r.neto1;
        s[2] += r.bruto100;
        s[3] += r.neto100;
    }
    const int h = row;
    const excel::Range title = sheet->Range(sheet->Cells(h, 1), sheet->Cells(h, 4));
    title.Merge();
    writeTextCell(sheet->Cells(h, 1), QString::fromUtf8(kTotalSetTitle));
    sheet->Cells(h, 1).Font().setBold(true);
    sheet->Cells(h, 1).setHorizontalAlignment(excel::xlCenter);
    placeRows(tpl, 7, 10, h + 1);
    row = h + 3;
    for (const auto& [key, s] : sums) {
        IngredientRow r;
        r.prod = key.name;
        r.product = key.id;
        r.seasonal = seasonal;
        r.brutto1.value = dao::roundHalfEven(s[0], 2);
        r.netto1.value = dao::roundHalfEven(s[1], 2);
        r.brutto100.value = dao::roundHalfEven(s[2], 2);
        r.netto100.value = dao::roundHalfEven(s[3], 2);
        if (seasonal) {
            r.brutto1.value = seasonBrutto(key.id, *r.brutto1.value);
            r.brutto100.value = seasonBrutto(key.id, *r.brutto100.value);
        }
        writeIngredientRow(++row, r);
    }
    const int closing = ++row;
    placeRows(tpl, 11, 11, closing);
    sheet->Cells(closing, 4).setValue(o1);
    frame(h + 3, closing);
}

}  // namespace printouts::techcards
