#include "platform/excel/workbook.h"

#include "platform/excel/workbookfile.h"

#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <optional>

namespace excel {

Workbook::Workbook() { appendSheet(QStringLiteral("Лист1")); }

Workbook::~Workbook() {
    // The freed cells of a large book lie scattered through the heap, which malloc keeps for the
    // process: handed back, the reports a user runs one after another each take what it needs
    // instead of the largest one's peak for good.
    constexpr std::size_t kCellsWorthTrimming = 100000;
    const std::size_t cells = cellCount();
    values_ = FormulaValues();
    sheets_.clear();
    cellPool_.reset();  // its chunks go before the heap is trimmed
    if (cells >= kCellsWorthTrimming) malloc_trim(0);
}

std::size_t Workbook::cellCount() const {
    std::size_t cells = 0;
    for (const auto& s : sheets_) cells += s->cells().size();
    return cells;
}

std::unique_ptr<Workbook> Workbook::withoutSheets() { return std::unique_ptr<Workbook>(new Workbook(NoSheets{})); }

std::unique_ptr<Workbook> Workbook::clone() const {
    std::unique_ptr<Workbook> copy = withoutSheets();
    for (const auto& s : sheets_) {
        copy->sheets_.push_back(std::make_unique<Worksheet>(*s));
        copy->sheets_.back()->book_ = copy.get();
        copy->indexName(copy->sheets_.back().get());
    }
    // What was computed holds for the copies: a copy laid out to plan the pages computes nothing again.
    std::vector<std::pair<const Worksheet*, const Worksheet*>> copies;
    for (size_t i = 0; i < sheets_.size(); ++i) copies.emplace_back(sheets_[i].get(), copy->sheets_[i].get());
    copy->values_ = values_.copiedFor(copies);
    copy->active_ = active_;
    copy->fromTemplate_ = fromTemplate_;
    copy->fullName_ = fullName_;
    copy->saveError_ = saveError_;
    return copy;
}

Worksheet* Workbook::sheet(int index) const {
    return index >= 0 && index < sheetCount() ? sheets_[std::size_t(index)].get() : nullptr;
}

int Workbook::indexOf(const Worksheet* sheet) const {
    for (int i = 0; i < sheetCount(); ++i)
        if (sheets_[std::size_t(i)].get() == sheet) return i;
    return -1;
}

namespace {
// A sheet's name as the index holds it: names that differ in case only are one.
QString nameKey(const QString& name) { return name.toCaseFolded(); }
}  // namespace

Worksheet* Workbook::Worksheets(const QString& name) const {
    const QList<Worksheet*> found = byName_.values(nameKey(name));
    if (found.size() <= 1) return found.isEmpty() ? nullptr : found.front();
    // The first in the book's order, as a walk of the sheets finds it.
    return *std::min_element(found.begin(), found.end(), [this](const Worksheet* a, const Worksheet* b) {
        return indexOf(a) < indexOf(b);
    });
}

void Workbook::indexName(Worksheet* sheet) { byName_.insert(nameKey(sheet->Name()), sheet); }

void Workbook::unindexName(const Worksheet* sheet) {
    byName_.remove(nameKey(sheet->Name()), const_cast<Worksheet*>(sheet));
}

void Workbook::renameInIndex(Worksheet* sheet, const QString& name) {
    unindexName(sheet);
    byName_.insert(nameKey(name), sheet);
}

Worksheet* Workbook::ActiveSheet() const { return sheet(active_); }

void Workbook::activate(Worksheet* sheet) {
    const int index = indexOf(sheet);
    if (index >= 0) active_ = index;
}

bool Workbook::nameTaken(const QString& name, const Worksheet* except) const {
    const Worksheet* found = Worksheets(name);
    return found && found != except;
}

QString Workbook::freeSheetName() const {
    for (int n = sheetCount() + 1;; ++n) {
        const QString name = QStringLiteral("Лист%1").arg(n);
        if (!nameTaken(name, nullptr)) return name;
    }
}

Worksheet& Workbook::addSheet() {
    const int at = sheets_.empty() ? 0 : active_;
    sheets_.insert(sheets_.begin() + at, std::make_unique<Worksheet>(this, freeSheetName()));
    indexName(sheets_[std::size_t(at)].get());
    values_.sheetChanged(*sheets_[std::size_t(at)]);
    active_ = at;
    return *sheets_[std::size_t(at)];
}

Worksheet& Workbook::appendSheet(const QString& name) {
    sheets_.push_back(std::make_unique<Worksheet>(this, name));
    indexName(sheets_.back().get());
    values_.sheetChanged(*sheets_.back());
    return *sheets_.back();
}

Worksheet* Workbook::copySheet(const Worksheet* source, const Worksheet* before) {
    if (indexOf(source) < 0) return nullptr;
    auto copy = std::make_unique<Worksheet>(*source);
    QString name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = source->Name().left(31 - suffix.size()) + suffix;
        if (!nameTaken(name, nullptr)) break;
    }
    const int at = before ? indexOf(before) : sheetCount();
    Worksheet* raw = copy.get();
    sheets_.insert(sheets_.begin() + (at < 0 ? sheetCount() : at), std::move(copy));
    indexName(raw);
    values_.sheetChanged(*raw);
    raw->setName(name);
    activate(raw);
    return raw;
}

