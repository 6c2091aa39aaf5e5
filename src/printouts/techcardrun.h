#pragma once
// The state of one technological-card run and the steps of a card block, open to the tests of
// the printout. A run fills card sheets of a workbook made from the template; every step leaves
// the running row where the next one begins.

#include "calc/season.h"
#include "platform/excel/workbook.h"
#include "printouts/techcards.h"

#include <QDate>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace calc {
class DeliveryCosts;
class RecipeBook;
}

namespace printouts::techcards {

// A card as the blocks read it. Null values stay null variants.
struct CardRow {
    qint64 id = 0;
    QVariant number, cname, numrec, namev, tcname, description, cost;
    QVariant fat, protein, carbohyd, calories;
};

// One recipe line, read once per card.
struct Line {
    qint64 id = 0, mainId = 0, item = 0;  // item: the product, or the nested card
    bool card = false, comment = false, variant = false;
    bool exists = true;  // a nested card that was deleted is not listed, yet still looked for
    QVariant brutto, netto;
    QString name;  // as the ingredient table shows it
};

// An amount cell: a number, a blank (the brutto of a nested dish), or nothing when the stored
// amount is Null.
struct Amount {
    std::optional<double> value;
    bool blank = false;
};

// One row of an ingredient table or a total set.
struct IngredientRow {
    QString prod;
    bool comment = false;
    bool seasonal = false;  // its brutto is recomputed for the season
    qint64 product = 0;
    Amount brutto1, netto1, brutto100, netto100;
};

struct Outputs {
    double output1 = 0, output2 = 0, output3 = 0;
};

struct Vitamin {
    qint64 id = 0;
    QString shname;
};

// Which template rows and cells a nested-dish block uses. The printout's own block and the
// second layout differ only in these; each pair is (layout flag clear, layout flag set).
struct NestedLayout {
    int headFirst[2], headLast[2];
    int outputRow[2];
    int technologyRow[2];         // the label row; the text row follows it
    int numberColumn;
    int rowsBeforeTechnology;     // rows from the output row to the label row
    bool formatsTechnology;       // writes the label, merges and aligns the two technology rows
    bool removesLabelTopBorder;
    bool mergesTreatmentLabel;
    bool collectionAtLeast64;     // the collection row by the technology height rule
    bool measuresHeadRow;         // the text height starts from the head's last row
    bool setsSanpinMode;
};
// The printout's own nested block, then the second layout, which nothing calls. Template rows
// (layout flag clear, set), then the cells that differ.
inline constexpr NestedLayout kNestedBlock = {{1, 2}, {9, 10}, {10, 11}, {20, 22}, 3, 2, true, false, false, true, false, true};
inline constexpr NestedLayout kNestedBlock1 = {{1, 2}, {9, 10}, {10, 11}, {20, 21}, 5, 1, false, true, true, false, true, false};

class Run {
public:
    // The book must hold the template sheets "шаблон" and "шаблон2". Reads the settings, the
    // vitamins and the seasonal losses once.
    Run(dao::Database& db, excel::Application& app, excel::Workbook& book);
    ~Run();

    // The settings row as read once per run.
    bool requisites = false, tkList = false, seasonal = false;
    QVariant newSanpin;
    // The edition of the sanitary rules in use (INF NewSanpin) as the last nested-dish block of
    // this printout read it.
    int NewSanpinMode = 0;
    int roundDigits = 2;
    QDate today;
    // Every card is printed for an output of 100 g, whatever its outputs for the types of eaters.
    bool perHundredGrams = false;

    // The running state.
    excel::Worksheet* sheet = nullptr;  // the card sheet
    int row = 2;                        // the running row
    int anchor = 1;
    int onSheet = 0;                    // blocks on the current sheet
    int sheetNumber = 0;
    QStringList problems;               // cycles met, named once at the end
    TechCardProgress progress;

    // Reads the recipes and delivery prices of the cards and their nested dishes at once.
    void loadCards(const std::vector<CardRow>& cards);
    // A new type of eaters: its sheets count from 1 and the running row starts at 2.
    void startType();

    // Sheet choice and title row for a card of the type (step 1).
    void chooseSheet(const QString& shortName, const QString& typeName);
    // The whole block of one card for one type of eaters (steps 2 to 9).
    void printCard(const CardRow& card, qint64 type, int typeNumber, int cardNumber, bool nested, bool totalSet);

    // The steps, open to the tests.
    void heading(const CardRow& card, int typeNumber, int cardNumber);
    int ingredientTable(const std::vector<IngredientRow>& rows);  // returns n
    std::optional<double> outputsAndCost(const CardRow& card, const std::optional<Outputs>& outputs, int n);
    void nutrients(const CardRow& card, const std::optional<Outputs>& outputs);
    void technology(const CardRow& card);
    void nestedDishes(qint64 card, double o1);
    void totalSet(qint64 card, double o1);
    int nestedBlock(const NestedLayout& layout, bool lower, qint64 card, int row, double amount,
                    const std::vector<qint64>& chain);

    // The rows of a card's ingredient table scaled by factor (grams of the dish); a nested dish's
    // brutto is blank.
    std::vector<IngredientRow> ingredientRows(qint64 card, double factor);
    const std::vector<Line>& lines(qint64 card);
    std::optional<Outputs> outputs(qint64 card, qint64 type);
    std::optional<CardRow> card(qint64 id);
    void writeIngredientRow(int r, const IngredientRow& row);
    void placeRows(excel::Worksheet* from, int first, int last, int at);
    void frame(int top, int bottom);
    // Money to the run's decimals and a nutrient or vitamin, as numbers with their formats.
    void writeMoney(const excel::Range& cell, double amount) const;
    void writeNutrient(const excel::Range& cell, double value) const;
    void requisitesFrame(int at);
    void technologyText(int r, const QString& text, double referenceHeight);

    excel::Worksheet* tpl = nullptr;
    excel::Worksheet* tpl2 = nullptr;

private:
    double seasonBrutto(qint64 product, double amount) const;
    void addProblem(const QString& text);

    dao::Database& db_;
    excel::Application& app_;
    excel::Workbook& book_;
    std::vector<Vitamin> vitamins_;
    calc::SeasonTable season_;
    std::map<qint64, std::vector<Line>> lines_;
    std::map<qint64, std::map<qint64, QVariant>> cardVitamins_;
    std::unique_ptr<calc::DeliveryCosts> costs_;
    std::unique_ptr<calc::RecipeBook> names_;
};

}  // namespace printouts::techcards
