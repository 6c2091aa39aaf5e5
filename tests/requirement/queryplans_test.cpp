// The requirement's hot paths find their rows through keys and indexes: none of their statements
// walks a whole line table, so they stay fast however many years of lines the file keeps.
#include "database/repair.h"
#include "requirement/posting.h"
#include "requirement/storedruns.h"
#include "requirement/workcopy.h"
#include "stock/workcopy.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// The line tables: the lines of documents, day menus and requirements, which grow by hundreds a
// day, and the dishes' lines, read dish by dish. (A requirement's header and its link to the day
// menu are one row each: the start's check reads them whole. The plan-menu is a cycle of days,
// not of years: the start's check for its duplicate rows reads it whole.)
const QStringList kLineTables = {
    "MENUTR_POINT", "MENUTR_POINT1", "day_menu_point", "quantity_eating", "recipes", "output",
    "expense", "storage", "spisanie_point", "return_point", "order_point",
};

class NullStatus : public ui::StatusSink {
public:
    void setStatusText(const QString&) override {}
    void setProgressRange(double, double) override {}
    void setProgressValue(double) override {}
};

TEST(QueryPlans, NoHotStatementWalksALineTable) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    test::fillReferenceBooks(db);
    test::messages().clear();
    const QStringList statements = test::statementsRunBy(db, [&] {
        const requirement::CopyInfo built = requirement::NewRequirementFromDayMenu(db, 1, 0);
        requirement::PostCtx post;
        post.dayMenuId = 1;
        post.workCopyId = built.workCopyId;
        const requirement::PostResult posted = requirement::postRequirement(db, post);
        ASSERT_TRUE(posted.posted);
        requirement::SaveArgs save;
        save.dayMenuId = 1;
        save.workCopyId = built.workCopyId;
        save.requirementId = posted.requirementId;
        save.approved = true;
        requirement::SaveRequirement(db, save);
        ASSERT_GT(save.requirementId, 0);
        requirement::DeleteRequirementCopy(db, built.workCopyId);
        const requirement::CopyInfo copy = requirement::CopyRequirementToWork(db, 1, save.requirementId, 0);
        stock::RequirementCost(db, 1, copy.workCopyId, 0, 2);
        requirement::DeleteRequirementCopy(db, copy.workCopyId);
        requirement::StoredLineRuns(db, 1, save.requirementId, 1);
        stock::CostByLastDelivery(db, 1, test::kFixtureDay, save.requirementId, false, 0);
        test::messages().answer(ui::Yes);  // both questions before a re-posting
        test::messages().answer(ui::Yes);
        EXPECT_EQ(requirement::repostFrom(db, test::kFixtureDay).reposted, 1);
        NullStatus status;
        database::CheckRepairDatabase(db, true, true, status);  // as at every start
    });
    ASSERT_GT(statements.size(), 20);
    // The reading of a statement's program sees a walk where there is one, and a key where not.
    EXPECT_EQ(test::fullyScannedTables(db, QStringLiteral("SELECT * FROM menutr_point WHERE kol > 0")),
              QStringList{QStringLiteral("MENUTR_POINT")});
    EXPECT_TRUE(test::fullyScannedTables(db, QStringLiteral("SELECT max(IDMP) FROM menutr_point")).isEmpty());
    EXPECT_TRUE(test::fullyScannedTables(db, QStringLiteral("SELECT * FROM menutr_point WHERE IDM = ?1")).isEmpty());
    for (const QString& sql : statements)
        for (const QString& table : test::fullyScannedTables(db, sql))
            EXPECT_FALSE(kLineTables.contains(table, Qt::CaseInsensitive)) << table.toStdString() << " in: " << sql.toStdString();
}

}  // namespace