bool Workbook::deleteSheet(const Worksheet* sheet) {
    const int index = indexOf(sheet);
    if (index < 0 || sheetCount() == 1) return false;
    unindexName(sheet);
    values_.sheetChanged(*sheet);
    sheets_.erase(sheets_.begin() + index);
    if (active_ > index || active_ >= sheetCount()) active_ = std::max(0, active_ - 1);
    return true;
}

bool Workbook::SaveAs(const QString& path) {
    saveError_.clear();
    if (!writeXlsx(*this, path, &saveError_)) return false;
    fullName_ = QFileInfo(path).absoluteFilePath();
    return true;
}

// Application --------------------------------------------------------------------------------

namespace {

// A template read before, with the very bytes of its file.
struct KeptTemplate {
    QString path;
    QByteArray bytes;
    std::unique_ptr<Workbook> book;
};

constexpr qint64 kLargestKept = 4 * 1024 * 1024;

// The whole file, or nothing when it cannot be read or is larger than a kept template may be.
std::optional<QByteArray> templateBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestKept) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The workbook of a template file. A printout made again from an unchanged file copies the
// workbook read the last time instead of unpacking and parsing the file again; the file is
// still read whole each time, and a copy is kept only while its bytes are the same (the same
// before and after it was read, too).
std::unique_ptr<Workbook> readTemplate(const QString& path) {
    constexpr std::size_t kKept = 8;
    thread_local std::vector<KeptTemplate> kept;  // the latest last
    const std::optional<QByteArray> bytes = templateBytes(path);
    if (!bytes) return readXlsx(path);
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const KeptTemplate& k) { return k.path == path; });
    if (same != kept.end() && same->bytes == *bytes) return same->book->clone();
    if (same != kept.end()) kept.erase(same);
    std::unique_ptr<Workbook> book = readXlsx(path);
    if (!book || templateBytes(path) != bytes) return book;
    if (kept.size() == kKept) kept.erase(kept.begin());
    kept.push_back({path, *bytes, book->clone()});
    return book;
}

}  // namespace

Workbook& Application::addWorkbook(const QString& templatePath) {
    std::unique_ptr<Workbook> book = templatePath.isEmpty() ? nullptr : readTemplate(templatePath);
    if (book) book->setFromTemplate(true);
    else book = std::make_unique<Workbook>();
    books_.push_back(std::move(book));
    return *books_.back();
}

Workbook* Application::openWorkbook(const QString& path, QString* error) {
    auto book = readWorkbook(path, error);
    if (!book) return nullptr;
    books_.push_back(std::move(book));
    return books_.back().get();
}

Workbook* Application::ActiveWorkbook() const { return books_.empty() ? nullptr : books_.back().get(); }

Worksheet* Application::ActiveSheet() const {
    Workbook* book = ActiveWorkbook();
    return book ? book->ActiveSheet() : nullptr;
}

Worksheet* Application::Worksheets(const QString& name) const {
    Workbook* book = ActiveWorkbook();
    return book ? book->Worksheets(name) : nullptr;
}

excel::Range Application::Cells(int row, int column) const {
    Worksheet* s = ActiveSheet();
    return s ? s->Cells(row, column) : excel::Range();
}

excel::Range Application::Range(const excel::Range& first, const excel::Range& last) const {
    Worksheet* s = ActiveSheet();
    return s ? s->Range(first, last) : excel::Range();
}

excel::Range Application::Range(const QString& address) const {
    Worksheet* s = ActiveSheet();
    return s ? s->Range(address) : excel::Range();
}

excel::Range Application::Rows(int row) const { return Rows(row, row); }
excel::Range Application::Rows(int first, int last) const {
    Worksheet* s = ActiveSheet();
    return s ? s->Rows(first, last) : excel::Range();
}
excel::Range Application::Columns(int column) const { return Columns(column, column); }
excel::Range Application::Columns(int first, int last) const {
    Worksheet* s = ActiveSheet();
    return s ? s->Columns(first, last) : excel::Range();
}

excel::Range Application::Selection() const {
    Worksheet* s = ActiveSheet();
    return s ? excel::Range(s, s->selection()) : excel::Range();
}

}  // namespace excel
