/*
 * Supplies the process-wide plumbing of the tests. Message boxes and dialogs go to a shared log
 * and a shared queue, which the installed handlers consume from the front. A rendering check runs
 * LibreOffice to get a PDF, then reads it through poppler's tools into a RenderedPdf; workbooks
 * are printed a second time to compare stored results with recomputed ones. The rest measures
 * processor time and memory, runs a child process to be killed, writes zip packages and opens a
 * fresh database. Fonts must be pinned before the application starts, because they are chosen
 * through an environment variable.
 */
#include "support/testsupport.h"
#include "support/killedchild.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <zip.h>

#include <csignal>
#include <grp.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <deque>
#include <stdexcept>

namespace test {

// The log is built on first use and lives until the process ends, so the handlers and the tests
// hold the same object.
MessageLog& messages() {
    static MessageLog log;
    return log;
}

static std::deque<std::function<int(QDialog&)>>& dialogQueue() {
    static std::deque<std::function<int(QDialog&)>> q;
    return q;
}

void onNextDialog(std::function<int(QDialog&)> handler) { dialogQueue().push_back(std::move(handler)); }

void clearDialogs() { dialogQueue().clear(); }

namespace {

// The font files of the packages scripts/install-deps installs for the forms.
const QStringList& projectFontFiles() {
    static const QStringList files = {
        QStringLiteral("Carlito-Regular.ttf"),   QStringLiteral("Carlito-Bold.ttf"),
        QStringLiteral("Carlito-Italic.ttf"),    QStringLiteral("Carlito-BoldItalic.ttf"),
        QStringLiteral("DejaVuSans.ttf"),        QStringLiteral("DejaVuSans-Bold.ttf"),
        QStringLiteral("DejaVuSerif.ttf"),       QStringLiteral("DejaVuSerif-Bold.ttf"),
        QStringLiteral("DejaVuSansMono.ttf"),    QStringLiteral("DejaVuSansMono-Bold.ttf"),
    };
    return files;
}

// An unset variable and an empty one both give the fallback. Empty pieces are dropped: "/a::/b"
// gives /a and /b, while ":" alone gives an empty list, not the fallback.
QStringList folderList(const char* variable, const QStringList& otherwise) {
    const QString given = qEnvironmentVariable(variable);
    return given.isEmpty() ? otherwise : given.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

}  // namespace

void pinProjectFonts() {
    static QTemporaryDir dir;  // lives as long as the process
    const QDir root(dir.path());
    root.mkpath(QStringLiteral("fonts"));
    root.mkpath(QStringLiteral("cache"));
    const QStringList folders = folderList("TRAPEVIK_FONT_DIRS", {QStringLiteral("/usr/share/fonts/truetype/crosextra"),
                                                                  QStringLiteral("/usr/share/fonts/truetype/dejavu")});
    // Links to the chosen files alone: the packages' folders may hold other fonts.
    for (const QString& name : projectFontFiles())
        for (const QString& folder : folders)
            if (const QString file = QDir(folder).filePath(name); QFileInfo::exists(file)) {
                QFile::link(file, root.filePath(QStringLiteral("fonts/") + name));
                // The first folder that holds the file wins, so the order of the folders is their
                // priority. A file found in none of them gets no link and raises no error.
                break;
            }
    // The paths go into XML, so they are escaped: a folder named "a&b" must be written as
    // "a&amp;b".
    QString dirs = QStringLiteral("  <dir>%1</dir>\n").arg(root.filePath(QStringLiteral("fonts")).toHtmlEscaped());
    for (const QString& extra : folderList("TRAPEVIK_TEST_EXTRA_FONT_DIRS", {}))
        dirs += QStringLiteral("  <dir>%1</dir>\n").arg(extra.toHtmlEscaped());
    // The configuration includes no system file, so fontconfig searches just the folders listed
    // here, and its cache stays in the temporary folder. Both texts go in through one arg() call,
    // so that a "%2" inside a folder's name is not taken for a placeholder.
    const QString conf = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n%1"
        "  <cachedir>%2</cachedir>\n"
        "  <alias binding=\"same\"><family>Calibri</family><prefer><family>Carlito</family></prefer></alias>\n"
        "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
        "  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
        "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
        "  <alias><family>Arial</family><default><family>sans-serif</family></default></alias>\n"
        "  <alias><family>Times New Roman</family><default><family>serif</family></default></alias>\n"
        "</fontconfig>\n")
                             .arg(dirs, root.filePath(QStringLiteral("cache")).toHtmlEscaped());
    QFile file(root.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) throw std::runtime_error("the tests' fonts.conf could not be written");
    // Closing flushes the text to disk before the variable below points fontconfig at the file.
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
}

// The skip variable counts when it is merely set, even to "0" or to nothing. whyNot must not be
// null, and it stays untouched when a program is found.
QString libreOfficeProgram(QString* whyNot) {
    if (qEnvironmentVariableIsSet("TRAPEVIK_SKIP_LIBREOFFICE")) {
        *whyNot = QStringLiteral("TRAPEVIK_SKIP_LIBREOFFICE is set");
        return {};
    }
    for (const char* name : {"libreoffice", "soffice"})
        if (const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name)); !program.isEmpty()) return program;
    *whyNot = QStringLiteral("LibreOffice is not installed");
    return {};
}

