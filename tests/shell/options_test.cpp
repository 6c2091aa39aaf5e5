/*
 * Drives the options dialog through its controls and checks where each value ends up: the INF row,
 * the settings file or the running shell::settings(). The fixture moves the settings file and the
 * password key into a temporary folder and swaps the dialog's hooks for recorders, so a test can
 * see what OK switched elsewhere in the program. A typical test stores values, opens a dialog,
 * changes controls, presses OK and then reads the stores directly or through a second dialog. The
 * failure tests expect database and settings file to change together or not at all.
 */
#include "shell/options.h"

#include "database/access.h"
#include "platform/crypto/secretbox.h"
#include "platform/settings/settings.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fields that emptyInf() sets to null, together with NDS_PR, schab and TaimOut, to imitate a
// settings row nobody has filled in.
const QStringList kInfYesNo = {"eatings", "norms", "VestSkl", "AvtSpis", "Sezonnost", "NDS",
                               "Galka", "DopRekvizit", "TKlist", "5week"};

// Every registry-kept check box with its section and key.
struct RegistryCheck {
    const char* control;
    const char* section;
    const char* key;
};
const RegistryCheck kRegistryChecks[] = {
    {"Check13", "User", "zapretPlM"},
    {"Check7", "User", "ispAvtRas"},
    {"Check12", "Settings", "ШаблонПМ"},
    {"ChOdin", "User", "ChOdin"},
};

class OptionsTest : public ::testing::Test {
protected:
    // Paths and hooks must be in place before a dialog opens, since opening already reads the
    // stored values. DbOpened has to be true for most tests: without it OK saves the login and
    // password alone.
    void SetUp() override {
        settings::setFilePath(dir.file("trapevik.ini"));
        crypto::setPasswordKeyPath(dir.file("password.key"));
        // Clears the whole hook set first, so that beyond the three recorders below no default
        // hook acts on the real program windows.
        shell::optionsHooks() = {};
        shell::optionsHooks().enableNormCommands = [this](bool on) { normsOn = on; };
        shell::optionsHooks().switchWarehouse = [this](bool on) { warehouseOn = on; };
        shell::optionsHooks().activateDishesWindow = [this] { ++dishesReloads; };
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.RoundDigits = 2;
            s.DbOpened = true;
        });
    }
    // Paths, hooks and settings are shared by the whole process. The recorders capture this
    // fixture, so leaving them in place would let a later dialog call into a destroyed object.
    void TearDown() override {
        settings::setFilePath({});
        crypto::setPasswordKeyPath({});
        shell::optionsHooks() = shell::defaultOptionsHooks();
        shell::changeSettings([&](shell::StartupSettings& s) { s.DbOpened = false; });
    }

    // The constructor loads the controls, so whatever a test wants shown must be stored before
    // this call.
    std::unique_ptr<shell::frmParameters> open() { return std::make_unique<shell::frmParameters>(); }
    // Fills the required account boxes and presses OK; true when the dialog closed.
    bool pressOk(shell::frmParameters& d, bool fillAccount = true) {
        // The pair is filled as a whole because OK refuses a login without a password and the
        // reverse. Tests that set these boxes themselves pass false.
        if (fillAccount) {
            d.Text4->setText("user");
            d.Text5->setText("secret");
        }
        // The handler is called directly, with no exec() and no event loop. When it refuses to
        // close, result() keeps its initial value, which equals QDialog::Rejected, so the method
        // returns false.
        d.OKButton_Click();
        return d.result() == QDialog::Accepted;
    }
    QVariant inf(const QString& field) { return database::GetFieldValue("select * from INF", field); }
    // The column name is quoted because "5week" begins with a digit and would not parse as a bare
    // SQL name. The value is bound, so a null QVariant stores NULL.
    void setInf(const QString& field, const QVariant& v) {
        db.db().execute(QStringLiteral("update INF set \"%1\" = ?1").arg(field), {v});
    }
    void emptyInf() {
        for (const QString& f : kInfYesNo + QStringList{"NDS_PR", "schab", "TaimOut"}) setInf(f, QVariant());
    }
    // Keys come back as section and key joined by a slash, such as "Settings/Логин".
    QStringList storedKeys() { return QSettings(settings::filePath(), QSettings::IniFormat).allKeys(); }

    test::TempDir dir;
    test::FreshDatabase db;
    // Empty until the hook runs, which lets a test tell "switched off" from "not called".
    std::optional<bool> normsOn, warehouseOn;
    int dishesReloads = 0;
};

