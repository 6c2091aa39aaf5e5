#pragma once
// Saving a technological card without a window: the checks of what was typed, the questions about
// a repeated name or a card already in its collection, the card row with its composition per
// 100 g and per output, the rows of the vitamins shown and, for a copy, the source card's
// ingredient and output rows, all in one transaction.

#include "cards/fieldchecks.h"
#include "cards/fieldtables.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace cards {

struct CardDraft {
    qint64 id = 0;         // the card edited or copied, 0 for a new one
    bool copy = false;     // saved as a new card with copies of the source card's rows
    bool changed = false;  // the user changed something
    // Per main field: a list's chosen id (null when none is chosen), a text box's text.
    std::vector<QVariant> main;
    QString collectionText;   // the text of the chosen recipe collection, for the question
    QString grams;            // N, as typed
    QStringList composition;  // per composition field, per N grams
    QStringList losses;       // per composition field, per cent
};

struct CardSaveOutcome {
    enum Result { Saved, NothingToSave, Refused, Declined, Failed } result = Failed;
    qint64 id = 0;          // the saved card; for any other result, the id the draft came with
    qint64 categoryId = 0;  // the chosen dish category
    FieldFailure failure;   // Refused: the message and the field; Declined: the field to focus
    QString error;          // Failed: the message shown to the user
};

// Asks a Yes/No question with the given icon; true for Yes.
using Ask = std::function<bool(const QString& question, int icon)>;

// The whole grams of N, read with a comma or a point; below 1 the save is refused.
long long cardGrams(const QString& text);

CardSaveOutcome saveCard(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const CardDraft& draft,
                         const Ask& ask);

QString gramsMessage();
QString fillCardFirstMessage();

}  // namespace cards
