/*
 * Builds layout strings from tables that pair a member of VitaminColumns with a function from
 * short name to entry. The names are read once per call and run through each row of the chosen
 * table, so position n means the same vitamin in every filled string. Without names, those strings
 * come out empty.
 */
#include "shell/vitamins.h"

#include "database/access.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace shell {

namespace {

// One string of a layout and the entry a vitamin gives it, from its short name.
struct VitaminString {
    // A pointer to member, so one loop can fill whichever strings a table lists.
    QString VitaminColumns::*target;
    std::function<QString(const QString&)> entry;
};

// Ignores the name and repeats the same text for each vitamin; the lambda owns its copy of the
// text.
std::function<QString(const QString&)> fixed(const char* text) {
    return [t = QString::fromUtf8(text)](const QString&) { return t; };
}

QString valueField(const QString& shname) { return QLatin1Char('$') + shname; }

// Only Widths depends on wide.
std::vector<VitaminString> listStrings(bool wide) {
    return {
        {&VitaminColumns::Captions, [](const QString& s) { return s + QStringLiteral(", мг"); }},
        {&VitaminColumns::AttrA, fixed("20")},  // width divisor
        {&VitaminColumns::Widths, fixed(wide ? "500" : "200")},
        {&VitaminColumns::Kinds, fixed("2")},  // centred
        {&VitaminColumns::Fields, valueField},
        {&VitaminColumns::AttrB, fixed("1")},  // sorts as a number
    };
}

std::vector<VitaminString> editorStrings() {
    return {
        {&VitaminColumns::Captions, [](const QString& s) { return s; }},
        {&VitaminColumns::AttrA, fixed("1")},  // width factor of the input box
        {&VitaminColumns::Kinds, fixed("0")},  // text box
        {&VitaminColumns::Fields, valueField},
        {&VitaminColumns::Limits, fixed("0")},
        {&VitaminColumns::Required, fixed("0")},
        {&VitaminColumns::AttrC, fixed("0")},
        {&VitaminColumns::NumTypes, fixed("2")},  // decimal number
    };
}

}  // namespace

QStringList VitaminShortNames(bool allVitamins) {
    QStringList names;
    // Without an open database the result is empty, the same as after a failed query.
    if (!database::Db) return names;
    const QString sql = allVitamins ? QStringLiteral("SELECT shname FROM vitamin ORDER BY id")
                                    : QStringLiteral("SELECT shname FROM vitamin WHERE ispCard = -1 ORDER BY id");
    try {
        for (dao::RecordsetPtr rs = database::Db->openRecordset(sql); !rs->eof(); rs->moveNext())
            names << rs->value(0).toString();
    } catch (const dao::DaoError&) {
        // Drops names read before the error, so callers get the whole list or none, not a layout
        // with some vitamins lacking.
        names.clear();
    }
    return names;
}

VitaminColumns AddVitaminColumns(bool forEditor, bool wide, bool allVitamins) {
    VitaminColumns columns;
    const std::vector<VitaminString> strings = forEditor ? editorStrings() : listStrings(wide);
    const QStringList names = VitaminShortNames(allVitamins);
    for (const VitaminString& s : strings) {
        QStringList entries;
        for (const QString& name : names) entries << s.entry(name);
        // For names A and B1, Fields becomes "$A/$B1" and narrow Widths "200/200". Nothing is
        // escaped, so a short name must not contain "/", or the later entries would shift.
        columns.*s.target = entries.join(QLatin1Char('/'));
    }
    return columns;
}

}  // namespace shell