TEST_F(OptionsTest, EmptySettingsRowOpensWithTheDefaults) {
    emptyInf();
    const auto d = open();
    for (const char* c : {"Check1", "Check2", "Check3", "Check6", "Check8", "Check9", "Check10", "Check14"})
        EXPECT_FALSE(d->check(c)->isChecked()) << c;
    // The exception among the empty fields: with warehouse accounting off this box is ticked and
    // locked, whatever the row holds.
    EXPECT_TRUE(d->check("Check4")->isChecked());
    EXPECT_FALSE(d->check("Check4")->isEnabled());
    EXPECT_TRUE(d->Option2->isChecked());
    EXPECT_EQ(d->Combo1->currentText(), "Меню-требование №299-мех");
    EXPECT_EQ(d->Text1->text(), "");
    EXPECT_FALSE(d->Text1->isEnabled());
    EXPECT_EQ(d->Text3->text(), "");
    // Missing registry keys.
    EXPECT_FALSE(d->check("Check13")->isChecked());
    // A missing key does not mean the same for each box: Check7 and ChOdin default to ticked,
    // Check13 and Check12 to unticked.
    EXPECT_TRUE(d->check("Check7")->isChecked());
    EXPECT_FALSE(d->check("Check12")->isChecked());
    EXPECT_TRUE(d->check("ChOdin")->isChecked());
    EXPECT_EQ(d->Text6->text(), "2");
    EXPECT_EQ(d->UpDn1->value(), 2);
    EXPECT_EQ(d->Text2->text(), shell::UpdateServerAddress());
    EXPECT_TRUE(d->Text2->isReadOnly());
    EXPECT_EQ(d->Text4->text(), "");
    EXPECT_EQ(d->Text5->text(), "");
}