namespace {

// How LibreOffice takes the results a workbook stores with its formulas.
enum class Recalculation { Never = 1, Always = 0 };

// A LibreOffice profile in outDir that loads workbooks by that rule and shows figures as a Russian
// user's LibreOffice does (decimal comma), whatever the machine's locale: its settings are laid down
// before its first start, which makes the rest of it.
QString profileUrl(const QString& outDir, Recalculation mode) {
    // The load rule is a setting stored in the profile, so the two modes need separate folders;
    // with a shared one, the mode that ran first would decide for both.
    const QDir profile(QDir(outDir).filePath(mode == Recalculation::Never ? QStringLiteral("profile") : QStringLiteral("profile-recalc")));
    const QString settings = profile.filePath(QStringLiteral("user/registrymodifications.xcu"));
    // Settings already there are kept, because LibreOffice writes its own entries to this file
    // after the first start. The enum's number goes into the file as it is, so its values must
    // stay those LibreOffice uses.
    if (!QFileInfo::exists(settings) && profile.mkpath(QStringLiteral("user"))) {
        QFile f(settings);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral(
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
                        "oor:op=\"fuse\"><value>%1</value></prop></item>\n"
                        "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" "
                        "oor:op=\"fuse\"><value>ru-RU</value></prop></item>\n</oor:items>\n")
                        .arg(int(mode))
                        .toUtf8());
    }
    // The UserInstallation option takes a file URL, not a plain path.
    return QUrl::fromLocalFile(profile.path()).toString();
}

// The PDF LibreOffice makes of a file in outDir.
QString pdfOf(const QString& file, const QString& outDir) {
    // Just the last suffix is dropped: "a.b.xlsx" gives "a.b.pdf". "menu.xlsx" and "menu.docx"
    // would both give "menu.pdf", so files converted together must differ before the suffix.
    return QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
}

// Whether LibreOffice turns every file into a non-empty PDF in outDir, in one run: its start takes
// longer than a form's conversion.
bool convertToPdf(const QString& program, const QStringList& files, const QString& outDir, Recalculation mode) {
    // Two minutes for the start on a loaded machine, and the time of a large form for each.
    constexpr int kStartMs = 120000, kFileMs = 60000;
    QProcess p;
    p.start(program, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("-env:UserInstallation=") + profileUrl(outDir, mode), QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir} +
                         files);
    // Three files get 120000 + 3 × 60000 = 300000 ms. When the time runs out, leaving the function
    // destroys the QProcess, which kills the program.
    if (!p.waitForFinished(kStartMs + kFileMs * int(files.size()))) return false;
    // The PDFs decide, not the exit code; a missing file has size 0. An earlier PDF of the same
    // name would count too, so outDir should start without one.
    return std::all_of(files.begin(), files.end(), [&](const QString& file) { return QFileInfo(pdfOf(file, outDir)).size() > 0; });
}

