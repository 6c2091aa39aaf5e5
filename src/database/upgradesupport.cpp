/*
 * Reports a failed open in one critical box and then throws Failed, which RunUpgradeSteps turns
 * into false. The wording hangs on one static string: CheckingCopy sets it for its lifetime, and
 * the text functions test whether it is empty. The table search and the column copy stand apart
 * from that state.
 */
#include "database/upgradesupport.h"

#include "platform/dao/fileerrors.h"
#include "platform/dao/schemasql.h"
#include "platform/ui/messages.h"

namespace database::upgrade {

namespace {

QString& checkedCopy() {
    static QString shown;
    return shown;
}

}  // namespace

CheckingCopy::CheckingCopy(const QString& shown) { checkedCopy() = shown; }
// Clears instead of restoring an earlier value, so a nested object would end the outer one's
// wording too.
CheckingCopy::~CheckingCopy() { checkedCopy().clear(); }

QString copyBeingChecked() { return checkedCopy(); }

QString endOfWorkText(const QString& reason) {
    if (!copyBeingChecked().isEmpty()) return reason;
    return reason + QStringLiteral(" Продолжение работы с базой данных невозможно!");
}

QString openMessageText(const QString& text) {
    if (copyBeingChecked().isEmpty()) return text;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the copy's name stays
    // as it is.
    return QStringLiteral("Копия базы данных %1 не подходит для восстановления.\n%2\nВыберите другую копию. Текущая база данных "
                          "не изменена.")
        .arg(copyBeingChecked(), text);
}

void showOpenMessage(const QString& text, int style) { ui::msgBox(openMessageText(text), style); }

void failMissingTable(const QString& table) {
    showOpenMessage(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: ") + table +
                        QStringLiteral(". Продолжение работы с этим файлом невозможно."),
                    ui::OkOnly | ui::Critical);
    throw Failed{};
}

void failStructureUpdate(const QString& table, const dao::DaoError* cause) {
    // Without a cause the test stops at the null pointer and the structure wording is used.
    const bool fileFailed = cause && (dao::isFileFailure(cause->number()) || cause->number() == dao::errUnrecognized);
    showOpenMessage(endOfWorkText(fileFailed ? QStringLiteral("Не удалось записать изменения в файл базы данных. ") +
                                                   QString::number(cause->number()) + QLatin1Char(' ') + cause->description()
                                             : QStringLiteral("Не удалось обновить структуру таблицы ") + table + QLatin1Char('.')),
                    ui::OkOnly | ui::Critical);
    // Failed is not a DaoError, so the callers' handlers for engine errors let it through.
    throw Failed{};
}

QString findTable(dao::Database& db, const QString& name) {
    try {
        // Only the file's spelling is raised to capitals: "INF" finds a table "inf" and returns
        // "inf".
        for (const QString& t : db.tableNames())
            if (t.toUpper() == name) return t;
    } catch (const dao::DaoError&) {
        // Errors while searching count as not found.
    }
    return {};
}

void copyColumn(dao::Database& db, const QString& table, const QString& from, const dao::FieldDef& to,
                const std::function<QVariant(const QVariant&)>& transform) {
    const QString t = dao::quoteName(table);
    dao::RecordsetPtr rs =
        db.openRecordset(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(dao::quoteName(from), t));
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2").arg(t, dao::quoteName(to.name));
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant old = transform ? transform(rs->value(1)) : rs->value(1);
        QVariant stored;
        try {
            stored = dao::convertForField(to, old);
        } catch (const dao::DaoError&) {
            continue;  // not written: the field stays Null in this row
        }
        // A Null source costs no write; a field just added is Null already.
        if (stored.isNull()) continue;
        // Rows written before an error stay unless the caller's transaction undoes them.
        db.execute(update, {stored, rs->value(0)});
    }
}

}  // namespace database::upgrade
