// The structure upgrade steps: the fields of later versions, added to a file that
// lacks them, with the first values of the rows already there; then the menu-type share rule and
// the values older files may lack.
#include "database/upgrade.h"

#include "database/upgradesupport.h"
#include "platform/dao/schemasql.h"

#include <vector>

namespace database {

namespace {

using namespace dao;
using upgrade::Failed;

// What the rows already in a table receive in a field at the moment the field is added.
enum class Rule {
    None,         // nothing: the field stays Null
    List,         // rule B: the value of the step's value list; a failure ends the open
    SanPin,       // rule B, NewSanpin: 1 where sanPin is true, else 0; a failure ends the open
    Copy,         // rule C: the value of another field; a failure ends the open
    Fixed,        // rule D: a fixed value; a failure is skipped
    FixedOrFail,  // rule D, Galka: a fixed value; a failure ends the open
    Qv,           // rule E: quantity_eatings × quantity_vita to 3 decimals; a failure ends the open
    IspCard,      // rule E: true in the five standard vitamins; a failure is skipped
};

struct StepField {
    const char* name;
    int type;
    int size;     // the length of a text field
    Rule rule;
    const char* arg;  // the value (List, Fixed) or the source field (Copy)
};

struct Step {
    const char* table;  // as the step table writes it, in capitals
    std::vector<StepField> fields;
    // Rule A: the field list holds the older column's name; when it is missing, this column is
    // renamed to it, created anew and filled back from it.
    const char* renamed = nullptr;
};

constexpr int B = dbBoolean, L = dbLong, S = dbSingle, D = dbDate, T = dbText, M = dbMemo;
constexpr Rule N = Rule::None;

// The steps, run in this order; a step's fields are handled in the order given.
const std::vector<Step>& steps() {
    static const std::vector<Step> table = {
        {"PRODUCTS", {{"schif", T, 100, N, nullptr}, {"plpris", S, 0, N, nullptr}, {"trueVit", B, 0, N, nullptr},
                      {"trueLak", B, 0, N, nullptr}}},
        {"PRODUCTS", {{"rule_okr", L, 0, N, nullptr}, {"procNe", S, 0, N, nullptr}}},
        {"STORAGE", {{"IDSS", L, 0, Rule::List, "1"}, {"sum_NDS", S, 0, Rule::List, "0"}, {"OrgOc", M, 0, N, nullptr},
                     {"tempHr", S, 0, Rule::List, "0"}}},
        {"ORDER_POINT", {{"IDSS", L, 0, Rule::Fixed, "1"}}},
        {"CARD_RECIPES",
         {{"cost", S, 0, N, nullptr},          {"pr_fat", S, 0, Rule::Fixed, "0"},   {"pr_protein", S, 0, Rule::Fixed, "0"},
          {"pr_carbohyd", S, 0, Rule::Fixed, "0"}, {"pr_c", S, 0, Rule::Fixed, "0"}, {"pr_ca", S, 0, Rule::Fixed, "0"},
          {"pr_fe", S, 0, Rule::Fixed, "0"},   {"pr_call", S, 0, Rule::Fixed, "0"}, {"pr_b1", S, 0, Rule::Fixed, "0"},
          {"pr_b2", S, 0, Rule::Fixed, "0"},   {"orgOc", T, 255, N, nullptr},       {"numRec", T, 50, N, nullptr},
          {"fat_vih", S, 0, N, nullptr},       {"protein_vih", S, 0, N, nullptr},   {"carbohyd_vih", S, 0, N, nullptr},
          {"calories_vih", S, 0, N, nullptr},  {"vih", L, 0, N, nullptr},           {"pr_calories", S, 0, N, nullptr},
          {"depthLevel", L, 0, N, nullptr},    {"nacenka", S, 0, N, nullptr}}},
        {"ORDER_POINT", {{"quantity1", S, 0, N, nullptr}}, "quantity"},
        {"INF",
         {{"wordAll", B, 0, Rule::Fixed, "0"}, {"allrazd", B, 0, Rule::Fixed, "1"}, {"famMat", T, 100, N, nullptr},
          {"ImMat", T, 100, N, nullptr},      {"OtchMat", T, 100, N, nullptr},     {"famB", T, 100, N, nullptr},
          {"ImB", T, 100, N, nullptr},        {"OtchB", T, 100, N, nullptr},       {"famMS", T, 100, N, nullptr},
          {"ImMS", T, 100, N, nullptr},       {"OtchMS", T, 100, N, nullptr},      {"famK", T, 100, N, nullptr},
          {"ImK", T, 100, N, nullptr},        {"OtchK", T, 100, N, nullptr},       {"famP", T, 100, N, nullptr},
          {"ImP", T, 100, N, nullptr},        {"OtchP", T, 100, N, nullptr},       {"Sezonnost", B, 0, N, nullptr},
          {"ImPP", T, 100, Rule::Copy, "ImP"}, {"Galka", B, 0, Rule::FixedOrFail, "1"}, {"arhividmenu", M, 0, N, nullptr},
          {"struktur", T, 255, N, nullptr},   {"okpo", T, 255, N, nullptr},        {"tupe_dou", T, 255, N, nullptr},
          {"TKlist", B, 0, N, nullptr}}},
        {"INF",
         {{"allPrint", L, 0, Rule::List, "1"},  {"out", L, 0, Rule::List, "1"},       {"vloj", B, 0, Rule::List, "0"},
          {"genVloj", B, 0, Rule::List, "0"},   {"schab", L, 0, Rule::List, "0"},     {"sanPin", B, 0, Rule::List, "0"},
          {"VestSkl", B, 0, Rule::List, "1"},   {"AvtSpis", B, 0, Rule::List, "0"},   {"vidsbornik", L, 0, Rule::List, "-1"},
          {"NewSanpin", L, 0, Rule::SanPin, "sanPin"}, {"NDS_PR", S, 0, Rule::List, "0"}, {"NDS", B, 0, Rule::List, "0"},
          {"TaimOut", L, 0, Rule::List, "150"}, {"nazvSbornik", M, 0, N, nullptr},   {"DopRekvizit", B, 0, Rule::List, "0"}}},
        {"RECIPES", {{"isCard", B, 0, Rule::List, "0"}, {"vih_kol", L, 0, Rule::List, "100"},
                     {"brutto2", S, 0, Rule::List, "0"}, {"netto2", S, 0, Rule::List, "0"}}},
        {"CARD_RECIPES", {{"number1", T, 10, N, nullptr}}, "number"},
        {"PRODUCTS", {{"ProcNe", L, 0, N, nullptr}, {"P_NDS", S, 0, N, nullptr}}},
        {"STORAGE", {{"rddate", D, 0, N, nullptr}}},
        {"DAY_MENU", {{"nom", T, 10, Rule::List, "1"}, {"filtr", L, 0, Rule::List, "0"}, {"idd_tm", T, 255, N, nullptr}}},
        {"VITAMIN_REPORT", {{"PRO", B, 0, N, nullptr}}},
        {"VITAMIN_REPORT", {{"qv", S, 0, Rule::Qv, nullptr}}},
        {"EATING", {{"TIME", D, 0, N, nullptr}}},
        {"MENUTM", {{"IDSkl", L, 0, N, nullptr}}},
        {"MENUTM1", {{"IDSkl", L, 0, N, nullptr}}},
        {"TYPE_EATING", {{"Pes", B, 0, Rule::List, "0"}, {"Kod", T, 10, Rule::List, "1"}}},
        {"VITAMIN", {{"ispCard", B, 0, Rule::IspCard, nullptr}}},
        {"CARD_VITAMIN", {{"kol_vih", S, 0, N, nullptr}, {"vih", L, 0, N, nullptr}}},
        {"CARD_RECIPES", {{"id_receptur", L, 0, Rule::Fixed, "1"}}},
        {"AVTZAK1", {{"status", B, 0, N, nullptr}}},
        {"VREM_TAB_KOL", {{"idss_verm", L, 0, N, nullptr}}},
        // The stock at today keeps its unit, since the whole-number koef cannot tell 1.5 from 2.5.
        {"VREM_OS", {{"id_ed_izmer", L, 0, N, nullptr}}},
        {"RECEPTUR", {{"OsnSbor", B, 0, N, nullptr}}},
        {"TYPE_MENU", {{"sumdolpotr", S, 0, N, nullptr}, {"sezon", L, 0, Rule::Fixed, "1"}}},
        {"RECEIPT", {{"nomerNakl", L, 0, N, nullptr}, {"nomerNaklText", T, 255, Rule::Copy, "nomerNakl"}}},
        {"INF", {{"vidsbornikSCH", L, 0, Rule::List, "0"}, {"NewSanpinSCH", L, 0, Rule::List, "1"},
                 {"nazvSbornikSCH", M, 0, N, nullptr}}},
        // A user's password is kept as a salted hash, which the 15 characters of PSSW cannot hold.
        {"USERS", {{"PSSWH", T, 255, N, nullptr}}},
    };
    return table;
}

// A value a field of older files may lack, which this version never leaves unset: given once to the
// rows that lack it, so a file is written only the first time it is opened.
struct MissingValue {
    const char* table;  // as the step table writes it, in capitals
    const char* field;
    int value;
};

const MissingValue kMissingValues[] = {
    // A type of eaters without its children/staff mark is the children's, as a new type is.
    {"TYPE_EATING", "Pes", 0},
};

// A failure is skipped, as for a fixed value: the forms read a missing mark by the same rule.
void fillMissingValues(Database& db) {
    for (const MissingValue& m : kMissingValues) {
        try {
            const QString table = upgrade::findTable(db, QString::fromLatin1(m.table));
            if (table.isEmpty()) continue;
            const QString field = quoteName(QString::fromLatin1(m.field));
            if (!db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)").arg(quoteName(table), field)).toBool())
                continue;
            Transaction t(db);
            db.execute(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2 IS NULL").arg(quoteName(table), field), {m.value});
            t.commit();
        } catch (const DaoError&) {
        }
    }
}

// Every row of the table gets the value in the field, converted as on assignment.
void setAll(Database& db, const QString& table, const FieldDef& field, const QVariant& value) {
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?1").arg(quoteName(table), quoteName(field.name)),
               {convertForField(field, value)});
}

// Values are written as numbers and take the type of the field.
QVariant numberValue(const char* text) { return QString::fromLatin1(text).toInt(); }

void applyRule(Database& db, const QString& table, const StepField& sf, const FieldDef& field) {
    switch (sf.rule) {
    case Rule::None: return;
    case Rule::List:
    case Rule::Fixed:
    case Rule::FixedOrFail: setAll(db, table, field, numberValue(sf.arg)); return;
    case Rule::SanPin:
        db.execute(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 <> 0 THEN 1 ELSE 0 END")
                       .arg(quoteName(table), quoteName(field.name), quoteName(QString::fromLatin1(sf.arg))));
        return;
    case Rule::Copy: upgrade::copyColumn(db, table, QString::fromLatin1(sf.arg), field); return;
    case Rule::Qv: {
        RecordsetPtr rs = db.openRecordset(
            QStringLiteral("SELECT rowid, quantity_eatings, quantity_vita FROM %1 ORDER BY rowid").arg(quoteName(table)));
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2").arg(quoteName(table), quoteName(field.name));
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant a = rs->value(1), b = rs->value(2);
            if (a.isNull() || b.isNull()) continue;
            db.execute(update, {roundHalfEven(a.toDouble() * b.toDouble(), 3), rs->value(0)});
        }
        return;
    }
    case Rule::IspCard:
        db.execute(QStringLiteral("UPDATE %1 SET %2 = -1 WHERE upper(shname) IN ('CA', 'FE', 'B1', 'B2', 'C')")
                       .arg(quoteName(table), quoteName(field.name)));
        return;
    }
}

bool failureIsSilent(Rule r) { return r == Rule::Fixed || r == Rule::IspCard; }

// Rule A: the older column takes the name of the step's list, a new column takes its place and
// receives its values. A rename or a copy that fails is skipped without a message. A file without
// the column (a new one) gets the listed field empty, so that one open leaves both fields, as a
// second open would.
void renameOlderColumn(Database& db, const QString& table, const QString& column, const StepField& older) {
    const QString olderName = QString::fromLatin1(older.name);
    try {
        const TableDef def = db.tableDef(table);
        const int k = def.fieldIndex(column);
        if (k >= 0)
            db.renameField(table, def.fields[k].name, olderName);
        else
            db.addField(table, makeField(olderName, older.type, older.size));
    } catch (const DaoError&) {
    }
}

void copyOlderColumnBack(Database& db, const QString& table, const QString& older, const FieldDef& field) {
    try {
        Transaction t(db);
        upgrade::copyColumn(db, table, older, field);
        t.commit();
    } catch (const DaoError&) {
    }
}

void runStep(Database& db, const Step& step) {
    const QString stepTable = QString::fromLatin1(step.table);
    const QString table = upgrade::findTable(db, stepTable);
    if (table.isEmpty()) upgrade::failMissingTable(stepTable);
    // The table's fields are read again only after a field was added: a file that is up to date
    // reads each table once.
    TableDef def;
    bool stale = true;
    for (const StepField& sf : step.fields) {
        const QString listed = QString::fromLatin1(sf.name);
        bool present = true;
        try {
            if (stale) def = db.tableDef(table);
            stale = false;
            present = def.fieldIndex(listed) >= 0;
        } catch (const DaoError& e) {
            upgrade::failStructureUpdate(stepTable, &e);
        }
        if (present) continue;
        stale = true;
        const QString created = step.renamed ? QString::fromLatin1(step.renamed) : listed;
        const FieldDef field = makeField(created, sf.type, sf.size);
        // The field and its first values go in together, so that a failure leaves the field
        // missing and the next open adds it again.
        Transaction t(db);
        if (step.renamed) renameOlderColumn(db, table, created, sf);
        try {
            db.addField(table, field);
        } catch (const DaoError& e) {
            upgrade::failStructureUpdate(stepTable, &e);
        }
        if (step.renamed) {
            copyOlderColumnBack(db, table, listed, field);
        } else {
            try {
                Transaction values(db);
                applyRule(db, table, sf, field);
                values.commit();
            } catch (const DaoError& e) {
                if (!failureIsSilent(sf.rule)) upgrade::failStructureUpdate(stepTable, &e);
            }
        }
        try {
            t.commit();
        } catch (const DaoError& e) {
            upgrade::failStructureUpdate(stepTable, &e);
        }
    }
}

// Rule F: a menu type without its share of the daily energy value gets the total of the meal
// shares, or 100 when that total is not between 0 and 100.
void fillMenuTypeShares(Database& db) {
    try {
        RecordsetPtr types = db.openRecordset(QStringLiteral("SELECT rowid, sumdolpotr FROM type_menu ORDER BY rowid"));
        double share = 100;
        try {
            RecordsetPtr total =
                db.openRecordset(QStringLiteral("SELECT sum(iif(status = 0, proz1, proz2)) AS s FROM rasps_call"));
            if (!total->eof()) {
                const QVariant s = total->value(0);
                const double v = s.isNull() ? 0.0 : parseNumber(s.toString());
                share = (v > 0 && v < 100) ? v : 100;
            }
        } catch (const DaoError&) {
            share = 100;  // the total query yields no row
        }
        Transaction t(db);
        for (; !types->eof(); types->moveNext()) {
            const QVariant current = types->value(1);
            if (!current.isNull() && current.toDouble() != 0.0) continue;
            try {
                db.execute(QStringLiteral("UPDATE type_menu SET sumdolpotr = ?1 WHERE rowid = ?2"), {share, types->value(0)});
            } catch (const DaoError&) {
            }
        }
        t.commit();
    } catch (const DaoError&) {
        // The rule has no message of its own; a file without the field keeps its rows.
    }
}

bool isStepTable(const Step& step, const TableDef& def) {
    return def.name.compare(QLatin1String(step.table), Qt::CaseInsensitive) == 0;
}

// A step's fields as a file without the step's older column gets them (rule A gives it both
// columns, the listed one first), appended where the file lacks them.
void addStepFields(const Step& step, TableDef& def) {
    for (const StepField& sf : step.fields) {
        const QString listed = QString::fromLatin1(sf.name);
        if (def.fieldIndex(listed) >= 0) continue;
        if (!step.renamed) {
            def.fields.push_back(makeField(listed, sf.type, sf.size));
            continue;
        }
        const QString created = QString::fromLatin1(step.renamed);
        const int k = def.fieldIndex(created);
        if (k >= 0)
            def.fields[k].name = listed;
        else
            def.fields.push_back(makeField(listed, sf.type, sf.size));
        def.fields.push_back(makeField(created, sf.type, sf.size));
    }
}

}  // namespace