TEST_F(OptionsTest, EveryControlSavesAndReloadsBothWays) {
    // The second pass overwrites the first in the same stores, so a control that failed to save
    // one of its two states would be caught. The checks after the loop see the values of the
    // unticked pass.
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        auto d = open();
        d->check("Check3")->setChecked(true);  // keeps "Отключение автоматического списания" free
        for (const char* c : {"Check1", "Check2", "Check4", "Check6", "Check8", "Check9", "Check10", "Check14",
                              "Check13", "Check7", "Check12", "ChOdin"})
            d->check(c)->setChecked(ticked);
        (ticked ? d->Option1 : d->Option2)->setChecked(true);
        // The list position is not the stored number: index 0 is saved as schab 1, as checked
        // after the loop.
        d->Combo1->setCurrentIndex(ticked ? 2 : 0);
        d->Text1->setText(ticked ? "12,5" : "7");
        d->Text3->setText(ticked ? "200" : "30");
        d->UpDn1->setValue(ticked ? 4 : 1);
        d->Text4->setText(ticked ? "логин" : "other");
        d->Text5->setText(ticked ? "пароль" : "p2");
        ASSERT_TRUE(pressOk(*d, false));

        // A new dialog, so what it shows has to come from the stores and not from the controls set
        // above.
        d = open();
        for (const char* c : {"Check1", "Check2", "Check4", "Check6", "Check8", "Check9", "Check10", "Check14",
                              "Check13", "Check7", "Check12", "ChOdin"})
            EXPECT_EQ(d->check(c)->isChecked(), ticked) << c;
        EXPECT_TRUE(d->check("Check3")->isChecked());
        EXPECT_EQ(d->Option1->isChecked(), ticked);
        EXPECT_EQ(d->Combo1->currentIndex(), ticked ? 2 : 0);
        EXPECT_EQ(d->Text1->text(), ticked ? "12,5" : "7");
        EXPECT_EQ(d->Text3->text(), ticked ? "200" : "30");
        EXPECT_EQ(d->UpDn1->value(), ticked ? 4 : 1);
        EXPECT_EQ(d->Text6->text(), ticked ? "4" : "1");
        EXPECT_EQ(d->Text4->text(), ticked ? "логин" : "other");
        EXPECT_EQ(d->Text5->text(), ticked ? "пароль" : "p2");
    }
    // As other parts of the program read them.
    EXPECT_EQ(inf("schab").toInt(), 1);
    EXPECT_EQ(inf("Galka").toInt(), 0);
    // The number is stored with a leading space; RoundingSettings checks that such a text reads
    // back as a number.
    EXPECT_EQ(settings::GetSetting("Settings", "Округление"), " 1");
    EXPECT_EQ(settings::GetSetting("User", "sumBludOb"), "1");
    EXPECT_EQ(settings::GetSetting("User", "zapretPlM"), "0");
    // Two conditions on the password: the stored text is not the password itself, and decrypting
    // it gives the password back.
    EXPECT_NE(settings::GetSetting("Settings", "Пароль"), "p2");
    EXPECT_EQ(crypto::DecryptPassword(settings::GetSetting("Settings", "Пароль")), "p2");
}

TEST_F(OptionsTest, OkAppliesNormsWarehouseAndRounding) {
    const auto d = open();
    d->check("Check2")->setChecked(false);
    d->check("Check3")->setChecked(false);
    d->UpDn1->setValue(3);
    ASSERT_TRUE(pressOk(*d));
    // An empty optional does not equal false, so this also proves that the hook was called.
    EXPECT_EQ(normsOn, false);
    EXPECT_EQ(warehouseOn, false);
    EXPECT_EQ(shell::settings().RoundDigits, 3);
    EXPECT_EQ(inf("AvtSpis").toInt(), -1);  // the disabled box is ticked and saved so
}

TEST_F(OptionsTest, WithoutADatabaseOnlyLoginAndPasswordAreSaved) {
    database::CloseDatabase();
    shell::changeSettings([&](shell::StartupSettings& s) { s.DbOpened = false; });
    const auto d = open();
    d->UpDn1->setValue(4);
    ASSERT_TRUE(pressOk(*d));
    // Sorted so that the comparison does not depend on the order in which the keys are listed.
    QStringList keys = storedKeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"Settings/Логин", "Settings/Пароль"}));
    EXPECT_EQ(settings::GetSetting("Settings", "Логин"), "user");
    // In a condition an optional is true once it holds a value, even false, so this checks that
    // neither hook ran.
    EXPECT_FALSE(normsOn || warehouseOn);
    EXPECT_EQ(shell::settings().RoundDigits, 2);
}

// No account on the update site: every other option is still saved, the empty password as empty.
TEST_F(OptionsTest, WithoutAnUpdateAccountEveryOtherOptionSaves) {
    const auto d = open();
    d->Text4->clear();
    d->Text5->clear();
    // Flipped from whatever is stored, so that an OK that saved nothing would show up in Galka
    // below.
    d->check("Check9")->setChecked(!d->check("Check9")->isChecked());
    const bool galka = d->check("Check9")->isChecked();
    EXPECT_TRUE(pressOk(*d, false));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(inf("Galka").toInt() != 0, galka);
    EXPECT_EQ(settings::GetSetting("Settings", "Пароль"), QString());
}

