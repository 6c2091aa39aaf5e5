#include "documents/copy.h"

#include "documents/headersave.h"
#include "platform/ui/messages.h"
#include "recordeditor/save.h"

namespace documents {

namespace {

// The lines of each kind: the table, its link to the header, and the copy of a source's lines
// (?1) under a new header (?2). A day menu's eater counts follow in a second statement.
struct LineCopy {
    int kind;
    const char* table;
    const char* link;
    const char* copySql;
};

const LineCopy kLineCopies[] = {
    {kNormsKind, "norms_point", "id_norms",
     "INSERT INTO norms_point (id_eating, kol, id_norms) "
     "SELECT id_eating, kol, ?2 FROM norms_point WHERE id_norms = ?1 ORDER BY IDNP"},
    {kExpenseKind, "expense", "id_expence_docum",
     "INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
     "SELECT id_storage, quantity, ?2, id_type_eating FROM expense WHERE id_expence_docum = ?1 ORDER BY id"},
    // A copied batch is a draft: kept at the source's status it would count as stock from the
    // start under a receipt not yet executed, so the stock would be counted twice.
    {kReceiptKind, "storage", "id_receipt",
     "INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, cost, date_realization, status, IDSS) "
     "SELECT id_product, quantity, ?2, id_ed_izmer, cost, date_realization, 0, IDSS FROM storage "
     "WHERE id_receipt = ?1 ORDER BY id"},
    {kWriteOffKind, "spisanie_point", "id_spisanie",
     "INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) "
     "SELECT id_storage, quantity, ?2, why FROM spisanie_point WHERE id_spisanie = ?1 ORDER BY id"},
    {kOrderKind, "order_point", "id_orders",
     "INSERT INTO order_point (id_product, quantity, id_orders, id_ed_izmer, cost, IDSS) "
     "SELECT id_product, quantity, ?2, id_ed_izmer, cost, IDSS FROM order_point WHERE id_orders = ?1 ORDER BY id"},
    {kDayMenuKind, "day_menu_point", "id_day_menu",
     "INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) "
     "SELECT id_card_recipe, id_eating, ?2 FROM day_menu_point WHERE id_day_menu = ?1 ORDER BY id"},
};

// The new day menu's lines were inserted in the order of the source's keys, so the n-th line of
// each, by key, is the same line: the eater counts go over to their new line through that pairing.
const char* const kCopyEaterCountsSql =
    "INSERT INTO quantity_eating (id_type_eating, quantity, id_day_menu_point) "
    "SELECT qe.id_type_eating, qe.quantity, n.id FROM quantity_eating AS qe "
    "JOIN (SELECT id, row_number() OVER (ORDER BY id) AS k FROM day_menu_point WHERE id_day_menu = ?1) AS o "
    "ON o.id = qe.id_day_menu_point "
    "JOIN (SELECT id, row_number() OVER (ORDER BY id) AS k FROM day_menu_point WHERE id_day_menu = ?2) AS n "
    "ON n.k = o.k";

const LineCopy* lineCopyOf(int kind) {
    for (const LineCopy& c : kLineCopies)
        if (c.kind == kind) return &c;
    return nullptr;
}

// What a failed copy must give back: the opened source's state, its copy mode with it.
struct CopyRollback {
    DocumentState state;

    void restore(DocumentState& into) const {
        into = state;
        into.Saved = false;
    }
};

bool ask(const char* question) {
    return ui::msgBox(QString::fromUtf8(question), ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
}

// The warehouse documents and the norms.
void copyDocumentStep(dao::Database& db, DocumentState& state, long long sourceId) {
    const int kind = state.DocKind;
    const bool withLines = documentHasLines(db, kind, sourceId) &&
                           ask(kind == kNormsKind ? kCopyNormLinesQuestion : kCopyDocumentLinesQuestion);
    const long long copyId = copyDocument(db, kind, sourceId, withLines, state);
    if (copyId == 0) {
        // Not stored: the window stays a copy, so that OK adds it, and nothing may treat the
        // source as a copy to be deleted.
        state.CopyRecordMode = true;
        state.UnconfirmedCopy = false;
        return;
    }
    if (withLines) {
        state.UnconfirmedCopy = true;
        state.Saved = true;
    }
    if (kind == kNormsKind) {
        state.Changed = true;
        state.UnconfirmedCopy = true;
        state.CopyRecordMode = false;
    }
}

void copyDayMenuStep(dao::Database& db, DocumentState& state, long long sourceId) {
    state.UnconfirmedCopy = true;
    // Without lines the copy is stored at its first save, which leaves copy mode.
    if (!documentHasLines(db, kDayMenuKind, sourceId)) return;
    const bool withLines = ask(kCopyDayMenuLinesQuestion);
    if (copyDocument(db, kDayMenuKind, sourceId, withLines, state) == 0) {
        state.CopyRecordMode = true;
        return;
    }
    state.CopyRecordMode = false;
    state.Saved = true;
}

}  // namespace

bool documentHasLines(dao::Database& db, int kind, long long documentId) {
    const LineCopy* c = lineCopyOf(kind);
    if (!c || documentId <= 0) return false;
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 LIMIT 1")
                          .arg(QString::fromUtf8(c->table), QString::fromUtf8(c->link)),
                      {documentId})
                .isNull();
}

long long copyDocument(dao::Database& db, int kind, long long sourceId, bool withLines, DocumentState& header) {
    const LineCopy* c = lineCopyOf(kind);
    if (!c || sourceId <= 0) return 0;
    header.CopySourceId = sourceId;
    const CopyRollback before{header};
    header.CopyRecordMode = true;
    try {
        dao::Transaction t(db);
        if (!SaveDocumentHeader(db, header)) {
            before.restore(header);
            return 0;
        }
        const long long copyId = headerId(header);
        if (withLines) {
            db.execute(QString::fromUtf8(c->copySql), {sourceId, copyId});
            if (kind == kDayMenuKind) db.execute(QString::fromUtf8(kCopyEaterCountsSql), {sourceId, copyId});
        }
        t.commit();
        return copyId;
    } catch (const dao::DaoError& e) {
        before.restore(header);
        ui::msgBox(recordeditor::saveErrorText(e, QString::fromUtf8(kindOf(header).placeWord)),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        return 0;
    }
}

void CopyStep(dao::Database& db, DocumentState& state, long long sourceId) {
    state.UnconfirmedCopy = false;
    if (!state.CopyRecordMode) return;
    state.CopySourceId = sourceId;
    if (state.DocKind == kDayMenuKind) copyDayMenuStep(db, state, sourceId);
    else copyDocumentStep(db, state, sourceId);
}

}  // namespace documents
