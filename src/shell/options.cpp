/*
 * Shows the options dialog, fills it from the stored options and writes them back on OK. The table
 * kChecks drives the check boxes through all stages: buildLayout creates a box per row, Form_Load
 * sets it from its store, and writeSettingsRow or writeRegistry saves it. Controls are built and
 * their handlers connected before Form_Load runs, so that loading a value can also trigger a
 * handler. OK encrypts the password, writes the INF row inside a transaction, then the settings
 * file, and only then commits. After that the main window is updated through replaceable hooks.
 */
#include "shell/options.h"

#include "database/access.h"
#include "platform/crypto/secretbox.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/guard.h"
#include "shell/help.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace shell {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kUser = QStringLiteral("User");
const QString kInfQuery = QStringLiteral("select * from INF;");
constexpr int kTemplateComboCode = 101;
// Written to TaimOut when the time-out box yields 0.
constexpr int kDefaultTimeout = 150;
// Stands in both for a missing "Округление" key and for a stored number the counter cannot show.
constexpr int kDefaultRoundDigits = 2;

// The frames of the window, in the order of their columns.
enum Frame {
    MenuFrame,      // "Меню и нормы:"
    WeekFrame,      // "Рабочая неделя:"
    TemplateFrame,  // "Выберите шаблон меню-требования (МТ):"
    StockFrame,     // "Настройки складского учета:"
    SeasonFrame,    // "Использовать сезонность:"
    RoundFrame,     // "Точность округления при расчетах:"
    VatFrame,       // "НДС:"
    CardsFrame,     // "План-меню и технологические карты:"
    UpdateFrame,    // "Автоматическое обновление:"
    // Must stay last: it sizes kFrames and the arrays in buildLayout, and ends the loop over the
    // frames.
    FrameCount
};

struct FrameDef {
    const char* caption;
    // 0 for the left column, 1 for the right; buildLayout uses it as an array index, so other
    // values need a larger columnLayouts.
    int column;
};

// Indexed by Frame, so the entries must keep the order of the enum. A forgotten last entry would
// still compile and leave a frame with a null caption in column 0.
const FrameDef kFrames[FrameCount] = {
    {"Меню и нормы:", 0},
    {"Рабочая неделя:", 0},
    {"Выберите шаблон меню-требования (МТ):", 0},
    {"Настройки складского учета:", 0},
    {"Использовать сезонность:", 0},
    {"Точность округления при расчетах:", 0},
    {"НДС:", 1},
    {"План-меню и технологические карты:", 1},
    {"Автоматическое обновление:", 1},
};

// Decides which writer saves an option: Inf goes to the database row inside the transaction, User
// and Settings to the section of that name in the settings file.
enum class Store { Inf, User, Settings };

// A check box and where its option lives. initial is the state kept when the stored value cannot
// be read; absent is the text a missing registry key reads as.
struct CheckOption {
    // The key of the box in checks_. Some names also appear as literals in the methods below, so
    // renaming a control here means renaming it there.
    const char* control;
    const char* caption;
    Frame frame;
    Store store;
    // A field name of INF or a key name of the settings file, depending on store.
    const char* key;
    bool initial;
    const char* absent = "";
};

// Within a frame the boxes stand in the order of these rows. A new row is enough to have a plain
// yes/no option created, loaded and saved; Check3, Check4, Check8 and the Sezonnost field have
// extra handling in the methods below.
const CheckOption kChecks[] = {
    {"Check1", "План-меню и меню на день по приемам пищи", MenuFrame, Store::Inf, "eatings", true},
    {"Check2", "Использовать справочник \"Нормы питания\"", MenuFrame, Store::Inf, "norms", true},
    {"ChOdin", "Выводить в печатной форме МТ количество продукта на 1 порцию", TemplateFrame, Store::User, "ChOdin",
     true, "1"},
    {"Check3", "Вести складской учет", StockFrame, Store::Inf, "VestSkl", true},
    {"Check4", "Отключение автоматического списания", StockFrame, Store::Inf, "AvtSpis", false},
    {"Check6", "Использовать справочник \"Сезонные проценты потерь\"", SeasonFrame, Store::Inf, "Sezonnost", false},
    {"Check8", "Использовать НДС", VatFrame, Store::Inf, "NDS", false},
    {"Check9", "Выводить выходы блюд", CardsFrame, Store::Inf, "Galka", true},
    {"Check10", "Выводить доп. реквизиты (организация, директор, ст. медсестра) при печати ТК", CardsFrame, Store::Inf,
     "DopRekvizit", false},
    {"Check12", "Использовать шаблон для печати план-меню по категориям блюд", CardsFrame, Store::Settings, "ШаблонПМ",
     false},
    {"Check13", "Запретить изменения в план-меню", CardsFrame, Store::User, "zapretPlM", false, "0"},
    {"Check7", "Использовать автоматический расчет химического состава и стоимости блюда", CardsFrame, Store::User,
     "ispAvtRas", true},
    {"Check14", "Печатать каждую ТК на отдельной странице", CardsFrame, Store::Inf, "TKlist", true},
};