TEST_F(OptionsTest, LoginAndPasswordAreAskedForTogetherOnceEitherIsGiven) {
    struct Case {
        const char* login;
        const char* password;
        const char* what;
    };
    // One half of the pair is missing in each case, and the message must name the missing half.
    // Both empty is allowed, as the test above shows.
    for (const Case& c : {Case{"", "secret", "логин"}, Case{"user", "", "пароль"}}) {
        test::messages().clear();
        const auto d = open();
        d->Text4->setText(c.login);
        d->Text5->setText(c.password);
        EXPECT_FALSE(pressOk(*d, false));
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().lastText(),
                  QStringLiteral("Необходимо обязательно ввести %1 от личного кабинета на сайте %2")
                      .arg(c.what, shell::AccountSiteAddress()));
        EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
        // The refusal comes before any write, so not even the half that was given is stored.
        EXPECT_TRUE(storedKeys().isEmpty());
    }
}

TEST_F(OptionsTest, AFailedWriteKeepsTheDialogOpenAndChangesNothing) {
    const int galka = inf("Galka").toInt();
    {
        // A time-out that no long integer holds: the settings row refuses it.
        const auto d = open();
        d->check("Check9")->setChecked(galka == 0);
        d->Text3->setText("1e20");
        EXPECT_FALSE(pressOk(*d));
        EXPECT_TRUE(test::messages().lastText().startsWith("Параметры не сохранены"));
        // The settings file has to stay untouched too when it is the database that refuses.
        EXPECT_TRUE(storedKeys().isEmpty());
    }
    {
        // The settings file cannot be written: the row written a moment before is rolled back.
        QFile blocker(dir.file("blocker"));
        // An ordinary file is made where the path below needs a folder, so trapevik.ini cannot be
        // created under it.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        settings::setFilePath(dir.file("blocker/trapevik.ini"));
        const auto d = open();
        d->check("Check9")->setChecked(galka == 0);
        d->UpDn1->setValue(5);
        EXPECT_FALSE(pressOk(*d));
        EXPECT_TRUE(test::messages().lastText().startsWith("Параметры не сохранены"));
    }
    EXPECT_EQ(inf("Galka").toInt(), galka);
    // Hooks and RoundDigits are applied only after both stores have accepted the values, so a
    // failed OK leaves the running program as it was.
    EXPECT_FALSE(normsOn || warehouseOn);
    EXPECT_EQ(shell::settings().RoundDigits, 2);
}

TEST_F(OptionsTest, ASettingsWriteThatFailsPartWayKeepsEveryKeyAsItWas) {
    // One key exists beforehand, which separates the two halves of undoing: the old login must
    // come back, and keys that were not there before must not remain.
    ASSERT_TRUE(settings::SaveSetting("Settings", "Логин", "прежний"));
    const QStringList before = storedKeys();
    const int galka = inf("Galka").toInt();
    // The write fails at a key that comes after the login and password.
    settings::setWriteFailure([](const QStringList& keys) { return keys.contains("Settings/Округление"); });
    const auto d = open();
    d->check("Check9")->setChecked(galka == 0);
    d->UpDn1->setValue(5);
    EXPECT_FALSE(pressOk(*d));
    // TearDown does not clear this hook, so it is removed here; otherwise it would fail settings
    // writes in later tests.
    settings::setWriteFailure({});
    EXPECT_TRUE(test::messages().lastText().startsWith("Параметры не сохранены"));
    EXPECT_EQ(settings::GetSetting("Settings", "Логин"), "прежний");
    EXPECT_EQ(storedKeys(), before);
    EXPECT_EQ(inf("Galka").toInt(), galka);
}

