#pragma once
// The plan-menu window's analysis panel as data: per category of eaters on allowance, what the
// planned dishes give of proteins, fats, carbohydrates, calories, vitamins, portion mass and, on
// request, cost, against the category's norms; over the whole period, one planned day or one meal
// (dish category) of that day.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace planmenu {

enum class PanelScope { Period = 1, Day = 2, Meal = 3 };  // the tab chosen

struct PanelRequest {
    long long menuType = 0;
    PanelScope scope = PanelScope::Period;
    std::optional<long long> day;  // the planned day of the master list's row; none without rows
    bool hasDishes = false;        // the detail list has rows
    std::optional<QString> groupName;  // the meal or dish category of the chosen detail row
    long long groupId = 0;             // … and its id
    bool withCost = false;
    int roundDigits = 2;
    QString portionMassTitle;
};

struct PanelCell {
    QString text;
    bool bold = false;
};

struct PanelModel {
    enum class Show { Rows, NoRows, Hidden };
    Show show = Show::NoRows;  // NoRows: the panel shown empty; Hidden: the tabs and the frame hidden
    QString dayCaption;                 // the caption of tab 2
    std::optional<QString> mealCaption; // the caption of tab 3; none keeps the previous one
    QStringList captions;               // the columns from column 0
    QList<int> alignments, divisors, minWidths;
    std::vector<std::vector<PanelCell>> rows;  // cells from column 0
    bool costComputed = false;  // a cost cell was written
};

PanelModel buildPlanPanel(dao::Database& db, const PanelRequest& request);

inline constexpr const char* kCostingText = "Идет подсчет стоимости...";
inline constexpr const char* kCostDoneText = "Стоимость посчитана";

}  // namespace planmenu
