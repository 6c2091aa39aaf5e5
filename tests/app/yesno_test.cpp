// A Yes/No field is never empty: after each command that makes a document or a reference row, every
// yes/no value of the file is Yes or No; and the automatic order is received "по заказу" from the
// receipts' journal.
#include "autoorder/autoorder.h"
#include "cards/cardsave.h"
#include "cards/fieldtables.h"
#include "cards/product.h"
#include "documents/headersave.h"
#include "documents/open.h"
#include "listwindow/derived.h"
#include "listwindow/dispatch.h"
#include "listwindow/windowfixture.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"
#include "requirement/workcopy.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"
#include "stock/documents.h"

#include "calc/common.h"
#include "platform/settings/settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// SetUp pins the calc clock to this date, and the commands that take a date are handed the same
// one, so nothing here depends on the day the tests are run.
const QDate kToday{2024, 3, 1};
constexpr long long kProduct = 1, kUnit = 1, kStore = 1, kMenuType = 1, kPlanDay = 1, kDayMenu = 1, kSupplier = 1;

class YesNoAfterCommands : public listwindow::ListWindowFixture {
protected:
    // The settings path moves to the temporary folder first, because changeSettings() and the main
    // window come after it and must not work on the user's own settings file.
    void SetUp() override {
        settings::setFilePath(settingsDir.file("trapevik.ini"));
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        openMainWindow();
        calc::setClock([] { return kToday; });
        fillWithoutWindow();
    }
    // The opener goes first: the one set in the receipts' journal test captures that test's local
    // list by reference, and the list is gone by now. The settings path is reset last, so that a
    // setting written while the base fixture closes down still goes to the temporary file.
    void TearDown() override {
        shell::SetDocumentEditorOpener({});
        calc::setClock({});
        ListWindowFixture::TearDown();
        settings::setFilePath({});
    }

    // A shortage of the product, as the automatic order's need leaves it, written as an order.
    long long automaticOrder() {
        // WriteOrder() takes its lines from VREM_TAB, so rows left there would become extra order
        // lines; with the table emptied the order has exactly one.
        db().execute("DELETE FROM VREM_TAB");
        db().execute("INSERT INTO VREM_TAB (id_product, id_ed_izmer, quantity, idss) VALUES (?1, ?2, 2.5, ?3)",
                     {kProduct, kUnit, kStore});
        const std::optional<long long> order = autoorder::WriteOrder(db(), {}, kToday);
        EXPECT_TRUE(order);
        // WriteOrder() is given no supplier, so one is put on the order here, before a receipt is
        // made from it.
        if (order) db().execute("UPDATE orders SET id_supplier = ?1 WHERE id = ?2", {kSupplier, *order});
        // EXPECT_TRUE does not stop the test, so a failed write goes on as order 0, which the
        // caller can tell from a real id.
        return order.value_or(0);
    }

    // A document of the kind typed in its editor with its number alone, and saved.
    void typedDocument(int kind, const QString& number) {
        // Id 0 asks for a new document. Only its number is filled in; the rest stays as
        // OpenDocument() left it, so a yes/no field left unset there has to get its value on
        // saving.
        documents::DocumentState state = documents::OpenDocument(db(), kind, 0);
        state.Fields[0].text = number;
        EXPECT_TRUE(documents::SaveDocumentHeader(db(), state)) << kind << test::messages().lastText().toStdString();
    }

    void requirementOfTheDayMenu() {
        // It takes two steps: the day menu is first turned into a work copy, and SaveRequirement()
        // then finds that copy by its id. The id of the saved requirement comes back in args,
        // which is why args is a named variable and not a temporary.
        const requirement::CopyInfo copy =
            requirement::NewRequirementFromDayMenu(db(), kDayMenu, kStore, requirement::ProgressText::Hidden);
        requirement::SaveArgs args{.dayMenuId = kDayMenu, .workCopyId = copy.workCopyId, .storeId = kStore};
        requirement::SaveRequirement(db(), args);
        EXPECT_GT(args.requirementId, 0);
    }

    void card() {
        cards::CardDraft d;
        d.changed = true;
        // Two values are null QVariants, as for fields nobody filled in. Were one of them to reach
        // a yes/no column as it is, the check after the command would list it.
        d.main = {QVariant(), 1LL, "21", "", "Каша", "", 1LL, 1LL, "0", QVariant(), ""};
        d.grams = "100";
        d.composition = {"1", "1", "1", ""};
        d.losses = {"0", "0", "0", ""};
        const cards::CardSaveOutcome out = cards::saveCard(db(), cards::MainFieldTable("руб."), cards::CompositionFieldTable({}), d,
                                                           [](const QString&, int) { return true; });
        EXPECT_EQ(out.result, cards::CardSaveOutcome::Saved) << out.error.toStdString();
    }

    // A product whose second mark the user never touched.
    void product() {
        cards::ProductDraft d;
        d.changed = true;
        // The last value is the untouched second mark, a null QVariant next to a first mark that
        // is true. The end of NoYesNoValueIsEverEmpty reads it back as trueLak and expects 0,
        // which is No and not null.
        d.main = {1LL, "Свекла", 1LL, "", "5", 1LL, 1LL, "0", "0", "0", true, QVariant()};
        d.composition = {"1", "1", "1", "0"};
        const cards::SaveOutcome out = cards::saveProduct(db(), cards::ProductMainTable("руб."), cards::ProductCompositionTable({}), d);
        EXPECT_EQ(out.result, cards::SaveOutcome::Saved) << out.error.toStdString();
    }