TEST_F(OptionsTest, AnEncryptionFailureKeepsTheStoredPassword) {
    settings::SaveSetting("Settings", "Пароль", "stored");
    // Overwriting the key file breaks both directions: the dialog cannot decrypt the stored text
    // when it opens, and OK cannot encrypt the new password.
    QFile key(crypto::passwordKeyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("not a key");
    key.close();
    const auto d = open();
    EXPECT_EQ(d->Text5->text(), "");  // cannot be decrypted
    EXPECT_FALSE(pressOk(*d));
    EXPECT_TRUE(test::messages().lastText().contains("не удалось зашифровать пароль"));
    // The old stored text survives; the new password must not replace it in any form.
    EXPECT_EQ(settings::GetSetting("Settings", "Пароль"), "stored");
}

TEST_F(OptionsTest, WarehouseAndVatClickRules) {
    const auto d = open();
    QCheckBox* stock = d->check("Check3");
    QCheckBox* writeOff = d->check("Check4");
    stock->setChecked(true);
    writeOff->setChecked(false);
    // Turning accounting off ticks the write-off box and locks it. Turning it on again only
    // unlocks the box: the tick stays and the earlier unticked state is not brought back.
    stock->setChecked(false);
    EXPECT_TRUE(writeOff->isChecked());
    EXPECT_FALSE(writeOff->isEnabled());
    stock->setChecked(true);
    EXPECT_TRUE(writeOff->isChecked());
    EXPECT_TRUE(writeOff->isEnabled());

    QCheckBox* vat = d->check("Check8");
    vat->setChecked(false);
    // Emptied first so that the 20 below can only come from ticking VAT. Unticking locks the box
    // but keeps its text.
    d->Text1->clear();
    vat->setChecked(true);
    EXPECT_EQ(d->Text1->text(), "20");
    EXPECT_TRUE(d->Text1->isEnabled());
    d->Text1->setText("10");
    vat->setChecked(false);
    EXPECT_FALSE(d->Text1->isEnabled());
    EXPECT_EQ(d->Text1->text(), "10");
    ASSERT_TRUE(pressOk(*d));
    EXPECT_FLOAT_EQ(inf("NDS_PR").toFloat(), 10);  // the rate is saved whether VAT is ticked or not
}

TEST_F(OptionsTest, TypedNumbersAsTheyAreSaved) {
    struct Case {
        const char* rate;
        double savedRate;
        const char* timeout;
        int savedTimeout;
    };
    // Comma and point both work as the decimal mark. A rate that is empty or not a number is saved
    // as 0, while a time-out that is empty, 0 or not a number becomes 150. Leading digits are
    // enough: "45 сек" saves 45.
    for (const Case& c : {Case{"12,5", 12.5, "", 150}, Case{"abc", 0, "0", 150}, Case{"", 0, "abc", 150},
                          Case{"7.25", 7.25, "45 сек", 45}}) {
        SCOPED_TRACE(c.rate);
        const auto d = open();
        d->Text1->setText(c.rate);
        d->Text3->setText(c.timeout);
        ASSERT_TRUE(pressOk(*d));
        EXPECT_FLOAT_EQ(inf("NDS_PR").toFloat(), float(c.savedRate));
        EXPECT_EQ(inf("TaimOut").toInt(), c.savedTimeout);
    }
    // VAT ticked with a stored rate of 0 opens with an empty, enabled box.
    setInf("NDS", -1);
    setInf("NDS_PR", 0);
    const auto d = open();
    // The 20 is filled in by a click only; loading a ticked VAT with a zero rate leaves the box
    // empty.
    EXPECT_EQ(d->Text1->text(), "");
    EXPECT_TRUE(d->Text1->isEnabled());
}

TEST_F(OptionsTest, TemplateChoice) {
    struct Case {
        QVariant stored;
        const char* shown;
    };
    // 7 matches no template, so the list opens with nothing selected.
    for (const Case& c : {Case{2, "Меню-требование по ОКУД 0504202"}, Case{1, "Меню-требование №299"},
                          Case{0, "Меню-требование №299-мех"}, Case{7, ""}}) {
        setInf("schab", c.stored);
        const auto d = open();
        EXPECT_EQ(d->Combo1->currentText(), c.shown);
        // Without a chosen template the stored number stays.
        d->Combo1->setCurrentIndex(-1);
        ASSERT_TRUE(pressOk(*d));
        EXPECT_EQ(inf("schab"), c.stored);
    }
}

TEST_F(OptionsTest, RoundingSettings) {
    struct Case {
        const char* stored;  // Settings\Округление, nullptr for none
        int spin;
        int roundDigits;
    };
    // Opening the dialog is enough to put the stored number into RoundDigits, even 0 or 9. The
    // spin button cannot show those two and falls back to 2. With nothing stored, RoundDigits
    // keeps the 2 set before the dialog opens.
    for (const Case& c : {Case{nullptr, 2, 2}, Case{"0", 2, 0}, Case{" 3", 3, 3}, Case{"9", 2, 9}}) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        QFile::remove(settings::filePath());
        if (c.stored) settings::SaveSetting("Settings", "Округление", c.stored);
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        const auto d = open();
        EXPECT_EQ(d->UpDn1->value(), c.spin);
        EXPECT_EQ(shell::settings().RoundDigits, c.roundDigits);
    }
    // The spin button writes each change into the box beside it; the box keeps a typed text.
    settings::SaveSetting("User", "tochOkrugl", "3");
    const auto d = open();
    EXPECT_EQ(d->Text6->text(), "3");
    d->UpDn1->setValue(5);
    EXPECT_EQ(d->Text6->text(), "5");
    // 5 is the highest value the spin button takes; 6 is refused and the value stays 5.
    EXPECT_FALSE(d->UpDn1->setValue(6));
    // Typing does not move the spin button, so the two part here and are saved apart: the box as
    // tochOkrugl "1", the spin button as Округление " 5".
    d->Text6->setText("1");
    ASSERT_TRUE(pressOk(*d));
    EXPECT_EQ(settings::GetSetting("User", "tochOkrugl"), "1");
    EXPECT_EQ(settings::GetSetting("Settings", "Округление"), " 5");
}

