/*
 * Lets the user tick menu types that have planned days and pick one day for each, then returns the
 * pairs of menu type and day. The constructor loads the types and their days, and builds one row
 * of check box and combo per type; the rows stay in one vector, and paging merely hides and shows
 * them. Ticks therefore survive a change of page, and both the grouping rule and OK look at all
 * rows, hidden ones included. ChoosePlanDays runs the dialog and hands over the result.
 */
#include "listwindow/frmdaymenu.h"

#include "database/menutype.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "shell/mainmenu_commands.h"
#include "shell/placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace listwindow {

namespace {

struct Suffix {
    int sezon;
    const char* text;
};
constexpr Suffix kSeasons[] = {{1, " (осенне-зимний)"}, {2, " (весенне-летний)"}, {3, " (весенний)"}, {4, " (летний)"},
                               {5, " (зимний)"},        {6, " (осенний)"},       {7, " (зимне-весенний)"}};

// Null and 0 add nothing, 1 to 7 come from the table, and any other number, such as 8, gets the
// summer-autumn text.
QString seasonSuffix(const QVariant& sezon) {
    if (sezon.isNull() || sezon.toInt() == 0) return {};
    for (const Suffix& s : kSeasons)
        if (s.sezon == sezon.toInt()) return QString::fromUtf8(s.text);
    return QStringLiteral(" (летне-осенний)");
}

}  // namespace

// The season comes before the grouping: a type "A" with season 1 that groups by meals reads "A
// (осенне-зимний) по приемам пищи". The dialog also sorts by this full text.
QString MenuTypeDisplayName(const QString& tname, const QVariant& sezon, int status) {
    return tname + seasonSuffix(sezon) + (database::MenuTypeGroupsByMeal(status) ? QStringLiteral(" по приемам пищи") : QStringLiteral(" по категориям блюд"));
}

FrmDayMenu::FrmDayMenu(dao::Database& db, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Создание меню на день"));
    Frame1 = new QGroupBox(QStringLiteral("Выберите плановые меню и день"), this);
    auto* choices = new QGridLayout(Frame1);
    choices->setColumnMinimumWidth(0, shell::twipsToPixelsX(3855));
    choices->setColumnStretch(1, 1);
    previous = new QPushButton(QStringLiteral("<"), this);
    next = new QPushButton(QStringLiteral(">"), this);
    for (QPushButton* b : {previous, next}) b->setFixedSize(shell::twipsToPixelsX(375), shell::twipsToPixelsY(375));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    for (QPushButton* b : {OKButton, CancelButton, cmdApply}) b->setMinimumWidth(shell::twipsToPixelsX(1095));
    auto* paging = new QHBoxLayout;
    paging->addWidget(previous);
    paging->addStretch();
    paging->addWidget(next);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OKButton, CancelButton, cmdApply}) buttons->addWidget(b);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Frame1, 1);
    page->addLayout(paging);
    page->addLayout(buttons);
    connect(previous, &QPushButton::clicked, this, [this] { Cmd1_Click(0); });
    connect(next, &QPushButton::clicked, this, [this] { Cmd1_Click(1); });
    connect(OKButton, &QPushButton::clicked, this, &FrmDayMenu::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Despite its name this button applies nothing; it opens the manual and leaves the dialog as
    // it is.
    connect(cmdApply, &QPushButton::clicked, this, [] { shell::mnuHelpManual_Click(); });

    // The menu types with planned days by their shown name; the days of each by id.
    struct Type {
        long long id;
        QString name;
        int status;
    };
    std::vector<Type> types;
    // The join drops menu types without planned days, and DISTINCT folds the one row per day that
    // it yields back into one per type.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT t.id, t.tname, t.sezon, t.status FROM type_menu AS t "
                                                   "JOIN days AS d ON d.id_type_menu = t.id"));
         !rs->eof(); rs->moveNext())
        types.push_back({rs->value(0).toLongLong(), MenuTypeDisplayName(rs->value(1).toString(), rs->value(2), rs->value(3).toInt()),
                         rs->value(3).toInt()});
    // Sorted after loading because the order follows the composed name under Russian comparison;
    // equal names keep the order of the query.
    std::stable_sort(types.begin(), types.end(), [](const Type& a, const Type& b) { return dao::compareRu(a.name, b.name) < 0; });
    std::map<long long, std::vector<std::pair<QString, long long>>> days;
    // One query serves all types, and its order by id becomes the order of the days in each combo.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id_type_menu, dname, id FROM days ORDER BY id")); !rs->eof(); rs->moveNext())
        days[rs->value(0).toLongLong()].emplace_back(rs->value(1).toString(), rs->value(2).toLongLong());

    const int rowHeight = shell::twipsToPixelsY(355);
    for (const Type& t : types) {
        // The number is at once the index in rows, the grid line and what the click handler
        // captures, so rows must not be reordered or shortened afterwards.
        const int j = int(rows.size());
        Row row;
        row.menuTypeId = t.id;
        row.status = t.status;
        row.Ch1 = new QCheckBox(t.name, Frame1);
        row.Ch1->setMinimumHeight(rowHeight);
        row.Cm1 = new QComboBox(Frame1);
        row.Cm1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        row.Cm1->setMinimumSize(shell::twipsToPixelsX(2775), rowHeight);
        for (const auto& [name, id] : days[t.id]) row.Cm1->addItem(name, QVariant(id));
        row.Cm1->setCurrentIndex(row.Cm1->count() > 0 ? 0 : -1);
        // The day can be chosen only once the row is ticked; Ch1_Click switches the combo.
        row.Cm1->setEnabled(false);
        choices->addWidget(row.Ch1, j, 0);
        choices->addWidget(row.Cm1, j, 1);
        connect(row.Ch1, &QCheckBox::clicked, this, [this, j] { Ch1_Click(j); });
        rows.push_back(row);
    }
    // An empty line below the last row takes up the spare height.
    choices->setRowStretch(int(rows.size()), 1);  // the rows stand at the top of the frame
    showPage();
    // The designed size, wider when the menu types' names need it.
    resize(sizeHint().expandedTo(QSize(shell::twipsToPixelsX(7320), shell::twipsToPixelsY(5370))));
}

