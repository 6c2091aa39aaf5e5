// The bulk commands of the list window: copying between records, moving rows, deleting all.
#include "listwindow/bulkchange.h"
#include "listwindow/copycommands.h"
#include "listwindow/deleteall.h"
#include "listwindow/moverow.h"

#include "calc/recipeorder.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "shell/combo.h"
#include "shell/frminput.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace listwindow;

// Shared ground of the bulk command tests. Most of them first call the copying or moving function
// directly on the database and then press the same command's button in the window, where dialogs
// and messages are answered by prepared handlers.
class BulkTest : public ListWindowFixture {
protected:
    // No window is opened yet, so a test can add its own rows first and the window it opens later
    // already shows them.
    void SetUp() override { fillWithoutWindow(); }
    // Prepared answers that no dialog used are dropped first, or they would answer a dialog of the
    // next test.
    void TearDown() override {
        test::clearDialogs();
        ListWindowFixture::TearDown();
    }
    // The id is that of the latest insert on this connection, so it has to be read before anything
    // else is inserted.
    long long insert(const QString& sql, const QVariantList& params = {}) {
        db().execute(sql, params);
        return db().lastInsertId();
    }
    // Turns each record into one text with its fields joined by a bar, such as "1|200", so that a
    // whole result can be compared with a list in one check.
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        const dao::RecordsetPtr rs = db().openRecordset(sql, params);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i) cells << dao::valueText(rs->value(i));
            out << cells.join(u'|');
        }
        return out;
    }
    // The next parameter dialog: act chooses, then OK.
    static void answerDialog(std::function<void(shell::frmInput&)> act = {}) {
        // The handler runs after this function has returned, so act is copied into it. Locals that
        // a caller's act captures by reference must live until the button is pressed.
        test::onNextDialog([act](QDialog& d) {
            // The cast to a reference throws if another kind of dialog comes up, so a wrong dialog
            // can't pass unnoticed.
            auto& f = dynamic_cast<shell::frmInput&>(d);
            if (act) act(f);
            f.bPrint->click();
            return f.result();
        });
    }
    // The name fills both the full and the short name. The status -1 is the true value of a yes/no
    // field, 0 the false one.
    long long type(const QString& name, bool onAllowance = true) {
        return insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, ?2, 1)"),
                      {name, onAllowance ? -1 : 0});
    }
    long long product(const QString& name) {
        return insert(QStringLiteral("INSERT INTO products (pname, id_ed_izmer, id_product_group) VALUES (?1, 1, 1)"), {name});
    }
    long long meal(const QString& name) { return insert(QStringLiteral("INSERT INTO eating (ename) VALUES (?1)"), {name}); }
    // Lists the messages shown since the last clear. Comparing the whole list, and not just the
    // last text, also proves that no other message came up.
    QStringList texts() const {
        QStringList out;
        for (const ui::Message& m : test::messages().shown) out << m.text;
        return out;
    }
};

// --- copying ---

TEST_F(BulkTest, ReplacementsAddWhatTheTargetLacksOnce) {
    // The source has four rows and the target one. Kefir is already in the target and keeps its 99
    // and 98, water comes twice and goes over once with the first weights 5 and 6, and the row for
    // 999 is left out, so one row is added.
    const long long milk = product("Молоко"), kefir = product("Кефир"), water = product("Вода"), target = product("Сливки");
    const QString add = QStringLiteral("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (?1, ?2, ?3, ?4)");
    db().execute(add, {milk, kefir, 10, 20});
    db().execute(add, {milk, water, 5, 6});
    db().execute(add, {milk, water, 7, 8});
    db().execute(add, {milk, 999, 1, 1});  // its replacement product is gone
    db().execute(add, {target, kefir, 99, 98});
    EXPECT_EQ(CopyReplacementRows(db(), milk, target), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_product_replace, pr_weight, repl_weight FROM replace WHERE id_product = ?1 ORDER BY id"), {target}),
              (QStringList{QStringLiteral("%1|99|98").arg(kefir), QStringLiteral("%1|5|6").arg(water)}));
    // A repeated copy finds nothing lacking and adds 0.
    EXPECT_EQ(CopyReplacementRows(db(), milk, target), 0);

    // The window's command counts what it added.
    openMainWindow();
    frmSprav* w = open(shell::ListCodeReplace);
    ASSERT_TRUE(w);
    // The new product has no replacements of its own, so kefir and water both go over and the
    // message counts 2.
    const long long other = product("Ряженка");
    ASSERT_TRUE(SelectMasterRow(*w, milk));
    answerDialog([&](shell::frmInput& f) { f.Cm1->setCurrentIndex(f.Cm1->findData(other)); });
    w->Toolbar1_ButtonClick(QStringLiteral("keyCopy1"));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Копирование выполнено! Скопировано продуктов-заменителей - 2."));
    long long shown = 0;
    // After copying, the window stands on the product copied to, not on the source.
    ASSERT_TRUE(MasterRowKey(*w, w->Спр->currentItem(), &shown));
    EXPECT_EQ(shown, other);
}

