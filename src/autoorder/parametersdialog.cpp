// "Параметры автозаказа" and its quantity dialog, over the parameters logic; OK then starts the
// automatic order when stock keeping is on.

#include "autoorder/autoorder.h"
#include "autoorder/parameters.h"

#include "database/access.h"
#include "shell/combo.h"
#include "shell/listview.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace autoorder {

namespace {

const QString kNoPlanMenu =
    QStringLiteral("Для создания параметров автоматического заказа необходимо сначала внести данные о плане-меню.");
const QString kQuantityMissing = QStringLiteral(
    "Необходимо обязательно указать количество довольствующихся отличное от нуля. Не использовать данное план-меню в "
    "расчетах автоматического заказа?");
const QString kSaveChanges = QStringLiteral("Были внесены изменения. Сохранить?");
const QString kBadQuantity = QStringLiteral("Количество должно быть больше нуля.");
constexpr int kStoresCombo = 26;

// Runs a handler; what fails is shown, never passed on to the event loop.
template <typename F>
void guarded(F&& f) {
    // A throw skips the rest of the handler, yet the statement after guarded still runs. A caller
    // that must know whether the work succeeded sets a flag as the last step inside the handler,
    // as save does with saved_.
    try {
        f();
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("%1 %2").arg(e.number()).arg(e.description()), ui::Critical);
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::Critical);
    }
}

// "Количество": the number of eaters of one eater type.
class QuantityDialog : public QDialog {
public:
    QuantityDialog(const QString& caption, int value) {
        setWindowTitle(QStringLiteral("Количество"));
        auto* frame = new QGroupBox(caption);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(new QLabel(QStringLiteral("Количество")));
        text_ = new QLineEdit(QString::number(value));
        row->addWidget(text_);
        ok_ = new QPushButton(QStringLiteral("OK"));
        auto* cancel = new QPushButton(QStringLiteral("Отмена"));
        // Enter and Escape are the dialog's own keys: neither button is a default.
        for (QPushButton* b : {ok_, cancel}) b->setAutoDefault(false);
        connect(ok_, &QPushButton::clicked, this, [this] { tryAccept(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok_);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(frame);
        layout->addLayout(buttons);
        text_->selectAll();
        text_->setFocus();
    }
    // Stays 0 until tryAccept has taken a number, so it is read only after the dialog was
    // accepted.
    int value() const { return value_; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // The Enter key of the number pad arrives with KeypadModifier set; masking it lets that
        // key count as a plain Enter.
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::ControlModifier) return tryAccept();
        if (enter && mods == Qt::NoModifier) {
            // Enter in the box confirms the number; on a button it presses that button.
            if (focusWidget() == text_) return tryAccept();
            // With autoDefault off a push button does not act on Enter itself, so the key comes up
            // to the dialog, which does the click.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
            return;
        }
        if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) return reject();
        if (enter || e->key() == Qt::Key_Escape) return;  // Shift, Alt: nothing
        QDialog::keyPressEvent(e);
    }

private:
    // Settles the number for both the OK button and the Enter keys. Typed "12.7" becomes "12,7",
    // ParseQuantity gives 12, the box is cut to "12" and value_ becomes 12. "0,5" has the whole
    // part 0, so the message appears and the dialog stays open with the text still in the box.
    void tryAccept() {
        text_->setText(text_->text().replace(QLatin1Char('.'), QLatin1Char(',')));
        const auto quantity = ParseQuantity(text_->text());
        if (!quantity) {
            ui::msgBox(kBadQuantity, ui::Exclamation);
            text_->setFocus();
            return;
        }
        // The cut looks for a comma only, which is why points were replaced before parsing.
        text_->setText(text_->text().section(QLatin1Char(','), 0, 0));
        value_ = *quantity;
        accept();
    }

    QLineEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    int value_ = 0;
};

