// A printout-sized sheet of merged rows (a product per row, its name and unit each over merged
// cells, as the requirement forms lay them out): filled with its merges and saved, then read
// back; beside the reference, the same workbook saved only. Goal: under 2× the saving.

#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/excel/worksheet.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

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

}  // namespace
