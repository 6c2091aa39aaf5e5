// The defaults that a new row takes from its context once the fields are built: the parent rows
// selected in the opening window, the dates and the zero amounts of a stock line.

#include "recordeditor/frmsd1.h"

#include "calc/common.h"
#include "database/access.h"
#include "recordeditor/fieldvalues.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace recordeditor {

namespace {

// A preset of a list field from a handed-over id: the request's parent row or the dish in hand.
struct Preset {
    int code;
    int field;
    enum { Owner, Dish } id;
    bool existingRowsToo;
};

const std::vector<Preset>& presets() {
    static const std::vector<Preset> p = {
        {5, 0, Preset::Owner, true},   {31, 0, Preset::Owner, true}, {19, 0, Preset::Dish, false},
        {14, 0, Preset::Dish, false},  {4, 1, Preset::Dish, false},  {6, 0, Preset::Owner, false},
        {6, 1, Preset::Dish, false},   {15, 0, Preset::Owner, false}, {15, 1, Preset::Dish, false},
    };
    return p;
}

bool isStockLine(int code) { return code == shell::ListCodeStorage || code == shell::ListCodeReceipt || code == shell::ListCodeOrders; }

}  // namespace

void frmSD1::setUpStockLine() {
    const int code = EditorListCode;
    const bool isNew = RecordId == 0;
    if (code == shell::ListCodeStorage && isNew) {
        if (QDateTimeEdit* d = dateField(FieldIndexByCaption(QStringLiteral("Реализовать до")))) d->setDate(calc::today());
    }
    // An executed batch without a delivery date shows the earliest one; its sell-by date stays
    // the stored one, so that the batch does not look expired.
    const int delivery = FieldIndexByCaption(QStringLiteral("Дата поставки"));
    if (code == shell::ListCodeStorage && existingRow() && layout[delivery].name == QLatin1String("rddate") &&
        dao::val(rowValue(QStringLiteral("status")).toString()) != 0 && rowValue(QStringLiteral("rddate")).isNull()) {
        if (QDateTimeEdit* d = dateField(delivery)) d->setDate(QDate(1990, 1, 1));
    }
    if (isStockLine(code) && isNew)
        for (int i : {2, 3, 4})
            if (QLineEdit* e = text(i)) e->setText(QStringLiteral("0"));
}

void frmSD1::presetNewRow() {
    const int code = EditorListCode;
    const bool isNew = RecordId == 0;
    if (code == shell::ListCodePlanMenu && isNew) {
        if (request.PlanGroupPresetId == -1) {
            if (QComboBox* b = combo(2); b && b->count() > 0) b->setCurrentIndex(0);
        } else {
            selectId(2, request.PlanGroupPresetId);
        }
    }
    for (const Preset& p : presets())
        if (p.code == code && (isNew || p.existingRowsToo))
            selectId(p.field, p.id == Preset::Owner ? request.NewRowOwnerId : NewRowDishId);
    // A new stock line of a database with one store is in that store.
    const int store = FieldIndexByCaption(QStringLiteral("Склад"));
    if (QComboBox* b = combo(store); b && isStockLine(code) && isNew && b->count() == 1 && b->currentIndex() < 0) {
        b->setCurrentIndex(0);
        tags[store] = QStringLiteral("0");
    }
    // The sell-by date of a new line follows the product it starts with.
    if ((code == shell::ListCodeStorage || code == shell::ListCodeReceipt) && isNew) computeSellByDate();
}

void frmSD1::computeSellByDate() {
    QDateTimeEdit* target = dateField(FieldIndexByCaption(QStringLiteral("Реализовать до")));
    if (!target) return;
    QDate start = calc::today();
    if (EditorListCode == shell::ListCodeStorage) {
        if (QDateTimeEdit* delivery = dateField(FieldIndexByCaption(QStringLiteral("Дата поставки"))))
            start = delivery->date();
        else if (request.ReportDate2.isValid())
            start = request.ReportDate2;
    } else {
        const QDate received = dao::toDate(database::GetFieldValue(QStringLiteral("SELECT rdate FROM receipt WHERE id = ?1"),
                                                                   QStringLiteral("rdate"), {request.CurrentDocumentId}));
        if (received.isValid()) start = received;
    }
    SellByProductText = fieldText(0);
    const long long product = chosenId(0);
    target->setDate(product > 0 ? sellByDate(*database::Db, product, start) : start);
}

}  // namespace recordeditor