TableDef CurrentDefinition(TableDef def) {
    for (const Step& step : steps())
        if (isStepTable(step, def)) addStepFields(step, def);
    ConvertDefinition(def);
    return def;
}

void WriteStepValues(Database& db) {
    for (const Step& step : steps()) {
        if (step.renamed) continue;  // its columns start empty in a new file
        const QString stepTable = QString::fromLatin1(step.table);
        const QString table = upgrade::findTable(db, stepTable);
        if (table.isEmpty()) upgrade::failMissingTable(stepTable);
        const TableDef def = db.tableDef(table);
        for (const StepField& sf : step.fields) {
            const int k = def.fieldIndex(QString::fromLatin1(sf.name));
            if (k < 0) upgrade::failStructureUpdate(stepTable);
            try {
                applyRule(db, table, sf, def.fields[k]);
            } catch (const DaoError& e) {
                if (!failureIsSilent(sf.rule)) upgrade::failStructureUpdate(stepTable, &e);
            }
        }
    }
    fillMenuTypeShares(db);
}

bool RunUpgradeSteps(Database& db) {
    try {
        for (const Step& step : steps()) runStep(db, step);
    } catch (const Failed&) {
        return false;
    }
    fillMenuTypeShares(db);
    fillMissingValues(db);
    return true;
}

}  // namespace database
