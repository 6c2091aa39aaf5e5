// Starting the new row of a new or copied record, the keys of its document, and the one main
// currency.

#include "recordeditor/frmsd1.h"
#include "recordeditor/rowquery.h"
#include "recordeditor/save.h"
#include "shell/listcodes.h"

#include <QCheckBox>

namespace recordeditor {

namespace {

// A column of a new line that points at its document or takes a fixed value.
struct DocumentKey {
    int code;
    const char* column;
    std::function<QVariant(const EditorRequest&)> value;
    std::function<bool(const EditorRequest&)> applies;
};

bool always(const EditorRequest&) { return true; }

const std::vector<DocumentKey>& documentKeys() {
    static const auto document = [](const EditorRequest& r) { return QVariant(r.CurrentDocumentId); };
    static const auto inReceipt = [](const EditorRequest& r) { return r.CurrentDocumentId != 0; };
    static const std::vector<DocumentKey> keys = {
        {19, "id_receipt", document, inReceipt},
        {24, "id_receipt", document, inReceipt},
        // A batch entered straight into the stock, outside any receipt, counts by itself.
        {19, "status", [](const EditorRequest&) { return QVariant(-1); }, [](const EditorRequest& r) { return r.CurrentDocumentId == 0; }},
        {67, "id_norms", document, always},
        {22, "id_expence_docum", document, always},
        {28, "id_orders", document, always},
        {25, "id_spisanie", document, always},
        {11, "id_day_menu", [](const EditorRequest& r) { return QVariant(r.CurrentDayMenuId); }, always},
        // The vitamin journal keeps one vitamin.
        {16, "id_vitamin", [](const EditorRequest&) { return QVariant(3); }, always},
    };
    return keys;
}

void setDocumentKeys(SaveRun& run) {
    const EditorRequest& request = run.form.request;
    for (const DocumentKey& k : documentKeys())
        if (k.code == run.code() && k.applies(request)) run.form.RowRs->setValue(QString::fromLatin1(k.column), k.value(request));
}

}  // namespace

QString receivingTable(int listCode) { return shell::ListTable(rowListCode(listCode)); }

void startNewRow(SaveRun& run) {
    if (!run.isNew) return;
    frmSD1& f = run.form;
    // The set holds no rows: only the one being added.
    f.RowRs = run.db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(receivingTable(run.code())));
    f.RowRs->addNew();
    run.rowStarted = true;
    setDocumentKeys(run);
}

StepResult clearOtherMainCurrencies(SaveRun& run) {
    const QCheckBox* main = run.form.check(2);
    if (!main || !main->isChecked()) return StepResult::Next;
    run.db.execute(QStringLiteral("UPDATE valuta SET status = 0 WHERE IDVAL <> ?1"), {run.ownId});
    return StepResult::Next;
}

}  // namespace recordeditor