// Inf would also come out as "Settings", so callers must rule it out first, as storedYesNo and
// writeRegistry do.
QString sectionOf(Store store) { return store == Store::User ? kUser : kSettings; }

QVariant infValue(const QString& field) { return database::GetFieldValue(kInfQuery, field); }

// A stored text read as yes/no; nothing when it is neither, so that the control keeps its
// initial state.
std::optional<bool> yesNoOf(const QString& text) {
    // ok separates a stored "no" from a text that is no yes/no at all; the return value alone
    // would merge the two.
    bool ok = false;
    const bool yes = settings::readYesNo(text, &ok);
    return ok ? std::optional<bool>(yes) : std::nullopt;
}

// A field of the settings row as a yes/no: Null is no; the empty text that stands for a row or
// field that cannot be read gives nothing.
std::optional<bool> infYesNo(const QString& field) {
    const QVariant v = infValue(field);
    return v.isNull() ? std::optional<bool>(false) : yesNoOf(v.toString());
}

// absent replaces a missing key only. A key that is present with an unreadable text still gives
// nothing, and the box then keeps its initial state.
std::optional<bool> registryYesNo(Store store, const QString& key, const QString& absent) {
    return yesNoOf(settings::GetSetting(sectionOf(store), key, absent));
}

std::optional<bool> storedYesNo(const CheckOption& o) {
    const QString key = QString::fromUtf8(o.key);
    return o.store == Store::Inf ? infYesNo(key) : registryYesNo(o.store, key, QString::fromUtf8(o.absent));
}

// A stored Single as the program shows it: the digits it holds, not the tail of its conversion
// to double, with the decimal comma.
QString singleText(const QVariant& v) { return QString::number(v.toFloat(), 'g', 7).replace('.', ','); }

// The text standing for an unreadable field does not parse as a number, so Form_Load leaves the
// box alone instead of showing a false 0.
bool isStoredNumber(const QVariant& v) {
    bool ok = false;
    v.toString().toDouble(&ok);
    return !v.isNull() && ok;
}

// Yes is stored as -1, the value of True in Visual Basic and Jet. Code that reads such a field
// should compare with 0, not with 1.
int yesNoValue(bool yes) { return yes ? -1 : 0; }

QString checkText(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }

// The pointer is tested besides the flag because OKButton_Click and writeSettingsRow dereference
// database::Db. When this is false, OK saves the login and the password and nothing else.
bool databaseOpen() { return settings().DbOpened && database::Db; }

void showFailure(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation); }

}  // namespace

QString UpdateServerAddress() { return QStringLiteral("https://update.trapevik.ru"); }
QString AccountSiteAddress() { return QStringLiteral("https://trapevik.ru"); }

// enableNormCommands is left empty here. The main window is looked up when the hook runs, not when
// it is created, so the hooks may be built before that window exists.
OptionsHooks defaultOptionsHooks() {
    OptionsHooks hooks;
    hooks.switchWarehouse = [](bool on) {
        if (frmMain* main = frmMain::instance()) main->ВключениеВыключениеСклада(on);
    };
    hooks.activateDishesWindow = ActivateDishesWindow;
    hooks.openManual = OpenUserManual;
    return hooks;
}

// One set for the whole program, created at the first call. A replaced hook stays in force for
// later dialogs until it is replaced again.
OptionsHooks& optionsHooks() {
    static OptionsHooks hooks = defaultOptionsHooks();
    return hooks;
}

