#pragma once
// What every importer of a reference package shares: the database, the progress seam, the
// answers of the new-database questionnaire and the scratch list of eater types.

#include "platform/dao/dao.h"

#include <QString>

#include <functional>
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
};

}  // namespace newdatabase
