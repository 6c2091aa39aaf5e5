/*
 * Fills combo boxes and list widgets with the entries belonging to a numeric code, each entry
 * being a text with an integer. FillCombo first looks for a fixed list and otherwise runs the
 * query for the code. Both paths write through ComboTarget, so the same filling code serves a
 * combo box, a list widget or a plain item list. The widget overloads go through fillQuietly,
 * which holds back signals and settles the selection afterwards. The numbers are read back with
 * comboItemData.
 */
#include "shell/combo.h"

#include "database/access.h"
#include "platform/dao/dao.h"
#include "platform/ui/textfit.h"
#include "shell/combosql.h"
#include "shell/combostock.h"
#include "shell/guard.h"

#include <QComboBox>
#include <QDate>
#include <QListWidget>
#include <QSignalBlocker>

#include <cmath>
#include <limits>
#include <optional>

namespace shell {

// An index out of range changes nothing and returns false; fillFixed relies on this for code 32.
// The sign is tested before the cast to size_t, which would turn -1 into a huge index.
bool ComboItemList::setItemData(int index, int value) {
    if (index < 0 || index >= count()) return false;
    items[size_t(index)].data = value;
    return true;
}

namespace {

using database::GetFieldValue;

constexpr int kStorageListCode = 26;
constexpr int kStockBatchCode = 15;
// The row counter runs from 0 while below this value, so it is the largest number of rows read
// into one list.
constexpr int kMaxRows = 1000001;

// A yes/no setting of the settings row.
bool settingIsOn(const QString& sql, const QString& field) {
    return dao::val(GetFieldValue(sql, field).toString()) != 0.0;
}

// Numbers the texts consecutively from first: with 1, "час." gets 1 and "сут." gets 2. Inserting a
// text in the middle shifts the numbers of those after it.
std::vector<ComboItem> textsFrom(std::initializer_list<const char*> texts, int first) {
    std::vector<ComboItem> out;
    for (const char* t : texts) out.push_back({QString::fromUtf8(t), first++});
    return out;
}

std::vector<ComboItem> dayNumbers() {
    std::vector<ComboItem> out;
    for (int d = 1; d <= 31; ++d) out.push_back({QString::number(d), d});
    return out;
}

std::vector<ComboItem> menuGroupings() {
    std::vector<ComboItem> out = {{QStringLiteral("категориям блюд"), 1}};
    if (settingIsOn(QStringLiteral("SELECT * FROM INF"), QStringLiteral("eatings")))
        out.push_back({QStringLiteral("приемам пищи"), 2});
    return out;
}

// With warehouse accounting the last delivery's price comes first; the numbers follow the
// position, so one text has different numbers with and without it.
std::vector<ComboItem> priceModes() {
    // Only a stored -1 counts as on here, whereas settingIsOn accepts a value other than zero.
    const bool warehouse = dao::val(GetFieldValue(QStringLiteral("SELECT * FROM inf"), QStringLiteral("vestskl")).toString()) == -1.0;
    if (warehouse)
        return textsFrom({"По последней поставке", "По плановой цене продуктов", "По плановой цене тех.карт"}, 0);
    return textsFrom({"По плановой цене продуктов", "По плановой цене тех.карт"}, 0);
}

// The entries of a fixed-value code; no value for a query code.
std::optional<std::vector<ComboItem>> fixedEntries(int code) {
    switch (code) {
    case 5: return textsFrom({"час.", "сут.", "нед.", "мес.", "г."}, 1);
    case 16: return textsFrom({"Администратор", "Оператор", "Пользователь"}, 0);
    case 20: return menuGroupings();
    case 25: return textsFrom({"целых (1)", "десятых (1,5)", "сотых (1,55)", "тысячных (1,555)"}, 1);
    case 29: return textsFrom({"Вперед", "Назад"}, 0);
    case 32: return textsFrom({"Основная"}, 0);  // numbered apart, see fillFixed
    case 40: return textsFrom({"Все", "Недостаток", "В достатке"}, 0);
    case 44: return textsFrom({"По приемам пищи", "По категориям блюд"}, 0);
    case 101:
        // These numbers do not follow the position, so they are written out: the first entry has 1
        // and the second 0.
        return std::vector<ComboItem>{{QStringLiteral("Меню-требование №299"), 1},
                                      {QStringLiteral("Меню-требование №299-мех"), 0},
                                      {QStringLiteral("Меню-требование по ОКУД 0504202"), 2}};
    case 102: return dayNumbers();
    case 103:
        return textsFrom({"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь",
                          "Октябрь", "Ноябрь", "Декабрь"},
                         0);
    case 250:
        return std::vector<ComboItem>{{QStringLiteral("СанПиН 2.4.5.2409-08"), 1},
                                      {QStringLiteral("СанПиН 2.4.4.3155-13"), 2},
                                      {QStringLiteral("СанПиН 2.4.2.3286-15"), 6}};
    case 251: return textsFrom({"Детский сад", "Школа"}, 0);
    case 252: return priceModes();
    case 253:
        return textsFrom({"Осенне-зимний", "Весенне-летний", "Весенний", "Летний", "Зимний", "Осенний",
                          "Зимне-весенний", "Летне-осенний"},
                         1);
    default: return std::nullopt;
    }
}

// Each fixed entry gets its number at its own position. Code 32 writes its 1 to the second item
// of the list, which in a cleared list does not exist, so "Основная" keeps 0 there.
void fillFixed(ComboTarget& target, int code, const std::vector<ComboItem>& entries) {
    // With kept items the new entries start behind them, so numbering begins at the old count:
    // after three kept items the first entry is at index 3, and the older numbers stay untouched.
    const int first = target.count();
    for (const ComboItem& e : entries) target.addItem(e.text);
    if (code == 32) {
        target.setItemData(1, 1);
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) target.setItemData(first + int(i), entries[i].data);
}

void fillFromQuery(ComboTarget& target, int code, qint64 filterId, qint64 extraId, const QString& extraSql,
                   const ComboNarrowing& narrowing) {
    // Without an open database the list stays as FillCombo left it, and even "Все склады" is not
    // added.
    if (!database::Db) return;
    const std::optional<ComboQuery> query = comboQuery(code, filterId, extraId, extraSql, narrowing);
    dao::RecordsetPtr rs;
    // A list that cannot be read says why and stays empty; the window that holds it goes on.
    RunGuarded([&] {
        // The stock views are rebuilt for today's date before the query is opened. Both steps
        // share one guard, so if the rebuild throws, the query is not run.
        if (code == kStockBatchCode) RebuildStockComboViews(*database::Db, QDate::currentDate());
        if (query) rs = database::Db->openRecordset(query->sql, query->params);
    });
    // Added before the recordset is checked, so this entry comes ahead of the queried rows and
    // appears even when the query failed. Its number is 0.
    if (narrowing.StorageComboAll && code == kStorageListCode) {
        target.addItem(QStringLiteral("Все склады"));
        target.setItemData(target.count() - 1, 0);
    }
    if (!rs) return;
    // ComboSql names the key column under part 1 and the text column under part 2. Without the
    // text column nothing can be listed; without the key column the rows are still listed, each
    // with number 0.
    const int keyColumn = rs->fieldIndex(ComboSql(code, 1).toString());
    const int displayColumn = rs->fieldIndex(ComboSql(code, 2).toString());
    if (displayColumn < 0) return;
    for (int row = 0; !rs->eof() && row < kMaxRows; ++row, rs->moveNext()) {
        target.addItem(rs->value(displayColumn).toString());
        // addItem appends, so the row just added is at count() - 1, whatever was kept or added
        // before it.
        target.setItemData(target.count() - 1, keyColumn < 0 ? 0 : comboKeyNumber(rs->value(keyColumn)));
    }
    database::CloseRecordset(rs);
}

// Adapts a combo box that it does not own. Items start with data 0, so an entry whose number is
// never set reads as 0.
class ComboBoxTarget : public ComboTarget {
public:
    explicit ComboBoxTarget(QComboBox* c) : c_(c) {}
    void clear() override { c_->clear(); }
    void addItem(const QString& text) override { c_->addItem(text, 0); }
    bool setItemData(int index, int value) override {
        if (index < 0 || index >= c_->count()) return false;
        c_->setItemData(index, value);
        return true;
    }
    int count() const override { return c_->count(); }

private:
    QComboBox* c_;
};

class ListWidgetTarget : public ComboTarget {
public:
    explicit ListWidgetTarget(QListWidget* l) : l_(l) {}
    void clear() override { l_->clear(); }
    void addItem(const QString& text) override {
        // Passing the list to the constructor appends the item and gives the list ownership of it,
        // so nothing here deletes it.
        auto* item = new QListWidgetItem(text, l_);
        item->setData(Qt::UserRole, 0);
    }
    bool setItemData(int index, int value) override {
        // item() returns null for a row out of range, which serves as the bounds check.
        QListWidgetItem* item = l_->item(index);
        if (!item) return false;
        item->setData(Qt::UserRole, value);
        return true;
    }
    int count() const override { return l_->count(); }

private:
    QListWidget* l_;
};

// Fills a widget list without its selection moving or any signal going out: Qt selects the first
// entry of an empty combo box by itself, but the caller chooses the selection.
template <class Widget, class Target>
void fillQuietly(Widget* w, int (Widget::*current)() const, void (Widget::*setCurrent)(int), int comboCode,
                 bool keepItems, qint64 filterId, bool useExtra, qint64 extraId, const QString& extraSql,
                 const ComboNarrowing& narrowing) {
    if (!w) return;
    // The blocker lives to the end of the function, so it also covers the final setCurrent call.
    // Code that depends on the selection signal is not run by a fill.
    const QSignalBlocker blocker(w);
    // Kept items stay in front and new ones are appended, so the old index still means the same
    // entry. A cleared list ends with no selection, -1.
    const int selected = (w->*current)();
    Target target(w);
    FillCombo(target, comboCode, keepItems, filterId, useExtra, extraId, extraSql, narrowing);
    (w->*setCurrent)(keepItems ? selected : -1);
}

}  // namespace

// A null key is converted as empty text. The range is tested before the cast because converting a
// double that does not fit an int is undefined; a key of 3000000000 therefore gives 0.
int comboKeyNumber(const QVariant& value) {
    const double n = dao::roundHalfEven(dao::val(value.isNull() ? QString() : value.toString()), 0);
    if (!std::isfinite(n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
    return int(n);
}

// Fixed codes are settled first and ignore the filter, the extra arguments and the narrowing. Code
// -1 adds nothing, so without keepItems it just empties the list. When useExtra is false, extraId
// and extraSql are replaced by 0 and an empty text, whatever the caller passed.
void FillCombo(ComboTarget& target, int comboCode, bool keepItems, qint64 filterId, bool useExtra, qint64 extraId,
               const QString& extraSql, const ComboNarrowing& narrowing) {
    if (!keepItems) target.clear();
    if (const auto fixed = fixedEntries(comboCode)) return fillFixed(target, comboCode, *fixed);
    if (comboCode == -1) return;
    fillFromQuery(target, comboCode, filterId, useExtra ? extraId : 0, useExtra ? extraSql : QString(), narrowing);
}

void FillCombo(ComboTarget& target, int comboCode, const ComboNarrowing& narrowing) {
    FillCombo(target, comboCode, false, 0, false, 0, {}, narrowing);
}

void FillCombo(QComboBox* combo, int comboCode, const ComboNarrowing& narrowing) {
    FillCombo(combo, comboCode, false, 0, false, 0, {}, narrowing);
}

void FillCombo(QComboBox* combo, int comboCode, bool keepItems, qint64 filterId, bool useExtra, qint64 extraId,
               const QString& extraSql, const ComboNarrowing& narrowing) {
    fillQuietly<QComboBox, ComboBoxTarget>(combo, &QComboBox::currentIndex, &QComboBox::setCurrentIndex, comboCode,
                                           keepItems, filterId, useExtra, extraId, extraSql, narrowing);
    // Runs after the fill so that the fitting sees the new entries.
    ui::fitComboList(combo);
}

void FillCombo(QListWidget* list, int comboCode, bool keepItems, qint64 filterId, bool useExtra, qint64 extraId,
               const QString& extraSql, const ComboNarrowing& narrowing) {
    fillQuietly<QListWidget, ListWidgetTarget>(list, &QListWidget::currentRow, &QListWidget::setCurrentRow,
                                               comboCode, keepItems, filterId, useExtra, extraId, extraSql, narrowing);
}

// An index of -1, meaning no selection, gives 0, as does an entry whose number is 0. A caller that
// must tell them apart has to check the index itself.
int comboItemData(const QComboBox* combo, int index) {
    if (!combo || index < 0 || index >= combo->count()) return 0;
    return combo->itemData(index).toInt();
}

// Reads Qt::UserRole, the role ListWidgetTarget writes; the two must stay the same.
int comboItemData(const QListWidget* list, int index) {
    const QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace shell