TEST_F(BulkTest, OutputsReplaceTheTargetsWhole) {
    const long long garden = type(QStringLiteral("Сад"));
    // The target starts with an output for card 2, which the source type lacks. Its absence
    // afterwards shows that the old rows were removed and not merged.
    db().execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (2, ?1, 50)"), {garden});
    CopyOutputRows(db(), 1, garden, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_card_recipe, output1 FROM output WHERE id_type_eating = ?1"), {garden}), QStringList{"1|200"});

    // With one type on allowance the target list is empty.
    db().execute(QStringLiteral("UPDATE type_eating SET status = 0 WHERE id = ?1"), {garden});
    openMainWindow();
    frmSprav* w = open(shell::ListCodeOutputs);
    ASSERT_TRUE(w);
    // Messages from opening the window are dropped so that the list compared below holds those of
    // the command alone.
    test::messages().clear();
    // Both prepared answers press OK without choosing anything.
    answerDialog();
    answerDialog();
    w->Toolbar1_ButtonClick(QStringLiteral("keyCopy1"));
    EXPECT_EQ(texts(), QStringList{"Не был выбран тип довольствующегося. Копирование невозможно."});
}

TEST_F(BulkTest, NormsAreReplacedOrAppendedWithTheirSplits) {
    const long long milk = product("Молоко");
    const QString addNorm = QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, ?2, ?3, 'Г')");
    // This is the one source norm with a split, so each split of 12 found in a target must come
    // from here.
    const long long carrots = insert(addNorm, {1, 30, 1});
    insert(addNorm, {1, 35, 1});  // the product twice in the source: only the first goes
    insert(addNorm, {1, 200, milk});  // a norm without splits
    db().execute(QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (?1, 1, 12)"), {carrots});

    // The split count is 1 in each case, but not for the same reason. With an empty or a replaced
    // target it is the copied split of norm 30; when appending, product 1 is already there, so its
    // norm 5 and its own split stay and just the milk norm is added.
    const struct {
        const char* name;
        bool targetFilled;
        bool replace;
        QStringList norms;  // product|norm of the target afterwards
        long long splits;
    } cases[] = {
        {"empty target", false, false, {"1|30", QStringLiteral("%1|200").arg(milk)}, 1},
        {"replace", true, true, {"1|30", QStringLiteral("%1|200").arg(milk)}, 1},
        {"append", true, false, {"1|5", QStringLiteral("%1|200").arg(milk)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long target = type(QString::fromUtf8(c.name));
        if (c.targetFilled) {
            // Gives the target its own norm for product 1, the product that the source has too, so
            // that replacing and appending lead to different results.
            const long long own = insert(addNorm, {target, 5, 1});
            db().execute(QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (?1, 1, 5)"), {own});
        }
        CopyNormRows(db(), 1, target, c.replace);
        // Ordering by id also checks the sequence: the target's own norm comes first and the added
        // ones follow in the order of the source.
        EXPECT_EQ(rows(QStringLiteral("SELECT id_product, norm FROM norms WHERE id_type_eating = ?1 ORDER BY id"), {target}), c.norms);
        // The splits are counted through the target's norms, so a copied split still tied to the
        // source's norm would not be counted.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?1)"),
                         {target}),
                  c.splits);
    }
}

TEST_F(BulkTest, SeasonPeriodsCompareDaysAndMonthsApart) {
    // Each of the two targets has one period of its own, one that stops the copy and one that does
    // not.
    const long long source = product("Картофель"), blocked = product("Свёкла"), open = product("Лук");
    const QString add = QStringLiteral("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // Months are stored from 0: day 1 of month 8 is shown as 1.09, and day 28 of month 1 as 28.02.
    db().execute(add, {source, 1, 8, 28, 1, 12.5});
    db().execute(add, {blocked, 5, 8, 20, 1, 3});
    // This period runs from 10.01 to 20.01. By the calendar it lies inside the source's 1.09 to
    // 28.02, yet it does not stop the copy.
    db().execute(add, {open, 10, 0, 20, 0, 3});
    // Starts at -1 so that the 0 expected below proves the function set it.
    int added = -1;
    const std::vector<SeasonPeriod> skipped = CopySeasonRows(db(), source, blocked, &added);
    EXPECT_EQ(added, 0);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(SeasonSkippedText(skipped[0], QStringLiteral("Свёкла")),
              QStringLiteral("Процент сезонных отходов 12,5% на период с 1.09 по 28.02 не будет скопирован, так как в продукте "
                             "\"Свёкла\" уже добавлен процент."));
    EXPECT_TRUE(CopySeasonRows(db(), source, open, &added).empty());
    EXPECT_EQ(added, 1);
    // A second copy finds every period already there.
    EXPECT_EQ(CopySeasonRows(db(), source, open, &added).size(), 1u);
    EXPECT_EQ(added, 0);
    // Two rows are the product's own period and the one copied, so the repeated copy left no
    // duplicate.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sezon WHERE id_product = ?1"), {open}), 2);
}

TEST_F(BulkTest, RecipeLinesKeepTheirOrderAndHangUnderTheNewMainLine) {
    // Main 12 with dependents 15, 99 and 100: 12, 100, 15, 99.
    std::vector<std::pair<long long, long long>> lines{{0, 12}, {12, 99}, {12, 15}, {12, 100}, {0, 7}};
    // Main lines go by number, 7 before 12, and a main line comes ahead of its dependents. The
    // dependents go by their digits from the left, so 100 comes before 15.
    std::sort(lines.begin(), lines.end(),
              [](auto& a, auto& b) { return calc::RecipeLineOrderKey(a.first, a.second) < calc::RecipeLineOrderKey(b.first, b.second); });
    EXPECT_EQ(lines, (std::vector<std::pair<long long, long long>>{{0, 7}, {0, 12}, {12, 100}, {12, 15}, {12, 99}}));

    const long long source = insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal) VALUES ('Каша', 1)"));
    // Each source line gets 77 in vih_kol. The copies are expected to show 0 there, so this value
    // must not be carried over.
    const QString line = QStringLiteral("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_maincard, "
                                        "comment, iscard, vih_kol) VALUES (?1, ?2, ?3, 10, 8, ?4, ?5, ?6, ?7, 0, 77)");
    db().execute(line, {200, source, 1, 0, -1, 5, QString()});  // a variant whose main line is not in the dish
    db().execute(line, {112, source, 1, 0, 0, 0, QString()});
    db().execute(line, {115, source, 2, 0, -1, 112, QString()});
    db().execute(line, {1100, source, 0, -1, 0, 112, QStringLiteral("заметка")});
    // Dish 1 already has lines. Their number is taken before the copy to show at the end that the
    // new ones were added beside them.
    const long long own = scalar(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = 1"));
    CopyRecipeLines(db(), source, 1);
    // New lines get ids above the highest one present, which is 1100, so this condition picks out
    // just the copies.
    const QStringList copied = rows(QStringLiteral("SELECT id, id_product, isVariant, isComment, id_maincard, coalesce(vih_kol, 0) "
                                                   "FROM recipes WHERE id_card_recipes = 1 AND id > 1100 ORDER BY id"));
    ASSERT_EQ(copied.size(), 4);
    // The id of the new main line isn't known beforehand. It is read from the result and then
    // expected as the main line of both dependents, in place of the old 112.
    const QString mainId = copied[1].section(u'|', 0, 0);
    EXPECT_EQ(copied[0].section(u'|', 1), QStringLiteral("1|-1|0|0|0"));  // the orphan variant
    EXPECT_EQ(copied[1].section(u'|', 1), QStringLiteral("1|0|0|0|0"));
    EXPECT_EQ(copied[2].section(u'|', 1), QStringLiteral("0|0|-1|%1|0").arg(mainId));  // 1100 before 115
    EXPECT_EQ(copied[3].section(u'|', 1), QStringLiteral("2|-1|0|%1|0").arg(mainId));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = 1 AND id <= 1100")), own);
}

TEST_F(BulkTest, ARecipeThatWouldNestItsTargetIsRefused) {
    // Source holds Middle, Middle holds Target: copying Source into Target would nest Target in itself.
    const auto card = [&](const char* name) {
        return insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, id_type_culinary, id_receptur) VALUES (?1, 1, 1, 1)"),
                      {QString::fromUtf8(name)});
    };
    const long long source = card("Исходное"), middle = card("Среднее"), target = card("Цель");
    const QString nest = QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, iscard, isComment, isVariant) VALUES (?1, ?2, -1, 0, 0)");
    db().execute(nest, {source, middle});
    db().execute(nest, {middle, target});
    // The text names the nested dish that holds the target, here the middle one, and not the
    // source itself.
    EXPECT_EQ(RecipeNestingRefusal(db(), source, target),
              QStringLiteral("Невозможно копировать рецептуру: вложенное блюдо \"Среднее\" содержит блюдо \"Цель\"."));
    // An empty text means that the copy is allowed: dish 1 is not reached from the source.
    EXPECT_TRUE(RecipeNestingRefusal(db(), source, 1).isEmpty());

    // Through the window nothing is written.
    openMainWindow();
    frmSprav* w = open(shell::ListCodeRecipes);
    ASSERT_TRUE(w);
    // The three dishes were made in category 1, so the window must show that category before the
    // source row can be selected.
    SelectFilterEntry(*w, 1);
    ASSERT_TRUE(SelectMasterRow(*w, source));
    answerDialog([&](shell::frmInput& f) { f.Combo2->setCurrentIndex(f.Combo2->findData(target)); });
    w->Toolbar1_ButtonClick(QStringLiteral("keyCopy1"));
    // The window has to show the same text as the function, and the count below proves that the
    // refusal came before any line was written.
    EXPECT_EQ(test::messages().lastText(), RecipeNestingRefusal(db(), source, target));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?1"), {target}), 0);
}

