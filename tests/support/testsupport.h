#pragma once
// Shared test support: every message box is recorded and answered from a script, and every
// modal dialog goes to a scripted handler, so no test ever waits for a window.

#include "platform/dao/dao.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace test {

// The boxes shown since the last clear, and the answers queued for the next ones.
struct MessageLog {
    std::vector<ui::Message> shown;
    std::deque<int> answers;  // popped in order; when empty, the box's default answer
    void clear() { shown.clear(); answers.clear(); }
    void answer(int a) { answers.push_back(a); }
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
};

MessageLog& messages();

// The next modal dialog is handed to this function instead of being shown; its result is the
// dialog's result. Without one queued, a dialog is rejected.
void onNextDialog(std::function<int(QDialog&)> handler);

// Drops the dialog handlers a test queued but did not use.
void clearDialogs();

// A zip package of the given parts (name, content), stored uncompressed or deflated as
// libzip chooses: the workbooks and documents of other programs that tests read.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts);

// Pins fontconfig, for this process and every program it starts (LibreOffice), to the fonts the
// project installs: Carlito (Calibri's metrics, printed for the forms' Calibri) and DejaVu, found
// in TRAPEVIK_FONT_DIRS (folders separated by ":") or Debian's folders of those packages. The
// folders in TRAPEVIK_TEST_EXTRA_FONT_DIRS are added whole, to prove that a machine's other fonts
// change nothing. Call before the application starts.
void pinProjectFonts();

// LibreOffice for the rendering checks: its program, or an empty text with the reason in whyNot
// when it is not installed or TRAPEVIK_SKIP_LIBREOFFICE is set.
QString libreOfficeProgram(QString* whyNot);
// Whether LibreOffice turns the file into a non-empty PDF in outDir (with its own profile there).
bool rendersToPdf(const QString& program, const QString& file, const QString& outDir);

// What LibreOffice printed of a file: the PDF's pages (pdfinfo), its text page by page
// (pdftotext, pages split at form feeds) and the first page's orientation. ok is false, with
// the reason in error, when the file did not render or poppler's tools are missing.
struct RenderedPdf {
    bool ok = false;
    QString error;
    QString pdf;            // the PDF's path
    int pages = 0;
    bool landscape = false;  // the first page is wider than high
    QStringList pageTexts;
    QString layoutText;  // the whole text as laid out on the pages (pdftotext -layout)
    QString flowText;  // the whole text in reading order (pdftotext without -layout)
    // The height of each page's middle word box (pdftotext -bbox), in points: about 1.2 times
    // the size its type prints at.
    std::vector<double> medianWordHeights;
    // Each word of each page with its box (pdftotext -bbox), in points from the page's top left.
    struct Word {
        QString text;
        double left, top, right, bottom;
    };
    std::vector<std::vector<Word>> pageWords;
    QString text() const { return pageTexts.join(QLatin1Char('\n')); }
    // Whether the text shows the name whole: a name wrapped inside its cell reads on, in the
    // reading order, with only line breaks and blanks between its words.
    bool showsWhole(const QString& name) const;
    // Whether any cell shows "###" (too narrow for its number or date).
    bool anyHashes() const { return text().contains(QStringLiteral("###")); }
};
RenderedPdf renderPdf(const QString& program, const QString& file, const QString& outDir);
// The same of several files in one LibreOffice run (its start costs more than a form), in order;
// their names must differ.
std::vector<RenderedPdf> renderPdfs(const QString& program, const QStringList& files, const QString& outDir);
// The same read of a PDF made otherwise (the user manual the build writes).
RenderedPdf readPdf(const QString& pdf);

// The processor time this process has spent since start(), in milliseconds: a time limit that a
// loaded machine (other programs taking the cores) does not break, while work that grows out of
// proportion still does.
class ProcessorTimer {
public:
    ProcessorTimer() { start(); }
    void start();
    qint64 elapsed() const;

private:
    qint64 startNs_ = 0;
};

// The bytes malloc has handed out and not had back (mallinfo2), its own mappings included: what
// work done in this process keeps, the free memory malloc holds for later left out.
qint64 heapInUse();
// The process's resident memory in bytes (/proc/self/statm).
qint64 residentBytes();

// The seed of a random sweep: the environment variable `name` when set (to replay a failure or to
// walk further), else the fixed one, so that every run of the suite draws the same cases. A test
// prints it with every failure (SCOPED_TRACE(test::seedText(...))).
unsigned sweepSeed(const char* name, unsigned fixed);
// The count of a sweep: the environment variable `name` when set, else the fixed one.
int sweepCount(const char* name, int fixed);
std::string seedText(const char* name, unsigned seed);

// A fresh folder for one test, removed afterwards.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace test

namespace test {

// A new database file made the way the program makes one (create, then open), opened as the
// shared database::Db for the test's lifetime.
class FreshDatabase {
public:
    FreshDatabase();
    ~FreshDatabase();
    QString path() const { return path_; }
    dao::Database& db();

private:
    TempDir dir_;
    QString path_;
};

// The date of the fixture's documents and day menu.
inline const QDate kFixtureDay{2024, 3, 1};

// One row (id 1) in each main reference book and journal, tied together: a product group, unit
// and product; a dish card with a recipe line and an output; a type of eaters, a meal, a type of
// menu and its planned day; a supplier and a posted receipt with one batch; a day menu with one
// line and its eaters.
void fillReferenceBooks(dao::Database& db);

}  // namespace test

namespace test {

// The statements that run(): every statement stepped on db while it ran, by its text; with
// everyRun, a statement stepped again is listed again.
QStringList statementsRunBy(dao::Database& db, const std::function<void()>& run, bool everyRun = false);

// The tables of the file that a statement reads or writes row by row from its first row to its
// last (a full scan, the engine's own temporary index built from one included), read from the
// statement's program; empty when it finds every row it needs through a key or an index.
QStringList fullyScannedTables(dao::Database& db, const QString& sql);

// Every table with its fields (name, type, size, attributes) in their order, then its indexes,
// one line each, so that two files' schemas compare line by line.
QStringList schemaLines(dao::Database& db);

// The yes/no columns that hold an empty value, as "table.column ×count"; none when every yes/no
// value is Yes or No.
QStringList emptyYesNoValues(dao::Database& db);
// The yes/no columns declared so that they may be empty or without No as their default.
QStringList yesNoColumnsAllowingEmpty(dao::Database& db);

}  // namespace test