bool FrmDayMenu::rowShown(int j) const {
    // The first page holds nine rows and later ones eight: page 0 shows rows 0 to 8, page 1 rows 9
    // to 16, page 2 rows 17 to 24.
    const int first = CurrentPage * 8 + (CurrentPage > 0 ? 1 : 0);
    return j >= first && j <= CurrentPage * 8 + 8;
}

void FrmDayMenu::showPage() {
    for (int j = 0; j < int(rows.size()); ++j) {
        rows[j].Ch1->setVisible(rowShown(j));
        rows[j].Cm1->setVisible(rowShown(j));
    }
}

void FrmDayMenu::Ch1_Click(int index) {
    Row& clicked = rows[index];
    // A box just ticked is itself the proof that something is ticked; only unticking needs the
    // search through the rows.
    bool anyTicked = true;
    if (clicked.Ch1->isChecked()) {
        clicked.Cm1->setEnabled(true);
    } else {
        clicked.Cm1->setEnabled(false);
        anyTicked = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.Ch1->isChecked(); });
    }
    // Menu types of another grouping cannot be ticked beside the clicked one.
    for (Row& r : rows) r.Ch1->setEnabled(!(anyTicked && database::MenuTypeGroupsByMeal(r.status) != database::MenuTypeGroupsByMeal(clicked.status)));
}

void FrmDayMenu::Cmd1_Click(int index) {
    // Index 0 is the back button and stops at the first page; the other button goes forward.
    CurrentPage = index == 0 ? std::max(0, CurrentPage - 1) : std::min(int(rows.size()) / 8, CurrentPage + 1);
    showPage();
}

void FrmDayMenu::OKButton_Click() {
    // OK can be pressed again after a refused attempt, so the list is built from nothing each
    // time.
    DayMenuDays.clear();
    for (const Row& r : rows) {
        if (!r.Ch1->isChecked()) continue;
        if (r.Cm1->currentIndex() < 0) {
            // One ticked row without a day cancels the whole choice: the pairs gathered so far are
            // dropped and the dialog stays open.
            DayMenuDays.clear();
            ui::msgBox(QStringLiteral("Необходимо обязательно выбрат из списка день у плана меню \"") + r.Ch1->text() +
                           QStringLiteral("\" ."),
                       ui::OkOnly | ui::Exclamation, ui::appTitle());
            r.Cm1->setFocus();
            return;
        }
        // The pairs come out in the order of the rows, that is by shown name, not in the order of
        // ticking.
        DayMenuDays.push_back({r.menuTypeId, r.Cm1->currentData().toLongLong()});
    }
    accept();
}

std::optional<std::vector<PlanDayChoice>> ChoosePlanDays(dao::Database& db) {
    FrmDayMenu dialog(db);
    // No value means the dialog was cancelled. OK without a single tick is accepted and gives an
    // empty vector, so callers must tell the two apart.
    if (ui::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.DayMenuDays;
}

}  // namespace listwindow