TEST_F(BulkTest, CopyingADishIntoItselfAsksAgain) {
    // The window's category is not the first one, so the dialog's dish list holds the source.
    db().execute(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Агрегат')"));
    const long long shchi = insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, id_type_culinary, id_receptur) "
                                                  "VALUES ('Щи', 1, 1, 1)"));
    openMainWindow();
    frmSprav* w = open(shell::ListCodeRecipes);
    ASSERT_TRUE(w);
    SelectFilterEntry(*w, 1);
    ASSERT_TRUE(SelectMasterRow(*w, 1));
    test::messages().clear();
    // The first answer leaves the dialog as it opens, with dish 1 chosen, which is also the
    // source. The check inside proves that this is the case being tested.
    answerDialog([](shell::frmInput& f) { EXPECT_EQ(shell::comboItemData(f.Combo2, f.Combo2->currentIndex()), 1); });
    // The second answer is for the dialog that comes back after the message, and it picks another
    // dish. Both must be prepared before the button is pressed.
    answerDialog([&](shell::frmInput& f) { f.Combo2->setCurrentIndex(f.Combo2->findData(shchi)); });
    w->Toolbar1_ButtonClick(QStringLiteral("keyCopy1"));
    EXPECT_EQ(texts(), QStringList{"Невозможно копировать ингредиенты блюда самого в себя. Выберите другое блюдо куда копировать."});
    // The one line of dish 1 arrived once, so the refused first try left nothing behind.
    EXPECT_EQ(rows(QStringLiteral("SELECT id_product, brutto, netto FROM recipes WHERE id_card_recipes = ?1"), {shchi}), QStringList{"1|50|40"});
    long long shown = 0;
    ASSERT_TRUE(MasterRowKey(*w, w->Спр->currentItem(), &shown));
    EXPECT_EQ(shown, shchi);
}

