// Every list the list window serves, opened over a small filled database as the user opens it.
#include "listwindow/frmsprav.h"
#include "listwindow/refresh.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/windows.h"
#include "support/testsupport.h"
#include "windowfixture.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace listwindow;

class ListWindowSmoke : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        Services().now = [] { return QDateTime(test::kFixtureDay, QTime(10, 0)); };
        test::fillReferenceBooks(fresh.db());
    }
};

// A cell the master list shows for the fixture's row, by list code; the other lists have no
// fixture row or show only what the program seeds.
struct ShownRow {
    int code;
    const char* cell;
};
const ShownRow kShownRows[] = {
    {0, "Супы"}, {1, "Варка"}, {2, "Суп овощной"}, {3, "Ясли"}, {4, "Суп овощной"}, {5, "Суп овощной"},
    {6, "День 1"}, {7, "Обед"}, {10, "Овощи"}, {11, "01.03.2024"}, {12, "Морковь"}, {14, "Морковь"},
    {15, "Морковь"}, {19, "Морковь"}, {24, "ООО Огород"}, {29, "ООО Огород"}, {30, "кг"}, {31, "День 1"},
    {32, "Суп овощной"}, {35, "по категориям блюд"}, {37, "Склад №1"}, {42, "Тенге"}, {43, "Сборник"},
};

// Message boxes a list shows on opening over the fixture, by list code; none so far.
struct ExpectedMessage {
    int code;
    const char* text;
};
const std::vector<ExpectedMessage> kExpectedMessages = {};

QStringList expectedMessages(int code) {
    QStringList texts;
    for (const ExpectedMessage& m : kExpectedMessages)
        if (m.code == code) texts << QString::fromUtf8(m.text);
    return texts;
}

const char* shownCell(int code) {
    for (const ShownRow& r : kShownRows)
        if (r.code == code) return r.cell;
    return nullptr;
}

QStringList shownMessages() {
    QStringList texts;
    for (const ui::Message& m : test::messages().shown) texts << m.text;
    return texts;
}

bool firstRowShows(const QTreeWidget& list, const QString& cell) {
    const QTreeWidgetItem* row = list.topLevelItem(0);
    for (int c = 1; row && c < list.columnCount(); ++c)
        if (row->text(c) == cell) return true;
    return false;
}

// The refresh drops an SQL error and shows no rows, so the record source is run here once more.
QString sourceError(dao::Database& db, const frmSprav& w) {
    const RecordSource source = PrepareRecordSource(db, ReadSourceInputs(w), w.layout().RecordSource);
    if (source.sql.isEmpty()) return {};
    try {
        db.openRecordset(source.sql, source.params);
    } catch (const dao::DaoError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST_F(ListWindowSmoke, EveryListOpensRefreshesAndShowsTheFixture) {
    for (int code = 0; code <= shell::kLastListCode; ++code) {
        if (shell::WindowKindForListCode(code) != shell::WindowKind::ListWindow) continue;
        SCOPED_TRACE(code);
        test::messages().clear();
        ASSERT_NO_THROW(shell::ShowListWindow(code));
        auto* w = dynamic_cast<frmSprav*>(main->activeChild());
        ASSERT_NE(w, nullptr);
        ASSERT_NO_THROW(w->ref());
        EXPECT_EQ(shownMessages(), expectedMessages(code));
        EXPECT_EQ(sourceError(fresh.db(), *w), QString());
        if (const char* cell = shownCell(code)) {
            EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
            EXPECT_TRUE(firstRowShows(*w->Спр, QString::fromUtf8(cell))) << cell;
        }
        shell::closeChildWindow(w);
        shelltest::flushDeletes();
    }
    EXPECT_TRUE(shell::LoadedWindows().empty());
}

}  // namespace