// The start value is taken as given, without the range test and without a signal, so the caller
// must pass one between minimum and maximum.
UpDown::UpDown(int minimum, int maximum, int value, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), value_(value) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto addButton = [&](Qt::ArrowType arrow, int step) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 12);
        // Steps beyond a limit are refused by setValue: with the range 1 to 5, a click on the
        // upper arrow at 5 changes nothing. Holding the button repeats the step.
        connect(b, &QToolButton::clicked, this, Guarded([this, step] { setValue(value_ + step); }));
        layout->addWidget(b);
    };
    addButton(Qt::UpArrow, 1);
    addButton(Qt::DownArrow, -1);
}

// True means that the counter now holds v, even if it did before. The signal is sent only on a
// real change, so setting the current value again does not touch whatever is connected to it.
bool UpDown::setValue(int v) {
    if (!inRange(v)) return false;
    if (v != value_) {
        value_ = v;
        Q_EMIT valueChanged(v);
    }
    return true;
}

frmParameters::frmParameters(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Параметры"));
    buildLayout();
    Form_Load();
}

// Inside the class the names come from kChecks, so the result is used there without a test for
// nullptr.
QCheckBox* frmParameters::check(const QString& control) const {
    const auto it = checks_.find(control);
    return it == checks_.end() ? nullptr : it->second;
}

void frmParameters::buildLayout() {
    QGroupBox* frames[FrameCount];
    QVBoxLayout* frameLayouts[FrameCount];
    auto* columns = new QHBoxLayout;
    QVBoxLayout* columnLayouts[2] = {new QVBoxLayout, new QVBoxLayout};
    for (int f = 0; f < FrameCount; ++f) {
        frames[f] = new QGroupBox(QString::fromUtf8(kFrames[f].caption), this);
        frameLayouts[f] = new QVBoxLayout(frames[f]);
        columnLayouts[kFrames[f].column]->addWidget(frames[f]);
    }
    for (QVBoxLayout* c : columnLayouts) {
        // The stretch takes up the spare height, so that the frames of the shorter column stay at
        // the top.
        c->addStretch();
        columns->addLayout(c);
    }

    // The template list stands above its check box, the week's buttons in their own frame.
    Combo1 = new QComboBox(this);
    frameLayouts[TemplateFrame]->addWidget(Combo1);
    // Both buttons end up as children of the week frame, which makes them exclusive: ticking one
    // clears the other. This is why loading ticks just one and saving looks at Option1 alone.
    Option1 = new QRadioButton(QStringLiteral("5-дневная"), this);
    Option2 = new QRadioButton(QStringLiteral("6-дневная"), this);
    frameLayouts[WeekFrame]->addWidget(Option1);
    frameLayouts[WeekFrame]->addWidget(Option2);
    Option1->setChecked(true);

    for (const CheckOption& o : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(o.caption), this);
        box->setChecked(o.initial);
        frameLayouts[o.frame]->addWidget(box);
        checks_[QString::fromUtf8(o.control)] = box;
    }
    // Connected after the initial states are set, so those do not run the handlers. Check8_Click
    // uses Text1, which is created further down; nothing may toggle Check8 before that.
    connect(check("Check3"), &QCheckBox::toggled, this, Guarded(std::bind_front(&frmParameters::Check3_Click, this)));
    connect(check("Check8"), &QCheckBox::toggled, this, Guarded(std::bind_front(&frmParameters::Check8_Click, this)));

    // "Округлять до:" [Text6][UpDn1] "знаков"
    Text6 = new QLineEdit(this);
    Text6->setMaximumWidth(40);
    UpDn1 = new UpDown(1, 5, kDefaultRoundDigits, this);
    // The link goes one way: a step of the counter overwrites Text6, while typing in Text6 does
    // not move the counter. The two are saved under separate keys.
    connect(UpDn1, &UpDown::valueChanged, this, Guarded([this](int v) { Text6->setText(QString::number(v)); }));
    auto* roundRow = new QHBoxLayout;
    roundRow->addWidget(new QLabel(QStringLiteral("Округлять до:"), this));
    roundRow->addWidget(Text6);
    roundRow->addWidget(UpDn1);
    roundRow->addWidget(new QLabel(QStringLiteral("знаков"), this));
    roundRow->addStretch();
    frameLayouts[RoundFrame]->addLayout(roundRow);

    Text1 = new QLineEdit(this);
    // Matches the initial state of Check8, which is clear; from then on Check8_Click switches the
    // box.
    Text1->setEnabled(false);
    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(new QLabel(QStringLiteral("НДС, %"), this));
    vatRow->addWidget(Text1);
    frameLayouts[VatFrame]->addLayout(vatRow);
    frameLayouts[VatFrame]->addWidget(new QLabel(QStringLiteral("Ставка НДС начисляется на стоимость товара"), this));

    Text2 = new QLineEdit(this);
    Text3 = new QLineEdit(this);
    Text4 = new QLineEdit(this);
    Text5 = new QLineEdit(this);
    Text5->setEchoMode(QLineEdit::Password);
    auto* account = new QGridLayout;
    const auto addField = [&](const char* caption, QLineEdit* box) {
        // Read once before anything is added: placing the label raises rowCount(), and a second
        // call would put the box one row below its label.
        const int row = account->rowCount();
        account->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        account->addWidget(box, row, 1);
    };
    addField("Сервер", Text2);
    addField("Таймаут", Text3);
    auto* note = new QLabel(
        QStringLiteral("Авторизация для сервиса автообновления (Логин  Пароль заполняются обязательно):"), this);
    note->setWordWrap(true);
    account->addWidget(note, account->rowCount(), 0, 1, 2);
    addField("Логин", Text4);
    addField("Пароль", Text5);
    frameLayouts[UpdateFrame]->addLayout(account);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    // The click goes to OKButton_Click rather than to accept(), because the dialog may close only
    // after everything has been saved.
    connect(ok, &QPushButton::clicked, this, Guarded(std::bind_front(&frmParameters::OKButton_Click, this)));
    connect(cancel, &QPushButton::clicked, this, Guarded(std::bind_front(&frmParameters::CancelButton_Click, this)));
    connect(help, &QPushButton::clicked, this, [] {
        if (optionsHooks().openManual) optionsHooks().openManual();
    });

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addWidget(buttons);
}

