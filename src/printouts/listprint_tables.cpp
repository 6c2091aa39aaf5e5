// The per-kind tables of the list printout and its cell rules.

#include "printouts/listprint_tables.h"

#include "platform/dao/dao.h"
#include "shell/listcodes.h"

#include <algorithm>

namespace printouts {

namespace {

// Holds the fixed facts about each printable kind and the small rules built on them. A kind is
// looked up in this table, and its title together with a form of the kind word makes the template
// and file names. The cell and column rules depend only on their arguments, so the sheet code can
// call them at any point. A code without a row here does not print as a list.
const ListPrintKind kKinds[] = {
    {0, "Категории блюд", 1, true},
    {1, "Виды кулинарной обработки", 1, true},
    {3, "Типы довольствующихся", 6, true},
    {7, "Приемы пищи", 2, true},
    {10, "Группы продуктов", 1, true},
    {11, "Меню на день", 7, true},
    {12, "Продукты", 13, true},
    {13, "Витамины", 3, true},
    {14, "Содержание витаминов и минералов", 2, true},
    {15, "Замена", 3, true},
    {22, "Расход", 5, true},
    {24, "Приход", 7, true},
    {25, "Списание", 5, true},
    {28, "Заказы", 7, true},
    {29, "Поставщики", 6, true},
    {30, "Единицы измерения", 2, true},
    {31, "Плановые дни", 1, true},
    {35, "Типы меню", 3, true},
    {36, "Пользователи", 3, true},
    {37, "Склады", 1, true},
    {38, "Физиологические нормы", 5, true},
    {42, "Валюты", 3, false},
    {43, "Сборники рецептур", 2, true},
    {52, "Фиксированная плановая стоимость", 2, true},
    {55, "Масса порции в граммах в зависимости от возраста детей", 2, false},
    {59, "Распределение энергетической ценности", 2, true},
    {62, "Виды фритюрных жиров", 1, true},
    {63, "Типы жарочного оборудования", 1, true},
    {64, "Помещения", 1, true},
    // The equipment of the rooms, which the program prints as the list of technological equipment.
    {65, "Перечень тех.оборудования", 4, true},
    {66, "Оборудование", 2, true},
    {68, "Схема учета использования фритюрных жиров", 9, false},
};

struct KindWords {
    KindWordUse use;
    const char* journal;
    const char* book;
};

// The blanks and full stops at the ends belong to the texts: callers put a title or the rest of a
// sentence directly behind the first three forms, while the last one closes its sentence.
const KindWords kWords[] = {
    {KindWordUse::FileName, "Журнал документов ", "Справочник "},
    {KindWordUse::Question, "журнал документов ", "справочник "},
    {KindWordUse::Message, "журнала документов ", "справочника "},
    {KindWordUse::Progress, "журнала документов.", "справочника."},
};

}  // namespace

// Returns a copy of the row, so the caller may keep it.
std::optional<ListPrintKind> listPrintKind(int kind) {
    for (const ListPrintKind& k : kKinds)
        if (k.kind == kind) return k;
    return std::nullopt;
}

bool isDocumentJournal(int kind) {
    using namespace shell;
    for (int journal : {ListCodeDayMenu, ListCodeExpense, ListCodeReceipt, ListCodeSpisanie, ListCodeOrders})
        if (kind == journal) return true;
    return false;
}

QString kindWord(int kind, KindWordUse use) {
    for (const KindWords& w : kWords)
        if (w.use == use) return QString::fromUtf8(isDocumentJournal(kind) ? w.journal : w.book);
    return {};
}

QString templateName(int kind) {
    const std::optional<ListPrintKind> k = listPrintKind(kind);
    // Kind 37 gives "Справочник Склады (шаблон)". The name must match the template file without
    // its extension, so a changed title in the table needs a renamed file.
    return kindWord(kind, KindWordUse::FileName) + (k ? QString::fromUtf8(k->title) : QString()) +
           QStringLiteral(" (шаблон)");
}

PrintCell printCell(const QString& s, bool keepLeadingZero) {
    if (s.isEmpty()) return {};
    bool isNumber = false;
    const double value = dao::parseNumber(s, &isNumber);
    // "0,5" becomes the number 0.5 by default but stays the text "0,5" with keepLeadingZero.
    // Blanks before the zero are ignored in this test.
    if (isNumber && !(keepLeadingZero && s.trimmed().startsWith(QLatin1Char('0')))) return {PrintCell::Number, value, {}};
    QString text = s;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return {PrintCell::Text, 0, text};
}

std::vector<bool> printedColumns(const QString& stored, int upper) {
    const int count = std::max(0, upper - 1);
    // For upper 6 and a stored "101" there are five data columns: the text is filled up and cut to
    // "10111", so just the second is left out. An upper of 1 or less gives an empty result.
    const QString choice = (stored.trimmed() + QString(count, QLatin1Char('1'))).left(count);
    std::vector<bool> printed(count);
    // Only a digit 1 to 9 prints its column: "0", a blank or any other character leaves it out.
    for (int p = 0; p < count; ++p) printed[p] = choice[p] >= QLatin1Char('1') && choice[p] <= QLatin1Char('9');
    return printed;
}

}  // namespace printouts
