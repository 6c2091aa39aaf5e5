// The check and repair of the data at start, and CleanNames.
#include "database/access.h"
#include "database/repair.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace database;

namespace {

// What a run reported, in order.
struct Recorder : ui::StatusSink {
    // The three setters append to this one list, so a test can compare how texts, ranges and
    // values follow each other, not just which of them came.
    QStringList events;
    void setStatusText(const QString& text) override { events << "text " + text; }
    // QString::arg writes a whole double without decimals, so the range from 0 to 2 is recorded as
    // "range 0..2"; the expected lists rely on that form.
    void setProgressRange(double minimum, double maximum) override {
        events << QString("range %1..%2").arg(minimum).arg(maximum);
    }
    void setProgressValue(double value) override { events << QString("value %1").arg(value); }
    // The anchored pattern keeps only status texts, in their order, for tests that leave the
    // progress events out of the comparison.
    QStringList texts() const { return events.filter(QRegularExpression("^text ")); }
};

// Joins the first field of each row with commas and writes Null as a word, so it differs from an
// empty text. No rows give an empty string. The row order is whatever the query asks for, so
// queries that may return several rows need an ORDER BY.
QString column(dao::Database& db, const QString& sql) {
    QStringList out;
    auto rs = db.openRecordset(sql);
    for (; !rs->eof(); rs->moveNext()) out << (rs->value(0).isNull() ? "Null" : rs->value(0).toString());
    return out.join(",");
}

// The menu-requirements left: header, link and line idm values, and the rows of the working copy.
QString menuState(dao::Database& db) {
    // Links are read in the order of their own key IDTM and show "idm>day menu". The coalesce is
    // needed because || with a Null gives Null, which would hide the idm as well. The last figure
    // adds the row counts of the three copy tables, so "copy:0" means that all three are empty.
    return "menutr:" + column(db, "SELECT idm FROM MENUTR ORDER BY idm") +
           " menutm:" + column(db, "SELECT idm || '>' || coalesce(ID_day_menu, 'Null') FROM MENUTM ORDER BY IDTM") +
           " point:" + column(db, "SELECT idm FROM MENUTR_POINT ORDER BY IDMP") +
           " copy:" + column(db, "SELECT (SELECT count(*) FROM MENUTR1) + (SELECT count(*) FROM MENUTM1) + "
                                 "(SELECT count(*) FROM MENUTR_POINT1)");
}

// Day menus 1 and 2, and a working copy of three rows.
void baseRows(dao::Database& db) {
    // Each copy table gets one row, so a state starts from "copy:3" and a case can tell an emptied
    // copy from an untouched one. The two day menus make links to 1 and 2 valid; a link to 9 has
    // no target.
    db.executeScript("INSERT INTO day_menu (id) VALUES (1), (2);"
                     "INSERT INTO MENUTR1 (IDM1) VALUES (1); INSERT INTO MENUTM1 (IDM1) VALUES (1);"
                     "INSERT INTO MENUTR_POINT1 (IDM1) VALUES (1);");
}

// One starting state with its outcome. The test puts rows on top of baseRows, runs the repair
// once, and compares both the tables left and the number of repair texts.
struct MenuCase {
    const char* name;
    const char* rows;      // SQL after the base rows
    const char* expected;  // menuState afterwards
    // Also the last number shown in the status text, since the test expects one text for each
    // number from 1 up to this. With 0 only the opening text of the check is expected.
    int repaired;          // rows handled by checks A to D
};

class MenuRequirementCheck : public ::testing::TestWithParam<MenuCase> {};

// Runs the repair with its texts on and the second flag true, the setting under which
// DuplicateCompositionLinesOnlyWhenSomeGroupHasSix sees composition lines left alone. Both the
// remaining rows and the texts must match, so a repair that removes the right rows but counts them
// wrongly fails too.
TEST_P(MenuRequirementCheck, LeavesOnlyCompleteMenuRequirements) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    baseRows(db);
    // The case empty_tables has no SQL of its own, so nothing is executed for it.
    if (*GetParam().rows) db.executeScript(GetParam().rows);
    Recorder r;
    CheckRepairDatabase(db, false, true, r);
    EXPECT_EQ(menuState(db), GetParam().expected);
    // The opening text is expected even when nothing is repaired, and also for null_version, where
    // the rows stay.
    QStringList expectedTexts{"text Выполняется проверка базы данных..."};
    for (int i = 1; i <= GetParam().repaired; ++i)
        expectedTexts << QString("text Выполняется устранение ошибок в базе данных...%1").arg(i);
    EXPECT_EQ(r.texts(), expectedTexts);
}

