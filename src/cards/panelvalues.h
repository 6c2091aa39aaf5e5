#pragma once
// The stored values that the composition and loss panels of a card show, read with one query for
// the card row and one for its vitamin rows.

#include "cards/fieldtables.h"
#include "platform/dao/dao.h"

#include <QStringList>

namespace cards {

struct PanelValues {
    QString grams = QStringLiteral("100");  // N, the gram basis of the composition (Text4)
    QStringList composition;                // per N grams, one text per field of the table
    QStringList losses;                     // per cent
    bool cardFound = false;
};

// The values of card (0: a new card, "0" everywhere and N 100). A card without an output weight
// shows its per-100 g values and N 100; otherwise the per-output values and its weight. A vitamin
// shows the amount per output of its row, or per 100 g when the row has no weight.
PanelValues LoadPanelValues(dao::Database& db, qint64 card, const FieldLayout& table);

}  // namespace cards