// The order matters: the check boxes come first, because ticking Check8 may fill the rate box, and
// the stored rate must have the last word. An option that cannot be read leaves its control as
// buildLayout set it.
void frmParameters::Form_Load() {
    for (const CheckOption& o : kChecks) {
        if (QLatin1String(o.control) == QLatin1String("Check4")) continue;  // follows Check3, below
        if (const auto yes = storedYesNo(o)) check(QString::fromUtf8(o.control))->setChecked(*yes);
    }
    // Without warehouse accounting there is nothing to write off: the switch is shown off.
    if (check("Check3")->isChecked()) {
        // Read only now that the state of Check3 is settled; set within the loop, the box could be
        // changed again by the handler of Check3.
        if (const auto yes = infYesNo(QStringLiteral("AvtSpis"))) check("Check4")->setChecked(*yes);
        check("Check4")->setEnabled(true);
    } else {
        // Called directly because toggled is sent only on a change: if the form is loaded again
        // with Check3 already clear, the signal would not come.
        Check3_Click(false);
    }

    // A Null field counts as no and so selects Option2; only an unreadable one leaves Option1
    // ticked.
    if (const auto fiveDays = infYesNo(QStringLiteral("5week"))) (*fiveDays ? Option1 : Option2)->setChecked(true);

    // Ticking "Использовать НДС" above has put "20" into an empty rate box; the stored rate
    // replaces it, a rate of 0 showing as an empty box.
    const QVariant rate = infValue(QStringLiteral("NDS_PR"));
    // A Single 18.1 widened to double becomes 18.10000038…; singleText cuts it to seven digits and
    // shows "18,1". An empty box is saved as 0 again, so a zero rate survives opening and OK.
    if (isStoredNumber(rate)) Text1->setText(rate.toDouble() == 0 ? QString() : singleText(rate));

    Text6->setText(settings::GetSetting(kUser, QStringLiteral("tochOkrugl"), QStringLiteral("2")));

    FillCombo(Combo1, kTemplateComboCode);
    const int schab = comboKeyNumber(infValue(QStringLiteral("schab")));
    // Cleared first so that a stored code missing from the list shows no choice instead of the
    // first entry. OK then leaves the stored code as it was.
    Combo1->setCurrentIndex(-1);
    for (int i = 0; i < Combo1->count(); ++i) {
        if (comboItemData(Combo1, i) == schab) {
            Combo1->setCurrentIndex(i);
            break;
        }
    }

    Text2->setText(UpdateServerAddress());
    // For information only: neither of the two writers saves this box.
    Text2->setReadOnly(true);
    const QVariant timeout = infValue(QStringLiteral("TaimOut"));
    if (isStoredNumber(timeout)) Text3->setText(QString::number(timeout.toLongLong()));
    Text4->setText(settings::GetSetting(kSettings, QStringLiteral("Логин")));
    Text5->setText(crypto::DecryptPassword(settings::GetSetting(kSettings, QStringLiteral("Пароль"))));

    const int digits = RoundDigitsFromSetting(
        settings::GetSetting(kSettings, QStringLiteral("Округление"), QString::number(kDefaultRoundDigits)));
    // The program's setting takes the digits as read, while the counter accepts 1 to 5. With
    // digits equal to 7, RoundDigits becomes 7 and the counter shows 2.
    changeSettings([&](StartupSettings& s) { s.RoundDigits = digits; });
    UpDn1->setValue(digits > 0 && UpDn1->inRange(digits) ? digits : kDefaultRoundDigits);
}

