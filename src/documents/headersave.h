#pragma once
// Storing the header of an open document: the field checks, the product-group rules of the norms
// and the write of the header row, run as phases in that order. The outcome is also left in
// the state's Saved, the editor's answer to the window that opened it.
//
// Every question is asked before anything is written; the group writes of the norms, the pending
// sell-by dates of a receipt and the header row are then one transaction, so a refusal or a
// failed write leaves the database as it was.

#include "documents/state.h"
#include "platform/dao/dao.h"

#include <functional>

namespace documents {

// One column write over a group of norms: every row of the group named group for the type of
// eaters gets column := value.
struct GroupWrite {
    QString group;
    QString column;
    QVariant value;
};

// One run of the header save.
struct HeaderSaveRun {
    dao::Database& db;
    DocumentState& state;
    std::vector<GroupWrite> groupWrites;  // the norms' group writes, made with the row
    long long eaterTypeId = 0;            // norms: the chosen type of eaters
};

enum class PhaseResult { Next, Stop };

struct HeaderSavePhase {
    const char* name;
    int kind;  // 0 for every kind
    std::function<PhaseResult(HeaderSaveRun&)> run;
};

const std::vector<HeaderSavePhase>& headerSavePhases();

// Checks and stores the header when the document has changed; true when it is stored or nothing
// had changed. newDocumentDate sets nothing: the date is the date field's.
bool SaveDocumentHeader(dao::Database& db, DocumentState& state, const QDate& newDocumentDate = {});

// --- the phases ---

// The field checks: required lists and texts, value types, unique numbers with the offer of the
// next number.
PhaseResult checkHeaderFields(HeaderSaveRun& run);
// The norms: the group questions, then one row per product and type of eaters.
PhaseResult askNormGroups(HeaderSaveRun& run);
PhaseResult checkNormProduct(HeaderSaveRun& run);
// The header row, the group writes and the pending sell-by dates, in one transaction.
PhaseResult storeHeader(HeaderSaveRun& run);

// The next number after the greatest stored number of the kind, by its leading numeric value.
QString nextStoredNumber(dao::Database& db, const QString& table, const QString& column);

}  // namespace documents
