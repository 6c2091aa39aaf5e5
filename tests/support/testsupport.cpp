#include "support/testsupport.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <zip.h>

#include <ctime>

#include <deque>
#include <stdexcept>

namespace test {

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

bool rendersToPdf(const QString& program, const QString& file, const QString& outDir) {
    QProcess p;
    p.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(outDir).filePath(QStringLiteral("profile"))).toString(),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, file});
    return p.waitForFinished(180000) &&
           QFileInfo(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"))).size() > 0;
}

namespace {

// A poppler tool's standard output, or an empty text with the reason when it did not run.
QString popplerOutput(const QString& tool, const QStringList& arguments, QString* error) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        *error = tool + QStringLiteral(" is not installed (poppler-utils)");
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

RenderedPdf renderPdf(const QString& program, const QString& file, const QString& outDir) {
    RenderedPdf r;
    if (!rendersToPdf(program, file, outDir)) {
        r.error = QStringLiteral("LibreOffice did not render ") + file;
        return r;
    }
    r.pdf = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {r.pdf}, &r.error);
    if (info.isEmpty()) return r;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) r.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QLatin1String("Page size:"))) {
            // "Page size:      841.89 x 595.28 pts (A4)"
            const QStringList parts = line.mid(10).simplified().split(QLatin1Char(' '));
            if (parts.size() >= 3) r.landscape = parts[0].toDouble() > parts[2].toDouble();
        }
    }
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), r.pdf, QStringLiteral("-")}, &r.error);
    if (!r.error.isEmpty()) return r;
    r.flowText = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), r.pdf, QStringLiteral("-")}, &r.error);
    r.pageTexts = text.split(QLatin1Char('\f'));
    if (!r.pageTexts.isEmpty() && r.pageTexts.back().trimmed().isEmpty()) r.pageTexts.pop_back();
    r.ok = r.pages > 0;
    if (!r.ok) r.error = QStringLiteral("the PDF has no pages");
    return r;
}

bool RenderedPdf::showsWhole(const QString& name) const {
    const auto squeezed = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    return squeezed(flowText).contains(squeezed(name));
}

void installScriptedUi() {
    ui::setMessageHandler([](const ui::Message& m) {
        MessageLog& log = messages();
        log.shown.push_back(m);
        if (log.answers.empty()) return ui::defaultAnswer(m);
        const int a = log.answers.front();
        log.answers.pop_front();
        return a;
    });
    ui::setDialogHandler([](QDialog& d) {
        if (dialogQueue().empty()) return int(QDialog::Rejected);
        auto h = std::move(dialogQueue().front());
        dialogQueue().pop_front();
        return h(d);
    });
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

namespace {
qint64 processorNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

void ProcessorTimer::start() { startNs_ = processorNs(); }
qint64 ProcessorTimer::elapsed() const { return (processorNs() - startNs_) / 1000000; }

void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("a test package could not be made");
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("a test part could not be added");
    }
    if (zip_close(z) != 0) throw std::runtime_error("a test package could not be written");
}

}  // namespace test

#include "database/access.h"
#include "database/opendb.h"

#include <stdexcept>

namespace test {

FreshDatabase::FreshDatabase() : path_(dir_.file("trapev.mdb")) {
    if (!database::OpenOrCreateDatabase(path_, 1) || !database::OpenOrCreateDatabase(path_, 0))
        throw std::runtime_error("the test database could not be made: " + messages().lastText().toStdString());
    database::Db = dao::Database::open(path_);
    messages().clear();
}

FreshDatabase::~FreshDatabase() { database::CloseDatabase(); }

dao::Database& FreshDatabase::db() { return *database::Db; }

}  // namespace test
