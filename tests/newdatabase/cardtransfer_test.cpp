// The technological cards exported from one database and imported into another come back equal,
// and a file that holds no card writes nothing.
#include "newdatabase/cardtransfer.h"

#include "calc/composition.h"
#include "calc/costs.h"
#include "calc/fixture.h"
#include "fixture.h"
#include "samples.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include <optional>

namespace {

using calctest::insert;

// The reference books both databases share: the types of eaters and the vitamin C.
void sharedBooks(dao::Database& db) {
    // Emptied in both databases, so that a difference between them can come only from the
    // transfer, and so that row counts start at zero.
    for (const char* table : {"card_recipes", "recipes", "output", "type_eating", "products", "vitamin", "vitamin_quantity",
                              "CARD_VITAMIN", "type_culinary", "type_meal", "receptur", "ed_izmer", "product_group"})
        db.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    insert(db, "type_eating", {{"shname", "Ясли"}, {"ename", "Ясли"}, {"status", -1}, {"id_type_menu", 1}});
    insert(db, "type_eating", {{"shname", "Сад"}, {"ename", "Сад"}, {"status", -1}, {"id_type_menu", 1}});
    insert(db, "vitamin", {{"vname", "Витамин C"}, {"shname", "C"}, {"ispCard", -1}});
}

// Looks the type up by its short name, because the deleted rows make the new ids uncertain.
qint64 typeId(dao::Database& db, const char* shortName) {
    return db.scalar("SELECT id FROM type_eating WHERE shname = ?1", {QString::fromUtf8(shortName)}).toLongLong();
}

// Everything a card is, as text keyed by names, so that two databases compare line by line. An
// empty loss or output reads as 0, as the program reads it.
QStringList cardsAsText(dao::Database& db) {
    QStringList out;
    // Runs a query and appends one line of text per row. Ids are left out of the selected columns,
    // since they may differ between databases, and each query sorts by names for the same reason.
    const auto add = [&](const QString& sql) {
        for (auto rs = db.openRecordset(sql); !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int i = 0; i < rs->fieldCount(); ++i) row << dao::valueText(rs->value(i));
            out << row.join(QStringLiteral(" | "));
        }
    };
    // Nutrients are rounded to four places, which hides differences in the last digits of
    // floating-point sums. The left joins keep a card that lacks its category, kind or collection.
    add("SELECT c.cname, c.number, c.numRec, m.tname, k.cname, r.namesh, r.namev, c.description, c.orgOc, "
        "round(c.fat, 4), round(c.protein, 4), round(c.carbohyd, 4), round(c.calories, 4), "
        "coalesce(c.pr_fat, 0), coalesce(c.pr_protein, 0), coalesce(c.pr_carbohyd, 0), coalesce(c.pr_call, 0) FROM card_recipes AS c "
        "LEFT JOIN type_meal AS m ON m.id = c.id_type_meal LEFT JOIN type_culinary AS k ON k.id = c.id_type_culinary "
        "LEFT JOIN receptur AS r ON r.ID = c.id_receptur ORDER BY c.cname");
    add("SELECT c.cname, t.shname, o.output1, coalesce(o.output2, 0), coalesce(o.output3, 0) FROM output AS o JOIN card_recipes AS c ON c.id = o.id_card_recipe "
        "JOIN type_eating AS t ON t.id = o.id_type_eating ORDER BY c.cname, t.shname");
    add("SELECT c.cname, v.shname, round(cv.kol, 4), coalesce(cv.kolpr, 0) FROM CARD_VITAMIN AS cv JOIN card_recipes AS c ON c.id = cv.id_card_recipes "
        "JOIN vitamin AS v ON v.id = cv.id_vitamin ORDER BY c.cname, v.shname");
    // A line names its product or nested card, and a variant or comment the line it belongs to.
    add("SELECT c.cname, coalesce(p.pname, n.cname, ''), r.brutto, r.netto, r.isCard, r.isComment, r.isVariant, r.comment, "
        "coalesce(mp.pname, mn.cname, '') FROM recipes AS r JOIN card_recipes AS c ON c.id = r.id_card_recipes "
        "LEFT JOIN products AS p ON p.id = r.id_product AND r.isCard = 0 AND r.isComment = 0 "
        "LEFT JOIN card_recipes AS n ON n.id = r.id_product AND r.isCard = -1 "
        "LEFT JOIN recipes AS m ON m.id = r.id_MainCard "
        "LEFT JOIN products AS mp ON mp.id = m.id_product AND m.isCard = 0 "
        "LEFT JOIN card_recipes AS mn ON mn.id = m.id_product AND m.isCard = -1 "
        "ORDER BY c.cname, r.isComment, 2, r.brutto");
    // Products are listed with their group, unit, price and vitamins, so a product that arrived
    // incomplete shows up even when the card lines agree.
    add("SELECT p.pname, g.pname, e.ename, e.koef, p.fat, p.protein, p.carbohyd, p.calories, p.procNe, p.schif, p.plpris, "
        "v.shname, q.quantity FROM products AS p LEFT JOIN product_group AS g ON g.id = p.id_product_group "
        "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer LEFT JOIN vitamin_quantity AS q ON q.id_product = p.id "
        "LEFT JOIN vitamin AS v ON v.id = q.id_vitamin ORDER BY p.pname");
    return out;
}

class CardTransferTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        sharedBooks(db());
        // Drops messages left by the set-up, since the tests look at the last message or expect
        // none.
        test::messages().clear();
    }

    // Three cards: porridge holding a sauce, with a comment and a variant, and a tea; the sauce
    // with losses at heat treatment.
    std::vector<qint64> kitchen() {
        // Builds the source data bottom up, because each row needs the ids of those before it:
        // units and products, then the sauce, then the porridge that nests the sauce. The returned
        // list leaves the sauce out on purpose, so an export of these two cards shows that nested
        // cards are taken along.
        dao::Database& d = db();
        const qint64 kg = insert(d, "ed_izmer", {{"ename", "кг"}, {"koef", 1000}});
        const qint64 groats = insert(d, "product_group", {{"pname", "Крупы"}});
        const auto product = [&](const char* name, double fat, double protein, double carbohyd, double calories, double inedible) {
            return insert(d, "products", {{"pname", QString::fromUtf8(name)}, {"id_ed_izmer", kg}, {"id_product_group", groats},
                                          {"fat", fat}, {"protein", protein}, {"carbohyd", carbohyd}, {"calories", calories},
                                          {"procNe", inedible}, {"schif", "0101"}, {"plpris", 60.5}});
        };
        const qint64 millet = product("Пшено", 2.9, 11.5, 66.5, 342, 0);
        const qint64 milk = product("Молоко", 3.2, 2.9, 4.7, 60, 0);
        const qint64 carrot = product("Морковь", 0.1, 1.3, 6.9, 35, 20);
        const qint64 tea = product("Чай", 0, 20, 6.9, 140, 0);
        const qint64 vitaminC = d.scalar("SELECT id FROM vitamin").toLongLong();
        // Carrot is the only product with a vitamin, so vitamin C reaches the sauce through it and
        // the porridge through the sauce.
        insert(d, "vitamin_quantity", {{"id_product", carrot}, {"id_vitamin", vitaminC}, {"quantity", 5}});
        const qint64 meal = insert(d, "type_meal", {{"tname", "Вторые блюда"}});
        const qint64 boiling = insert(d, "type_culinary", {{"cname", "Варка"}});
        const qint64 book = insert(d, "receptur", {{"namev", "Сборник рецептур 2011"}, {"namesh", "Сборник 2011"}});
        const auto card = [&](const char* name, const char* number) {
            return insert(d, "card_recipes", {{"cname", QString::fromUtf8(name)}, {"number", number}, {"numRec", number},
                                              {"id_type_meal", meal}, {"id_type_culinary", boiling}, {"id_receptur", book},
                                              {"description", "Варить до готовности."}, {"orgOc", "Вкус свойственный."}});
        };
        // Adds one recipe line and returns its row id, which later lines need as their main row.
        // The defaults describe a plain product line; entries in more replace them by key, so a
        // caller names only what differs.
        const auto line = [&](qint64 card, qint64 item, double brutto, double netto, const QVariantMap& more = {}) {
            QVariantMap v{{"id_card_recipes", card}, {"id_product", item}, {"brutto", brutto}, {"netto", netto},
                          {"isCard", 0}, {"isComment", 0}, {"isVariant", 0}, {"id_MainCard", 0}};
            for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
            return insert(d, "recipes", v);
        };
        const qint64 sauce = card("Соус морковный", "31");
        line(sauce, carrot, 50, 40);
        line(sauce, milk, 60, 60);
        // The losses are set directly in the card and differ from each other, so a mix-up of two
        // columns would show in the comparison.
        d.execute("UPDATE card_recipes SET pr_fat = 12, pr_protein = 6, pr_carbohyd = 9, pr_call = 10 WHERE id = ?1", {sauce});
        const qint64 porridge = card("Каша пшенная", "12");
        // The id of the millet line is kept because the variant and the comment below both belong
        // to it.
        const qint64 main = line(porridge, millet, 30, 25);
        line(porridge, milk, 35, 35, {{"isVariant", -1}, {"id_MainCard", main}});
        // With isCard at -1 the product column holds the id of a card, here the sauce.
        line(porridge, sauce, 20, 20, {{"isCard", -1}});
        // A comment line has no item, so its product is 0 and its text is in the comment column.
        line(porridge, 0, 0, 0, {{"isComment", -1}, {"comment", "Подавать горячей"}, {"id_MainCard", main}});
        const qint64 drink = card("Чай", "40");
        line(drink, tea, 1.5, 1.5);
        insert(d, "output", {{"id_card_recipe", porridge}, {"id_type_eating", typeId(d, "Ясли")}, {"output1", 150}});
        // The only output with second and third values, one of them an explicit 0. The others
        // leave both columns empty, which cardsAsText reads as 0.
        insert(d, "output", {{"id_card_recipe", porridge}, {"id_type_eating", typeId(d, "Сад")}, {"output1", 200},
                             {"output2", 180}, {"output3", 0}});
        insert(d, "output", {{"id_card_recipe", drink}, {"id_type_eating", typeId(d, "Сад")}, {"output1", 200}});
        insert(d, "output", {{"id_card_recipe", sauce}, {"id_type_eating", typeId(d, "Ясли")}, {"output1", 50}});
        // The vitamin table was emptied, so this first calculation has to create the sauce's
        // vitamin row before the next statement can set its loss. All cards are then calculated
        // again, the sauce before the porridge that contains it, so that the loss is taken into
        // account.
        calc::RecalcTechCard(d, sauce);
        d.execute("UPDATE CARD_VITAMIN SET kolpr = 30 WHERE id_card_recipes = ?1", {sauce});
        for (qint64 c : {sauce, porridge, drink}) calc::RecalcTechCard(d, c);
        return {porridge, drink};
    }

    // A second database, which from then on is the program's open database.
    dao::Database& newTarget() {
        // Creates the second database only when a test asks for it, and gives it the same eater
        // types and vitamin as the first.
        target.emplace();
        sharedBooks(target->db());
        return target->db();
    }

    std::optional<test::FreshDatabase> target;
};