TEST_F(BulkTest, APlannedDayCopiesItsMealsOnlyInAPlanMenuByMeals) {
    const long long day2 = insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 2', 1)"));
    // The same day is copied twice and differs just in the last argument. With 1 the copied row
    // has no meal, with 2 it keeps meal 1, and the second call neither removes the first row nor
    // skips its own.
    CopyPlanDayRows(db(), 1, day2, 1);
    CopyPlanDayRows(db(), 1, day2, 2);
    // An empty meal is turned into a word, so that it stays visible in the joined text.
    EXPECT_EQ(rows(QStringLiteral("SELECT coalesce(id_eating, 'нет'), id_card_recipes, id_type_meal FROM plan_menu WHERE id_day = ?1 ORDER BY id"),
                   {day2}),
              (QStringList{"нет|1|1", "1|1|1"}));

    // A plan-menu whose only other day is gone: the day list is empty.
    db().execute(QStringLiteral("DELETE FROM days WHERE id = ?1"), {day2});
    openMainWindow();
    frmSprav* w = open(shell::ListCodePlanMenu);
    ASSERT_TRUE(w);
    ASSERT_TRUE(SelectMasterRow(*w, 1));
    test::messages().clear();
    answerDialog();
    w->Toolbar1_ButtonClick(QStringLiteral("keyCopy1"));
    EXPECT_EQ(texts(), QStringList{"Не заполнен справочник \"Плановые дни\". Выбор планового дня невозможен."});
}

