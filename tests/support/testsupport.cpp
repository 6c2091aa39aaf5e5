#include "support/testsupport.h"

#include <QDialog>
#include <QFile>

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