TEST_F(CardTransferTest, ExportedCardsComeBackEqualInAnotherDatabase) {
    const std::vector<qint64> chosen = kitchen();
    // Makes sure the package has a vitamin loss to carry. Without such a row the comparison below
    // would pass without testing it.
    ASSERT_GT(db().scalar("SELECT count(*) FROM CARD_VITAMIN WHERE kolpr = 30").toInt(), 0);
    const QString package = folder.file("Технологические карты.zip");
    QString error;
    ASSERT_TRUE(newdatabase::ExportTechCards(db(), chosen, package, &error)) << error.toStdString();

    // Taken before the second database is opened, and joined into one string so that a failure
    // prints both texts in full.
    const std::string before = cardsAsText(db()).join('\n').toStdString();

    dao::Database& into = newTarget();
    newdatabase::ImportContext context(into, progress);
    EXPECT_EQ(newdatabase::ImportTechCardsFile(context, package), 3);  // the nested sauce comes along
    EXPECT_EQ(cardsAsText(into).join('\n').toStdString(), before);
    // The composition engine gives the same nutrients from the imported products and lines.
    for (auto rs = into.openRecordset("SELECT id FROM card_recipes ORDER BY id"); !rs->eof(); rs->moveNext())
        calc::RecalcTechCard(into, rs->value(0).toLongLong());
    // Recalculating must change nothing. If a product, a loss or a nested line had arrived wrong,
    // the nutrients worked out here would differ from the imported ones.
    EXPECT_EQ(cardsAsText(into).join('\n').toStdString(), before);
}