// A broken requirement goes as a whole: in linked_to_two_day_menus the link of 4 to day menu 1 is
// valid, but the one to the deleted 2 takes header, links and line away as one repair. Lines
// without a header count singly, so three lines of 3 give 3. A Null appMajor leaves even the copy
// of three rows in place, while a missing INF row does not stop the repair.
INSTANTIATE_TEST_SUITE_P(
    States, MenuRequirementCheck,
    ::testing::Values(
        MenuCase{"complete",
                 "INSERT INTO MENUTR (IDM) VALUES (1); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 1);"
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (1), (1);",
                 "menutr:1 menutm:1>1 point:1,1 copy:0", 0},
        MenuCase{"orphan_link",
                 "INSERT INTO MENUTR (IDM) VALUES (1), (2); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 9), (2, 2);"
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (1), (2);",
                 "menutr:2 menutm:2>2 point:2 copy:0", 1},
        MenuCase{"link_without_day_menu",
                 "INSERT INTO MENUTR (IDM) VALUES (1); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, NULL);"
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (1);",
                 "menutr: menutm: point: copy:0", 1},
        MenuCase{"header_without_lines",
                 "INSERT INTO MENUTR (IDM) VALUES (1), (2); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 1), (2, 2), (2, 1);"
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (1);",
                 // check B removes the header of 2 with both its links; check C then finds nothing
                 "menutr:1 menutm:1>1 point:1 copy:0", 1},
        MenuCase{"lines_without_header",
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (3), (3), (3);",
                 "menutr: menutm: point: copy:0", 3},
        MenuCase{"linked_to_two_day_menus",
                 "DELETE FROM day_menu WHERE id = 2;"
                 "INSERT INTO MENUTR (IDM) VALUES (4); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (4, 1), (4, 2);"
                 "INSERT INTO MENUTR_POINT (IDM) VALUES (4);",
                 "menutr: menutm: point: copy:0", 1},
        MenuCase{"empty_tables", "", "menutr: menutm: point: copy:0", 0},
        MenuCase{"null_version",
                 "UPDATE INF SET appMajor = NULL; INSERT INTO MENUTR_POINT (IDM) VALUES (3);",
                 "menutr: menutm: point:3 copy:3", 0},
        MenuCase{"no_settings_row",
                 "DELETE FROM INF; INSERT INTO MENUTR_POINT (IDM) VALUES (3);",
                 "menutr: menutm: point: copy:0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the exact sequence of events. Each group of repairs sets the value to 0 and a new range
// before its first text, while the number in the text runs on through all groups.
TEST(CheckRepair, ProgressRestartsForEachRepairWhileTheRepairNumberGoesOn) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    // One fault for each of three groups: requirement 1 points to day menu 7, which does not
    // exist; the two lines of 5 have no header; plan rows 1 and 2 are equal.
    db.executeScript("INSERT INTO MENUTR (IDM) VALUES (1); INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 7);"
                     "INSERT INTO MENUTR_POINT (IDM) VALUES (1), (5), (5);"
                     "INSERT INTO plan_menu (id, id_day, id_eating) VALUES (1, 1, 1), (2, 1, 1);");
    Recorder r;
    CheckRepairDatabase(db, false, false, r);
    const QString e = "text Выполняется устранение ошибок в базе данных...";
    // Traced: the link is repair 1 in a range of 1, the lines are repairs 2 and 3 in a range of 2,
    // the plan row is repair 4 in a range of 1 again. Each text comes before the value that counts
    // it as done.
    EXPECT_EQ(r.events, (QStringList{"text Выполняется проверка базы данных...",
                                     // A: the link to the missing day menu 7
                                     "value 0", "range 0..1", e + "1", "value 1",
                                     // D: the two lines of 5
                                     "value 0", "range 0..2", e + "2", "value 1", e + "3", "value 2",
                                     // the plan-menu duplicate
                                     "value 0", "range 0..1", e + "4", "value 1"}));

    // A second recorder, so the events of the first run do not mix with those of the quiet one.
    Recorder quiet;
    // One plan row is left from the first run, and row 3 equals it, so there is exactly one repair
    // to do.
    db.execute("INSERT INTO plan_menu (id, id_day, id_eating) VALUES (3, 1, 1)");
    // With the first flag true no text is reported, neither the opening one nor the numbered one,
    // but the progress events still come.
    CheckRepairDatabase(db, true, true, quiet);
    EXPECT_EQ(quiet.events, (QStringList{"value 0", "range 0..1", "value 1"}));
}

// Six equal lines in some group are the condition for cleaning the table at all; once it is met,
// smaller groups of equal lines are reduced as well.
TEST(CheckRepair, DuplicateCompositionLinesOnlyWhenSomeGroupHasSix) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    // Adds a line whose fields are fixed except for id, card and vih_kol, so lines of the same
    // card are equal however their vih_kol differs.
    auto line = [&](int id, int card, const QVariant& vihKol) {
        db.execute("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, "
                   "id_MainCard, comment, isCard, vih_kol) VALUES (?1, ?2, 5, 10.5, 8, 0, 0, NULL, 'соль', 0, ?3)",
                   {id, card, vihKol});
    };
    for (int id = 1; id <= 3; ++id) line(id, 1, id * 10);  // three equal lines, vih_kol aside
    Recorder r;
    // The largest group holds three lines, below six, so all three stay although they are equal.
    CheckRepairDatabase(db, false, false, r);
    EXPECT_EQ(column(db, "SELECT id FROM recipes ORDER BY id"), "1,2,3");

    for (int id = 11; id <= 16; ++id) line(id, 2, 100);
    db.execute("UPDATE recipes SET comment = 'СОЛЬ' WHERE id = 12");  // text compares without regard to case
    // The second flag true leaves composition lines alone even though card 2 now has six: 3 + 6 =
    // 9 rows remain.
    CheckRepairDatabase(db, true, true, r);
    EXPECT_EQ(column(db, "SELECT count(*) FROM recipes"), "9");
    // With the flag false the six lines of card 2 start the cleaning, and card 1 is reduced along
    // with it. The lowest id of each group stays, 1 and 11.
    CheckRepairDatabase(db, true, false, r);
    EXPECT_EQ(column(db, "SELECT id FROM recipes ORDER BY id"), "1,11");
}

// Null fields count as equal to each other here, unlike in a plain SQL comparison. Rows 5 and 2
// match and the lower id 2 stays although 5 was inserted first; of the all-Null rows 8 and 9, 8
// stays. Rows 7 and 10 differ in card and meal type.
TEST(CheckRepair, DuplicatePlanMenuRowsWithNullFields) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    db.executeScript("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes, id_type_meal) VALUES "
                     "(5, 1, NULL, 3, NULL), (2, 1, NULL, 3, NULL), (7, 1, 2, 3, NULL), (8, NULL, NULL, NULL, NULL),"
                     "(9, NULL, NULL, NULL, NULL), (10, 1, 2, 4, 1);");
    Recorder r;
    CheckRepairDatabase(db, true, true, r);
    EXPECT_EQ(column(db, "SELECT id FROM plan_menu ORDER BY id"), "2,7,8,10");
}

