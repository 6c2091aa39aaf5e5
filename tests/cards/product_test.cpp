// The product editor's tables, checks and save without a window, and its events offscreen.
#include "fixture.h"

#include "cards/fieldpanel.h"
#include "cards/frmprod.h"
#include "cards/product.h"
#include "recordeditor/numberentry.h"
#include "shell/listcodes.h"
#include "shell/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace cards;
using recordeditor::Rect;

namespace {

QStringList captions(const FieldLayout& table) {
    QStringList out;
    for (const FieldSpec& f : table) out << f.caption;
    return out;
}

class Products : public test::CardDb {
protected:
    FieldLayout main = ProductMainTable("руб.");
    FieldLayout composition = ProductCompositionTable({});

    // A new product "Свекла" that passes every check.
    ProductDraft valid() const {
        ProductDraft d;
        d.changed = true;
        d.main = {1LL, "Свекла", 1LL, "", "5", 1LL, 1LL, "0", "0", "0", false, false};
        d.composition = {"1", "1", "1", "0"};
        return d;
    }

    QString check(const ProductDraft& d) {
        const auto failure = CheckProduct(db(), main, composition, d);
        return failure ? failure->message : QString();
    }

    QVariant value(const char* sql, const QVariantList& params = {}) { return db().scalar(QString::fromUtf8(sql), params); }
};

}  // namespace

TEST(ProductTables, CaptionsOfTheCompositionAndThePrice) {
    EXPECT_EQ(captions(ProductCompositionTable({"A", "C", "Ca"})),
              QStringList({"Белки, г", "Жиры, г", "Углеводы, г", "Калорий, ккал", "A", "C", "Ca", ""}));
    EXPECT_EQ(ProductCompositionTable({}).size(), 5u);
    EXPECT_EQ(ProductCompositionTable({"B1/B2"}).size(), 6u);
    const FieldLayout main = ProductMainTable("");
    ASSERT_EQ(main.size(), 12u);
    EXPECT_EQ(main[8].caption, "Плановая цена,  за единицу измерения");
}

TEST(ProductLayout, OneAndSeveralCompositionPages) {
    const ProductWindowLayout one = layoutProductWindow(11, 9);
    EXPECT_EQ(one.frame1, (Rect{0, 0, 7140, 4660}));
    EXPECT_EQ(one.frame3, (Rect{7190, 0, 3300, 4660}));
    EXPECT_EQ(one.width, 10640);
    EXPECT_EQ(one.height, 5520);
    EXPECT_EQ(one.ok.left, 6745);
    EXPECT_EQ(one.cancel.left, 8010);
    EXPECT_EQ(one.help.left, 9275);
    EXPECT_EQ(one.ok.top, 4710);
    const ProductWindowLayout several = layoutProductWindow(11, 13);
    EXPECT_EQ(several.height, 5880);
    EXPECT_EQ(several.ok.top, 5070);
}

TEST_F(Products, ChecksInTheOrderOfTheFields) {
    const QString group = "Необходимо обязательно выбрать строку в списке \"Группа продуктов\".";
    struct Case {
        const char* what;
        std::function<void(ProductDraft&)> change;
        QString expected;
    };
    const Case cases[] = {
        {"no group and no name", [](ProductDraft& d) { d.main[0] = QVariant(); d.main[1] = ""; }, group},
        {"a name of blanks", [](ProductDraft& d) { d.main[1] = "   "; }, "Необходимо обязательно заполнить поле \"Наименование\"."},
        {"an edit keeping its name", [](ProductDraft& d) { d.id = 1; d.main[1] = "Морковь"; }, ""},
        {"a copy keeping it", [](ProductDraft& d) { d.id = 1; d.copy = true; d.main[1] = "Морковь"; },
         "Значение \"Морковь\" поля \"Наименование\" уже имеется в другой строке справочника. Измените введенное значение."},
        {"a name differing in case", [](ProductDraft& d) { d.main[1] = " морковь "; },
         "Значение \"морковь\" поля \"Наименование\" уже имеется в другой строке справочника. Измените введенное значение."},
        {"shelf life 2,5", [](ProductDraft& d) { d.main[4] = "2,5"; }, malformedValueMessage("2,5", "Срок хранения")},
        {"shelf life -3", [](ProductDraft& d) { d.main[4] = "-3"; }, malformedValueMessage("-3", "Срок хранения")},
        {"shelf life abc", [](ProductDraft& d) { d.main[4] = "abc"; }, malformedValueMessage("abc", "Срок хранения")},
        {"protein 0,5", [](ProductDraft& d) { d.composition[0] = "0,5"; }, ""},
        {"protein 12,5", [](ProductDraft& d) { d.composition[0] = "12,5"; }, ""},
        {"protein -1", [](ProductDraft& d) { d.composition[0] = "-1"; }, malformedValueMessage("-1", "Белки, г")},
        {"protein +1", [](ProductDraft& d) { d.composition[0] = "+1"; }, malformedValueMessage("+1", "Белки, г")},
        {"protein 1-", [](ProductDraft& d) { d.composition[0] = "1-"; }, malformedValueMessage("1-", "Белки, г")},
        {"protein abc", [](ProductDraft& d) { d.composition[0] = "abc"; }, malformedValueMessage("abc", "Белки, г")},
        {"empty calories", [](ProductDraft& d) { d.composition[3] = ""; }, ""},
        {"letters in the price", [](ProductDraft& d) { d.main[8] = "дорого"; }, malformedValueMessage("дорого", main[8].caption)},
    };
    for (const Case& c : cases) {
        ProductDraft d = valid();
        c.change(d);
        EXPECT_EQ(check(d), c.expected) << c.what;
    }
}