// The card import dialog sees each card of an exported package before it is stored.
TEST_F(CardTransferTest, TheCardImportDialogCorrectsEachCard) {
    const std::vector<qint64> chosen = kitchen();
    const QString package = folder.file("карты.zip");
    // Only the tea is exported. It nests no card, so exactly one comes back.
    ASSERT_TRUE(newdatabase::ExportTechCards(db(), {chosen[1]}, package, nullptr));
    dao::Database& into = newTarget();
    newdatabase::ImportContext context(into, progress);
    // A function takes the place of the dialog and changes the number alone; the recipe number
    // must stay 40.
    context.cardParamsOverride = [](newdatabase::CardParams& p) { p.CardNumber = QStringLiteral("Н-") + p.CardNumber; };
    EXPECT_EQ(newdatabase::ImportTechCardsFile(context, package), 1);
    // The nutrients follow from 1.5 of tea at values per 100: protein 20 gives 0,3, calories 140
    // give 2,1, and carbohydrates 6.9 give 0.1035, which the card holds as 0,1.
    EXPECT_EQ(cardsAsText(into).value(0), "Чай | Н-40 | 40 | Вторые блюда | Варка | Сборник 2011 | Сборник рецептур 2011 | "
                                                 "Варить до готовности. | Вкус свойственный. | 0 | 0,3 | 0,1 | 2,1 | 0 | 0 | 0 | 0");
}

TEST_F(CardTransferTest, AFileWithoutCardsWritesNothing) {
    const struct {
        const char* name;
        QByteArray xml;  // empty: a package of the products document only
    } cases[] = {
        {"продукты.zip", {}},
        {"чужой.xml", "<?xml version=\"1.0\"?><catalog><recipe><name>Каша</name></recipe></catalog>"},
        {"пустой.xml", "<?xml version=\"1.0\"?><entities><name>Сборник</name></entities>"},
        {"битый.zip", "not a zip"},
    };
    // All cases share one database, which works because none of them may write to it. They cover a
    // package without cards, XML with a foreign root, a collection without recipes and a file that
    // is a zip by name only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromUtf8(c.name));
        if (c.xml.isEmpty()) {
            ASSERT_TRUE(samples::writeZip(path, {{"Продукты.xml", samples::productsDocument()}}));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.xml);
        }
        test::messages().clear();
        // The result is -1 and not 0, so a caller can tell a file without usable cards from an
        // import that ran.
        EXPECT_EQ(newdatabase::ImportTechCardsFile(ctx, path), -1);
        EXPECT_FALSE(test::messages().shown.empty());
        // The products table is checked too: the first package does hold products, and they must
        // not slip in without a card.
        for (const char* table : {"card_recipes", "recipes", "products", "output"})
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    }
}