bool convertsToPdf(const QString& program, const QString& file, const QString& outDir, Recalculation mode) {
    return convertToPdf(program, {file}, outDir, mode);
}

}  // namespace

bool rendersToPdf(const QString& program, const QString& file, const QString& outDir) {
    return convertsToPdf(program, file, outDir, Recalculation::Never);
}

namespace {

// A poppler tool's standard output, or an empty text with the reason when it did not run.
QString popplerOutput(const QString& tool, const QStringList& arguments, QString* error) {
    // On success *error is left alone, so a caller can pass one text through several calls and
    // test it for emptiness afterwards.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        *error = tool + QStringLiteral(" is not installed (poppler-utils)");
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so that case is
    // reported here as well.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

namespace {

// The folder of the PDFs LibreOffice makes with every formula computed afresh.
QString recalculatedDir(const QString& outDir) { return QDir(outDir).filePath(QStringLiteral("recalculated")); }

// What differs between the text LibreOffice prints from the results a workbook stores and the
// text it prints with every formula computed afresh (its PDF in recalculatedDir): empty when
// nothing does, else the first line that differs, both ways.
QString storedValuesDiffer(const QString& file, const QString& outDir, const QString& storedText) {
    QString error;
    const QString pdf = pdfOf(file, recalculatedDir(outDir));
    // These options must match the ones readPdf uses for layoutText, or the two texts would differ
    // by format alone.
    const QString computed = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, &error);
    // A tool's failure is returned like a difference: to the caller, a non-empty text means the
    // workbook does not pass.
    if (!error.isEmpty()) return error;
    if (computed == storedText) return {};
    const QStringList stored = storedText.split(QLatin1Char('\n')), fresh = computed.split(QLatin1Char('\n'));
    // Running to the longer list catches lines that one side lacks; value(i) gives an empty text
    // past the end, so an extra non-empty line counts as a difference.
    for (qsizetype i = 0; i < std::max(stored.size(), fresh.size()); ++i) {
        const QString a = stored.value(i), b = fresh.value(i);
        if (a != b)
            return QStringLiteral("the stored results differ from the formulas' own, line %1:\n  stored:     %2\n  recomputed: %3")
                .arg(i + 1)
                .arg(a.simplified(), b.simplified());
    }
    // Reached when the texts differ just by empty lines at the end: "a" and "a\n" split into lists
    // whose lines compare equal.
    return {};
}

}  // namespace

namespace {

// The words of each page of pdftotext's -bbox output (its XHTML escapes read back).
std::vector<std::vector<RenderedPdf::Word>> pageWords(const QString& boxes) {
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
    std::vector<std::vector<RenderedPdf::Word>> pages;
    // The piece before the first "<page " is the document's head and is dropped. A page without
    // words still adds an empty list, so an index here is the page's index.
    for (const QString& page : boxes.split(QStringLiteral("<page ")).mid(1)) {
        std::vector<RenderedPdf::Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            // "&amp;" is read back last: a printed "&lt;" arrives as "&amp;lt;", and undoing the
            // ampersand first would turn it into "<".
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages.push_back(std::move(words));
    }
    return pages;
}

// The middle height of the word boxes of each page.
std::vector<double> medianWordHeights(const std::vector<std::vector<RenderedPdf::Word>>& pages) {
    std::vector<double> medians;
    for (const auto& words : pages) {
        std::vector<double> heights;
        for (const RenderedPdf::Word& w : words) heights.push_back(w.bottom - w.top);
        std::sort(heights.begin(), heights.end());
        // With an even count the upper of the two middle heights is taken: 8, 10, 12, 14 gives 12.
        // A page without words gives 0, which keeps the list in step with the pages.
        medians.push_back(heights.empty() ? 0 : heights[heights.size() / 2]);
    }
    return medians;
}

}  // namespace

std::vector<RenderedPdf> renderPdfs(const QString& program, const QStringList& files, const QString& outDir) {
    const auto workbook = [](const QString& file) { return file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive); };
    const QStringList workbooks = files.filter(QRegularExpression(QStringLiteral("\\.xlsx$"), QRegularExpression::CaseInsensitiveOption));
    // The second printing gives its PDFs the same names, so it needs a folder of its own to leave
    // the first ones in place for the comparison.
    QDir().mkpath(recalculatedDir(outDir));
    // One missing PDF makes this false and skips the recalculation. The loop below still reads the
    // PDFs that were made, but a workbook among them then fails as not recalculated.
    const bool rendered = convertToPdf(program, files, outDir, Recalculation::Never);
    // Workbooks are printed again with their formulas computed afresh.
    const bool recalculated = rendered && (workbooks.isEmpty() || convertToPdf(program, workbooks, recalculatedDir(outDir), Recalculation::Always));
    std::vector<RenderedPdf> pdfs;
    for (const QString& file : files) {
        RenderedPdf r;
        if (QFileInfo(pdfOf(file, outDir)).size() > 0) r = readPdf(pdfOf(file, outDir));
        else r.error = QStringLiteral("LibreOffice did not render ") + file;
        if (r.ok && workbook(file)) {
            r.error = recalculated ? storedValuesDiffer(file, outDir, r.layoutText) : QStringLiteral("LibreOffice did not recalculate ") + file;
            // For a workbook, readable is not enough: ok survives just when the stored and
            // recomputed texts agree.
            r.ok = r.error.isEmpty();
        }
        pdfs.push_back(std::move(r));
    }
    return pdfs;
}

