#include "listwindow/refresh.h"

#include "database/access.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "listwindow/stocklist.h"
#include "platform/settings/settings.h"
#include "calc/common.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHash>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace listwindow {

namespace {

// How a column's cell is made from the current record.
enum class CellRule { Plain, ZeroWhenNull, PlanDays, CardVitamin, CardVitaminLoss, NormVitamin };

CellRule ruleFor(int kind, const QString& field) {
    const bool dollar = field.startsWith(QLatin1Char('$'));
    if (kind == shell::ListCodeTechCards) {
        if (dollar) return CellRule::CardVitamin;
        if (field.startsWith(QLatin1Char('#'))) return CellRule::CardVitaminLoss;
        return CellRule::Plain;
    }
    if (kind == shell::ListCodeFnorms) return dollar ? CellRule::NormVitamin : CellRule::Plain;
    if (field.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) return CellRule::ZeroWhenNull;
    if (kind == shell::ListCodeDayMenu && field.compare(QLatin1String("idd_tm"), Qt::CaseInsensitive) == 0)
        return CellRule::PlanDays;
    return CellRule::Plain;
}

QString pairKey(long long id, const QString& name) { return QString::number(id) + QLatin1Char('\x1f') + name.toLower(); }

long long wholeNumber(const QVariant& v, bool* ok) {
    const QString text = v.toString().trimmed();
    const long long n = text.toLongLong(ok);
    return *ok ? n : 0;
}

// Everything the special cells look up, read once per refresh instead of once per cell.
struct Lookups {
    QHash<QString, QVariant> cardKol, cardKolpr;  // by card and vitamin short name
    QHash<QString, QVariant> normKol;             // by norm (idf) and vitamin short name
    QHash<long long, QString> menuTypeNames, dayNames;

    // Rows of (owner id, vitamin short name, value[, second value]); the first row of a pair counts.
    static void readVitaminValues(dao::Database& db, const QString& sql, QHash<QString, QVariant>& first,
                                  QHash<QString, QVariant>* second) {
        dao::RecordsetPtr rs = db.openRecordset(sql);
        for (; !rs->eof(); rs->moveNext()) {
            const QString key = pairKey(rs->value(0).toLongLong(), rs->value(1).toString());
            if (first.contains(key)) continue;
            first.insert(key, rs->value(2));
            if (second) second->insert(key, rs->value(3));
        }
    }

    void readCardVitamins(dao::Database& db) {
        readVitaminValues(db,
                          QStringLiteral("SELECT cv.id_card_recipes, v.shname, cv.kol, cv.kolpr FROM card_vitamin AS cv "
                                         "JOIN vitamin AS v ON v.id = cv.id_vitamin ORDER BY cv.IDcv"),
                          cardKol, &cardKolpr);
    }

    // A short name stands for the first vitamin of that name.
    void readNormVitamins(dao::Database& db) {
        readVitaminValues(db,
                          QStringLiteral("SELECT fv.idf, v.shname, fv.kol FROM fnorms_vit AS fv "
                                         "JOIN vitamin AS v ON v.id = fv.id_vitamin "
                                         "WHERE v.id = (SELECT min(v2.id) FROM vitamin AS v2 WHERE v2.shname = v.shname) "
                                         "ORDER BY fv.idfv"),
                          normKol, nullptr);
    }