// The commands of the dishes list: the export asks where to save, the import which file to read.
TEST_F(CardTransferTest, TheCommandsAskForTheFileAndTellTheOutcome) {
    const std::vector<qint64> chosen = kitchen();
    const QString package = folder.file("выгрузка.zip");
    // Queues the answer to the file dialog. The path is captured by value because the handler runs
    // later, when the command opens its dialog.
    const auto answerFile = [](const QString& path) {
        test::onNextDialog([path](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            dialog.selectFile(path);
            return int(QDialog::Accepted);
        });
    };
    // With nothing selected the command stops at its message, so no file dialog is queued for it.
    newdatabase::ExportTechCardsCommand(db(), {}, nullptr);
    EXPECT_EQ(test::messages().lastText(), "Не выбрано ни одной карты.");
    answerFile(package);
    newdatabase::ExportTechCardsCommand(db(), chosen, nullptr);
    // The message gives the file name without its folder.
    EXPECT_EQ(test::messages().lastText(), "Технологические карты выгружены в файл \"выгрузка.zip\".");

    // Into another database each card passes the import dialog, which keeps it as read.
    newTarget();
    answerFile(package);
    // Queued after the file dialog, in the order in which the command opens them: one file, then
    // three cards, the nested sauce among them. Rejecting a card dialog does not drop the card, so
    // the import still counts three.
    for (int i = 0; i < 3; ++i) test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(newdatabase::ImportTechCardsCommand(target->db(), nullptr));
    EXPECT_EQ(test::messages().lastText(), "Импортировано технологических карт: 3.");
    EXPECT_EQ(target->db().scalar("SELECT count(*) FROM card_recipes").toInt(), 3);
}

// A card of a package without a dish category is stored all the same, and the closing message
// names it: the printed forms group it by itself.
TEST_F(CardTransferTest, TheImportNamesTheCardsItStoresWithoutACategory) {
    const std::vector<qint64> chosen = kitchen();
    // The value -1 stands for no category, the same form the import uses when a recipe names none.
    db().execute("UPDATE card_recipes SET id_type_meal = -1 WHERE id = ?1", {chosen[1]});  // the tea
    const QString package = folder.file("без категории.zip");
    QString error;
    ASSERT_TRUE(newdatabase::ExportTechCards(db(), chosen, package, &error)) << error.toStdString();
    newTarget();
    test::onNextDialog([package](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(package);
        return int(QDialog::Accepted);
    });
    for (int i = 0; i < 3; ++i) test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(newdatabase::ImportTechCardsCommand(target->db(), nullptr));
    EXPECT_EQ(test::messages().lastText(),
              "Импортировано технологических карт: 3. Технологические карты без категории блюда (в печатных формах они "
              "стоят в группе «Без категории»): «Чай».");
    // The card keeps -1 in the new database as well; no category is made up for it.
    EXPECT_EQ(target->db().scalar("SELECT id_type_meal FROM card_recipes WHERE cname = 'Чай'").toInt(), -1);
}

