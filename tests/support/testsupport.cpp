#include "support/testsupport.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <zip.h>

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
