// The list printout's templates: one per list, with the column headers in row 3.
#include "registry.h"

#include "printouts/listprint_tables.h"
#include "shell/listcodes.h"

#include <gtest/gtest.h>

namespace {

// Finds the template whose name the printout uses for this kind and lets its definition fill an
// empty workbook. With no match it records a failure and returns the workbook still empty; the
// calling test is not stopped.
excel::Workbook build(int kind) {
    excel::Workbook book;
    for (const templates::TemplateDef& def : templates::all())
        if (QString::fromUtf8(def.name) == printouts::templateName(kind)) {
            def.build(book);
            return book;
        }
    ADD_FAILURE() << "no template for kind " << kind;
    return book;
}

// Compares the title in A1 and the headers in row 3 with the expected texts, with the list's code
// added to a failure message.
TEST(ListBookTemplates, EachListHasItsHeaderInRowThree) {
    const struct {
        int kind;
        const char* a1;
        std::vector<const char*> row3;  // from column A
    } cases[] = {
        {shell::ListCodeExpense, "Журнал документов Расход", {"№", "Статус", "Дата", "Номер", "Сумма", "Комментарий"}},
        {shell::ListCodeEdIzmer, "Единицы измерения", {"№", "Наименование", "Коэффициент пересчета в граммы"}},
        {shell::ListCodeValuta, "Валюты", {"Наименование", "Краткое наименование", "Статус"}},
        {shell::ListCodeReplace, "Замена", {"№", "Продукт-заменитель", "Вес заменителя, г", "На вес продукта, г"}},
        {shell::ListCodeFnorms, "Физиологические нормы",
         {"№", "Тип довольствующихся", "Белки, г", "Жиры, г", "Углеводы, г", "Калорийность, ккал", ""}},
        {shell::ListCodeRoomJur, "Перечень тех.оборудования", {"№", "Наименование помещения", "Оборудование", "Марка", "Примечание"}},
    };
    for (const auto& c : cases) {
        excel::Workbook book = build(c.kind);
        const excel::Worksheet& s = *book.ActiveSheet();
        EXPECT_EQ(s.text(1, 1), QString::fromUtf8(c.a1)) << c.kind;
        // Columns count from 1 and the vector from 0, hence col - 1.
        for (int col = 1; col <= int(c.row3.size()); ++col) EXPECT_EQ(s.text(3, col), QString::fromUtf8(c.row3[col - 1])) << c.kind;
        // The cell after the last expected header must be empty, which catches an extra column:
        // with three headers for ListCodeValuta, D3 is checked.
        EXPECT_TRUE(s.text(3, int(c.row3.size()) + 1).isEmpty()) << c.kind;
    }
    excel::Workbook norms = build(shell::ListCodeFnorms);
    EXPECT_FALSE(norms.ActiveSheet()->text(2, 7).isEmpty());  // the vitamin group header over column G
    excel::Workbook energy = build(shell::ListCodeRaspsCall);
    // The rectangle runs top, left, bottom, right, so the header in D3 must be merged with E3 and
    // nothing more.
    EXPECT_EQ(*energy.ActiveSheet()->mergeAt(3, 4), (excel::Rect{3, 4, 3, 5}));
}

}  // namespace