    // A new type of eaters typed in the record editor, taking no other type's outputs or norms.
    void eaterType() {
        recordeditor::frmSD1 editor(recordeditor::EditorRequest{.listCode = 3, .recordId = 0, .copy = false});
        editor.text(0)->setText("Сад");
        editor.text(1)->setText("Сад");
        editor.selectId(3, kMenuType);
        // Both answers are queued before SaveRecord(), because the questions come up while it
        // runs; the two No's turn down the outputs and the norms.
        test::messages().answer(ui::No);
        test::messages().answer(ui::No);
        EXPECT_TRUE(recordeditor::SaveRecord(editor)) << test::messages().lastText().toStdString();
    }

    test::TempDir settingsDir;
};

TEST_F(YesNoAfterCommands, NoYesNoValueIsEverEmpty) {
    // The first command fills this and the second reads it through the same reference capture, so
    // "automatic order" must stay ahead of "receipt of the order".
    long long order = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"automatic order", [&] { order = automaticOrder(); }},
        {"receipt of the order", [&] { EXPECT_TRUE(listwindow::ReceiptFromOrder(db(), order, kToday)); }},
        {"typed receipt", [&] { typedDocument(stock::kReceiptKind, "101"); }},
        {"expense", [&] { typedDocument(stock::kExpenseKind, "102"); }},
        {"write-off", [&] { typedDocument(stock::kWriteOffKind, "103"); }},
        {"day menu from the plan",
         [&] { EXPECT_GT(listwindow::DayMenuFromPlan(db(), {{kMenuType, kPlanDay}}, kToday).dayMenuId, 0); }},
        {"menu-requirement", [&] { requirementOfTheDayMenu(); }},
        {"card", [&] { card(); }},
        {"product", [&] { product(); }},
        {"type of eaters", [&] { eaterType(); }},
    };
    // An empty value in the starting data would be blamed on the first command, so the test stops
    // here if there is one.
    ASSERT_EQ(test::emptyYesNoValues(db()), QStringList());
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        test::messages().clear();
        // SQLite's total_changes() counts the rows inserted, updated and deleted on this
        // connection. It has to grow over each command; otherwise a command that wrote nothing
        // would pass the yes/no check for free.
        const long long before = db().scalar("SELECT total_changes()").toLongLong();
        command();
        EXPECT_GT(db().scalar("SELECT total_changes()").toLongLong(), before);
        // The commands share one database, so an empty value left by one of them shows up again
        // after the later ones; the first trace name reported is the one to look at.
        EXPECT_EQ(test::emptyYesNoValues(db()), QStringList());
    }
    EXPECT_EQ(db().scalar("SELECT trueLak FROM products WHERE PNAME = 'Свекла'"), QVariant(qlonglong(0)));
}

// The automatic order is approved and not delivered: the receipts' journal offers it, receives it
// and marks it delivered.
TEST_F(YesNoAfterCommands, TheAutomaticOrderIsReceivedFromTheReceiptsJournal) {
    const long long order = automaticOrder();
    ASSERT_GT(order, 0);
    QStringList opened;
    // This opener only notes the kind and id it is asked for, so no editor window comes up and the
    // test can see which document would have been opened.
    shell::SetDocumentEditorOpener([&](const shell::DocumentRequest& r) {
        opened << QString("%1 %2").arg(r.kind).arg(r.documentId);
        return shell::DocumentResult{};
    });
    listwindow::frmSprav* w = open(shell::ListCodeReceipt);
    ASSERT_TRUE(w);
    test::messages().clear();
    test::messages().answer(ui::Yes);  // "Выполнить приход по заказу?"
    QStringList offered;
    // The handler is set before AddRecord(), since the dialog runs inside that call. The cast
    // holds only while the next dialog to appear is frmInput.
    test::onNextDialog([&](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        for (int i = 0; i < f.Cm1->count(); ++i) offered << f.Cm1->itemText(i);
        f.Cm1->setCurrentIndex(0);
        f.bPrint->click();
        return f.result();
    });
    listwindow::Commands().AddRecord(*w);
    // One message means that only the question was shown and no error followed it.
    ASSERT_EQ(test::messages().shown.size(), 1u) << test::messages().lastText().toStdString();
    EXPECT_EQ(test::messages().shown[0].text, QString::fromUtf8(listwindow::kReceiveOrderQuestion));
    ASSERT_EQ(offered.size(), 1) << offered.join(" | ").toStdString();
    const long long receipt = scalar("SELECT max(id) FROM receipt");
    EXPECT_EQ(opened, QStringList{QString("%1 %2").arg(stock::kReceiptKind).arg(receipt)});
    // -1 is Yes: the order now counts as delivered.
    EXPECT_EQ(scalar("SELECT status1 FROM orders WHERE id = ?1", {order}), -1);
    // Counts the stock rows of the new receipt whose product and quantity both match a line of the
    // order. The order has one line, of 2.5 units, so exactly one row must match.
    EXPECT_EQ(scalar("SELECT count(*) FROM storage AS s JOIN order_point AS op ON op.id_product = s.id_product "
                     "AND op.quantity = s.quantity WHERE s.id_receipt = ?1 AND op.id_orders = ?2",
                     {receipt, order}),
              1);
}

}  // namespace