TEST_F(Products, ANewProductIsStoredWithOneRowPerVitamin) {
    setVitamins({"C", "Ca"});
    composition = ProductCompositionTable({"C", "Ca"});
    ProductDraft d = valid();
    d.main[8] = "12,5";
    d.main[10] = true;
    d.composition = {"1", "2,5", "3", "", "0", ""};
    const SaveOutcome out = saveProduct(db(), main, composition, d);
    ASSERT_EQ(out.result, SaveOutcome::Saved) << qPrintable(out.error);
    EXPECT_GT(out.id, 1);
    EXPECT_EQ(out.groupId, 1);
    EXPECT_EQ(value("SELECT pname FROM products WHERE id=?1", {out.id}).toString(), "Свекла");
    EXPECT_DOUBLE_EQ(value("SELECT plpris FROM products WHERE id=?1", {out.id}).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(value("SELECT fat FROM products WHERE id=?1", {out.id}).toDouble(), 2.5);
    EXPECT_TRUE(value("SELECT calories FROM products WHERE id=?1", {out.id}).isNull());
    EXPECT_EQ(value("SELECT trueVit FROM products WHERE id=?1", {out.id}).toInt(), -1);
    EXPECT_EQ(value("SELECT count(*) FROM vitamin_quantity WHERE id_product=?1", {out.id}).toInt(), 2);
    EXPECT_EQ(value("SELECT quantity FROM vitamin_quantity WHERE id_product=?1 AND id_vitamin=1", {out.id}).toDouble(), 0.0);
    EXPECT_TRUE(value("SELECT quantity FROM vitamin_quantity WHERE id_product=?1 AND id_vitamin=2", {out.id}).isNull());
}

TEST_F(Products, ACopyGetsANewRowAndAnUnchangedEditOnlyRewritesTheVitamins) {
    setVitamins({"C"});
    composition = ProductCompositionTable({"C"});
    exec("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (1, 1, 4)");
    ProductDraft copy = valid();
    copy.id = 1;
    copy.copy = true;
    copy.composition = {"1", "1", "1", "0", "4"};
    const SaveOutcome copied = saveProduct(db(), main, composition, copy);
    ASSERT_EQ(copied.result, SaveOutcome::Saved);
    EXPECT_NE(copied.id, 1);
    EXPECT_EQ(value("SELECT pname FROM products WHERE id=1").toString(), "Морковь");
    EXPECT_EQ(value("SELECT quantity FROM vitamin_quantity WHERE id_product=?1", {copied.id}).toDouble(), 4.0);

    ProductDraft unchanged = valid();
    unchanged.id = 1;
    unchanged.changed = false;
    unchanged.main[1] = "Другое имя";
    unchanged.composition = {"1", "1", "1", "0", "7"};
    const SaveOutcome kept = saveProduct(db(), main, composition, unchanged);
    ASSERT_EQ(kept.result, SaveOutcome::Saved);
    EXPECT_EQ(kept.groupId, 0);
    EXPECT_EQ(value("SELECT pname FROM products WHERE id=1").toString(), "Морковь");
    EXPECT_EQ(value("SELECT count(*) FROM vitamin_quantity WHERE id_product=1").toInt(), 1);
    EXPECT_EQ(value("SELECT quantity FROM vitamin_quantity WHERE id_product=1").toDouble(), 7.0);
}

TEST_F(Products, AFailureAtTheSecondVitaminRowLeavesNothingWritten) {
    setVitamins({"C", "Ca"});
    composition = ProductCompositionTable({"C", "Ca"});
    exec("CREATE TRIGGER refuse_second BEFORE INSERT ON vitamin_quantity WHEN NEW.id_vitamin = 2 "
         "BEGIN SELECT RAISE(ABORT, 'отказ'); END");
    const int before = value("SELECT count(*) FROM products").toInt();
    ProductDraft d = valid();
    d.composition = {"1", "1", "1", "0", "1", "2"};
    const SaveOutcome out = saveProduct(db(), main, composition, d);
    EXPECT_EQ(out.result, SaveOutcome::Failed);
    EXPECT_EQ(out.id, 0);
    EXPECT_TRUE(out.error.startsWith("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: "));
    EXPECT_EQ(value("SELECT count(*) FROM products").toInt(), before);
    EXPECT_EQ(value("SELECT count(*) FROM vitamin_quantity").toInt(), 0);
}

TEST_F(Products, AnUntouchedNewProductWritesNothing) {
    setVitamins({"C"});
    composition = ProductCompositionTable({"C"});
    ProductDraft d = valid();
    d.changed = false;
    const int before = value("SELECT count(*) FROM products").toInt();
    EXPECT_EQ(saveProduct(db(), main, composition, d).result, SaveOutcome::NothingToSave);
    EXPECT_EQ(value("SELECT count(*) FROM products").toInt(), before);
    EXPECT_EQ(value("SELECT count(*) FROM vitamin_quantity").toInt(), 0);
}

namespace {

class ProductEditor : public Products {
protected:
    std::unique_ptr<FrmProd> open(long long product, bool copy = false, long long group = 0) {
        auto editor = std::make_unique<FrmProd>(
            shell::ProductRequest{.ProductId = product, .SelectedProductGroupId = group, .copy = copy});
        if (editor->loaded()) editor->show();
        return editor;
    }
};

}  // namespace

TEST_F(ProductEditor, NewCopiedAndMissingProducts) {
    setVitamins({"C"});
    auto fresh = open(0, false, 1);
    ASSERT_TRUE(fresh->loaded());
    EXPECT_EQ(fresh->windowTitle(), "Продукт: Новый продукт");
    for (int i : {4, 7, 8, 9}) EXPECT_EQ(fresh->Text1(i)->text(), "0") << i;
    for (int i = 0; i < fresh->Frame3->fieldCount(); ++i) EXPECT_EQ(fresh->Frame3->box(i)->text(), "0") << i;
    EXPECT_EQ(fresh->Cm1(0)->currentText(), "Овощи");
    EXPECT_FALSE(fresh->EditorChanged);
    fresh.reset();

    auto copied = open(1, true);
    EXPECT_EQ(copied->windowTitle(), "Продукт: Новый продукт");
    EXPECT_TRUE(copied->EditorChanged);
    EXPECT_EQ(copied->Text1(1)->text(), "Морковь");
    copied.reset();

    RegisterProductEditor();
    test::messages().clear();
    bool shown = false;
    test::onNextDialog([&](QDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    });
    const shell::ProductResult missing = shell::OpenProductEditor({.ProductId = 99, .SelectedProductGroupId = 1});
    test::clearDialogs();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(missing.saved);
    EXPECT_EQ(missing.ProductId, 99);
    EXPECT_EQ(missing.SelectedProductGroupId, 1);
    EXPECT_EQ(test::messages().lastText(), "Не найдена редактируемая запись. Обновите окно (F5), выделите другую строку.");
    shell::SetProductEditorOpener({});
}

TEST_F(ProductEditor, NumberInputTakesACommaWarnsOfANegativeAndRefusesText) {
    auto editor = open(1);
    QLineEdit* price = editor->Text1(8);
    price->setText("12.5");
    editor->Text1_LostFocus(8);
    EXPECT_EQ(price->text(), "12,5");
    EXPECT_TRUE(test::messages().shown.empty());

    price->setText("1.234,5");
    editor->Text1_LostFocus(8);
    EXPECT_EQ(price->text(), "1,234,5");
    EXPECT_EQ(test::messages().lastText(), recordeditor::kDecimalMessage);
    EXPECT_EQ(editor->focusWidget(), price);

    test::messages().clear();
    editor->Text1(7)->setText("");
    editor->Text1_LostFocus(7);
    EXPECT_TRUE(test::messages().shown.empty());
    editor->Text1(7)->setText("  ");
    editor->Text1_LostFocus(7);
    EXPECT_EQ(test::messages().lastText(), recordeditor::kDecimalMessage);

    test::messages().clear();
    editor->Text1(9)->setText("-3");
    editor->Text1_LostFocus(9);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), recordeditor::kNegativeValueMessage);
    EXPECT_EQ(test::messages().shown[0].icon, ui::Information);
    EXPECT_EQ(editor->Text1(9)->text(), "-3");

    editor->Text1(1)->setText("Масло сл.");
    editor->Text1_LostFocus(1);
    EXPECT_EQ(editor->Text1(1)->text(), "Масло сл.");
}

