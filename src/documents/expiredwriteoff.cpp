/*
 * Offers to fill a new write-off with expired stock before its editor is drawn. The stock is
 * examined first, so that a document with no lines is not created; then the header is saved,
 * because the lines need its key, and the lines and total follow in the same transaction.
 */
#include "documents/expiredwriteoff.h"

#include "calc/common.h"
#include "documents/headersave.h"
#include "documents/totals.h"
#include "platform/ui/messages.h"
#include "recordeditor/save.h"
#include "stock/writeoff.h"

namespace documents {

bool OfferExpiredWriteOff(dao::Database& db, DocumentState& state) {
    if (state.DocKind != kWriteOffKind || state.DocumentId != 0) return false;
    if (ui::msgBox(QString::fromUtf8(kAutoWriteOffQuestion), ui::YesNo | ui::Exclamation | ui::DefaultButton2,
                   ui::appTitle()) != ui::Yes)
        return false;
    const QDate today = calc::today();
    // SaveDocumentHeader and Refresh work on state directly. The copy puts it back when the
    // transaction fails.
    const DocumentState before = state;
    try {
        if (!stock::expiredStockDue(stock::expiredBatches(db, today), today)) {
            ui::msgBox(QString::fromUtf8(kNothingToWriteOffText), ui::OkOnly | ui::Exclamation, ui::appTitle());
            return false;
        }
        dao::Transaction t(db);
        if (!SaveDocumentHeader(db, state)) return false;
        stock::addExpiredLines(db, state.DocumentId, today);
        Refresh(db, state);
        t.commit();
        return true;
    } catch (const dao::DaoError& e) {
        state = before;
        ui::msgBox(recordeditor::saveErrorText(e, QString::fromUtf8(kindOf(state).placeWord)),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        return false;
    }
}

}  // namespace documents
