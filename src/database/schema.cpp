// The table definitions the program builds, checks and upgrades the database file from.
#include "database/schema.h"

#include <QStringList>

namespace database {

namespace {

// One table per row: its name and its fields in creation order, "name Type" joined by ", ".
// Types: Counter, Long, Integer, Byte, Boolean, Single, Double, Date, Text(n), Memo.
struct TableText {
    // The row's place in its array serves as the table's number, counted from 1: baseTableDef(1)
    // is type_meal and DefineTable(1) is STORAGES. A row put in the middle renumbers those after
    // it.
    const char* name;
    // Read by parseTable and parseField, so the spelling matters: exactly a comma and one blank
    // between fields, one blank before the type, none inside Text(n). The first field is a Counter
    // in every row and must stay first, as the PrimaryKey index is built on it. The text is UTF-8,
    // since some field names hold the № sign.
    const char* fields;
};

// The 35 base tables, in the order a new file creates them and an open checks them.
const TableText kBaseTables[] = {
    {"type_meal", "id Counter, tname Text(255)"},
    {"type_culinary", "id Counter, cname Text(255)"},
    {"card_recipes", "id Counter, cname Text(255), id_type_meal Long, id_type_culinary Long, description Memo, fat Single, protein Single, carbohyd Single, calories Single, b1 Single, b2 Single, c Single, ca Single, fe Single"},
    {"type_eating", "id Counter, ename Text(255), shname Text(50), status Boolean, id_type_menu Long"},
    {"recipes", "id Counter, id_card_recipes Long, id_product Long, brutto Single, netto Single, isComment Boolean, isVariant Boolean, id_MainCard Long, comment Text(255)"},
    {"output", "id Counter, id_card_recipe Long, id_type_eating Long, output1 Long, output2 Long, output3 Long"},
    {"plan_menu", "id Counter, id_day Long, id_eating Long, id_card_recipes Long, id_type_meal Long"},
    {"eating", "id Counter, ename Text(100)"},
    {"norms", "id Counter, id_type_eating Long, norm Single, id_product Long, gname Text(255)"},
    {"quantity_eating", "id Counter, id_day_menu_point Long, id_type_eating Long, quantity Long"},
    {"product_group", "id Counter, pname Text(255)"},
    {"day_menu", "id Counter, ddate Date, status Boolean, comment Memo, id_type_menu Long"},
    {"products", "id Counter, id_ed_izmer Long, id_product_group Long, fat Single, protein Single, carbohyd Single, calories Single, time_storage Long, time_period Long"},
    {"vitamin", "id Counter, vname Text(255), shname Text(10)"},
    {"vitamin_quantity", "id Counter, id_product Long, id_vitamin Long, quantity Single"},
    {"replace", "id Counter, id_product Long, id_product_replace Long, pr_weight Single, repl_weight Single"},
    {"vitamin_report", "id Counter, id_vitamin Long, id_cards_recipes Long, vdate Date, time1 Date, time2 Date, notes Memo, quantity_eatings Long, quantity_vita Single"},
    {"day_menu_point", "id Counter, id_card_recipe Long, id_day_menu Long, id_eating Long"},
    {"return_on_storage", "id Counter, quantity Long, id_product Long, №docum Text(20), rdate Date"},
    {"storage", "id Counter, id_product Long, quantity Single, date_realization Date, id_receipt Long, cost Single, id_ed_izmer Long, nds Long, status Boolean"},
    {"order_point", "id Counter, id_product Long, id_orders Long, id_ed_izmer Long, cost Single"},
    {"spisanie_point", "id Counter, id_spisanie Long, id_storage Long, quantity Single, why Text(255)"},
    {"expense", "id Counter, id_storage Long, quantity Single, id_expence_docum Long, id_type_eating Long"},
    {"return_point", "id Counter, id_storage Long, quantity Long, №docum Text(20), id_return Long, weight Single, cost Single"},
    {"receipt", "id Counter, №docum Text(20), id_supplier Long, rdate Date, comment Memo, status Boolean"},
    {"spisanie", "id Counter, №docum Text(20), wdate Date, status Boolean, comment Memo"},
    {"expence_docum", "id Counter, №docum Text(20), ddate Date, status Boolean, comment Memo"},
    {"supplier_return", "id Counter, №docum Text(20), notes Memo, sum Single, rdate Date, id_supplier Long"},
    {"orders", "id Counter, odate Date, №docum Text(20), id_supplier Long, status Boolean, status1 Boolean, comment Memo"},
    {"supplier", "id Counter, sname Text(255), phone Text(50), contact Text(255), address Memo, director Text(255), notes Memo"},
    {"ed_izmer", "id Counter, ename Text(50), koef Single"},
    {"days", "id Counter, dname Text(255), id_type_menu Long"},
    {"INF", "IDLU Counter, Naim Memo, FamDir Text(100), ImDir Text(100), OtchDir Text(100), REF Long, appMajor Long, appMinor Long, appRevision Long, AREF Boolean, ASEC Integer, norms Boolean, eatings Boolean, 5week Boolean"},
    {"type_menu", "id Counter, tname Text(255), status Long"},
    {"USERS", "IDU Counter, NAIM Text(50), ROLE Byte, PSSW Text(15), MEMO Memo"},
};

// The 34 later tables, created by an open when the file lacks them.
const TableText kLaterTables[] = {
    {"STORAGES", "IDSS Counter, name Text(255)"},
    {"FNORMS", "IDF Counter, id_type_eating Long, nfat Single, nprotein Single, ncarbohyd Single, ncalories Single, nB1 Single, nB2 Single, nCa Single, nC Single, nFe Single"},
    {"NAMETABLE", "IDNT Counter, namePole Text(255), nomTable Long, xpole Long"},
    {"VALUTA", "IDVAL Counter, namev Text(255), shnamev Text(50), status Boolean"},
    {"MENUTR", "IDM Counter, date Date, status Boolean, id_ex Long, date_m Date, nom_m Text(255)"},
    {"MENUTM", "IDTM Counter, IDM Long, ID_day_menu Long"},
    {"MENUTR_POINT", "IDMP Counter, id_product Long, id_type_eating Long, id_eating Long, id_card Long, kol Double, kolv Double, output Single, IDM Long"},
    {"MENUTR1", "IDM1 Counter, date Date, stoim Single, status Boolean, id_ex Long, date_m Date, nom_m Text(255), nk Long"},
    {"MENUTM1", "IDTM1 Counter, IDM1 Long, ID_day_menu Long"},
    {"MENUTR_POINT1", "IDMP1 Counter, id_product Long, id_type_eating Long, id_eating Long, id_card Long, kol Double, kolv Double, output Single, ost Double, IDM1 Long"},
    {"PLSTOIM", "IDPLS Counter, id_type_eating Long, pldate Date, stoim Single"},
    {"VREMTABLANALIZ", "IDvrem Counter, tid Long, pid Long, pname Text(255), plano Single, shname Text(255), dname Text(255), id_eating Long, tname Text(255), did Long"},
    {"AVTZAK", "IDAvt Counter, id_storge Long, id_type_menu Long, day Long"},
    {"AVTZAK_POINT", "IDAP Counter, IDAvt Long, id_type_eating Long, kol Long"},
    {"AVTZAK1", "IDAv Counter, id_storge Long, id_type_menu Long, day Long, id_type_eating Long, kol Long"},
    {"VREM_TAB", "IDVR Counter, id_product Long, id_ed_izmer Long, quantity Single, idss Long"},
    {"ZAKAZ", "IDZ Counter, id_type_menu Long, id_day Long, id_orders Long"},
    {"CARD_VITAMIN", "IDcv Counter, id_vitamin Long, id_card_recipes Long, kol Single, kolpr Single"},
    {"FNORMS_VIT", "idfv Counter, kol Single, id_vitamin Long, idf Long"},
    {"RECEPTUR", "ID Counter, namev Text(255), namesh Text(100)"},
    {"ROOM", "idRoom Counter, Name Text(255)"},
    {"ROOM_JUR", "IDRJ Counter, idRoom Long, idObor Long, Prim Memo"},
    {"OBORUDOV", "idObor Counter, Naim Text(255), Marka Text(255)"},
    {"VREMNABVED", "idvremved Counter, tt Long, ename Text(255), koef Long, fat Single, protein Single, carbohyd Single, calories Single, id Long, pname Memo, shname Text(255), quantity Long, nettto Single, ddate Date"},
    {"SEZON", "idSEZ Counter, id_PRODUCT Long, DAY_N Long, MES_N Long, DAY_O Long, MES_O Long, PROZ Single"},
    {"SOBBLUD", "idSO Counter, id_type_eating Long, id_eating Long, objemMin Single, objemMax Single"},
    {"VREM_OS", "IDosvrem Counter, pid Long, idss Long, pname Text(255), osted Single, bolll Boolean, koef Long"},
    {"VREM_TAB_KOL", "IDtk Counter, pid Long, pname Text(255), kol Single, koef Long, eid Long"},
    {"RASPS_CALL", "IDRC Counter, id_eating Long, status Boolean, proz1 Long, proz2 Long"},
    {"VREMTABLANALIZCALL", "IDvrem Counter, eid Long, plano Single, dname Text(255), did Long, tid Long"},
    {"NORMS_POINT", "IDNP Counter, id_norms Long, id_eating Long, kol Single"},
    {"UCHZHIR", "IDuchzh Counter, id_zhir Long, id_zhar Long, id_product Long, id_sotrud Long, isCard Boolean, dnach Date, dcon Date, ocnach Memo, ockon Memo, ostzhir Double, utzhir Double"},
    {"VIDZHIR", "IDzhir Counter, naim Memo"},
    {"TIPZHAR", "IDzhar Counter, naim Memo"},
};

// Cuts the spec at its last blank and chooses how to make the field by the type word, which must
// match in letter case too. For example, "tname Text(255)" gives a dbText field tname of size 255,
// and "id Counter" a counter named id.
dao::FieldDef parseField(const QString& spec) {
    // A spec without a blank gives -1 here; left(-1) and mid(0) then both return the whole text,
    // so the field takes the full spec as its name and ends up as Memo.
    const qsizetype blank = spec.lastIndexOf(QLatin1Char(' '));
    const QString name = spec.left(blank);
    const QString type = spec.mid(blank + 1);
    struct Kind { const char* word; int type; };
    // These types need nothing beyond a name. Counter and Text(n) are handled before the search,
    // because one has a maker of its own and the other carries a size.
    static const Kind kinds[] = {
        {"Long", dao::dbLong}, {"Integer", dao::dbInteger}, {"Byte", dao::dbByte}, {"Boolean", dao::dbBoolean},
        {"Single", dao::dbSingle}, {"Double", dao::dbDouble}, {"Date", dao::dbDate}, {"Memo", dao::dbMemo},
    };
    if (type == QLatin1String("Counter")) return dao::makeCounter(name);
    // The size is what remains without the 5 characters of "Text(" and the closing bracket:
    // Text(50) has 8 characters, so mid(5, 2) yields 50. toInt gives 0 when that part is not a
    // number.
    if (type.startsWith(QLatin1String("Text(")))
        return dao::makeField(name, dao::dbText, type.mid(5, type.size() - 6).toInt());
    for (const Kind& k : kinds)
        if (type == QLatin1String(k.word)) return dao::makeField(name, k.type);
    // A type word that matched nothing becomes Memo without an error, so a misspelt type shows
    // only in the resulting field.
    return dao::makeField(name, dao::dbMemo);
}

// Both table arrays are turned into definitions here, with the fields kept in the order written.
// withKeyIndex decides whether the first field also gets an index.
dao::TableDef parseTable(const TableText& t, bool withKeyIndex) {
    dao::TableDef def;
    def.name = QString::fromUtf8(t.name);
    // The separator is the comma together with the blank. With a comma alone two fields would stay
    // in one piece: "a Long,b Date" would become a single Date field named "a Long,b".
    for (const QString& f : QString::fromUtf8(t.fields).split(QStringLiteral(", ")))
        def.fields.push_back(parseField(f));
    // split returns at least one piece, so fields[0] exists. The plus before the name is DAO's
    // mark for ascending order: "+id" for type_meal, "+IDM" for MENUTR.
    if (withKeyIndex) def.indexes.push_back({QStringLiteral("PrimaryKey"), QStringLiteral("+") + def.fields[0].name});
    return def;
}

}  // namespace

// Taken from the array itself, so adding or removing a row moves the upper limit of baseTableDef
// with no other edit in this code.
int baseTableCount() { return int(std::size(kBaseTables)); }
// The matching limit for DefineTable. The two arrays are numbered separately, so the same n names
// a different table in each.
int laterTableCount() { return int(std::size(kLaterTables)); }

// A number outside the array gives an empty definition, without name or fields, and no error. The
// definition is parsed anew on each call.
dao::TableDef baseTableDef(int n) {
    if (n < 1 || n > baseTableCount()) return {};
    // n counts from 1 and the array from 0: n = 33 reads element 32, which is INF, the one base
    // table built without an index.
    const TableText& t = kBaseTables[n - 1];
    // The settings row has its counter but no index.
    return parseTable(t, QLatin1String(t.name) != QLatin1String("INF"));
}

// An invalid number yields no value here, where baseTableDef yields an empty definition, so the
// result must be tested before it is used.
std::optional<dao::TableDef> DefineTable(int n) {
    if (n < 1 || n > laterTableCount()) return std::nullopt;
    // No later table is exempt from the index: DefineTable(5) gives MENUTR with PrimaryKey on IDM.
    return parseTable(kLaterTables[n - 1], true);
}

}  // namespace database
