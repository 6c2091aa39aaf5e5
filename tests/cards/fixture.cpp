#include "fixture.h"

#include "platform/settings/settings.h"
#include "shell/listcodes.h"

#include <QTest>

namespace test {

CardDb::CardDb() {
    settings::setFilePath(settingsDir_.file("trapevik.ini"));
    fillReferenceBooks(db());
    setVitamins({});
    messages().clear();
}

CardDb::~CardDb() {
    settings::setFilePath({});
}

void CardDb::exec(const char* sql, const QVariantList& values) { db().execute(QString::fromUtf8(sql), values); }

void CardDb::setVitamins(const QStringList& shortNames) {
    exec("DELETE FROM card_vitamin");
    exec("DELETE FROM vitamin");
    for (qsizetype i = 0; i < shortNames.size(); ++i)
        exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (?1, ?2, ?2, -1)", {i + 1, shortNames[i]});
}

std::unique_ptr<cards::FrmSprav2> CardDb::openCardEditor(long long card, bool copy, long long category) {
    auto editor = std::make_unique<cards::FrmSprav2>(shell::CardRequest{.CardId = card, .CardParentId = category, .copy = copy});
    if (editor->loaded()) {
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    return editor;
}

}  // namespace test
