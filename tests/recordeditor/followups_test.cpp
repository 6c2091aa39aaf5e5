// The follow-up updates that bring other tables into step with a saved row.

#include "fixture.h"

#include "recordeditor/followups.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"

#include <QLineEdit>

using namespace recordeditor;

namespace {

class FollowUps : public test::EditorDb {
protected:
    long long count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }
    // The messages are cleared once the editor is built, so a test sees just what saving shows. An
    // id of 0 opens the dialog for a new row.
    std::unique_ptr<frmSD1> open(int code, long long id = 0) {
        auto editor = std::make_unique<frmSD1>(recordeditor::EditorRequest{.listCode = code, .recordId = id, .copy = false});
        test::messages().clear();
        return editor;
    }
    long long eaterType(const QString& name) { return insert("type_eating", {"ename", "shname", "status"}, {name, name, -1}); }
};

// The dish starts with one output, for staff. Saving 200/50/0 for children must fill in adults and
// the seeded types, show one message about it and leave the 100/0/0 of staff alone.
TEST_F(FollowUps, AnOutputIsCopiedToEveryTypeOfEatersWithoutOneAfterOneMessage) {
    const long long children = eaterType("Дети");
    const long long adults = eaterType("Взрослые");
    const long long staff = eaterType("Персонал");
    const long long dish = insert("card_recipes", {"cname"}, {"Каша"});
    insert("output", {"id_card_recipe", "id_type_eating", "output1", "output2", "output3"}, {dish, staff, 100, 0, 0});
    // Two are taken off: children, whose row the editor itself saves, and staff, who have a row
    // already. The children's row comes back as the + 1 below, so with n types n - 1 rows must
    // hold 200/50/0.
    const long long otherTypes = count("SELECT count(*) FROM type_eating") - 2;  // the seeded ones and ours

    auto editor = open(5);
    editor->selectId(0, dish);
    editor->selectId(1, children);
    editor->text(2)->setText(QStringLiteral("200"));
    editor->text(3)->setText(QStringLiteral("50"));
    editor->text(4)->setText(QStringLiteral("0"));
    ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Вы добавили выход блюда \"")));
    EXPECT_EQ(test::messages().shown[0].icon, ui::Exclamation);
    // RecordId is expected to be 0 after this save, so the checks below find the rows by dish and
    // type of eaters.
    EXPECT_EQ(editor->RecordId, 0);
    // Every type but staff now has 200/50/0; staff keeps its own.
    EXPECT_EQ(count("SELECT count(*) FROM output WHERE id_card_recipe = ?1 AND output1 = 200 AND output2 = 50 AND output3 = 0",
                    {dish}),
              otherTypes + 1);
    EXPECT_EQ(count("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2", {dish, staff}), 100);
    EXPECT_EQ(count("SELECT count(*) FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2", {dish, adults}), 1);

    // Now every type has an output: a change of one asks nothing and adds nothing.
    const long long rows = count("SELECT count(*) FROM output");
    // The row of adults was written by the follow-up and not by an editor; it must open and save
    // like one entered by hand.
    auto change = open(5, db().scalar("SELECT id FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2",
                                      {dish, adults}).toLongLong());
    change->text(2)->setText(QStringLiteral("250"));
    ASSERT_TRUE(SaveRecord(*change)) << test::messages().lastText().toStdString();
    // open() emptied the list, so an empty list here means that the save itself was silent.
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(count("SELECT count(*) FROM output"), rows);
    EXPECT_EQ(count("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2", {dish, adults}), 250);
}