TEST_F(OptionsTest, RegistryChecksReadStoredNumbers) {
    for (const RegistryCheck& r : kRegistryChecks) {
        // Stored numbers and stored words must both be understood: 1 and True tick the box, 0 and
        // False clear it.
        for (const auto& [stored, ticked] : {std::pair{"0", false}, {"1", true}, {"True", true}, {"False", false}}) {
            settings::SaveSetting(r.section, r.key, stored);
            EXPECT_EQ(open()->check(r.control)->isChecked(), ticked) << r.control << " " << stored;
        }
    }
    settings::SaveSetting("User", "ispAvtRas", "");
    EXPECT_TRUE(open()->check("Check7")->isChecked());
}

TEST_F(OptionsTest, OnlyAChangedSeasonalityReloadsTheDishesWindow) {
    setInf("Sezonnost", -1);
    // Saves with Check6 as it was loaded, so the dishes window must not be reloaded.
    ASSERT_TRUE(pressOk(*open()));
    EXPECT_EQ(dishesReloads, 0);
    // The stored value starts as ticked, so false is one change and true another, which makes two
    // reloads.
    for (const bool ticked : {false, true}) {
        const auto d = open();
        d->check("Check6")->setChecked(ticked);
        ASSERT_TRUE(pressOk(*d));
    }
    EXPECT_EQ(dishesReloads, 2);
}

TEST_F(OptionsTest, CancelSavesNothing) {
    const auto d = open();
    // With a complete account and a changed tick, OK would have saved; that nothing is stored is
    // therefore due to Cancel.
    d->Text4->setText("user");
    d->Text5->setText("secret");
    d->check("Check9")->setChecked(!d->check("Check9")->isChecked());
    const QVariant galka = inf("Galka");
    d->CancelButton_Click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_EQ(inf("Galka"), galka);
}

}  // namespace
