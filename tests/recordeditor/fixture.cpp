/*
 * Gives each test its own settings file, two round digits and an empty message list; the
 * destructor resets the path and the digits so that they do not carry over.
 */
#include "fixture.h"

#include "platform/settings/settings.h"
#include "shell/listcodes.h"
#include "shell/startupsettings.h"

namespace test {

namespace {

void resetRoundDigits() {
    shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
}

}  // namespace

EditorDb::EditorDb() {
    settings::setFilePath(settingsDir_.file("trapevik.ini"));
    resetRoundDigits();
    messages().clear();
}

EditorDb::~EditorDb() {
    settings::setFilePath({});
    resetRoundDigits();
}

long long EditorDb::insert(const QString& table, const QStringList& columns, const QVariantList& values) {
    dao::RecordsetPtr rs = db().openRecordset(table);
    rs->addNew();
    // Pairs by index, so values needs an entry for each column.
    for (qsizetype i = 0; i < columns.size(); ++i) rs->setValue(columns[i], values[i]);
    rs->update();
    return rs->lastModified();
}

}  // namespace test
