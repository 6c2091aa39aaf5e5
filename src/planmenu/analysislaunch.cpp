/*
 * Takes a plan-menu analysis from the menu command to its window. The installed hooks call
 * PrepareAnalysis, which looks up what is particular to the analysis in one table, obtains a menu
 * type from the caller or the dialog, and runs the data checks before opening the window. Any
 * refusal shows a message and ends the launch, so the window opens only after its checks have
 * passed.
 */
#include "planmenu/analysislaunch.h"

#include "database/access.h"
#include "database/menutype.h"
#include "planmenu/frmrashod.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/mainmenu.h"

#include <QComboBox>
#include <QGroupBox>

namespace planmenu {

namespace {

// What differs between the analyses: the list code, the plan-menus offered and the check of the
// data the analysis needs (a bound EXISTS on the menu type as ?1, when it uses one).
struct AnalysisSpec {
    AnalysisKind kind;
    int listCode;
    bool mealsOnly;  // only plan-menus organised by meals are offered
    // Null when the analysis needs no data beyond a filled plan-menu; the refusal text is then not
    // used.
    const char* checkSql;
    const char* refusal;
};

// Each AnalysisKind needs an entry here. Norms asks for a product norm of an eater type tied to
// the chosen menu type; Calorie asks about the whole database and so has no ?1.
constexpr AnalysisSpec kAnalyses[] = {
    {AnalysisKind::Repeat, shell::ListCodeRepeatAnalysis, false, nullptr, nullptr},
    {AnalysisKind::Norms, shell::ListCodeNormsAnalysis, false,
     "SELECT EXISTS (SELECT 1 FROM type_eating AS t JOIN norms AS n ON n.id_type_eating = t.id "
     "WHERE t.status <> 0 AND t.id_type_menu = ?1 AND n.id_product <> 0)",
     "Невозможно выполнить анализ плана-меню, так как на выбранный Вами тип меню не введены нормы питания."},
    {AnalysisKind::Calorie, shell::ListCodeCalorieAnalysis, true,
     "SELECT EXISTS (SELECT 1 FROM eating AS e JOIN rasps_call AS r ON r.id_eating = e.id)",
     "Невозможно выполнить анализ распределения калорийности плана-меню, так как справочник распределения калорийности не заполнен."},
};

const AnalysisSpec& specOf(AnalysisKind kind) {
    for (const AnalysisSpec& s : kAnalyses)
        if (s.kind == kind) return s;
    // Reached only by a kind missing from the table, which would be treated as Repeat.
    return kAnalyses[0];
}

void refuse(const char* text) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Exclamation); }

std::vector<shell::InputRow> mealPlanMenus(dao::Database& db) {
    std::vector<shell::InputRow> rows;
    // The query gives the id first and the name second, while an input row takes the name first,
    // hence the swapped indexes.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, tname FROM type_menu WHERE ") + database::MenuTypeGroupsByMealSql(QStringLiteral("status"))); !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(1).toString(), rs->value(0).toLongLong()});
    return rows;
}

// The plan-menu the user chooses, the last choice offered first; none when there is none or the
// dialog is cancelled.
std::optional<long long> choosePlanMenu(dao::Database& db, const AnalysisSpec& spec) {
    shell::InputRequest request;
    request.mode = shell::InputListRow;
    request.caption = QStringLiteral("Анализ плана-меню");
    request.listCaption = QStringLiteral("Выберите план-меню");
    if (spec.mealsOnly) request.rows = mealPlanMenus(db);
    else request.comboCode = 19;
    // Works on the already filled combo box: with no entries it shows the message and returns
    // false instead of offering an empty list.
    request.prepare = [](shell::frmInput& f) {
        if (f.Cm1->count() == 0) {
            refuse(kNoMenuTypesText);
            return false;
        }
        const QString last = settings::GetSetting(QStringLiteral("User"), QStringLiteral("an"));
        // Without a saved choice the first entry is selected. A saved id that cannot be read or is
        // not in the list selects nothing: with ids 3 and 7 listed, a saved 7 gives index 1 and a
        // saved 5 gives -1.
        int chosen = 0;
        if (!last.isEmpty()) {
            bool ok = false;
            const double id = dao::parseNumber(last, &ok);
            chosen = -1;
            for (int i = 0; ok && i < f.Cm1->count() && chosen < 0; ++i)
                if (f.Cm1->itemData(i).toDouble() == id) chosen = i;
        }
        f.Cm1->setCurrentIndex(chosen);
        f.Frame2->show();
        f.Frame1->hide();
        return true;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return std::nullopt;
    // Saved before the data checks, so a choice that is then refused is remembered too. The three
    // analyses share this setting.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("an"), QString::number(chosen.chosenId));
    return chosen.chosenId;
}

bool exists(dao::Database& db, const char* sql, long long menuTypeId) {
    const QString text = QString::fromUtf8(sql);
    // The id is passed only when the query has a place for it, so the values match the parameters.
    return db.scalar(text, text.contains(QStringLiteral("?1")) ? QVariantList{menuTypeId} : QVariantList{}).toInt() != 0;
}

}  // namespace

void PrepareAnalysis(AnalysisKind kind, std::optional<long long> menuTypeId) {
    if (!database::Db) return;
    dao::Database& db = *database::Db;
    const AnalysisSpec& spec = specOf(kind);
    // A menu type handed over skips the dialog and leaves the saved choice untouched.
    if (!menuTypeId) {
        menuTypeId = choosePlanMenu(db, spec);
        if (!menuTypeId) return;
    }
    // The plan-menu must have at least one entry on a day of this menu type; this comes before the
    // analysis's own check.
    if (!exists(db, "SELECT EXISTS (SELECT 1 FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = ?1)",
                *menuTypeId))
        return refuse(kEmptyPlanMenuText);
    if (spec.checkSql && !exists(db, spec.checkSql, *menuTypeId)) return refuse(spec.refusal);
    OpenAnalysisWindow(spec.listCode, *menuTypeId);
}

void InstallAnalysisLaunch() {
    shell::MainCommandHooks& hooks = shell::mainCommandHooks();
    // No menu type is passed, so a start from the main menu goes through the dialog.
    hooks.prepareMenuNormsAnalysis = [] { PrepareAnalysis(AnalysisKind::Norms); };
    hooks.prepareMenuRepeatAnalysis = [] { PrepareAnalysis(AnalysisKind::Repeat); };
    hooks.prepareCalorieAnalysis = [] { PrepareAnalysis(AnalysisKind::Calorie); };
}

}  // namespace planmenu
