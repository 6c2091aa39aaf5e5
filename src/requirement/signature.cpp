// The signature block that ends every printed menu-requirement: five signatories, each with a
// line to sign on, their short name from the settings row and the small captions under the lines.

#include "requirement/printcommon.h"

#include "database/access.h"
#include "platform/excel/constants.h"

namespace requirement {

namespace {

// The columns of one group: role caption, signing field, name field, the "(подпись)" pair and
// the "(расшифровка подписи)" cell.
struct Group {
    int captionFirst, captionLast, signFirst, signLast, nameFirst, nameLast, signCaption, nameCaption;
};
constexpr Group kLeft = {2, 4, 5, 8, 9, 13, 6, 10};
constexpr Group kRight = {15, 17, 18, 21, 22, 26, 19, 23};

// One signatory: the pass it stands in, its group, its role and its name fields in INF.
struct Signatory {
    int pass;  // 0, 1, 2: rows r, r + 3, r + 6
    const Group* group;
    const char* role;
    const char* surname;
    const char* given;
    const char* patronymic;
};

const Signatory kSignatories[] = {
    {0, &kLeft, "Бухгалтер", "famB", "ImB", "OtchB"},
    {1, &kLeft, "Врач (диетсестра)", "famMS", "ImMS", "OtchMS"},
    {2, &kLeft, "Материально ответственное лицо", "famMat", "ImMat", "OtchMat"},
    {0, &kRight, "Повар", "famP", "ImP", "OtchP"},
    {1, &kRight, "Кладовщик", "famK", "ImK", "OtchK"},
};

void drawLine(const excel::Range& field) {
    field.Select();
    field.Borders(excel::xlDiagonalDown).setLineStyle(excel::xlNone);
    field.Borders(excel::xlDiagonalUp).setLineStyle(excel::xlNone);
    const excel::BorderRef bottom = field.Borders(excel::xlEdgeBottom);
    bottom.setLineStyle(excel::xlContinuous);
    bottom.setWeight(excel::xlThin);
    bottom.setColorIndex(excel::xlAutomatic);
}

void writeSmall(excel::Application& app, int row, int first, int last, const QString& text, const QString& size) {
    const excel::Range cell = app.Cells(row, first);
    cell.setWrapText(false);
    if (last > first) app.Range(cell, app.Cells(row, last)).Merge();
    cell.setValue(text);
    cell.Font().setSize(size);
}

// The name fields of every signatory, in the order of kSignatories: surname, given name, patronymic.
QString namesSql() {
    QStringList fields;
    for (const Signatory& s : kSignatories)
        for (const char* f : {s.surname, s.given, s.patronymic}) fields << QString::fromUtf8(f);
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM INF");
}

}  // namespace

void WriteSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings) {
    const QString& size = settings.Schrif;
    dao::RecordsetPtr inf;
    if (database::Db) inf = database::Db->openRecordset(namesSql());
    const bool names = inf && !inf->eof();
    int field = 0;  // the signatory's first name field in the row
    for (const Signatory& s : kSignatories) {
        const Group& g = *s.group;
        const int top = topRow + 3 * s.pass;
        const int bottom = top + (s.pass == 2 ? 2 : 1);
        // The role, right and bottom aligned.
        const excel::Range caption = app.Range(app.Cells(top, g.captionFirst), app.Cells(bottom, g.captionLast));
        caption.Merge();
        caption.setHorizontalAlignment(excel::xlRight);
        caption.setVerticalAlignment(excel::xlBottom);
        const excel::Range captionCell = app.Cells(top, g.captionFirst);
        captionCell.setValue(QString::fromUtf8(s.role));
        captionCell.setWrapText(true);
        captionCell.Font().setSize(size);
        // The signing field and the name field, each underlined.
        const excel::Range sign = app.Range(app.Cells(top, g.signFirst), app.Cells(bottom, g.signLast));
        sign.Merge();
        drawLine(sign);
        const excel::Range name = app.Range(app.Cells(top, g.nameFirst), app.Cells(bottom, g.nameLast));
        name.Merge();
        const excel::Range nameCell = app.Cells(top, g.nameFirst);
        if (names) nameCell.setValue(NameWithInitials(inf->value(field), inf->value(field + 1), inf->value(field + 2)));
        field += 3;
        nameCell.Font().setSize(size);
        name.setHorizontalAlignment(excel::xlLeft);
        name.setVerticalAlignment(excel::xlBottom);
        drawLine(name);
        writeSmall(app, bottom + 1, g.signCaption, g.signCaption + 1, QStringLiteral("(подпись)"), size);
        writeSmall(app, bottom + 1, g.nameCaption, g.nameCaption, QStringLiteral("(расшифровка подписи)"), size);
    }
    // The Part leaves the last name field selected.
    app.Range(app.Cells(topRow + 6, kLeft.nameFirst), app.Cells(topRow + 8, kLeft.nameLast)).Select();
}

}  // namespace requirement