// The overload without database and sink does nothing until the main window is marked as loaded,
// whichever value its first flag has.
TEST(CheckRepair, MainWindowNotYetLoadedLeavesEverything) {
    // The mark lasts for the whole process, so a test that set it earlier would make this one fail
    // for no reason of its own.
    if (ui::MainLoaded()) GTEST_SKIP() << "this process has loaded the main window already (ctest runs each test alone)";
    test::FreshDatabase fresh;
    fresh.db().executeScript("INSERT INTO MENUTR_POINT (IDM) VALUES (3); INSERT INTO MENUTR1 (IDM1) VALUES (1);"
                             "INSERT INTO plan_menu (id, id_day) VALUES (1, 1), (2, 1);");
    // A known text on the status bar shows afterwards whether either call wrote there.
    ui::setStatusText("готово");
    CheckRepairDatabase(true, false);
    CheckRepairDatabase(false, false);
    EXPECT_EQ(ui::statusText(), "готово");
    EXPECT_EQ(menuState(fresh.db()), "menutr: menutm: point:3 copy:1");
    EXPECT_EQ(column(fresh.db(), "SELECT count(*) FROM plan_menu"), "2");
}

// The counterpart of the test above: once the window is marked as loaded, the same overload
// repairs the open database and reports through the installed sink.
TEST(CheckRepair, LoadedMainWindowShowsTheRunOnItsStatusBar) {
    test::FreshDatabase fresh;
    fresh.db().executeScript("INSERT INTO MENUTR_POINT (IDM) VALUES (3);");
    Recorder bar;
    ui::setStatusSink(&bar);
    ui::setMainLoaded();
    CheckRepairDatabase(false, false);
    // The sink is a local variable, so it is taken out before it goes out of scope; otherwise
    // later status texts would go to a destroyed object. The last text can still be read from
    // ui::statusText.
    ui::setStatusSink(nullptr);
    EXPECT_EQ(ui::statusText(), "Выполняется устранение ошибок в базе данных...1");
    // The opening text, value 0, the range, the text of repair 1 and value 1.
    EXPECT_EQ(bar.events.size(), 5);
    EXPECT_EQ(menuState(fresh.db()), "menutr: menutm: point: copy:0");
}

