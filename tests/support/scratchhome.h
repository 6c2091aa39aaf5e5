#pragma once
// A home folder of the test's own, as a new account has it: HOME points at it and no XDG folder
// variable is set, so that the desktop's folders (data, cache, documents) are the ones under it.
// Everything is put back when it ends.

#include "support/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <map>

namespace test {

class ScratchHome {
public:
    ScratchHome() {
        for (const char* name : kVariables) {
            if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
            qunsetenv(name);
        }
        QDir().mkpath(path());
        qputenv("HOME", QFile::encodeName(path()));
    }
    ~ScratchHome() {
        for (const char* name : kVariables) {
            const auto kept = saved_.find(name);
            if (kept == saved_.end()) qunsetenv(name);
            else qputenv(name, kept->second);
        }
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    QString path() const { return dir_.file(QStringLiteral("home")); }
    QString file(const QString& name) const { return QDir(path()).filePath(name); }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
    TempDir dir_;
    std::map<const char*, QByteArray> saved_;
};

}  // namespace test