RenderedPdf renderPdf(const QString& program, const QString& file, const QString& outDir) {
    return renderPdfs(program, {file}, outDir).front();
}

RenderedPdf readPdf(const QString& pdf) {
    RenderedPdf r;
    r.pdf = pdf;
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {r.pdf}, &r.error);
    // popplerOutput has already put the reason in r.error, and ok is still false.
    if (info.isEmpty()) return r;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) r.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QLatin1String("Page size:"))) {
            // "Page size:      841.89 x 595.28 pts (A4)"
            const QStringList parts = line.mid(10).simplified().split(QLatin1Char(' '));
            // Parts 0 and 2 are the width and height, part 1 is the "x": 841.89 > 595.28 makes the
            // page landscape, while a square page is not.
            if (parts.size() >= 3) r.landscape = parts[0].toDouble() > parts[2].toDouble();
        }
    }
    r.layoutText = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), r.pdf, QStringLiteral("-")}, &r.error);
    if (!r.error.isEmpty()) return r;
    r.flowText = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), r.pdf, QStringLiteral("-")}, &r.error);
    r.pageWords = pageWords(popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), r.pdf, QStringLiteral("-")}, &r.error));
    r.medianWordHeights = medianWordHeights(r.pageWords);
    r.pageTexts = r.layoutText.split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so two pages "A\fB\f" split into "A", "B" and an
    // empty rest. Just that last piece is removed; a blank page before it stays.
    if (!r.pageTexts.isEmpty() && r.pageTexts.back().trimmed().isEmpty()) r.pageTexts.pop_back();
    r.ok = r.pages > 0;
    if (!r.ok) r.error = QStringLiteral("the PDF has no pages");
    return r;
}

bool RenderedPdf::showsWhole(const QString& name) const {
    // Blanks are removed from both sides, so "Суп овощной" is found in "Суп\nовощной": both become
    // "Суповощной". The reading-order text is searched because the layout text puts neighbouring
    // cells between the lines of a wrapped name.
    const auto squeezed = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    return squeezed(flowText).contains(squeezed(name));
}