// Only the pair of carriage return and line feed is replaced, one space for each pair. Two pairs
// in a row leave two spaces, a line feed or carriage return standing alone stays, outer blanks are
// not trimmed, and a Null name stays Null.
TEST(CleanNames, LineBreaksInNamesBecomeSpaces) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    db.execute("INSERT INTO products (id, PNAME) VALUES (1, ?1), (2, ?2), (3, ?3), (4, NULL)",
               {QString("Молоко\r\nпастеризованное"), QString("Сыр\r\n\r\nтвёрдый"), QString("Масло\nсливочное\r")});
    db.execute("INSERT INTO card_recipes (id, cname) VALUES (1, ?1)", {QString(" Суп\r\nгороховый ")});
    db.execute("INSERT INTO type_eating (id, ename, shname) VALUES (1, ?1, ?2)", {QString("Ясли\r\n1"), QString("я\r\n")});
    // Takes no database argument; the results are read back through the fixture's connection.
    CleanNames();
    EXPECT_EQ(column(db, "SELECT PNAME FROM products ORDER BY id"),
              "Молоко пастеризованное,Сыр  твёрдый,Масло\nсливочное\r,Null");
    EXPECT_EQ(column(db, "SELECT cname FROM card_recipes"), " Суп гороховый ");
    EXPECT_EQ(column(db, "SELECT ename || '|' || shname FROM type_eating"), "Ясли 1|я ");
}

}  // namespace
