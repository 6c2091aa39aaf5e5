#pragma once
// Filling choice lists by combo code: every entry is a text and a number, as a rule the id of
// the row the text names. A combo code is either a fixed-value code, whose entries are written
// here, or a query code of the combo query table.

#include "shell/combosql.h"

#include <QString>

#include <vector>

class QComboBox;
class QListWidget;

namespace shell {

// What FillCombo needs of a list control: clear, append, number by position, count.
class ComboTarget {
public:
    virtual ~ComboTarget() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString& text) = 0;
    // Returns false when there is no item at index.
    virtual bool setItemData(int index, int value) = 0;
    virtual int count() const = 0;
};

// A plain list of entries: the row model of a combo list.
struct ComboItem {
    QString text;
    int data = 0;
    bool operator==(const ComboItem&) const = default;
};

class ComboItemList : public ComboTarget {
public:
    void clear() override { items.clear(); }
    void addItem(const QString& text) override { items.push_back({text, 0}); }
    bool setItemData(int index, int value) override;
    int count() const override { return int(items.size()); }
    std::vector<ComboItem> items;
};

// Fills target with the entries of comboCode. keepItems appends to the entries already there
// instead of clearing first. filterId narrows codes 13, 49, 51 to 55; with useExtra, extraId
// (code 41) and extraSql (code 60, only as EaterMenuTypeCondition builds it) are handed on;
// narrowing gives the other values the queries take. Nothing is reported: a query that fails
// adds no entry.
void FillCombo(ComboTarget& target, int comboCode, bool keepItems = false, qint64 filterId = 0,
               bool useExtra = false, qint64 extraId = 0, const QString& extraSql = {},
               const ComboNarrowing& narrowing = {});

// The same on a combo box or a list box. Filling selects no entry and emits no selection
// signal: after a clear nothing is selected, with keepItems the selection stays as it was.
void FillCombo(QComboBox* combo, int comboCode, bool keepItems = false, qint64 filterId = 0,
               bool useExtra = false, qint64 extraId = 0, const QString& extraSql = {},
               const ComboNarrowing& narrowing = {});
void FillCombo(QListWidget* list, int comboCode, bool keepItems = false, qint64 filterId = 0,
               bool useExtra = false, qint64 extraId = 0, const QString& extraSql = {},
               const ComboNarrowing& narrowing = {});
// A list cleared and filled with only the narrowing given.
void FillCombo(ComboTarget& target, int comboCode, const ComboNarrowing& narrowing);
void FillCombo(QComboBox* combo, int comboCode, const ComboNarrowing& narrowing);

// The number of the entry at index (0 when there is none).
int comboItemData(const QComboBox* combo, int index);
int comboItemData(const QListWidget* list, int index);

// The number a key value gives: its text's leading number, rounded halves to even; 0 when
// there is none or it does not fit.
int comboKeyNumber(const QVariant& value);

}  // namespace shell