TEST_F(FollowUps, ANewDialogClosedUnchangedLeavesNoRowsPointingAtNothing) {
    // Without a committed row the follow-ups would write rows for owner 0.
    struct Case {
        const char* name;
        int code;
        const char* orphans;
    };
    const Case cases[] = {
        {"vitamins of a product", 12, "SELECT count(*) FROM vitamin_quantity WHERE id_product = 0"},
        {"eaters of a day-menu line", 11, "SELECT count(*) FROM quantity_eating WHERE id_day_menu_point = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(c.code);
        // The case rests on this: with nothing changed SaveRecord still returns true, but no row
        // is written that could own vitamins or eaters.
        ASSERT_FALSE(editor->EditorChanged);
        ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
        EXPECT_EQ(count(QString::fromUtf8(c.orphans)), 0);
    }
}

// The texts come as typed. " 1,5 " is stored as 1.5, with the blanks dropped and the comma read as
// the decimal sign; an empty text still gives a row, with a null quantity; a name that matches no
// vitamin gives none. Three entries therefore leave two rows.
TEST_F(FollowUps, VitaminsOfAnOwnerAreReplacedOneRowPerVitaminField) {
    const long long a = insert("vitamin", {"vname", "shname"}, {"Витамин Тест", "ТА"});
    const long long b = insert("vitamin", {"vname", "shname"}, {"Витамин Тест 2", "ТБ"});
    const long long product = insert("products", {"pname"}, {"Творог"});
    // This older row shows that the store replaces: if it only added, the product would end with
    // three rows instead of two.
    insert("vitamin_quantity", {"id_product", "id_vitamin", "quantity"}, {product, a, 9.0});
    storeVitamins(db(), vitaminTarget(12), product, {{"ТА", " 1,5 "}, {"ТБ", ""}, {"нет такого", "3"}});
    EXPECT_EQ(count("SELECT count(*) FROM vitamin_quantity WHERE id_product = ?1", {product}), 2);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT quantity FROM vitamin_quantity WHERE id_product = ?1 AND id_vitamin = ?2", {product, a})
                         .toDouble(),
                     1.5);
    EXPECT_TRUE(db().scalar("SELECT quantity FROM vitamin_quantity WHERE id_product = ?1 AND id_vitamin = ?2", {product, b})
                    .isNull());
    // List code 5, the outputs, has no vitamins to store, which an empty table name tells.
    EXPECT_TRUE(vitaminTarget(5).table.isEmpty());
}

// The saved line has just stopped being a variant but still points to its main line. On yes it
// takes over the group: the old main line turns into a variant (-1) of it and the other variant
// follows. On no the old main line keeps isVariant 0 and id_MainCard 0.
TEST_F(FollowUps, AFormerVariantBecomesTheMainLineOrStandsAlone) {
    struct Case {
        const char* name;
        bool becomesMain;
        // The ids are known only after the inserts, so the expected targets are written as codes:
        // 1 for the saved line, 2 for the former main line, 0 for none.
        long long formerMainVariant, formerMainPointsTo, otherVariantPointsTo;  // 1: the saved line
    };
    const Case cases[] = {{"Да: main line of the group", true, -1, 1, 1}, {"Нет: on its own", false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each builds a group of its own; changes made for the
        // first case cannot touch the rows of the second.
        const long long main = insert("recipes", {"id_card_recipes", "isVariant", "id_MainCard"}, {1, 0, 0});
        const long long saved = insert("recipes", {"id_card_recipes", "isVariant", "id_MainCard"}, {1, 0, main});
        const long long other = insert("recipes", {"id_card_recipes", "isVariant", "id_MainCard"}, {1, -1, main});
        settleFormerVariant(db(), saved, main, c.becomesMain);
        // Turns a stored id into the code used in the table; an id that is neither of the two
        // lines, such as 0, comes back as it is.
        const auto pointsTo = [&](long long id) {
            const long long to = count("SELECT id_MainCard FROM recipes WHERE id = ?1", {id});
            return to == saved ? 1 : to == main ? 2 : to;
        };
        EXPECT_EQ(count("SELECT isVariant FROM recipes WHERE id = ?1", {main}), c.formerMainVariant);
        EXPECT_EQ(pointsTo(main), c.formerMainPointsTo);
        // A variant left out of the group keeps pointing to the former main line (2).
        EXPECT_EQ(pointsTo(other), c.becomesMain ? c.otherVariantPointsTo : 2);
    }
}

}  // namespace