void frmParameters::Check3_Click(bool ticked) {
    // A tick in Check4 means that automatic write-off is disabled, so clearing Check3 sets it.
    // Ticking Check3 again merely enables the box; the tick remains until the user removes it.
    if (!ticked) check("Check4")->setChecked(true);
    check("Check4")->setEnabled(ticked);
}

void frmParameters::Check8_Click(bool ticked) {
    // Only an empty box gets the default: a rate of "10" is still there after Check8 is cleared
    // and ticked again.
    if (ticked && Text1->text().isEmpty()) Text1->setText(QStringLiteral("20"));
    Text1->setEnabled(ticked);
}

// Reports an empty box and puts the cursor there. In OKButton_Click the || stops at the first
// failure, so the user sees one message even if both boxes were to fail.
bool frmParameters::checkRequired(QLineEdit* box, const QString& what) {
    if (!box->text().isEmpty()) return true;
    showFailure(QStringLiteral("Необходимо обязательно ввести %1 от личного кабинета на сайте %2")
                    .arg(what, AccountSiteAddress()));
    box->setFocus();
    return false;
}

void frmParameters::OKButton_Click() {
    // The login and the password serve only the program update: they are asked for together once
    // either is given, and a user without an account on the update site still saves every option.
    const bool updateAccountUsed = !Text4->text().isEmpty() || !Text5->text().isEmpty();
    if (updateAccountUsed &&
        (!checkRequired(Text4, QStringLiteral("логин")) || !checkRequired(Text5, QStringLiteral("пароль"))))
        return;
    // An empty password is stored as empty text without encryption, so it needs no key file; an
    // empty optional therefore always means that encryption failed. This happens before the
    // transaction, when there is nothing yet to take back.
    const std::optional<QString> encrypted =
        Text5->text().isEmpty() ? std::optional<QString>(QString()) : crypto::EncryptPassword(Text5->text());
    if (!encrypted) {
        showFailure(QStringLiteral("Параметры не сохранены: не удалось зашифровать пароль. "
                                   "Проверьте доступ к файлу ключа %1")
                        .arg(crypto::passwordKeyPath()));
        return;
    }

    // The settings row is written in a transaction that is committed only once the user's
    // settings are written too, so that a failure on either side leaves both as they were.
    std::optional<dao::Transaction> transaction;
    bool seasonChanged = false;
    if (databaseOpen()) {
        // Lives until the end of the method. A return before commit() leaves the change of the row
        // uncommitted.
        transaction.emplace(*database::Db);
        if (!writeSettingsRow(seasonChanged)) return;
    }
    if (!writeRegistry(*encrypted)) return;
    if (transaction) transaction->commit();

    // accept() hides the dialog but does not destroy it, so applyToMainWindow can still read the
    // boxes.
    accept();
    if (databaseOpen()) applyToMainWindow(seasonChanged);
}