// Importing cards the database already holds names them and asks once: skip, replace or add
// copies with new numbers; or cancel.
TEST_F(CardTransferTest, CardsAlreadyStoredAreNamedAndSkippedReplacedOrCopiedAsAnswered) {
    const std::vector<qint64> chosen = kitchen();
    const QString package = folder.file("выгрузка.zip");
    ASSERT_TRUE(newdatabase::ExportTechCards(db(), chosen, package, nullptr));
    // The text of the untouched cards, against which the replace case is compared at the end.
    const QStringList asExported = cardsAsText(db());
    const qint64 porridge = chosen[0];
    const qint64 sauce = count("SELECT id FROM card_recipes WHERE cname = 'Соус морковный'");
    // One answer to the question and what has to follow from it.
    struct Case {
        const char* answer;
        int cardDialogs;  // the import dialogs of the cards written
        const char* outcome;  // nothing when the import is cancelled
        QStringList numbers;  // of the cards afterwards
    };
    // The order matters, because the cases share one database. Adding copies comes last: the three
    // extra cards would change the numbers the other cases expect.
    const Case cases[] = {
        {"Пропустить", 0, "Импортировано технологических карт: 0. Пропущено карт, которые уже есть в базе данных: 3.",
         {"12", "31", "40"}},
        {"Заменить", 3, "Импортировано технологических карт: 3. Заменено карт базы данных: 3.", {"12", "31", "40"}},
        {"Отмена", 0, nullptr, {"12", "31", "40"}},
        {"Добавить копии", 3, "Импортировано технологических карт: 3. Добавлено копий с новыми номерами: 3.",
         {"12", "31", "40", "41", "42", "43"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The stored porridge differs from the package; its planned cost is the kitchen's own.
        db().execute("UPDATE card_recipes SET description = 'Старый способ', cost = 55 WHERE id = ?1", {porridge});
        test::messages().clear();
        // Answers are used in the order they are queued: the file, the question about stored
        // cards, then one dialog for each card that is written.
        test::onNextDialog([path = package](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        QString question;
        // Presses the button by its caption and passes on the result of the box. The text is kept
        // to check afterwards that it gives the count and names each card with its number.
        test::onNextDialog([&](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            question = box.text();
            for (QAbstractButton* b : box.buttons())
                if (b->text() == QString::fromUtf8(c.answer)) b->click();
            return box.result();
        });
        int cardDialogs = 0;
        // Three answers are queued even for cases that open no card dialog, and the counter shows
        // how many were used. It belongs to this round of the loop, so clearDialogs has to drop
        // the unused handlers before the round ends.
        for (int i = 0; i < 3; ++i)
            test::onNextDialog([&](QDialog&) {
                ++cardDialogs;
                return int(QDialog::Rejected);
            });
        newdatabase::ImportTechCardsCommand(db(), nullptr);
        test::clearDialogs();
        EXPECT_TRUE(question.contains("(3)")) << question.toStdString();
        for (const char* card : {"«Каша пшенная» № 12", "«Соус морковный» № 31", "«Чай» № 40"})
            EXPECT_TRUE(question.contains(QString::fromUtf8(card))) << card;
        EXPECT_EQ(cardDialogs, c.cardDialogs);
        if (c.outcome) {
            EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.outcome));
        } else {
            EXPECT_TRUE(test::messages().shown.empty());
        }
        QStringList numbers;
        // Sorted as numbers, so the order does not depend on comparing text. The highest number
        // before copying is 40, so the copies get 41, 42 and 43.
        for (auto rs = db().openRecordset("SELECT number FROM card_recipes ORDER BY CAST(number AS INTEGER)"); !rs->eof(); rs->moveNext())
            numbers << rs->value(0).toString();
        EXPECT_EQ(numbers, c.numbers);
        const QString description = value("SELECT description FROM card_recipes WHERE id = ?1", {porridge}).toString();
        if (QLatin1String(c.answer) == QLatin1String("Заменить")) {
            // Written over in place: the same keys, the package's content, the cost kept.
            EXPECT_EQ(description, "Варить до готовности.");
            // The cost of 55 set at the start of the round is not part of the package and must
            // survive the replacement.
            EXPECT_EQ(value("SELECT cost FROM card_recipes WHERE id = ?1", {porridge}).toDouble(), 55);
            // The nested line still points to the sauce id read before the loop, so replacing kept
            // the card's row and did not delete and insert it again.
            EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id_card_recipes = ?1 AND isCard <> 0 AND id_product = ?2",
                            {porridge, sauce}),
                      1);
            // Apart from ids and cost, the replaced cards are equal to the ones that were
            // exported.
            EXPECT_EQ(cardsAsText(db()), asExported);
        } else if (c.numbers.size() == 3) {
            EXPECT_EQ(description, "Старый способ");
        } else {
            // A copy is costed as the editor costs a card whose recipe it saved: at its products'
            // planned prices, the same as its original's recipe costs.
            for (const char* name : {"Каша пшенная", "Соус морковный", "Чай"}) {
                SCOPED_TRACE(name);
                // Both cards have the same name, and the copy was written later, so the lowest id
                // is the original and the highest is the copy.
                const qint64 original = value("SELECT min(id) FROM card_recipes WHERE cname = ?1", {QString::fromUtf8(name)}).toLongLong();
                const qint64 copy = value("SELECT max(id) FROM card_recipes WHERE cname = ?1", {QString::fromUtf8(name)}).toLongLong();
                const double cost = value("SELECT cost FROM card_recipes WHERE id = ?1", {copy}).toDouble();
                EXPECT_GT(cost, 0);
                // Compared with a cost worked out from the original's recipe, not with its stored
                // cost: for the porridge that is the 55 set by hand above.
                EXPECT_DOUBLE_EQ(cost, calc::TechCardCost(db(), original, 2));
            }
        }
    }
}

}  // namespace