// --- moving ---

TEST_F(BulkTest, TwoMealsSwapTheirContentsAndEveryReference) {
    const long long breakfast = meal("Завтрак");
    // 30 December 1899 is day zero of DAO dates, so the value holds a time alone. It is set on one
    // meal to show that the time moves together with the name.
    db().execute(QStringLiteral("UPDATE eating SET time = ?1 WHERE id = ?2"), {QDateTime(QDate(1899, 12, 30), QTime(8, 0)), breakfast});
    const char* const tables[] = {"plan_menu", "MENUTR_POINT", "MENUTR_POINT1", "day_menu_point", "NORMS_POINT", "SOBBLUD", "RASPS_CALL"};
    // Each table that refers to a meal gets one row for either meal, so a table that the swap
    // forgot would show up by its name.
    for (const char* t : tables) {
        db().execute(QStringLiteral("INSERT INTO %1 (id_eating) VALUES (1)").arg(QString::fromLatin1(t)));
        db().execute(QStringLiteral("INSERT INTO %1 (id_eating) VALUES (?1)").arg(QString::fromLatin1(t)), {breakfast});
    }
    // Rows are read in the order of their insertion and not by meal, so swapped references show as
    // changed places; sorted by meal, both states would look the same.
    const auto references = [&] {
        QStringList out;
        for (const char* t : tables) out << rows(QStringLiteral("SELECT id_eating FROM %1 WHERE id_eating IS NOT NULL ORDER BY rowid")
                                                     .arg(QString::fromLatin1(t))).join(u',');
        return out;
    };
    const QStringList before = references();
    const QStringList meals = rows(QStringLiteral("SELECT ename, time FROM eating ORDER BY id"));

    // A failure at the last table leaves everything as it was.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SOBBLUD BEGIN SELECT raise(abort, 'refused'); END"));
    EXPECT_THROW(SwapMeals(db(), 1, breakfast), dao::DaoError);
    EXPECT_EQ(references(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT ename, time FROM eating ORDER BY id")), meals);
    db().execute(QStringLiteral("DROP TRIGGER refuse"));

    // The same call, made again on the same connection, must now go through after the failure.
    SwapMeals(db(), 1, breakfast);
    // The rows keep their ids and exchange their contents, so the first id now shows what the
    // second had.
    EXPECT_EQ(rows(QStringLiteral("SELECT ename, time FROM eating ORDER BY id")), (QStringList{meals[1], meals[0]}));
    const QString b = QString::number(breakfast);
    for (int i = 0; i < before.size(); ++i) {
        QStringList swapped = before[i].split(u',');
        // Both ids are exchanged in one step. Replacing one after the other would turn every id
        // into the same one.
        for (QString& id : swapped) id = id == QStringLiteral("1") ? b : id == b ? QStringLiteral("1") : id;
        EXPECT_EQ(references()[i], swapped.join(u',')) << tables[i];
    }
}

TEST_F(BulkTest, MovingARowInTheWindow) {
    const long long second = meal("Ужин");
    openMainWindow();
    frmSprav* w = open(shell::ListCodeEating);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    // The window is shown and made active first so that setting the focus takes effect; the check
    // below stops the test if the list is not the focused widget.
    main->show();
    main->activateWindow();
    w->Спр->setFocus();
    ASSERT_EQ(w->focusWidget(), w->Спр);
    // The first row up: nothing.
    ASSERT_TRUE(SelectMasterRow(*w, 1));
    w->Toolbar1_ButtonClick(QStringLiteral("keyUp"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ename FROM eating ORDER BY id")), (QStringList{"Обед", "Ужин"}));
    // Down: the names change places and the moved name stays selected.
    w->Toolbar1_ButtonClick(QStringLiteral("keyDown"));
    // The ids stay where they are and the names change places, so the moved name now belongs to
    // the second id. The selected row is therefore expected to have that id.
    EXPECT_EQ(rows(QStringLiteral("SELECT ename FROM eating ORDER BY id")), (QStringList{"Ужин", "Обед"}));
    long long at = 0;
    ASSERT_TRUE(MasterRowKey(*w, w->Спр->currentItem(), &at));
    EXPECT_EQ(at, second);
    // No row selected: the message.
    w->Спр->clearSelection();
    w->Спр->setCurrentItem(nullptr);
    test::messages().clear();
    w->Toolbar1_ButtonClick(QStringLiteral("keyDown"));
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoRowToMoveText));
}

// --- deleting all ---

TEST_F(BulkTest, DeletingAllTouchesOnlyTheChosenEntry) {
    const long long other = type(QStringLiteral("Сад"));
    const QString addNorm = QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, 10, 1, 'Г')");
    // Both types get the same norm with one split, so that what is deleted for one can be compared
    // with what stays for the other.
    for (long long t : {1LL, other}) {
        const long long n = insert(addNorm, {t});
        db().execute(QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (?1, 1, 5)"), {n});
    }
    insert(addNorm, {1});  // without splits
    DeleteNormsOfEaterType(db(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_type_eating FROM norms")), QStringList{QString::number(other)});
    // The count covers the whole table: the one split left belongs to the other type, and none
    // stays behind without its norm.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM norms_point")), 1);

    // A second plan-menu with a day and a row of its own shows whether the deletion stops at the
    // chosen one.
    db().execute(QStringLiteral("INSERT INTO type_menu (id, tname, status) VALUES (2, 'Другое', 1)"));
    const long long otherDay = insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День', 2)"));
    db().execute(QStringLiteral("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (?1, 1)"), {otherDay});

    // Cancel changes nothing and writes no status text.
    openMainWindow();
    frmSprav* w = open(shell::ListCodePlanMenu);
    ASSERT_TRUE(w);
    ASSERT_TRUE(SelectFilterEntry(*w, 1));
    // The status text is emptied first, so that any text found after Cancel must come from the
    // command.
    ui::setStatusText(QString());
    test::messages().clear();
    // The answer must be set before the button is pressed, because the question is asked during
    // the press.
    test::messages().answer(ui::Cancel);
    w->Toolbar1_ButtonClick(QStringLiteral("keyDelAll"));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Удалить план-меню \"%1\" полностью? Внимание: отменить удаление будет "
                                                          "невозможно, все данные придется вводить заново. Продолжить?")
                                               .arg(w->Cm1->currentText()));
    EXPECT_EQ(ui::statusText(), QString());
    // Two rows are the one of the filled reference books and the one added above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM plan_menu")), 2);

    test::messages().answer(ui::Ok);
    w->Toolbar1_ButtonClick(QStringLiteral("keyDelAll"));
    EXPECT_EQ(ui::statusText(), QString::fromUtf8(kDeletingPlanMenuText));
    EXPECT_EQ(rows(QStringLiteral("SELECT id_day FROM plan_menu")), QStringList{QString::number(otherDay)});
    // Both days remain: the command removes the rows of the plan-menu but not the days they belong
    // to.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM days")), 2);
}

}  // namespace