// Expects an open database and the caller's transaction, and does not commit. A DaoError from any
// step, including the one thrown for an empty table, ends in a message and false.
bool frmParameters::writeSettingsRow(bool& seasonChanged) {
    try {
        dao::RecordsetPtr rs = database::Db->openRecordset(QStringLiteral("INF"));
        if (rs->eof()) throw dao::DaoError(dao::errNoCurrentRecord, QStringLiteral("Нет строки настроек."));
        rs->edit();
        for (const CheckOption& o : kChecks) {
            if (o.store != Store::Inf) continue;
            const QString field = QString::fromUtf8(o.key);
            const bool ticked = check(QString::fromUtf8(o.control))->isChecked();
            // Must come before setValue, while the row still holds the old state. A stored -1 with
            // the box now cleared gives true; -1 with the box ticked gives false.
            if (field == QLatin1String("Sezonnost")) seasonChanged = ticked != (rs->value(field).toDouble() != 0);
            rs->setValue(field, yesNoValue(ticked));
        }
        rs->setValue(QStringLiteral("5week"), yesNoValue(Option1->isChecked()));
        const QString rate = Text1->text();
        // The decimal comma is turned into a point for the conversion: "12,5" becomes "12.5" and
        // is stored as 12.5. The replacement works on a copy because replace changes its string in
        // place.
        rs->setValue(QStringLiteral("NDS_PR"), rate.isEmpty() ? 0.0 : dao::val(QString(rate).replace(',', '.')));
        if (Combo1->currentIndex() >= 0)
            rs->setValue(QStringLiteral("schab"), comboItemData(Combo1, Combo1->currentIndex()));
        const double timeout = dao::val(Text3->text());
        rs->setValue(QStringLiteral("TaimOut"), timeout == 0 ? double(kDefaultTimeout) : timeout);
        rs->update();
        return true;
    } catch (const dao::DaoError& e) {
        showFailure(QStringLiteral("Параметры не сохранены: не удалось записать их в базу данных.\nОшибка %1: %2")
                        .arg(e.number())
                        .arg(e.description()));
        return false;
    }
}

// Collects all keys first and hands them over in a single call, so a new key belongs in values,
// not in a separate save. Without an open database the list holds just the login and the password.
bool frmParameters::writeRegistry(const QString& encryptedPassword) {
    std::vector<settings::Setting> values = {
        {kSettings, QStringLiteral("Логин"), Text4->text()},
        {kSettings, QStringLiteral("Пароль"), encryptedPassword},
    };
    if (databaseOpen()) {
        for (const CheckOption& o : kChecks)
            if (o.store != Store::Inf)
                values.push_back({sectionOf(o.store), QString::fromUtf8(o.key),
                                  checkText(check(QString::fromUtf8(o.control))->isChecked())});
        values.push_back({kUser, QStringLiteral("tochOkrugl"), Text6->text()});
        // The dishes' summary volumes are always printed; their box is never shown.
        values.push_back({kUser, QStringLiteral("sumBludOb"), QStringLiteral("1")});
        // The text has a leading space, " 2" for 2, which whatever reads this key has to accept.
        values.push_back({kSettings, QStringLiteral("Округление"), QLatin1Char(' ') + QString::number(UpDn1->value())});
    }
    // One write of the whole file: a failure leaves every key as it was, as the rolled-back row.
    if (settings::SaveSettings(values)) return true;
    showFailure(QStringLiteral("Параметры не сохранены: не удалось записать файл настроек %1").arg(settings::filePath()));
    return false;
}

// Runs after the commit, so the main window is not switched to options that failed to save. The
// warehouse hook is called on every such OK, whether or not Check3 changed; the dishes window is
// activated only when the season option did.
void frmParameters::applyToMainWindow(bool seasonChanged) {
    const OptionsHooks& hooks = optionsHooks();
    if (hooks.enableNormCommands) hooks.enableNormCommands(check("Check2")->isChecked());
    changeSettings([&](StartupSettings& s) { s.RoundDigits = UpDn1->value(); });
    if (hooks.switchWarehouse) hooks.switchWarehouse(check("Check3")->isChecked());
    if (seasonChanged && hooks.activateDishesWindow) hooks.activateDishesWindow();
}

// Nothing needs to be undone here: the stored options are written in OKButton_Click alone.
void frmParameters::CancelButton_Click() { reject(); }

// A new dialog is built for each call, so it starts from the stored options and keeps nothing from
// a cancelled one.
void ShowOptionsDialog(QWidget* owner) {
    frmParameters dialog(owner);
    ui::execDialog(dialog);
}

}  // namespace shell
