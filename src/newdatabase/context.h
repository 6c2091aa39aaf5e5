#pragma once
// What every importer of a reference package shares: the database, the progress seam, the
// answers of the new-database questionnaire and the scratch list of eater types.

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace newdatabase {

// The progress window of the new-database filling; the importers only repaint it, advance its
// step counter and change its label. Tests pass NullProgress.
class IFillProgress {
public:
    virtual ~IFillProgress() = default;
    virtual void repaint() {}
    virtual void advance() {}
    virtual void setLabel(const QString& text) {}
    // The user asked to stop the filling.
    virtual bool cancelled() const { return false; }
};

class NullProgress : public IFillProgress {};

// One eater type read from a recipe collection, or one output of a card.
struct ImportedEaterType {
    qint64 id = 0;
    double output1 = 0, output2 = 0, output3 = 0;
    QString shname, ename;
    bool status = false;
    qint64 id_type_menu = 0;
    bool pes = false;
    QString kod;
    int SanPinTip = 0;
};

// The output of a card for one eater type.
struct CardOutput {
    qint64 EaterTypeId = 0;
    double Output1 = 0, Output2 = 0, Output3 = 0;
};

// The card in hand while one technological card is imported: its attributes as the package
// gives them, and the keys of its collection, dish category and culinary kind (-1: not found).
struct CardParams {
    QString CardName, CardNumber, CardNumRec;
    QString CollectionShortName;
    qint64 CollectionId = -1;
    QString MealTypeName;
    qint64 MealTypeId = -1;
    QString CulinaryTypeName;
    qint64 CulinaryTypeId = -1;
    std::vector<CardOutput> CardOutputs;
};

// Changes the card in hand after it is read and before it is written (the card import dialog).
using CardParamsOverride = std::function<void(CardParams&)>;

// What the card import does with the package's cards the database already holds (the same name
// and number): leaves them out, writes them over the stored cards (which keep their place in
// menus and documents), adds them as copies with new numbers, or imports nothing.
enum class ExistingCardsAction { Skip, Replace, Copy, Cancel };
// Asked once, before any card is written, with "«name» № number" of each such card.
using ExistingCardsQuestion = std::function<ExistingCardsAction(const QStringList& cards)>;

// What one card import did with the package's cards.
struct CardImportCounts {
    int replaced = 0, skipped = 0, copied = 0;
    bool cancelled = false;
    QStringList withoutCategory;  // the cards stored without a dish category, by name
};

// The rows one document may hand to the import: far above any real collection, so that a small
// package inflating to millions of rows is refused at once instead of filling for hours.
inline constexpr qsizetype kMaxDocumentRows = 100000;

// Ends the import of a document, which is then undone: the document is over a cap.
class ImportRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the import of the document in hand and of the rest of the package: the user stopped it.
class FillCancelled : public ImportRefused {
public:
    FillCancelled() : ImportRefused("заполнение прервано пользователем") {}
};

// What the import of one document passed over, told to the user when the document is done.
struct ImportTally {
    qsizetype rows = 0;       // rows handed to the import so far
    int namelessRows = 0;     // rows without their name, skipped
    int incompletePlanRows = 0;  // plan entries whose dish, day or meal was not found
    int refusedValues = 0;    // values the column did not take, left empty
    QStringList refusedExamples;  // the first of them, "table.column = «text» (row)"
    QString row;              // the row in hand, as a refusal names it; "" when none is named
    void refuse(const QString& what);
    // A refused value of column in the words of a refusal, its text cut short.
    void refuse(const QString& table, const QString& column, const QString& value);
    // Names the row in hand: its number, from 1, among the elements of its section of the document.
    void atRow(const QString& section, qsizetype number);
    // Names the technological card in hand: by its name once that is read, else by its number in
    // the collection; with its place, from 1, among the package's cards.
    void atCard(qsizetype place, const QString& number, const QString& name);
    // "" when nothing was passed over.
    QString summary() const;
};

struct ImportContext {
    ImportContext(dao::Database& database, IFillProgress& fillProgress) : db(database), progress(fillProgress) {}
    dao::Database& db;
    IFillProgress& progress;
    std::vector<ImportedEaterType> ImportedEaterTypes;
    // The questionnaire's answers: the children's stay (0: 9 hours, 1: 12, other: 24) and the
    // entry chosen for the stay.
    int ChildStayMode = 0;
    int StayVariantIndex = 0;
    // "Заполнить план-меню": the collection's plan-menu is imported only when it is set.
    bool FillPlanMenuChoice = true;
    // The rules mode of the card printout; the new-database filling runs with 0.
    int newSanpinMode = 0;
    CardParamsOverride cardParamsOverride;
    // Unset (a new database): cards the database already holds are added again as they are.
    ExistingCardsQuestion existingCards;
    CardImportCounts cardCounts;
    ImportTally tally;  // of the document in hand

    // Counts rows of the document; throws ImportRefused past kMaxDocumentRows.
    void takeRows(qsizetype count);
    // Throws FillCancelled once the user has stopped the filling.
    void stopIfCancelled() const;
};

}  // namespace newdatabase
