#include "fixture.h"

#include "platform/settings/settings.h"
#include "shell/listcodes.h"
#include "shell/state.h"
#include "shell/startupsettings.h"

namespace test {

namespace {

void resetHandOver() {
    shell::CurrentRecordId = 0;
    shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
}

}  // namespace

EditorDb::EditorDb() {
    settings::setFilePath(settingsDir_.file("trapevik.ini"));
    resetHandOver();
    messages().clear();
}

EditorDb::~EditorDb() {
    settings::setFilePath({});
    resetHandOver();
}

long long EditorDb::insert(const QString& table, const QStringList& columns, const QVariantList& values) {
    dao::RecordsetPtr rs = db().openRecordset(table);
    rs->addNew();
    for (qsizetype i = 0; i < columns.size(); ++i) rs->setValue(columns[i], values[i]);
    rs->update();
    return rs->lastModified();
}

}  // namespace test