TEST_F(ProductEditor, TheVatBoxProposesTheOrganisationsRate) {
    exec("UPDATE INF SET NDS=-1, NDS_PR=18");
    auto editor = open(0);
    editor->Text1_GotFocus(9);
    EXPECT_EQ(editor->Text1(9)->text(), "18");
    EXPECT_TRUE(editor->EditorChanged);
    exec("UPDATE INF SET NDS_PR=18.5");
    editor->Text1(9)->setText("0");
    editor->Text1_GotFocus(9);
    EXPECT_EQ(editor->Text1(9)->text(), "18,5");
    editor->Text1(9)->setText("5");
    editor->Text1_GotFocus(9);
    EXPECT_EQ(editor->Text1(9)->text(), "5");
}

TEST_F(ProductEditor, ClosingAsksAboutUnsavedChanges) {
    auto editor = open(1);
    editor->Text1(1)->setText("");
    ASSERT_TRUE(editor->windowTitle().endsWith(" *"));
    test::messages().answer(ui::Yes);
    EXPECT_FALSE(editor->Form_QueryUnload());
    EXPECT_EQ(test::messages().lastText(), "Необходимо обязательно заполнить поле \"Наименование\".");
    EXPECT_TRUE(editor->isVisible());

    test::messages().clear();
    test::messages().answer(ui::No);
    editor->reject();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->handedBack().ProductId, 1);
    EXPECT_FALSE(editor->handedBack().saved);
    EXPECT_EQ(value("SELECT pname FROM products WHERE id=1").toString(), "Морковь");
    editor.reset();

    test::messages().clear();
    auto copy = open(1, true);
    copy->reject();
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(ProductEditor, OkStoresTheProductAndAdvisesTheNorms) {
    auto editor = open(0, false, 1);
    editor->Text1(1)->setText("Свекла");
    editor->Cm1(2)->setCurrentIndex(0);
    editor->Cm1(5)->setCurrentIndex(0);
    editor->Cm1(6)->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) editor->Frame3->box(i)->setText("1");
    test::messages().answer(ui::No);
    editor->Ok_Click();
    ASSERT_TRUE(editor->SaveSucceeded) << qPrintable(test::messages().lastText());
    EXPECT_EQ(test::messages().lastText(), normsAdviceText());
    const shell::ProductResult saved = editor->handedBack();
    EXPECT_TRUE(saved.saved);
    EXPECT_GT(saved.ProductId, 1);
    EXPECT_EQ(saved.SelectedProductGroupId, 1);
    EXPECT_EQ(value("SELECT pname FROM products WHERE id=?1", {saved.ProductId}).toString(), "Свекла");
    EXPECT_FALSE(editor->isVisible());
}

// "Отмена" pressed while a box holds a bad number goes on to the closing question, instead of
// the number's warning again.
TEST_F(ProductEditor, CancelFromABadNumberReachesTheClosingQuestion) {
    auto editor = open(1);
    QApplication::setActiveWindow(editor.get());
    QLineEdit* price = editor->Text1(8);
    price->setFocus();
    price->setText("дорого");
    test::messages().clear();
    test::messages().answer(ui::No);
    QTest::mouseClick(editor->Cancel, Qt::LeftButton);
    ASSERT_FALSE(test::messages().shown.empty());
    EXPECT_EQ(test::messages().shown.front().text.left(26), "Были внесены изменения. Со");
    EXPECT_FALSE(editor->isVisible());
}
