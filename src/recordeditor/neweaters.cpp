// Outputs and norms for a new type of eaters.

#include "recordeditor/neweaters.h"

#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "shell/frminput.h"

namespace recordeditor {

namespace {

// The table name goes into the SQL text because a name cannot be bound as a parameter, so pass
// literals here. EXISTS can stop at the first row it finds.
bool tableEmpty(dao::Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table)).toInt() == 0;
}

// Copies each row a query selects and, with each, its detail rows: the row is copied by
// copyRowSql (?1 the new parent, ?2 the source row), then its details by copyDetailsSql (?1 the
// new row, ?2 the source row).
void copyWithDetails(dao::Database& db, const QString& sourceRowsSql, long long sourceId, long long targetId,
                     const QString& copyRowSql, const QString& copyDetailsSql) {
    // The ids are collected before the first insert: the copies go into the very table the query
    // reads, and an open recordset could be disturbed by them.
    std::vector<long long> sourceRows;
    for (dao::RecordsetPtr rs = db.openRecordset(sourceRowsSql, {sourceId}); !rs->eof(); rs->moveNext())
        sourceRows.push_back(rs->value(0).toLongLong());
    for (long long row : sourceRows) {
        db.execute(copyRowSql, {targetId, row});
        // lastInsertId must be read straight after the row's insert, with no other insert between,
        // or the details land under a wrong parent. If source norm 7 is copied as 31, the points
        // of norm 7 are inserted again with id_norms 31.
        db.execute(copyDetailsSql, {db.lastInsertId(), row});
    }
}

const QString kQ2 = QStringLiteral(
    "Добавить (скопировать) нормы питания и физиологические нормы для нового типа довольствующихся в справочники "
    "\"Нормы питания\" и \"Физиологические нормы\"?");

bool ask(const QString& text) { return ui::msgBox(text, ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes; }
void inform(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Information, ui::appTitle()); }

// The source type of a run: the copied type, or the one chosen once in the dialog.
class SourceType {
public:
    explicit SourceType(SaveRun& run) : run_(run) {}
    // Empty when the run ends (cancelled, or nothing chosen).
    std::optional<long long> get() {
        // A second call returns the id found by the first, so a user who copies both outputs and
        // norms chooses the type once and both come from the same type.
        if (id_) return id_;
        // When a type is being copied, the form's RecordId still has to be the source row here;
        // the new row's id is taken from RowRs instead.
        if (run_.form.request.copy) return id_ = run_.form.RecordId;
        shell::InputRequest request;
        request.mode = shell::InputEaterTypeRow;
        request.confirmMode = shell::InputListRow;  // so that OK stores the chosen type
        request.caption = QStringLiteral("Добавление (копирование) типа довольствующихся");
        request.comboCode = 1;
        const shell::InputResult chosen = shell::RunInputDialog(request);
        if (!chosen.answered) return std::nullopt;
        // OK without a choice arrives as an answer with id -1. It ends the run like a cancel, but
        // with a message.
        if (chosen.chosenId == -1) {
            ui::msgBox(QStringLiteral("Не был выбран тип довольствующихся. Добаление(копирование) невозможно."),
                       ui::OkOnly | ui::Exclamation, ui::appTitle());
            return std::nullopt;
        }
        return id_ = chosen.chosenId;
    }

private:
    SaveRun& run_;
    std::optional<long long> id_;
};

// The norms and physiological norms, after the user agreed to copy them.
void copyNorms(SaveRun& run, long long sourceId, long long newId, const QString& name) {
    // An empty norms table does not stop the physiological norms below from being copied. The test
    // looks at the whole table, not at the source type's rows.
    if (tableEmpty(run.db, QStringLiteral("norms")))
        inform(QStringLiteral("Добавление (копирование) норм питания для нового типа довольствующихся ") + name +
               QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике \"Нормы питания\" вручную."));
    else
        copyEaterNorms(run.db, sourceId, newId);
    if (tableEmpty(run.db, QStringLiteral("fnorms"))) {
        inform(QStringLiteral("Добавление (копирование) физиологических норм для нового типа довольствующихся ") + name +
               QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике \"Физиологические нормы\" вручную."));
        return;
    }
    copyEaterPhysiologicalNorms(run.db, sourceId, newId);
    inform(QStringLiteral("Добавление (копирование) физиологических норм и норм питания для нового типа довольствующихся ") +
           name +
           QStringLiteral(" завершено. При необходимости отредактируйте данные в справочниках \"Нормы питания\" и "
                          "\"Физиологические нормы\"."));
}

}  // namespace

