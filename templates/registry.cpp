#include "registry.h"

#include <QDir>

namespace templates {

const std::vector<TemplateDef>& all() {
    static const std::vector<TemplateDef> table = {
        {"Документ Приход", buildReceipt},
        {"Документ Расход", buildExpense},
        {"Документ Списание", buildWriteOff},
        {"Документ Заказ", buildOrder},
        {"Меню-требованиеПродукты", buildRequirementProducts},
        {"Меню-требование№299", buildForm299},
    };
    return table;
}

QStringList writeAll(const QString& folder) {
    QStringList failed;
    QDir().mkpath(folder);
    for (const TemplateDef& def : all()) {
        excel::Workbook book;
        def.build(book);
        const QString name = QString::fromUtf8(def.name);
        if (!book.SaveAs(QDir(folder).filePath(name + QStringLiteral(".xlsx")))) failed << name;
    }
    return failed;
}

}  // namespace templates
