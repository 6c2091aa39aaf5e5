#pragma once
// Replacing the product of one grid cell of a menu-requirement's working copy: by a variant the
// dish's recipe allows, by the reference book of replacements, or by a product in store, wholly
// or in part. The model holds everything the dialog shows and does; the dialog only draws it, so
// tests drive the model without a window. It works on the ids the editor hands over and never
// on another window's state.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace requirement {

// The cell to replace in, as the editor hands it over.
struct ReplaceCtx {
    qint64 productId = 0;
    qint64 dishId = 0;
    qint64 groupId = 0;      // the meal, or the dish category when the menu groups by category
    qint64 eaterTypeId = 0;
    int eaterCount = 0;
    QString balanceText;     // the panel's stock line
    QString needText;        // the panel's need line
    long long dayMenuId = 0;
    QDate ReplaceDayMenuDate;
    long long copyId = 0;
    int dayMenuTypeStatus = 0;      // 1 groups by dish category: no condition on the meal
    long long storeId = 0;          // STORAGES.IDSS, 0 for all stores
    long long expenseToExclude = -1;
};

struct ReplaceResult {
    bool changed = false;
    qint64 productId = 0;  // the replacing product
};

enum class ReplacementMode { Variants, ReferenceBook, Store };

struct Candidate {
    qint64 id = 0;
    QString name;
};

class ReplacementModel {
public:
    ReplacementModel(dao::Database& db, ReplaceCtx ctx);

    // The texts of the dialog's header.
    QString caption, productName, dishName, eaterTypeText, groupCaption, groupName, eatersText, balanceText, needText;

    bool available(ReplacementMode mode) const { return available_[int(mode)]; }
    std::optional<ReplacementMode> mode() const { return mode_; }
    const std::vector<Candidate>& candidates() const { return candidates_; }
    int chosenIndex() const { return chosen_; }
    std::optional<qint64> chosenProduct() const;
    bool partial() const { return partial_; }
    bool changed() const { return changed_; }

    // The quantities as the boxes show them.
    QString Text1, Text2, Text3, Label18, Label21;

    // What the user does; each marks the dialog changed as the dialog's rules say.
    void selectMode(ReplacementMode mode);
    void choose(int index);
    void setPartial(bool on);
    // A typed quantity: false (and nothing changed) when it is no number.
    bool editText3(const QString& text);
    bool editText2(const QString& text);

    // Writes the replacement into the working copy in one transaction. A dialog without a change
    // writes nothing; no candidate, or a part that stays with no eaters to divide by, is refused
    // with a message and writes nothing.
    ReplaceResult apply();

    static QString onlyDigitsText();

private:
    struct CellRow {
        qint64 id = 0;
        double kol = 0, kolv = 0;
        QVariant output, meal;
    };
    struct Unit {
        double koef = 0;
        int decimals = 3;
        QString name;
    };
    void fillMode(ReplacementMode mode);
    void compute();
    std::vector<Candidate> variantCandidates();
    std::vector<CellRow> cellRows(qint64 product);
    static std::vector<std::optional<CellRow>> portionPartners(const std::vector<CellRow>& rows, const std::vector<CellRow>& lines);
    static std::vector<double> splitByRows(double quantity, const std::vector<CellRow>& rows, int decimals);
    void addToLine(qint64 line, double kol, double kolv);
    void insertLine(qint64 product, double kol, double kolv, const QVariant& meal, const QVariant& output);
    QString mealCondition(QVariantList& params, const QString& column) const;
    double cellEaters();
    Unit unitOf(qint64 product);
    double candidateBalance(qint64 product);

    dao::Database& db_;
    ReplaceCtx ctx_;
    bool available_[3] = {false, false, false};
    std::optional<ReplacementMode> mode_;
    std::vector<Candidate> candidates_;
    int chosen_ = -1;
    bool partial_ = false;
    bool changed_ = false;
    QString remembered3_;
    double balance_ = 0;
    double need_ = 0;
};

// The dialog the editor opens for a cell.
class IReplacementDialog {
public:
    virtual ~IReplacementDialog() = default;
    virtual ReplaceResult run(const ReplaceCtx& ctx) = 0;
};

// The dialog in use: Form1 unless a test installs its own. An empty one restores Form1.
void SetReplacementDialog(std::shared_ptr<IReplacementDialog> dialog);
IReplacementDialog& ReplacementDialog();

}  // namespace requirement