// Details go before their parents, because the deletes on norms_point and fnorms_vit find their
// rows through the parent table. With norms deleted first, that subquery would return nothing and
// the points would stay behind.
void DeleteEaterTypeData(dao::Database& db, long long eaterTypeId) {
    static const char* const statements[] = {
        "DELETE FROM output WHERE id_type_eating = ?1",
        "DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?1)",
        "DELETE FROM norms WHERE id_type_eating = ?1",
        "DELETE FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE id_type_eating = ?1)",
        "DELETE FROM fnorms WHERE id_type_eating = ?1",
    };
    for (const char* sql : statements) db.execute(QString::fromLatin1(sql), {eaterTypeId});
}

// Adds to what the target has without looking for duplicates, so a second run for the same pair
// would double the outputs; copiesForNewEaterType clears the target first.
int copyEaterOutputs(dao::Database& db, long long sourceId, long long targetId) {
    return db.execute(QStringLiteral("INSERT INTO output (id_type_eating, id_card_recipe, output1, output2, output3) "
                                     "SELECT ?1, id_card_recipe, output1, output2, output3 FROM output "
                                     "WHERE id_type_eating = ?2 ORDER BY id"),
                      {targetId, sourceId});
}

void copyEaterNorms(dao::Database& db, long long sourceId, long long targetId) {
    copyWithDetails(db, QStringLiteral("SELECT id FROM norms WHERE id_type_eating = ?1 ORDER BY id"), sourceId, targetId,
                    QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) "
                                   "SELECT ?1, norm, id_product, gname FROM norms WHERE id = ?2"),
                    QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) "
                                   "SELECT ?1, id_eating, kol FROM norms_point WHERE id_norms = ?2 ORDER BY IDNP"));
}

// The key column is idf in both tables: in fnorms it is the row's own id, in fnorms_vit the link
// to it, so ?1 in the second statement is the idf just created.
void copyEaterPhysiologicalNorms(dao::Database& db, long long sourceId, long long targetId) {
    copyWithDetails(db, QStringLiteral("SELECT idf FROM fnorms WHERE id_type_eating = ?1 ORDER BY idf"), sourceId, targetId,
                    QStringLiteral("INSERT INTO fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, "
                                   "nCa, nC, nFe) SELECT ?1, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, nC, nFe "
                                   "FROM fnorms WHERE idf = ?2"),
                    QStringLiteral("INSERT INTO fnorms_vit (idf, kol, id_vitamin) "
                                   "SELECT ?1, kol, id_vitamin FROM fnorms_vit WHERE idf = ?2 ORDER BY idfv"));
}

StepResult copiesForNewEaterType(SaveRun& run) {
    // Without a started row there is no new id to copy to, so the step passes and the save goes
    // on.
    if (!run.rowStarted || !run.form.RowRs) return StepResult::Next;
    const long long newId = run.form.RowRs->value(QStringLiteral("id")).toLongLong();
    // Clears whatever is stored under the new id before copying, as the copies below just add
    // rows.
    DeleteEaterTypeData(run.db, newId);
    const QString name = quoted(run.form.fieldText(1));
    SourceType source(run);
    bool copyNormsToo = false;
    if (ask(QStringLiteral("Скопировать выходы для нового типа довольствующихся в справочник \"Выходы блюд\"?"))) {
        if (!tableEmpty(run.db, QStringLiteral("output"))) {
            const std::optional<long long> from = source.get();
            // Cancelling the choice refuses the whole save, not just the copying; answering No to
            // the questions is the way to save without copies.
            if (!from) return StepResult::Refused;
            copyEaterOutputs(run.db, *from, newId);
        }
        copyNormsToo = ask(QStringLiteral("Выходы добавлены (скопированы). ") + kQ2);
    } else {
        copyNormsToo = ask(kQ2);
    }
    if (!copyNormsToo) return StepResult::Next;
    const std::optional<long long> from = source.get();
    if (!from) return StepResult::Refused;
    copyNorms(run, *from, newId, name);
    return StepResult::Next;
}

}  // namespace recordeditor
