// Every layout of the record editor, opened over filled reference books for a new row and for the
// stored row of its table, then cancelled: it loads, asks nothing and shows no message box.
#include "fixture.h"

#include "recordeditor/fieldlayout.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"

using namespace recordeditor;

namespace {

// The caption's row title of a stored fixture row, where it names the row plainly.
struct StoredTitle {
    int code;
    const char* title;
};
const StoredTitle kStoredTitles[] = {
    {0, "Супы"}, {1, "Варка"}, {3, "Ясли"}, {7, "Обед"}, {10, "Овощи"}, {12, "Морковь"}, {29, "ООО Огород"},
    {30, "кг"}, {31, "День 1"}, {32, "Суп овощной"}, {35, "Основное"}, {37, "Склад №1"}, {42, "Тенге"},
};

const char* storedTitle(int code) {
    for (const StoredTitle& t : kStoredTitles)
        if (t.code == code) return t.title;
    return nullptr;
}

class EditorSmoke : public test::EditorDb {
protected:
    EditorSmoke() { test::fillReferenceBooks(db()); }

    // The lowest key of the code's table, 0 when it has no row.
    long long storedRow(int code) {
        const QString table = shell::ListTable(code), key = shell::ListKeyField(code);
        if (table.isEmpty() || key.isEmpty()) return 0;
        dao::RecordsetPtr r = db().openRecordset(QStringLiteral("SELECT min(%1) AS k FROM %2").arg(key, table));
        return r->value(QStringLiteral("k")).toLongLong();
    }

    // Opens the editor, checks it loaded quietly, cancels it and returns its caption.
    QString openAndCancel(int code, long long id) {
        test::messages().clear();
        frmSD1 editor(recordeditor::EditorRequest{.listCode = code, .recordId = id, .copy = false});
        EXPECT_TRUE(editor.loaded());
        editor.Cancel_Click();
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_TRUE(test::messages().shown.empty()) << qPrintable(test::messages().lastText());
        return editor.windowTitle();
    }
};

TEST_F(EditorSmoke, EveryLayoutOpensForANewAndAStoredRowAndCancelsQuietly) {
    for (int code : layoutCodes()) {
        SCOPED_TRACE(code);
        ASSERT_NO_THROW(openAndCancel(code, 0));
        const long long id = storedRow(code);
        if (id <= 0) continue;
        QString caption;
        ASSERT_NO_THROW(caption = openAndCancel(code, id));
        if (const char* title = storedTitle(code)) {
            EXPECT_EQ(caption.toStdString(), (shell::ListCaption(code) + QStringLiteral(": ") + QString::fromUtf8(title)).toStdString());
        }
    }
}

}  // namespace