// Edits go straight into the scratch table through the parameters functions; view_ mirrors the
// rows of the shown tab, and OK or Cancel decides what becomes of the scratch rows. The asterisk
// at the end of the window title is the only record of unsaved changes. The list of tabs must not
// be empty, because load shows tab 0 at once, and the database must outlive the dialog.
class ParametersDialog : public QDialog {
public:
    ParametersDialog(dao::Database& db, std::vector<MenuTypeTab> tabs) : db_(db), tabs_(std::move(tabs)) {
        setWindowTitle(QStringLiteral("Параметры автозаказа"));
        use_ = new QCheckBox(QStringLiteral("Использовать автоматический заказ"));
        days_ = new QSpinBox;
        days_->setRange(1, kMaxDaysAhead);
        // Makes the number of days change by steps only, so no half-typed value reaches the
        // handlers.
        days_->findChild<QLineEdit*>()->setReadOnly(true);
        tabBar_ = new QTabBar;
        // Tabs are added in the order of tabs_, so a tab index is also an index into tabs_. The
        // first addTab emits currentChanged, which has no handler yet.
        for (const auto& t : tabs_) tabBar_->addTab(t.name);
        counted_ = new QCheckBox(QStringLiteral("Учитывать в расчетах"));
        store_ = new QComboBox;
        eaters_ = new QTreeWidget;
        eaters_->setHeaderLabels({QStringLiteral("Тип довольствующихся"), QStringLiteral("Количество")});
        shell::FitListCaptions(eaters_);
        eaters_->setRootIsDecorated(false);
        auto* ok = new QPushButton(QStringLiteral("OK"));
        auto* cancel = new QPushButton(QStringLiteral("Отмена"));

        auto* top = new QGroupBox;
        auto* topLayout = new QVBoxLayout(top);
        topLayout->addWidget(use_);
        auto* daysRow = new QHBoxLayout;
        daysRow->addWidget(new QLabel(QStringLiteral("Создавать автоматический заказ на:")));
        daysRow->addWidget(days_);
        topLayout->addLayout(daysRow);
        auto* optionsRow = new QHBoxLayout;
        optionsRow->addWidget(counted_);
        optionsRow->addWidget(store_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(top);
        layout->addWidget(tabBar_);
        layout->addLayout(optionsRow);
        layout->addWidget(eaters_);
        layout->addLayout(buttons);

        // Runs before the connections below, so filling the widgets sets off none of their
        // handlers.
        load();
        connect(use_, &QCheckBox::toggled, this, [this](bool on) { mark(); enableOptions(on); });
        connect(days_, &QSpinBox::valueChanged, this, [this] { mark(); });
        // Uses clicked, not toggled: show sets this box from code on every tab change, and that
        // must not write to the table.
        connect(counted_, &QCheckBox::clicked, this, [this](bool on) {
            guarded([&] { SetCounted(db_, currentMenuType(), on); });
            store_->setEnabled(on);
            mark();
        });
        // Likewise activated fires for a user's choice only, not for the setCurrentIndex in show.
        connect(store_, &QComboBox::activated, this, [this] {
            guarded([&] { SetStore(db_, currentMenuType(), store_->currentData().toLongLong()); });
            mark();
        });
        connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { tabChanged(index); });
        connect(eaters_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { editQuantity(item); });
        connect(ok, &QPushButton::clicked, this, [this] { save(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Cancel, Escape and closing the window all end here. Yes hands over to save, which closes the
    // dialog only if it succeeds; No drops the scratch rows and closes.
    void reject() override {
        if (windowTitle().endsWith(QLatin1Char('*')) && ui::msgBox(kSaveChanges, ui::YesNo | ui::Question) == ui::Yes)
            return save();
        guarded([&] { DiscardParameters(db_); });
        QDialog::reject();
    }

private:
    // Goes by shownTab_ and not by the tab bar: while tabChanged runs, the bar already stands on
    // the new tab but the widgets and view_ still belong to the old one.
    long long currentMenuType() const { return tabs_[shownTab_].id; }

    void load() {
        // These values stand if loading fails: the dialog then opens with 3 days and the automatic
        // order unticked.
        int days = kDefaultDaysAhead;
        bool inUse = false;
        guarded([&] {
            days = LoadParameters(db_);
            inUse = ParametersInUse(db_);
        });
        use_->setChecked(inUse);
        days_->setValue(days);
        enableOptions(inUse);
        shell::FillCombo(store_, kStoresCombo, shell::ComboNarrowing{.StorageComboAll = true});
        // Comes after the days, the options and the stores are set: it passes the days to
        // ShowMenuType, looks the store up in the filled combo, and narrows the enabled state that
        // enableOptions gave the store box.
        show(0);
        // Cleared last, because show calls mark when the stored tick differs from the fresh,
        // unticked box, and that is no change by the user.
        loading_ = false;
    }

    void enableOptions(bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{tabBar_, counted_, store_, eaters_, days_}) w->setEnabled(on);
    }

    void mark() {
        if (!loading_ && !windowTitle().endsWith(QLatin1Char('*'))) setWindowTitle(windowTitle() + QLatin1Char('*'));
    }

    // Checks the tab being left before showing the new one. If it is counted and an eater type has
    // no quantity, Yes stops counting that menu type and moves on, while any other answer returns
    // to the tab.
    void tabChanged(int index) {
        if (switching_) return;
        if (counted_->isChecked() && !allEntered()) {
            if (ui::msgBox(kQuantityMissing, ui::YesNo | ui::Question) != ui::Yes) {
                // setCurrentIndex emits currentChanged at once and so re-enters tabChanged; the
                // flag makes that inner call return before it asks again.
                switching_ = true;
                tabBar_->setCurrentIndex(shownTab_);
                switching_ = false;
                return;
            }
            guarded([&] { SetCounted(db_, currentMenuType(), false); });
            mark();
        }
        show(index);
    }

    // Tests entered rather than kol, since rows added on a first showing hold 0 without anyone
    // having typed it. An empty list passes.
    bool allEntered() const {
        for (const auto& e : view_.eaters)
            if (!e.entered) return false;
        return true;
    }

    void show(int index) {
        // Must be set first: currentMenuType in the next line depends on it.
        shownTab_ = index;
        guarded([&] { view_ = ShowMenuType(db_, currentMenuType(), days_->value()); });
        if (counted_->isChecked() != view_.counted) mark();
        counted_->setChecked(view_.counted);
        store_->setEnabled(view_.counted && use_->isChecked());
        const int storeIndex = store_->findData(view_.storeId);
        if (storeIndex >= 0) store_->setCurrentIndex(storeIndex);
        eaters_->clear();
        for (const auto& e : view_.eaters)
            eaters_->addTopLevelItem(new QTreeWidgetItem(QStringList{e.shortName, QString::number(e.kol)}));
    }

    void editQuantity(QTreeWidgetItem* item) {
        if (!counted_->isChecked()) return;
        // show adds the items in the order of view_.eaters, so the row number finds the matching
        // entry. Sorting the list on screen would break this.
        const int row = eaters_->indexOfTopLevelItem(item);
        if (row < 0 || row >= int(view_.eaters.size())) return;
        EaterRow& eater = view_.eaters[row];
        QuantityDialog dialog(eater.shortName, eater.kol);
        if (ui::execDialog(dialog) != QDialog::Accepted) return;
        guarded([&] {
            // The table is written first; if that throws, the entry, the list and the title keep
            // their former state.
            SetQuantity(db_, currentMenuType(), eater.eaterTypeId, dialog.value(), store_->currentData().toLongLong(),
                        days_->value());
            eater.kol = dialog.value();
            eater.entered = true;
            item->setText(1, QString::number(eater.kol));
            mark();
        });
    }

    // A save that failed keeps the dialog open with the user's edits, after its message.
    void save() {
        guarded([&] {
            SaveParameters(db_, use_->isChecked(), days_->value());
            saved_ = true;
        });
        // Calls the base accept only once saved_ is set, so a failure leaves the scratch rows and
        // the widgets as they were for another try.
        if (saved_) QDialog::accept();
    }

public:
    bool saved() const { return saved_; }

private:
    dao::Database& db_;
    std::vector<MenuTypeTab> tabs_;
    QCheckBox* use_ = nullptr;
    QSpinBox* days_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QCheckBox* counted_ = nullptr;
    QComboBox* store_ = nullptr;
    QTreeWidget* eaters_ = nullptr;
    MenuTypeView view_;
    int shownTab_ = 0;
    bool loading_ = true;
    // True only while tabChanged puts the bar back on the shown tab.
    bool switching_ = false;
    bool saved_ = false;
};

}  // namespace

// Does nothing without an open database. The order is started after the dialog has closed, and
// inside guarded, so its errors are shown as well.
void ShowAutoOrderParameters() {
    if (!database::Db) return;
    dao::Database& db = *database::Db;
    guarded([&] {
        auto tabs = ParameterTabs(db);
        if (tabs.empty()) {
            ui::msgBox(kNoPlanMenu, ui::Information | ui::OkOnly);
            return;
        }
        ParametersDialog dialog(db, std::move(tabs));
        ui::execDialog(dialog);
        // saved() is tested first, so after a cancel the settings row is not read at all.
        if (dialog.saved() && dao::val(dao::valueText(db.scalar(QStringLiteral("SELECT VestSkl FROM INF ORDER BY IDLU LIMIT 1")))) != 0)
            AutoOrder(db, defaultUi());
    });
}

}  // namespace autoorder