    void readPlanDayNames(dao::Database& db) {
        dao::RecordsetPtr t = db.openRecordset(
            QStringLiteral("SELECT t.id, %1 FROM type_menu AS t").arg(MenuTypeNameSql(QStringLiteral("t"))));
        for (; !t->eof(); t->moveNext()) menuTypeNames.insert(t->value(0).toLongLong(), t->value(1).toString());
        dao::RecordsetPtr d = db.openRecordset(QStringLiteral("SELECT id, dname FROM days"));
        for (; !d->eof(); d->moveNext()) dayNames.insert(d->value(0).toLongLong(), d->value(1).toString());
    }
};

bool usesRule(const std::vector<CellRule>& rules, std::initializer_list<CellRule> wanted) {
    for (CellRule r : rules)
        for (CellRule w : wanted)
            if (r == w) return true;
    return false;
}

Lookups readLookups(dao::Database& db, const std::vector<CellRule>& rules) {
    Lookups l;
    if (usesRule(rules, {CellRule::CardVitamin, CellRule::CardVitaminLoss})) l.readCardVitamins(db);
    if (usesRule(rules, {CellRule::NormVitamin})) l.readNormVitamins(db);
    if (usesRule(rules, {CellRule::PlanDays})) l.readPlanDayNames(db);
    return l;
}

// The planned days of a day menu: "menu type*day" entries joined by "/", each shown as the menu
// type's name with its season and the day's name in brackets. An entry without "*" adds nothing.
QString planDaysText(const dao::Recordset& r, const Lookups& l) {
    const QVariant stored = r.value(QStringLiteral("idd_tm"));
    if (stored.isNull()) return CellText(r.value(QStringLiteral("ttname")));
    QString text;
    for (const QString& entry : stored.toString().split(QLatin1Char('/'))) {
        if (!entry.contains(QLatin1Char('*'))) continue;
        bool typeOk = false, dayOk = false;
        const long long type = wholeNumber(entry.section(QLatin1Char('*'), 0, 0), &typeOk);
        const long long day = wholeNumber(entry.section(QLatin1Char('*'), 1, 1), &dayOk);
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += (typeOk ? l.menuTypeNames.value(type) : QString()) + QStringLiteral(" (") +
                (dayOk ? l.dayNames.value(day) : QString()) + QLatin1Char(')');
    }
    return CellText(text);
}

QString vitaminCell(const QHash<QString, QVariant>& values, long long owner, const QString& field) {
    const auto it = values.constFind(pairKey(owner, field.mid(1)));
    return it == values.constEnd() ? QStringLiteral("0") : CellText(it.value());
}

// One column of the list as read from one query: its field, its rule, and the field's position
// in the query (-1 when the query lacks it), resolved once per query rather than once per cell.
struct ColumnRead {
    QString field;
    CellRule rule;
    int index;
};

QString cellOf(const dao::Recordset& r, const ColumnRead& c, const Lookups& l) {
    const QString& field = c.field;
    switch (c.rule) {
    case CellRule::Plain: return c.index >= 0 ? CellText(r.value(c.index)) : QString();
    case CellRule::ZeroWhenNull: {
        if (c.index < 0) return {};
        const QVariant v = r.value(c.index);
        return v.isNull() ? QStringLiteral("0") : CellText(v);
    }
    case CellRule::PlanDays: return planDaysText(r, l);
    case CellRule::CardVitamin: return vitaminCell(l.cardKol, r.value(QStringLiteral("id")).toLongLong(), field);
    case CellRule::CardVitaminLoss: return vitaminCell(l.cardKolpr, r.value(QStringLiteral("id")).toLongLong(), field);
    case CellRule::NormVitamin: return vitaminCell(l.normKol, r.value(QStringLiteral("idf")).toLongLong(), field);
    }
    return {};
}

// The columns of the list (1 … the last caption) as read from the query r.
std::vector<ColumnRead> columnsOf(const ListLayout& layout, const dao::Recordset& r) {
    std::vector<ColumnRead> columns;
    for (int e = 1; e <= ArrayUpper(layout.MasterCaptions); ++e) {
        if (e >= layout.MasterFields.size()) {
            columns.push_back({QString(), CellRule::Plain, -1});
            continue;
        }
        const QString& field = layout.MasterFields[e];
        columns.push_back({field, ruleFor(layout.ListKind, field), r.fieldIndex(field)});
    }
    return columns;
}

std::vector<CellRule> rulesOf(const std::vector<ColumnRead>& columns) {
    std::vector<CellRule> rules;
    for (const ColumnRead& c : columns) rules.push_back(c.rule);
    return rules;
}

MasterRow readRow(const dao::Recordset& r, const std::vector<ColumnRead>& columns, const Lookups& l) {
    MasterRow row;
    row.cells.reserve(qsizetype(columns.size()));
    for (const ColumnRead& c : columns) row.cells << cellOf(r, c, l);
    return row;
}

// The norms: the group name shows on the first row of its group only, and every group (the same
// name and the same norm) closes with a row that repeats the group's norm in the product column.
std::vector<MasterRow> groupedNorms(dao::Recordset& r, const ListLayout& layout, const std::vector<ColumnRead>& columns) {
    const QString groupField = layout.MasterFields.value(1);
    const QString normField = layout.MasterFields.value(3);
    const auto group = [&] { return r.hasField(groupField) ? r.value(groupField).toString() : QString(); };
    const auto norm = [&] { return r.hasField(normField) ? r.value(normField).toDouble() : 0.0; };
    std::vector<MasterRow> rows;
    QString previousGroup;
    double previousNorm = 0;
    const Lookups none;
    while (!r.eof()) {
        MasterRow row = readRow(r, columns, none);
        if (group() == previousGroup && norm() == previousNorm && !row.cells.isEmpty()) row.cells[0].clear();
        previousGroup = group();
        previousNorm = norm();
        const QString groupNorm = row.cells.value(2);
        rows.push_back(row);
        r.moveNext();
        if (r.eof() || group() != previousGroup || norm() != previousNorm) {
            MasterRow total;
            total.cells << QString::fromUtf8(kNormGroupTotal) << groupNorm;
            while (total.cells.size() < ArrayUpper(layout.MasterCaptions)) total.cells << QString();
            total.groupTotal = true;
            rows.push_back(total);
        }
    }
    return rows;
}

bool readsAnyRow(dao::Database& db, const QString& sql, const QVariantList& params) {
    return !db.openRecordset(sql, params)->eof();
}

long long selectedKey(const frmSprav& w) {
    const QTreeWidgetItem* row = w.Спр->currentItem();
    return row ? qRound64(dao::parseNumber(row->text(ArrayUpper(w.layout().MasterCaptions)))) : 0;
}

// The plan-menu hides its analysis panel when the chosen day has no dishes or the menu type no
// types of eaters on allowance; only the analysis shows it again.
void followPlanMenuPanel(frmSprav& w) {
    dao::Database* db = database::Db.get();
    bool hide = w.Спр->topLevelItemCount() == 0;
    if (db && !hide)
        hide = !readsAnyRow(*db, QStringLiteral("SELECT id FROM plan_menu WHERE id_day = ?1"), {selectedKey(w)});
    long long menuType = 0;
    if (db && !hide && w.Cm1->isVisible() && w.filterId(&menuType))
        hide = !readsAnyRow(*db, QStringLiteral("SELECT id FROM type_eating WHERE id_type_menu = ?1 AND NOT status = 0"),
                            {menuType});
    if (hide) {
        w.TS->hide();
        w.Frame1->hide();
    }
    w.Form_Resize();
}

// The rows are made apart from the list and handed to it at once: one insertion, not one per row.
void fillList(QTreeWidget* list, const std::vector<MasterRow>& rows, int upper) {
    QList<Qt::Alignment> alignments;
    for (int c = 0; c < list->columnCount(); ++c) alignments << Qt::Alignment(list->headerItem()->textAlignment(c));
    const QBrush totalBrush = list->palette().brush(QPalette::Active, QPalette::Highlight);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const MasterRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        for (int e = 1; e <= upper; ++e) item->setText(e, shell::ShownCellText(r.cells.value(e - 1)));
        if (r.groupTotal) {
            for (int e : {1, 2}) {
                QFont font = item->font(e);
                font.setBold(true);
                item->setFont(e, font);
                item->setForeground(e, totalBrush);
            }
        }
        for (int c = 0; c < alignments.size(); ++c) item->setTextAlignment(c, alignments[c]);
        items << item;
    }
    list->addTopLevelItems(items);
}

