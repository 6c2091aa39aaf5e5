// A printout-sized sheet of merged rows (a product per row, its name and unit each over merged
// cells, as the requirement forms lay them out): filled with its merges and saved, then read
// back; beside the reference, the same workbook saved only. Goal: under 2× the saving.

#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/excel/worksheet.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>

namespace {

constexpr int kMergesPerRow = 4;

// A sheet of rows, each with four two-column merged areas and a number after them.
std::unique_ptr<excel::Workbook> mergedRows(int rows, bool merged) {
    auto book = std::make_unique<excel::Workbook>();
    excel::Worksheet& ws = *book->sheet(0);
    for (int r = 1; r <= rows; ++r) {
        for (int m = 0; m < kMergesPerRow; ++m) {
            const int left = 1 + 2 * m;
            ws.setValue(r, left, QStringLiteral("Продукт %1").arg(r));
            if (merged) ws.merge({r, left, r, left + 1});
        }
        ws.setValue(r, 2 * kMergesPerRow + 1, r * 0.5);
    }
    return book;
}

void BM_MergedWorkbook(benchmark::State& state) {
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("merged.xlsx"));
    for (auto _ : state) {
        auto book = mergedRows(int(state.range(0)), true);
        if (!book->SaveAs(path) || !excel::readXlsx(path)) state.SkipWithError("not saved or not read back");
    }
}
BENCHMARK(BM_MergedWorkbook)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MergedWorkbookReference(benchmark::State& state) {
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("plain.xlsx"));
    for (auto _ : state) {
        auto book = mergedRows(int(state.range(0)), false);
        if (!book->SaveAs(path)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_MergedWorkbookReference)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);


// A statement-shaped sheet of N cells: a product's name, then numbers with two decimals, all
// framed; saved by the workbook model, beside the reference, the same cells written with
// libxlsxwriter directly. Goal: under 2× the reference.
constexpr int kStatementColumns = 50;

double statementNumber(int row, int column) { return (row * 7 + column * 13) % 1000 / 100.0; }
QString statementName(int row) { return QStringLiteral("Продукт %1").arg(row); }

void BM_SaveCells(benchmark::State& state) {
    const int rows = int(state.range(0)) / kStatementColumns;
    excel::Workbook book;
    excel::Worksheet& ws = *book.sheet(0);
    for (int r = 1; r <= rows; ++r) {
        ws.setValue(r, 1, statementName(r));
        for (int c = 2; c <= kStatementColumns; ++c) ws.setValue(r, c, statementNumber(r, c));
    }
    ws.applyStyle({1, 1, rows, kStatementColumns}, [](excel::Style& s) {
        for (int side = excel::SideLeft; side <= excel::SideRight; ++side) s.borders[size_t(side)].lineStyle = excel::xlContinuous;
    });
    ws.applyStyle({1, 2, rows, kStatementColumns}, [](excel::Style& s) { s.numberFormat = QStringLiteral("0.00"); });
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("cells.xlsx"));
    for (auto _ : state)
        if (!book.SaveAs(path)) state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * rows * kStatementColumns);
}
BENCHMARK(BM_SaveCells)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SaveCellsReference(benchmark::State& state) {
    const int rows = int(state.range(0)) / kStatementColumns;
    test::TempDir folder;
    const QByteArray path = QFile::encodeName(folder.file(QStringLiteral("cells.xlsx")));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Лист1");
        lxw_format* text = workbook_add_format(wb);
        format_set_border(text, LXW_BORDER_THIN);
        lxw_format* number = workbook_add_format(wb);
        format_set_border(number, LXW_BORDER_THIN);
        format_set_num_format(number, "0.00");
        for (int r = 1; r <= rows; ++r) {
            worksheet_write_string(ws, lxw_row_t(r - 1), 0, statementName(r).toUtf8().constData(), text);
            for (int c = 2; c <= kStatementColumns; ++c)
                worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), statementNumber(r, c), number);
        }
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * rows * kStatementColumns);
}
BENCHMARK(BM_SaveCellsReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
