/*
 * Shows a modal dialog that gathers an export period and a choice of document kinds, and keeps
 * them in the settings for the next use. The constructor builds the controls with defaults, today
 * for both dates and every box checked, and then load() lays the stored values over them. Ok_Click
 * writes the same keys back and sets confirmed, which ShowAccountingExportParameters reads once
 * the dialog has closed. The keys and the date format are shared by loading and saving, so a
 * change to one of them must suit both.
 */
#include "newdatabase/accountingexport.h"

#include "calc/common.h"
#include "database/access.h"
#include "documents/layouts.h"
#include "platform/settings/settings.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/help.h"
#include "shell/unavailable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace newdatabase {
namespace {

const QString kSection = QStringLiteral("Settings");
// Used to write the dates and to read them back. With another format, dates already stored would
// no longer parse and the pickers would stay at today.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kPeriodFrom = QStringLiteral("PeriodS");
const QString kPeriodTo = QStringLiteral("PeriodPo");
// The one kind of document that needs no store accounting.
constexpr std::size_t kRequirementBox = 4;

// The position of a caption is its box's index in Ch1, and that index goes into the settings key.
// Reordering would give stored flags to other kinds and make kRequirementBox, index 4, point at
// something else than "Меню-требование".
const char* const kKinds[] = {"Приход", "Расход", "Списание", "Заказ", "Меню-требование", "Остатки на начало периода"};

// Index 4 gives the key "Ch1(4)".
QString boxKey(std::size_t index) { return QStringLiteral("Ch1(%1)").arg(index); }

// Starts at today, the value that remains when loadDate finds no usable date. The picker belongs
// to owner through Qt parenting.
QDateEdit* datePicker(QWidget* owner) {
    auto* picker = new ui::DateBox(owner);
    picker->setDate(calc::today());
    return picker;
}

// A stored date, or the picker left as it is when none is stored or it is no date.
void loadDate(QDateEdit* picker, const QString& key) {
    // An empty or malformed text parses to an invalid QDate, so one check covers both the missing
    // and the damaged setting.
    const QDate stored = QDate::fromString(settings::GetSetting(kSection, key), kDateFormat);
    if (stored.isValid()) picker->setDate(stored);
}

}  // namespace

Frm1c::Frm1c(dao::Database& db, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Параметры экспорта в 1С"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    DTPicker1 = datePicker(this);
    DTPicker2 = datePicker(this);
    Cm = new QComboBox(this);
    auto* period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("Выберите период:"), this), 0, 0, 1, 2);
    period->addWidget(new QLabel(QStringLiteral("С:"), this), 1, 0);
    period->addWidget(DTPicker1, 1, 1);
    period->addWidget(new QLabel(QStringLiteral("По:"), this), 2, 0);
    period->addWidget(DTPicker2, 2, 1);
    period->addWidget(new QLabel(QStringLiteral("Выберите склад:"), this), 3, 0, 1, 2);
    period->addWidget(Cm, 4, 0, 1, 2);

    auto* frame1 = new QGroupBox(this);
    auto* kinds = new QVBoxLayout(frame1);
    // Walks Ch1 and indexes kKinds with the same i, so the caption table needs at least as many
    // entries as the array. The boxes start checked because load() changes only those with a
    // numeric setting.
    for (std::size_t i = 0; i < Ch1.size(); ++i) {
        Ch1[i] = new QCheckBox(QString::fromUtf8(kKinds[i]), frame1);
        Ch1[i]->setChecked(true);
        kinds->addWidget(Ch1[i]);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    connect(ok, &QPushButton::clicked, this, shell::Guarded([this] { Ok_Click(); }));
    connect(cancel, &QPushButton::clicked, this, shell::Guarded([this] { Cancel_Click(); }));
    connect(help, &QPushButton::clicked, this, shell::Guarded([this] { Command2_Click(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(new QLabel(QStringLiteral("Выберите виды документов:"), this));
    layout->addWidget(frame1);
    layout->addLayout(buttons);
    // The fixed size follows the layout's size hint, so the dialog shrinks to fit when load()
    // hides boxes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must come after the pickers and boxes are created, because load() dereferences them.
    load(db);
}

void Frm1c::load(dao::Database& db) {
    loadDate(DTPicker1, kPeriodFrom);
    loadDate(DTPicker2, kPeriodTo);
    for (std::size_t i = 0; i < Ch1.size(); ++i) {
        bool isNumber = false;
        const double stored = dao::parseNumber(settings::GetSetting(kSection, boxKey(i)), &isNumber);
        // Any number other than 0 checks the box, while a text that is no number leaves the
        // default set in the constructor.
        if (isNumber) Ch1[i]->setChecked(stored != 0);
    }
    // Without store accounting only the menu-requirement can be exported.
    if (documents::warehouseAccounting(db)) return;
    // Runs after the stored flags are read, so it overrides them. The hidden boxes are unchecked
    // too, since Ok_Click goes through all of them and stores "0" for these.
    for (std::size_t i = 0; i < Ch1.size(); ++i) {
        if (i == kRequirementBox) continue;
        Ch1[i]->setChecked(false);
        Ch1[i]->setVisible(false);
    }
}

// Collects both dates and every box flag and saves them in one call. A failed save is reported,
// but the dialog still closes as accepted and confirmed stays true.
void Frm1c::Ok_Click() {
    confirmed = true;
    std::vector<settings::Setting> values = {{kSection, kPeriodFrom, DTPicker1->date().toString(kDateFormat)},
                                             {kSection, kPeriodTo, DTPicker2->date().toString(kDateFormat)}};
    for (std::size_t i = 0; i < Ch1.size(); ++i)
        values.push_back({kSection, boxKey(i), Ch1[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    if (!settings::SaveSettings(values))
        ui::msgBox(QStringLiteral("Не удалось сохранить параметры экспорта в файле настроек."), ui::OkOnly | ui::Exclamation);
    accept();
}

void Frm1c::Cancel_Click() { reject(); }

void Frm1c::Command2_Click() { shell::OpenUserManual(); }

void ShowAccountingExportParameters() {
    // Without an open database there is nothing to pass to the dialog, so the command does
    // nothing.
    if (!database::Db) return;
    Frm1c dialog(*database::Db);
    ui::execDialog(dialog);
    // The export itself comes with a later version.
    if (dialog.confirmed) shell::ShowNotAvailable();
}

}  // namespace newdatabase
