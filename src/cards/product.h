#pragma once
// The product editor's logic without a window: its two field tables, the composition a product
// shows, the checks of what the user typed and the save of a product with its vitamin contents in
// one transaction.

#include "cards/fieldchecks.h"
#include "cards/fieldtables.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace cards {

// The twelve main fields of a product; the price caption names the current currency.
FieldLayout ProductMainTable(const QString& currency);
// The composition per 100 g and one field per vitamin (every vitamin, in id order), then the
// empty closing entry.
FieldLayout ProductCompositionTable(const QStringList& vitamins);

// The texts the composition boxes show: the stored values of product (0: a new product, "0"
// everywhere); a missing value or vitamin row shows "0".
QStringList LoadProductComposition(dao::Database& db, qint64 product, const FieldLayout& table);

// What the editor holds when OK is pressed.
struct ProductDraft {
    qint64 id = 0;         // the product edited or copied, 0 for a new one
    bool copy = false;     // saved as a new product
    bool changed = false;  // the user changed something (a copy counts as changed)
    // Per main field: a list's chosen id (a null value when none is chosen), a check box's bool,
    // a text box's text.
    std::vector<QVariant> main;
    QStringList composition;  // per composition field, the box's text
};

// The checks of OK: the main fields, then the composition, then every number field's form. The
// name must not repeat another product's (letter case aside); a copy's source counts as another.
std::optional<FieldFailure> CheckProduct(dao::Database& db, const FieldLayout& main, const FieldLayout& composition,
                                         const ProductDraft& draft);

struct SaveOutcome {
    enum Result { Saved, NothingToSave, Refused, Failed } result = Failed;
    qint64 id = 0;       // the saved product; for a failure, the id the draft came with
    qint64 groupId = 0;  // the saved product's group, 0 when the products row was not written
    FieldFailure failure;  // Refused
    QString error;         // Failed: the message shown to the user
};

// Checks and stores a changed product and rewrites its vitamin rows, all in one transaction; an
// unchanged stored product only gets its vitamin rows rewritten; an unchanged new product writes
// nothing.
SaveOutcome saveProduct(dao::Database& db, const FieldLayout& main, const FieldLayout& composition, const ProductDraft& draft);

}  // namespace cards