std::vector<MasterRow> rowsOfWindow(frmSprav& w) {
    std::vector<MasterRow> rows;
    if (Services().masterRows) {
        for (const ListRowTexts& texts : Services().masterRows(w)) {
            MasterRow row;
            for (const QString& t : texts) row.cells << CellText(t);
            rows.push_back(row);
        }
        return rows;
    }
    if (!database::Db) return rows;
    ListLayout& layout = w.layout();
    const RecordSource source = PrepareRecordSource(*database::Db, ReadSourceInputs(w), layout.RecordSource);
    layout.RecordSource = source.sql;
    return LoadMasterRows(*database::Db, layout, source);
}

// The ordinary text form of a stored value.
QString valueText(const QVariant& v) { return dao::valueText(v); }

}  // namespace

QString CellText(const QVariant& value) {
    QString text = valueText(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

SourceInputs ReadSourceInputs(const frmSprav& w) {
    SourceInputs in;
    in.kind = w.ListKind();
    long long id = 0;
    if (w.filterId(&id)) in.group = id;
    in.periodStart = w.DTPicker2->date();
    in.periodEnd = w.DTPicker3->date();
    in.tochOkrugl = settings::GetSetting(QStringLiteral("User"), QStringLiteral("tochOkrugl"), QStringLiteral("2"));
    return in;
}

RecordSource PrepareRecordSource(dao::Database& db, const SourceInputs& in, const QString& loaded) {
    if (in.kind == shell::ListCodeNorms) TidyNormGroupNames(db);
    if (in.kind == shell::ListCodeStorage) return StockBalanceSource(db, in.group, in.periodStart);
    if (!ComposedOnRefresh(in.kind) && !loaded.isEmpty()) return {loaded, {}};
    return ComposeRecordSource(in);
}

std::vector<MasterRow> LoadMasterRows(dao::Database& db, const ListLayout& layout, const RecordSource& source) {
    std::vector<MasterRow> rows;
    if (source.sql.isEmpty() || ArrayUpper(layout.MasterCaptions) < 1) return rows;
    const dao::RecordsetPtr r = db.openRecordset(source.sql, source.params);
    const std::vector<ColumnRead> columns = columnsOf(layout, *r);
    if (layout.ListKind == shell::ListCodeNorms) return groupedNorms(*r, layout, columns);
    const Lookups lookups = readLookups(db, rulesOf(columns));
    rows.reserve(r->recordCount());
    for (; !r->eof(); r->moveNext()) rows.push_back(readRow(*r, columns, lookups));
    return rows;
}

void RefreshList(frmSprav& w) {
    const int kind = w.ListKind();
    ListLayout& layout = w.layout();
    // The norms allow several rows to be chosen once they show their rows.
    if (kind == shell::ListCodeNorms) w.Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A record source that fails says why; the list is then shown empty, never as if it had no rows
    // without a word.
    std::vector<MasterRow> rows;
    shell::RunGuarded([&] { rows = rowsOfWindow(w); });
    {
        // The row that the refresh selects is not a row the user moved to.
        const QSignalBlocker block(w.Спр);
        w.Спр->clear();
        fillList(w.Спр, rows, ArrayUpper(layout.MasterCaptions));
        if (kind != shell::ListCodeNorms) SortMasterList(w);
        w.Спр->clearSelection();
        if (w.Спр->topLevelItemCount() > 0) w.Спр->setCurrentItem(w.Спр->topLevelItem(0));
    }
    w.Form_Resize();  // the columns as wide as the rows now in them need
    if (kind == shell::ListCodePlanMenu) followPlanMenuPanel(w);
    if (!HasDetailList(kind)) return;
    if (w.Спр->topLevelItemCount() == 0) {
        w.Спр2->clear();
        return;
    }
    // A detail list that cannot be filled says why and is left empty; the master list stays.
    if (!shell::RunGuarded([&] { w.refillDetail(); })) w.Спр2->clear();
}

}  // namespace listwindow
