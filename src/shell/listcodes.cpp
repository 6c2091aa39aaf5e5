/*
 * Answers what table, key field, flag and captions belong to a list code, from one constant table
 * built at compile time. The row is found by using the code as an index, so compile-time checks
 * tie the number and order of the rows to the codes. Captions take one more step: two marker
 * values stand for a text found elsewhere, either the record caption of the same row or a title
 * from the start-up settings. A code outside the table gives an empty answer instead of a read
 * past its end.
 */
#include "shell/listcodes.h"

#include "shell/startupsettings.h"

#include <iterator>

namespace shell {

namespace {

// Markers in the table: the window caption equals the record caption; the caption is the
// portion-mass title set at start-up.
constexpr const char* kSame = "\x01";
constexpr const char* kPortionMass = "\x02";

// A row only points at string literals, which live as long as the program, so it owns nothing.
// Their text is decoded from UTF-8 at each call.
struct ListCodeRow {
    int code;
    const char* table;
    const char* keyField;
    int flag;  // the editor field whose text titles a stored row: its name field
    const char* caption;
    const char* windowCaption;
};

// A table name does not identify a code: "card_recipes" stands under 2, 32 and 54, with flag 3
// only at 32. Rows with an empty table and key field, such as 33 and 50, have captions at most, so
// a caller must expect empty names even for a valid code.
constexpr ListCodeRow kListCodes[] = {
    {0, "type_meal", "id", 0, "Категория блюд", "Категории блюд"},
    {1, "type_culinary", "id", 0, "Вид кулинарной обработки", "Виды кулинарной обработки"},
    {2, "card_recipes", "id", 0, "Блюда", kSame},
    {3, "type_eating", "id", 0, "Типы довольствующихся", kSame},
    {4, "recipes", "id", 1, "Рецептуры", kSame},
    {5, "output", "id", 0, "Выходы блюд", kSame},
    {6, "plan_menu", "id", 0, "План-меню", kSame},
    {7, "eating", "id", 0, "Приемы пищи", kSame},
    {8, "norms", "id", 0, "Нормы питания", kSame},
    {9, "quantity_eating", "id", 0, "Количество довольствующихся", kSame},
    {10, "product_group", "id", 0, "Группы продуктов", kSame},
    {11, "day_menu", "id", 0, "Журнал меню на день", kSame},
    {12, "products", "id", 1, "Продукты", kSame},  // after the group
    {13, "vitamin", "id", 0, "Витамины и минералы", kSame},
    {14, "vitamin_quantity", "id", 0, "Содержание витаминов и минералов", kSame},
    {15, "replace", "id", 0, "Замена", kSame},
    {16, "vitamin_report", "id", 0, "Журнал витаминизации", kSame},
    {17, "day_menu_point", "id", 0, "Позиция меню на день", kSame},
    {18, "return_on_storage", "id", 0, "Возврат на склад", kSame},
    {19, "storage", "id", 0, "Остатки на складе", kSame},
    {20, "order_point", "id", 0, "Точка заказа", kSame},
    {21, "spisanie_point", "id", 0, "Точка списания", kSame},
    {22, "expense", "id", 0, "Расход", kSame},
    {23, "return_point", "id", 0, "Точка возврата", kSame},
    {24, "receipt", "id", 0, "Приход", kSame},
    {25, "spisanie", "id", 0, "Списание", kSame},
    {26, "expence_docum", "id", 0, "Расх документ", kSame},
    {27, "supplier_return", "id", 0, "Возврат поставщику", kSame},
    {28, "orders", "id", 0, "Заказ", kSame},
    {29, "supplier", "id", 0, "Поставщики", kSame},
    {30, "ed_izmer", "id", 0, "Единицы измерения", kSame},
    {31, "days", "id", 1, "Плановые дни", kSame},  // after the menu type
    {32, "card_recipes", "id", 3, "Технологические карты", kSame},
    {33, "", "", 0, "Расчет продуктов", kSame},
    {34, "INF", "IDLU", 1, "Организация", ""},
    {35, "type_menu", "id", 0, "Типы меню", kSame},
    {36, "USERS", "IDU", 0, "Пользователи", kSame},
    {37, "STORAGES", "IDSS", 0, "Склады", kSame},
    {38, "fnorms", "IDF", 0, "Физиологические нормы", kSame},
    {39, "INF", "IDLU", 0, "Параметры печати", kSame},
    {40, "INF", "IDLU", 0, "Поиск", kSame},
    {41, "nameTable", "IDNT", 0, "", kSame},
    {42, "valuta", "IDVAL", 0, "Валюты", kSame},
    {43, "receptur", "id", 0, "Сборники рецептур", kSame},
    {44, "MENUTR", "IDM", 0, "Журнал Меню-требований", kSame},
    {45, "MENUTM", "IDTM", 0, "", kSame},
    {46, "MENUTR_POINT", "IDMP", 0, "", kSame},
    {47, "MENUTR1", "IDM1", 0, "", kSame},
    {48, "MENUTM1", "IDTM1", 0, "", kSame},
    {49, "MENUTR_POINT1", "IDMP1", 0, "", kSame},
    {50, "", "", 0, "Меню-требование", kSame},
    {51, "", "", 0, "", kSame},
    {52, "PLSTOIM", "IDPLS", 0, "Фиксированная плановая стоимость", kSame},
    {53, "", "", 0, "", kSame},
    {54, "card_recipes", "id", 0, "Технологическая карта", kSame},
    {55, "sobblud", "idso", 0, kPortionMass, kSame},
    {56, "products", "id", 0, "Продукт", kSame},
    {57, "sezon", "idsez", 0, "Сезонные проценты потерь", kSame},
    {58, "", "", 0, "", kSame},
    {59, "rasps_call", "idrc", 0, "Распределение энергетической ценности", kSame},
    {60, "", "", 0, "", kSame},
    {61, "", "", 0, "", kSame},
    {62, "vidzhir", "IDzhir", 0, "Вид фритюрного жира", "Виды фритюрных жиров"},
    {63, "tipzhar", "IDzhar", 0, "Тип жарочного оборудования", "Типы жарочного оборудования"},
    {64, "room", "idRoom", 0, "Помещение", "Помещения"},
    {65, "ROOM_JUR", "IDRJ", 0, "Перечень тех.оборудования", kSame},
    {66, "OBORUDOV", "idObor", 0, "Оборудование", kSame},
    {67, "NORMS_POINT", "IDNP", 0, "Нормы питания", kSame},
    {68, "uchzhir", "IDuchzh", 0, "Использование фритюрных жиров", kSame},};
// Guards the bound used in rowOf: codes 0 to 68 need exactly 69 rows, and a forgotten row would
// let the last code read past the array.
static_assert(std::size(kListCodes) == kLastListCode + 1);

// A code is found by its index, so each row must stand at its own code.
constexpr bool codesStandInOrder() {
    for (int i = 0; i <= kLastListCode; ++i)
        if (kListCodes[i].code != i) return false;
    return true;
}
// Stops the build when two rows are swapped or a code is repeated, which the count alone would let
// through.
static_assert(codesStandInOrder());

// The markers are recognised by address, not by content, so a row must use the named constants;
// the same characters typed again as a literal might not match. An empty text is no marker and
// stays empty.
QString captionText(const char* text, const QString& same) {
    if (text == kSame) return same;
    if (text == kPortionMass) return settings().PortionMassTitle;
    return QString::fromUtf8(text);
}

// The one place where a code is checked against the table; the lookups below rely on its null for
// a code outside.
const ListCodeRow* rowOf(int code) {
    return code >= 0 && code <= kLastListCode ? &kListCodes[code] : nullptr;
}

// The field is passed as a pointer to member, so one lookup serves both text columns that hold no
// markers; captions go through captionText instead.
QString textOf(int code, const char* ListCodeRow::*field) {
    const ListCodeRow* row = rowOf(code);
    return row ? QString::fromUtf8(row->*field) : QString();
}

}  // namespace

QString ListTable(int code) { return textOf(code, &ListCodeRow::table); }
QString ListKeyField(int code) { return textOf(code, &ListCodeRow::keyField); }

// 0 is also the flag of most rows, so it does not tell a caller that the code is unknown.
int ListFlag(int code) {
    const ListCodeRow* row = rowOf(code);
    return row ? row->flag : 0;
}

QString ListCaption(int code) {
    const ListCodeRow* row = rowOf(code);
    return row ? captionText(row->caption, {}) : QString();
}

// The record caption is resolved first and handed over as the replacement for kSame. Code 55 thus
// gets the portion-mass title for its window too, code 0 keeps its own plural text, and code 34
// has an empty window caption although its record caption is not empty.
QString ListWindowCaption(int code) {
    const ListCodeRow* row = rowOf(code);
    return row ? captionText(row->windowCaption, ListCaption(code)) : QString();
}

}  // namespace shell