void installScriptedUi() {
    ui::setMessageHandler([](const ui::Message& m) {
        MessageLog& log = messages();
        log.shown.push_back(m);
        // The box is logged before this point, so a test sees it whether or not an answer was
        // queued.
        if (log.answers.empty()) return ui::defaultAnswer(m);
        const int a = log.answers.front();
        log.answers.pop_front();
        return a;
    });
    ui::setDialogHandler([](QDialog& d) {
        if (dialogQueue().empty()) return int(QDialog::Rejected);
        // The handler is moved out and popped before it runs, so it may open another dialog or
        // queue a further handler: the nested dialog takes the next entry, not this one again.
        auto h = std::move(dialogQueue().front());
        dialogQueue().pop_front();
        return h(d);
    });
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

namespace {
// This clock adds up the time of all the process's threads, so with several busy threads it can
// run faster than a wall clock.
qint64 processorNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

void ProcessorTimer::start() { startNs_ = processorNs(); }
// Whole milliseconds, rounded down: 1999999 ns is 1 ms.
qint64 ProcessorTimer::elapsed() const { return (processorNs() - startNs_) / 1000000; }

qint64 heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so the sum
    // counts nothing twice.
    return qint64(info.uordblks + info.hblkhd);
}

unsigned sweepSeed(const char* name, unsigned fixed) {
    bool ok = false;
    const unsigned seed = qEnvironmentVariable(name).toUInt(&ok);
    // A missing, negative or non-numeric value gives the fixed seed; 0 is a valid seed and is
    // used.
    return ok ? seed : fixed;
}

int sweepCount(const char* name, int fixed) {
    bool ok = false;
    const int count = qEnvironmentVariable(name).toInt(&ok);
    // Unlike a seed, a count of 0 is refused, as is a negative one: a sweep with no cases would
    // pass without testing anything.
    return ok && count > 0 ? count : fixed;
}

std::string seedText(const char* name, unsigned seed) {
    return std::string("seed ") + std::to_string(seed) + " (replay with " + name + "=" + std::to_string(seed) + ")";
}

// The second field of statm is the resident size in pages: 25 pages of 4096 bytes give 102400. The
// result is 0 when the file cannot be read.
qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The child must write one byte to readyFd once it has reached the state to be killed in, and then
// keep running. If it returns, it exits with 1 and the result is false.
bool killedWhenReady(const std::function<void(int readyFd)>& child) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(ready[0]);
        child(ready[1]);
        // _exit skips the exit handlers and static destructors copied from the parent, and keeps
        // the child from returning into the test runner.
        _exit(1);
    }
    // The parent must drop its own write end: otherwise read() below would wait forever for a
    // child that ended without writing, instead of seeing the end of the pipe.
    close(ready[1]);
    char byte = 0;
    const bool reached = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting reaps the child, and its status tells a death by SIGKILL from an exit that came
    // first.
    waitpid(pid, &status, 0);
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool withoutRootsRights() {
    // The order matters: once setuid has given up root, the groups and the group id can no longer
    // be changed. A process that is not root returns true unchanged. For root the step cannot be
    // undone, so it belongs in a child process.
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("a test package could not be made");
    for (const auto& [name, data] : parts) {
        // The last argument 0 means libzip does not free the buffer. It reads the bytes when the
        // archive is closed, so data must refer to the caller's parts and not to a copy made in
        // the loop.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("a test part could not be added");
    }
    // The package is written here, so a full disk or an unwritable folder shows up at this call.
    if (zip_close(z) != 0) throw std::runtime_error("a test package could not be written");
}

}  // namespace test

#include "database/access.h"
#include "database/opendb.h"

#include <stdexcept>

namespace test {

// path_ is built from dir_, so dir_ must stay declared before it.
FreshDatabase::FreshDatabase() : path_(dir_.file("trapev.mdb")) {
    // The second call runs just when the first succeeded. The exception quotes the last message
    // box, so the log may be cleared only after this check.
    if (!database::OpenOrCreateDatabase(path_, 1) || !database::OpenOrCreateDatabase(path_, 0))
        throw std::runtime_error("the test database could not be made: " + messages().lastText().toStdString());
    database::Db = dao::Database::open(path_);
    // Boxes shown while the database was made must not count as the test's own.
    messages().clear();
}

// The body runs before the members are destroyed, so the database is closed before dir_ removes
// its folder. database::Db is shared, so just one FreshDatabase may live at a time.
FreshDatabase::~FreshDatabase() { database::CloseDatabase(); }

dao::Database& FreshDatabase::db() { return *database::Db; }

}  // namespace test
