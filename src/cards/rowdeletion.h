#pragma once
// Deleting rows of the card editor's two lists, without a window: first every question is asked
// in the order the user meets them (the confirmation is the editor's), and the rows that pass
// the checks are gathered; then they are deleted together in one transaction.

#include "platform/dao/dao.h"

#include <QString>

#include <functional>
#include <vector>

namespace cards {

// A selected list row: its id (0 when its id column is empty, as under a nested dish) and the
// name that refusals quote.
struct SelectedRow {
    qint64 id = 0;
    QString name;
};

// Shows a message box (text, buttons | icon | default button) and returns the answer.
using AskBox = std::function<int(const QString& text, int style)>;

struct DeletionPlan {
    std::vector<qint64> ids;  // the rows to delete, in list order
    bool cancelled = false;   // No to the warning on outputs: nothing is deleted or refreshed
};

// The confirmation of the selection: "Удалить выделенную строку?" or "…ые строки?".
QString deletionQuestion(int selected);

// Walks the selected rows of the ingredient list (ingredients) or the output list of card,
// refusing a nested dish's line, a main line with variants and an output the menus still use,
// and asking the warning on outputs once before the first output is accepted.
DeletionPlan planRowDeletion(dao::Database& db, qint64 card, bool ingredients, const std::vector<SelectedRow>& rows,
                             const AskBox& ask);

// Deletes the rows in one transaction and returns how many went. A failure rolls back all of
// them and throws.
int deleteCardRows(dao::Database& db, bool ingredients, const std::vector<qint64>& ids);

}  // namespace cards
