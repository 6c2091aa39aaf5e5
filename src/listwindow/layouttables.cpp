// The column layouts of every kind of list window, one column spec per entry. Element 0, the
// empty item column, is added by BuildListLayout and is not written here.
#include "listwindow/layouttables.h"

namespace listwindow {

namespace {

constexpr int N = kNoElement;
// The captions that carry this mark stop at a comma, as in "Сумма, ", so that the currency can
// follow. A spec that leaves the mark out takes the member's default. Keep the comma when such a
// caption is edited.
constexpr ColumnText Cur = ColumnText::Currency;

// The vitamin columns: caption and field come from each vitamin; the numbers are the same for all.
constexpr ColumnSpec kVitamins{"", "", 20, 200, 2, 1, ColumnText::Vitamins};
// One entry grows into as many columns as there are vitamins and moves whatever is written after
// it to the right. Code that needs a later column has to count from the end, as rowKey in
// moverow.cpp does, and not use a fixed number.
constexpr ColumnSpec kVitaminLosses{"", "", 20, 200, 2, 1, ColumnText::VitaminLosses};

// The zero-width key that ends many of the tables. rowKey in moverow.cpp reads a detail row's key
// from the last column of the layout, so a new column goes before the key and not after it. Tables
// whose key has another field name or other numbers write out their own last entry.
constexpr ColumnSpec kId{"id", "id", 0, 0, 0, 1};

// --- dishes, recipes and plan-menu ---

const ColumnSpec kTypeMeal[] = {{"Наименование", "tname", 5, 10000, 0, 0}, kId};
const ColumnSpec kTypeCulinary[] = {{"Наименование", "cname", 2, 2000, 0, 0}, kId};

// The prefixes c. and tc. keep apart two fields that are both called cname, the name of the dish
// and the kind of processing.
const ColumnSpec kDishes[] = {
    {"Номер", "number", 25, 1000, 0, 1},
    {"Номер рецептуры", "numrec", 25, 1000, 0, 1},
    {"Наименование", "c.cname", 6, 2000, 0, 0},
    {"Вид обработки", "tc.cname", 8, 1000, 0, 0},
    {"Плановая стоимость на 100 г., ", "cost", 8, 1000, 0, 1, Cur},
    {"Сборник рецептур", "namesh", 8, 1000, 0, 0},
    kId,
};
// The vitamins stand in the middle, so the places after them depend on their number: with 4
// vitamins the price is element 14 and the key rid element 17. The field names bruttto and nettto
// have three t here and in kRecipeLines; respell them only together with the query that supplies
// them.
const ColumnSpec kDishIngredients[] = {
    {"Продукт", "prod", 8, 2000, 0, 0},
    {"Ед.изм", "ename", 0, 0, 0, 0},
    {"Вес-брутто, г", "bruttto", 10, 1000, 2, 1},
    {"Вес-нетто, г", "nettto", 10, 1000, 2, 1},
    {"Белки, г", "rprotein", 20, 200, 2, 1},
    {"Жиры, г", "rfat", 20, 200, 2, 1},
    {"Углеводы, г", "rcarbohyd", 15, 500, 2, 1},
    {"Калорийность, ккал", "rcalories", 8, 1000, 2, 1},
    {"Факт. стоимость, ", "stoim", 12, 800, 1, 1, Cur},
    kVitamins,
    {"Плановая стоимость на выход блюда, г., ", "price", 20, 200, 2, 1, Cur},
    {"id_c", "PID", 0, 0, 0, 1},
    {"id выхода", "oid", 0, 0, 0, 1},
    {"id", "rid", 0, 0, 0, 1},
};

const ColumnSpec kTypeEating[] = {
    {"Наименование", "ename", 8, 2000, 0, 0},
    {"Краткое наименование", "shname", 8, 100, 0, 0},
    {"Код категории", "kod", 10, 1000, 0, 0},
    {"Сотрудники", "Pess", 10, 1000, 2, 0},
    {"Тип меню", "ttname", 10, 100, 0, 0},
    {"Стоит на довольствии", "stat", 8, 100, 2, 0},
    {"id ", "t.id", 0, 0, 0, 1},
};

// The dishes of the recipes and of the outputs.
const ColumnSpec kRecipeDishes[] = {
    {"Номер", "number", 15, 1000, 0, 1},
    {"Номер рецептуры", "numrec", 15, 1000, 0, 1},
    {"Наименование", "c.cname", 6, 2000, 0, 0},
    {"Сборник рецептур", "namesh", 8, 1000, 0, 0},
    kId,
};
// The first column has a field but no caption. Both keys are called id in their tables, so the
// prefixes p. and r. tell them apart, and their captions differ too, id1 and id.
const ColumnSpec kRecipeLines[] = {
    {"", "vot", 13, 500, 1, 0},
    {"Продукт", "prname", 8, 2000, 0, 0},
    {"Вес-брутто, г", "bruttto", 8, 1000, 2, 1},
    {"Вес-нетто, г", "nettto", 8, 1000, 2, 1},
    {"id1", "p.id", 0, 0, 0, N},
    {"id", "r.id", 0, 0, 0, N},
};
// The key is written out because its last number is 0 where kId has 1; putting kId here would
// change the layout. kReceptur writes out its key for the same reason, with a 1 in the place
// before.
const ColumnSpec kOutputs[] = {
    {"Тип довольствующихся", "shname", 5, 1000, 0, 0},
    {"Выход блюда, г", "output", 12, 800, 2, 1},
    {"id", "id", 0, 0, 0, 0},
};

const ColumnSpec kPlanDays[] = {{"День", "dname", 2, 1000, 0, 0}, kId};
// Two window routines count on this order. ReadEditorContext takes text in element 1, the meal, as
// the sign that the row shows its meal, and MoveRow reads the plan row's id from the last element,
// here 5. The card's id stands just before it, in element 4, and must not change places with it.
const ColumnSpec kPlanDishes[] = {
    {"Прием пищи", "ename", 6, 2000, 0, 0},
    {"Блюдо", "cname", 2, 5000, 0, 0},
    {"Номер рецептуры", "nom", 6, 1000, 0, 0},
    {"cardId", "cid", 0, 0, 0, 1},
    kId,
};

// The list shows the field time1, while SwapMeals exchanges the column time of the table, so a
// rename of one does not cover the other.
const ColumnSpec kEating[] = {
    {"Наименование", "ename", 2, 2000, 0, 0},
    {"Время приема", "time1", 4, 1000, 0, 0},
    kId,
};

// --- plan days, cards, menu types, collections, fixed cost, portion mass, energy, rooms ---

const ColumnSpec kDays[] = {{"День", "dname", 8, 2000, 0, 0}, kId};

// Two entries grow with the number of vitamins here, the contents and the losses. The other
// entries number 17, so with 3 vitamins the id is element 17 + 2 * 3 = 23, and the kind of
// processing is element 7 + 3 + 1 = 11.
const ColumnSpec kTechCards[] = {
    {"Номер", "number", 15, 1000, 0, 0},
    {"Номер рецептуры", "numrec", 15, 1000, 0, 0},
    {"Наименование", "c.cname", 6, 2000, 0, 0},
    {"Белки на 100 г", "protein", 12, 500, 2, 1},
    {"Жиры на 100 г", "fat", 12, 500, 2, 1},
    {"Углеводы на 100 г", "carbohyd", 10, 900, 2, 1},
    {"Калорийность на 100 г", "calories", 8, 1000, 2, 1},
    kVitamins,
    {"Вид обработки", "tc.cname", 8, 600, 0, 0},
    {"Сборник рецептур", "namesh", 15, 1000, 0, 0},
    {"План. стоимость на 100 г., ", "cost", 15, 400, 2, 1, Cur},
    {"% потери Б", "pr_protein", 15, 400, 2, 1},
    {"% потери Ж", "pr_fat", 15, 400, 2, 1},
    {"% потери У", "pr_carbohyd", 15, 400, 2, 1},
    {"% потери Э", "pr_call", 15, 400, 2, 1},
    kVitaminLosses,
    {"Технология приготовления", "description", 8, 10000, 0, 0},
    {"Органолептическая оценка", "orgOc", 8, 400, 0, 0},
    kId,
};

const ColumnSpec kTypeMenu[] = {
    {"Наименование", "ttname", 3, 2000, 0, 0},
    {"Формировать меню:", "st", 7, 300, 0, 0},
    {"Сумма долей сут. потребности, %", "sumdolpotr", 6, 300, 0, 1},
    kId,
};
const ColumnSpec kReceptur[] = {
    {"Наименование", "namev", 2, 600, 0, 0},
    {"Краткое наименование", "namesh", 5, 500, 0, 0},
    {"id", "id", 0, 0, 1, 1},
};
const ColumnSpec kFixedCost[] = {
    {"Дата", "pldate", 7, 1000, 0, 2},
    {"Стоимость,", "stoim", 5, 1000, 2, 1, Cur},
    {"IDPLS", "IDPLS", 0, 0, 0, 1},
};
// The mass column is written as the tail of a caption and marked PortionMass so that its beginning
// can be supplied when the layout is built. Without the mark the heading would start with a comma.
const ColumnSpec kPortionMass[] = {
    {"Прием пищи", "ename", 7, 1000, 0, 2},
    {", г", "objem", 5, 1000, 2, 1, ColumnText::PortionMass},
    {"IDso", "IDso", 0, 0, 0, 1},
};
const ColumnSpec kEnergyShares[] = {
    {"Прием пищи", "ename", 3, 2000, 0, 0},
    {"Процент распределения", "prRasp", 3, 2000, 0, 0},
    {"id", "idrc", 0, 0, 0, 1},
};
const ColumnSpec kRooms[] = {{"Наименование", "name", 3, 2000, 0, 0}, {"idRoom", "idRoom", 0, 0, 0, 1}};
const ColumnSpec kRoomEquipment[] = {
    {"Наименование помещения", "Name", 4, 1000, 0, 0},
    {"Оборудование", "naim", 4, 1000, 0, 0},
    {"Марка", "marka", 6, 500, 0, 0},
    {"Примечание", "prim", 4, 1000, 0, 0},
    {"IDRJ", "IDRJ", 0, 0, 0, 1},
};
const ColumnSpec kEquipment[] = {
    {"Наименование", "naim", 3, 2000, 0, 0},
    {"Марка", "Marka", 6, 500, 0, 0},
    {"idObor", "idObor", 0, 0, 0, 1},
};

// --- products, norms and vitamins ---

const ColumnSpec kNorms[] = {
    {"Группа продуктов", "gname", 3, 3000, 0, 0},
    {"Продукт", "pname", 3, 2000, 0, 0},
    {"норма в день на 1 ребенка, г", "norm", 0, 0, 1, 1},
    kId,
};
const ColumnSpec kNormMeals[] = {
    {"Прием пищи", "ename", 3, 2000, 0, 0},
    {"Норма по приему пищи", "kol", 3, 2000, 0, 1},
    {"idnp", "idnp", 0, 0, 0, 1},
};
const ColumnSpec kProductGroups[] = {{"Наименование", "pname", 2, 4000, 0, 0}, kId};
const ColumnSpec kProducts[] = {
    {"Наименование", "pname", 8, 2000, 0, 0},
    {"Ед.изм.", "ename", 16, 100, 0, 1},
    {"Шифр продукта", "schif", 12, 300, 2, 1},
    {"Белки, г", "protein", 12, 200, 2, 1},
    {"Жиры, г", "fat", 12, 200, 2, 1},
    {"Углеводы, г", "carbohyd", 12, 200, 2, 1},
    {"Калорийность, ккал", "calories", 12, 200, 2, 1},
    {"Cрок хранения", "t_storage", 12, 300, 2, 0},  // its first letter is the Latin C
    {"Округлять до", "rul", 12, 300, 0, 0},
    {"% несъедобной части", "procNe", 9, 900, 2, 1},
    {"Плановая цена, ", "plpris", 9, 300, 2, 1, Cur},
    {"Процент НДС, %", "P_NDS", 9, 300, 2, 1},
    {"Обогащен витаминами и микроэлементами", "Tvit", 12, 300, 2, 1},
    {"Обогащен лакто и бифидобактериями", "Tlak", 12, 300, 2, 1},
    {"id", "p.id", 0, 0, 0, 1},
};
const ColumnSpec kVitaminList[] = {
    {"Наименование", "vname", 3, 2000, 0, 0},
    {"Краткое наименование", "shname", 3, 1000, 0, 0},
    {"Участвует в расчетах", "s", 5, 1000, 0, 0},
    kId,
};
const ColumnSpec kProductsOfGroup[] = {{"Продукт", "pname", 2, 2000, 0, 0}, kId};
const ColumnSpec kVitaminContents[] = {
    {"Витамин", "vna", 4, 500, 0, 0},
    {"Содержание,мг", "quantity", 4, 1000, 2, 1},
    {"id", "vq.id", 0, 0, 0, 1},
};
const ColumnSpec kReplacedProducts[] = {{"Наименование", "pname", 2, 2000, 0, 0}, kId};
// The two weights are read as a pair: repl_weight grams of the substitute stand for pr_weight
// grams of the product. A row with 50 and 100 says that 50 g of the substitute replace 100 g.
const ColumnSpec kReplacements[] = {
    {"Продукт-заменитель", "pname", 8, 2000, 0, 0},
    {"Вес заменителя, г", "repl_weight", 8, 1000, 2, 0},
    {"На вес продукта, г", "pr_weight", 8, 1000, 2, 1},
    {"id", "r.id", 0, 0, 0, 1},
};
const ColumnSpec kVitaminJournal[] = {
    {"Дата", "vdate", 10, 500, 0, 2},
    {"Время приготовления", "time11", 10, 500, 2, 2},
    {"Наименование блюда", "cname", 3, 2000, 0, 0},
    {"Количество питающихся", "quantity_eatings", 7, 500, 1, 1},
    {"Количество витамина в одной порции, г", "quantity_vita", 6, 500, 1, 1},
    {"Общее количество, г", "qv", 7, 500, 1, 1},
    kId,
};
const ColumnSpec kUnits[] = {
    {"Наименование", "ename", 10, 500, 0, 0},
    {"Коэффициент пересчета в граммы", "koef", 8, 3000, 1, 0},
    kId,
};
const ColumnSpec kPhysiologicalNorms[] = {
    {"Тип довольствующихся", "shname", 7, 2000, 0, 0},
    {"Белки, г", "nprotein", 9, 1000, 2, 1},
    {"Жиры, г", "nfat", 9, 1000, 2, 1},
    {"Углеводы, г", "ncarbohyd", 9, 1000, 2, 1},
    {"Калорийность, ккал", "ncalories", 9, 1000, 2, 1},
    kVitamins,
    {"IDF", "IDF", 0, 0, 0, 1},
};
// The key idsez is the column by which SavedRowGroup looks up the product of a saved period in
// sezon.
const ColumnSpec kSeasonLosses[] = {
    {"Период с:", "dn", 10, 500, 0, 0},
    {"Период по:", "do", 10, 500, 0, 1},
    {"Процент потерь (брутто),%", "proz", 6, 1000, 2, 1},
    {"id", "idsez", 0, 0, 0, N},
};

// --- documents, stock, suppliers, warehouses, currencies and users ---

const ColumnSpec kDayMenus[] = {
    {"Статус", "stat", 8, 1000, 0, 0},
    {"Тип меню", "idd_tm", 8, 1000, 0, 0},
    {"Дата", "ddate", 12, 1000, 2, 2},
    {"Номер документа", "nom", 8, 1000, 1, 2},
    {"Сумма, ", "sum", 8, 1000, 1, 1, Cur},
    {"Сформировано по:", "st", 8, 1000, 0, 0},
    {"Комментарий", "comment", 6, 1500, 0, 0},
    kId,
};
const ColumnSpec kBalances[] = {
    {"Продукт", "pname", 4, 2000, 0, 0},
    {"Ед.изм.", "ename", 15, 500, 0, 1},
    {"Остаток", "ost", 8, 1000, 2, 1},
    {"id1", "s.id_ed_izmer", 0, 0, 1, 1},
    {"id2", "id_product", 0, 0, 1, 1},
};
// The id of the receipt stands in front of the batch's own id, which stays last. The field name
// №docum contains the sign № itself, here and in the journals below, so the text has to keep its
// encoding.
const ColumnSpec kBatches[] = {
    {"Продукт", "pname", 4, 2000, 0, 0},
    {"Ед.изм.", "ename", 15, 500, 0, 1},
    {"Количество", "quantity", 10, 1000, 2, 1},
    {"Остаток", "ost", 10, 1000, 2, 1},
    {"Цена, ", "cost", 10, 1000, 1, 1, Cur},
    {"Температура хранения, °C", "temphr", 12, 1000, 1, 1},
    {"Реализовать до", "date_realization1", 12, 1000, 1, 2},
    {"Дата поставки", "rdate22", 12, 1000, 1, 2},
    {"Номер накладной", "№docum", 8, 500, 0, 1},
    {"id1", "id_receipt", 0, 0, 1, 1},
    {"id", "id", 0, 0, 1, 1},
};
// ddate is also the column that widenPeriodToShow reads for an expense. If the journal is moved to
// another date column, kPeriodJournals has to follow. The same goes for rdate, wdate and odate in
// the next three tables.
const ColumnSpec kExpenses[] = {
    {"Статус", "stat", 15, 1000, 0, 0},
    {"Дата", "ddate", 12, 1500, 0, 2},
    {"Номер", "№docum", 9, 1000, 1, 0},
    {"Сумма, ", "summ", 10, 1000, 1, 1, Cur},
    {"Комментарий", "comment", 3, 2000, 0, 0},
    kId,
};
const ColumnSpec kReceipts[] = {
    {"Статус", "stat", 15, 1000, 0, 0},
    {"Дата", "rdate", 12, 1500, 0, 2},
    {"Номер", "№docum", 9, 1000, 1, 0},
    {"Сумма, ", "summ", 10, 1500, 1, 1, Cur},
    {"Поставщик", "sname", 4, 2000, 0, 0},
    {"№ накладной поставщика", "nomerNaklText", 9, 1500, 0, 0},
    {"Комментарий", "comment", 4, 2000, 0, 0},
    {"id", "r.id", 0, 0, 0, 1},
};
const ColumnSpec kWriteOffs[] = {
    {"Статус", "stat", 15, 1000, 0, 0},
    {"Дата", "wdate", 12, 1500, 0, 2},
    {"Номер", "№docum", 9, 1000, 1, 0},
    {"Сумма, ", "summ", 10, 1000, 1, 1, Cur},
    {"Комментарий", "comment", 3, 2000, 0, 0},
    kId,
};
// Eight minimum widths were written for these nine columns; the sum column takes the 1000 of the
// other journals' sums, and the key column stays 0 wide.
const ColumnSpec kOrders[] = {
    {"Поставлено", "stat1", 15, 1000, 0, 0},
    {"Статус", "stat", 15, 1000, 0, 0},
    {"Дата", "odate", 12, 1500, 0, 2},
    {"Номер", "№docum", 9, 1000, 1, 0},
    {"Сумма, ", "summ", 10, 1000, 1, 1, Cur},
    {"Поставщик", "sname", 4, 2000, 0, 0},
    {"Комментарий", "comment", 4, 2000, 0, 0},
    {"id", "o.id", 0, 0, 0, 1},
};
const ColumnSpec kSuppliers[] = {
    {"Наименование", "sname", 6, 2000, 0, 0},
    {"Контактное лицо", "contact", 6, 2000, 0, 0},
    {"Телефон", "phone", 6, 1000, 0, 0},
    {"Адрес", "address", 6, 2000, 0, 0},
    {"Директор", "director", 6, 2000, 0, 0},
    {"Примечание", "notes", 6, 2000, 0, 0},
    kId,
};
const ColumnSpec kUsers[] = {
    {"Пользователь", "NAIM", 4, 250, 0, 0},
    {"Роль", "ROL", 4, 250, 0, 0},
    {"Примечание", "MEMO", 3, 250, 0, 0},
    {"IDU", "IDU", 0, 0, 1, 1},
};
const ColumnSpec kStorages[] = {{"Наименование", "name", 3, 2000, 0, 0}, {"IDSS", "IDSS", 0, 0, 0, 1}};
const ColumnSpec kCurrencies[] = {
    {"Наименование", "namev", 7, 1000, 0, 0},
    {"Краткое наименование", "shnamev", 9, 500, 2, 0},
    {"Статус", "stat", 9, 500, 0, 0},
    {"IDVAL", "IDVAL", 0, 0, 0, 1},
};
// IDM is the key by which OpenEditorFor finds the day menu of a requirement in menutm.
const ColumnSpec kMenuRequirements[] = {
    {"Статус", "st", 7, 500, 0, 0},
    {"Дата документа (ов) меню", "ddate", 5, 500, 0, 2},
    {"Стоимость", "stoim", 7, 500, 1, 1},
    {"№ документов меню", "nom", 5, 500, 1, 1},
    {"№ документа расхода", "nomE", 7, 500, 1, 0},
    {"IDM", "IDM", 0, 0, 0, 1},
};

// Written last in an entry to set singleSelection; an entry without it keeps the false of the
// struct. Having a detail list does not decide this: kinds 5, 6 and 19 have one and still leave it
// out.
constexpr bool Single = true;

// kind, master, detail, MasterColumnNo, DetailColumnNo, single selection in the master list
const KindLayout kKindLayouts[] = {
    {0, kTypeMeal, {}, 2, 0},
    {1, kTypeCulinary, {}, 2, 0},
    {2, kDishes, kDishIngredients, 2, 2, Single},
    {3, kTypeEating, {}, 2, 0},
    {4, kRecipeDishes, kRecipeLines, 2, 0, Single},
    {5, kRecipeDishes, kOutputs, 2, 2},
    {6, kPlanDays, kPlanDishes, 1, 0},
    {7, kEating, {}, 1, 0},
    {8, kNorms, kNormMeals, 2, 0, Single},
    {10, kProductGroups, {}, 2, 0},
    {11, kDayMenus, {}, 4, 0},
    {12, kProducts, {}, 2, 0},
    {13, kVitaminList, {}, 2, 0},
    {14, kProductsOfGroup, kVitaminContents, 2, 2, Single},
    {15, kReplacedProducts, kReplacements, 2, 2, Single},
    {16, kVitaminJournal, {}, 2, 0},
    {19, kBalances, kBatches, 2, 0},
    {22, kExpenses, {}, 3, 0},
    {24, kReceipts, {}, 3, 0},
    {25, kWriteOffs, {}, 3, 0},
    {28, kOrders, {}, 4, 0},
    {29, kSuppliers, {}, 2, 0},
    {30, kUnits, {}, 2, 0},
    {31, kDays, {}, 3, 0},
    {32, kTechCards, {}, 3, 0},
    {35, kTypeMenu, {}, 2, 0},
    {36, kUsers, {}, 2, 0},
    {37, kStorages, {}, 2, 0},
    {38, kPhysiologicalNorms, {}, 2, 0},
    {42, kCurrencies, {}, 2, 0},
    {43, kReceptur, {}, 2, 0},
    {44, kMenuRequirements, {}, 2, 0},
    {52, kFixedCost, {}, 2, 0},
    {55, kPortionMass, {}, 1, 0},
    {57, kSeasonLosses, {}, 4, 0},
    {59, kEnergyShares, {}, 1, 0},
    {64, kRooms, {}, 2, 0},
    {65, kRoomEquipment, {}, 2, 0},
    {66, kEquipment, {}, 2, 0},
};

}  // namespace

// The span looks at a table with static storage, so it may be kept for the whole run. The kinds
// rise but have gaps, so a kind is not an index into the span.
std::span<const KindLayout> KindLayouts() { return kKindLayouts; }

// Walks the table from the top and returns the first entry of the kind, so a second entry with the
// same number would not be reached. The pointer refers to the static table: it stays valid and is
// not to be deleted. Kind 9, for example, has no entry and gives nullptr, which the caller has to
// test for.
const KindLayout* FindKindLayout(int kind) {
    for (const KindLayout& k : kKindLayouts)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace listwindow
