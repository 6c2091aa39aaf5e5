/*
 * Shows the form for a letter to technical support, checks it, sends it and reports the outcome.
 * The constructor builds the controls before Form_Load fills them from the settings. Ok_Click
 * drives the rest in order: the checks, each of which can stop it with the window still open, then
 * the attachments and body, the send, the saving of the sender's entries, and the report chosen by
 * result code. AttachmentPaths holds the full paths, while Text3 shows only file names.
 */
#include "shell/supportletter.h"

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/guard.h"
#include "shell/supportletter_checks.h"
#include "shell/supportletter_send.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace shell {

namespace {

const QString kUser = QStringLiteral("User");
const QString kTitle = QStringLiteral("Письмо в техническую поддержку");
const QString kEmailCaption = QStringLiteral("! Эл. почта для обратной связи");
const QString kPhoneCaption = QStringLiteral("! Телефон для обратной связи");
const QString kFailedStatus = QStringLiteral("При отправке сообщения произошла ошибка");

// How the window reports each result of the send.
struct ResultReport {
    long long result;
    const char16_t* status;
    const char16_t* box;
    int icon;
    // When true, the status text changes only after the box is dismissed; when false, it changes
    // before the box opens.
    bool boxFirst;
    // Closes the window as accepted after the box. Only the MailSent row sets it, so after a
    // failure the entries stay for another try.
    bool closes;
};

// A code without a row here falls to kOtherReport, so a new result needs its own row or the user
// is told of a busy attachment.
const ResultReport kReports[] = {
    {MailSent, u"Сообщение успешно отправлено",
     u"Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа на обращения составляет от 1 до 3 рабочих дней.",
     ui::Information, true, true},
    {MailConnectFailed, u"При отправке сообщения произошла ошибка",
     u"При отправке сообщения произошла ошибка. Проверьте интернет соединение или повторите попытку позже.",
     ui::Exclamation, true, false},
    {MailHandoverFailed, u"При отправке сообщения произошла ошибка",
     u"Превышен лимит отправок сообщений в техническую поддержку. Попробуйте позже.", ui::Exclamation, false, false},
    {MailLoginRefused, u"При отправке сообщения произошла ошибка", u"SMTP сервер ответил отказом", ui::Exclamation, false, false},
    {MailNotConfigured, u"Сообщение не отправлено",
     u"Отправка писем в техническую поддержку не настроена: в настройках программы (раздел \"mail\") не указаны почтовый "
     u"сервер, имя пользователя или пароль. Обратитесь к администратору.",
     ui::Exclamation, true, false},
};

// Every other result: a file that could not be read at the moment of sending.
const ResultReport kOtherReport{0, u"При отправке сообщения произошла ошибка",
                                u"Произошел сбой при отправке. Не удается отправить сообщение, так как приложенный файл занят другим процессом.",
                                ui::Exclamation, false, false};

const ResultReport& reportFor(long long result) {
    for (const ResultReport& r : kReports)
        if (r.result == result) return r;
    return kOtherReport;
}

QString userSetting(const QString& key, const QString& defaultValue = {}) {
    return settings::GetSetting(kUser, key, defaultValue);
}

}  // namespace

frmTPmail::frmTPmail(QWidget* owner) : QDialog(owner) {
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    Form_Load();
}

void frmTPmail::buildControls() {
    auto* frame = new QGroupBox(QStringLiteral("Заполните форму обращения"), this);
    auto* grid = new QVBoxLayout(frame);
    // Takes the member pointers by reference, so one call creates both widgets, stores them in the
    // members and stacks the caption above its edit.
    const auto field = [&](QLabel*& label, const QString& caption, QLineEdit*& edit) {
        label = new QLabel(caption, frame);
        edit = new QLineEdit(frame);
        grid->addWidget(label);
        grid->addWidget(edit);
    };
    field(Label1, QStringLiteral("! Тема сообщения"), Text1);
    field(Label4, QStringLiteral("! Ваши фамилия, имя, отчество"), Text4);
    auto* options = new QHBoxLayout;
    Option1[0] = new QRadioButton(QStringLiteral("Получить ответ по эл. почте"), frame);
    Option1[1] = new QRadioButton(QStringLiteral("Получить ответ по телефону"), frame);
    // Both buttons have frame as parent, which makes Qt treat them as one exclusive group.
    for (int i = 0; i < 2; ++i) {
        options->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, Guarded([this, i] { Option1_Click(i); }));
    }
    grid->addLayout(options);
    field(Label5, kEmailCaption, Text5);
    field(Label6, QStringLiteral("! Логин для входа на сайт ") + SupportWebSite(), Text6);
    Label2 = new QLabel(QStringLiteral("! Текст сообщения"), frame);
    Text2 = new QPlainTextEdit(frame);
    Text2->setTabChangesFocus(true);
    grid->addWidget(Label2);
    grid->addWidget(Text2);
    grid->addWidget(new QLabel(QStringLiteral("Файлы вложения"), frame));
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        Text3[i] = new QLineEdit(frame);
        Text3[i]->setReadOnly(true);
        Command1[i] = new QPushButton(QStringLiteral("..."), frame);
        // A focused auto-default button would take Enter in place of Ok, so these are kept out of
        // that.
        Command1[i]->setAutoDefault(false);
        Command2[i] = new QToolButton(frame);
        Command2[i]->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
        Command2[i]->setToolTip(QStringLiteral("Очистить поле"));
        row->addWidget(Text3[i]);
        row->addWidget(Command1[i]);
        row->addWidget(Command2[i]);
        grid->addLayout(row);
        connect(Command1[i], &QPushButton::clicked, this, Guarded([this, i] { Command1_Click(i); }));
        connect(Command2[i], &QToolButton::clicked, this, Guarded([this, i] { Command2_Click(i); }));
    }
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, Guarded(std::bind_front(&frmTPmail::Ok_Click, this)));
    connect(Cancel, &QPushButton::clicked, this, Guarded(std::bind_front(&frmTPmail::Cancel_Click, this)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The window keeps the size its layout asks for, so the minimum given to Text2 decides how
    // large the message area is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text2->setMinimumSize(420, 140);
}

void frmTPmail::Form_Load() {
    Text1->setText(ui::appTitle());
    Text4->setText(userSetting(QStringLiteral("mailTPNaim")));
    // "0" means an answer by email, another number one by telephone. A missing setting gives "0",
    // and text that is no number makes toInt return 0, so both choose email.
    const bool byEmail = userSetting(QStringLiteral("mailOrTelTPmail"), QStringLiteral("0")).trimmed().toInt() == 0;
    Option1[byEmail ? 0 : 1]->setChecked(true);
    // setChecked emits no clicked signal, so the handler is called by hand to set the caption of
    // Label5.
    Option1_Click(byEmail ? 0 : 1);
    Text5->setText(userSetting(QStringLiteral("mailTPmail")));
    Text6->setText(userSetting(QStringLiteral("mailTPlogin"), settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("Логин"))));
}

// Reads the buttons and not the index. Text5 serves both kinds of contact, and
// requiredFieldsFilled quotes the caption set here in its message.
void frmTPmail::Option1_Click(int) {
    Label5->setText(Option1[0]->isChecked() ? kEmailCaption : kPhoneCaption);
}

// Changes the path and the shown name together, so that a row shows the file it will send. For
// C:/docs/list.txt the row shows list.txt; an empty path clears both.
void frmTPmail::setRow(int row, const QString& path) {
    AttachmentPaths[row] = path;
    Text3[row]->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
}

void frmTPmail::Command1_Click(int row) {
    // Begins in the folder of the last chosen file, shared by the three rows, or in the program
    // folder when none is stored.
    const QString start = userSetting(QStringLiteral("frmMAILFile"), files::programFolder());
    QFileDialog dialog(this, kTitle, start, QStringLiteral("Все файлы (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::execDialog(dialog) != QDialog::Accepted) return;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.trimmed().isEmpty()) {
        setRow(row, {});
        return;
    }
    settings::SaveSetting(kUser, QStringLiteral("frmMAILFile"), QFileInfo(chosen).absolutePath());
    setRow(row, QFileInfo(chosen).absoluteFilePath());
}

void frmTPmail::Command2_Click(int row) {
    if (Text3[row]->text().isEmpty()) return;
    // No is the default answer, so a stray Enter keeps the attachment.
    if (ui::msgBox(QStringLiteral("Очистить поле?"), ui::YesNo | ui::Question | ui::DefaultButton2) == ui::Yes) setRow(row, {});
}

bool frmTPmail::requiredFieldsFilled() {
    struct Required {
        QLabel* label;
        QWidget* field;
        std::function<QString()> text;
    };
    // Listed in the order of the form, so the first blank field from the top is the one reported
    // and focused.
    const Required required[] = {
        {Label1, Text1, [this] { return Text1->text(); }},
        {Label4, Text4, [this] { return Text4->text(); }},
        {Label5, Text5, [this] { return Text5->text(); }},
        {Label6, Text6, [this] { return Text6->text(); }},
        {Label2, Text2, [this] { return Text2->toPlainText(); }},
    };
    for (const Required& r : required) {
        if (!r.text().trimmed().isEmpty()) continue;
        ui::msgBox(QStringLiteral("Необходимо обязательно заполнить поле \"") + r.label->text() + QStringLiteral("\"."),
                   ui::OkOnly | ui::Exclamation);
        r.field->setFocus();
        return false;
    }
    return true;
}

// A file that is gone, or cannot be read, is asked about before anything is sent.
bool frmTPmail::attachmentsAcceptable() {
    for (const QString& path : AttachmentPaths) {
        if (path.isEmpty() || IsReadableFile(path)) continue;
        // Asks at the first unreadable file and returns, so one answer covers all the rows; after
        // Yes, Ok_Click leaves the unreadable ones out.
        return ui::msgBox(QStringLiteral("Некоторых приложенных файлов не обнаружено на вашем компьютере. Продолжить отправку без них?"),
                          ui::YesNo | ui::Exclamation) == ui::Yes;
    }
    return true;
}

// Relies on requiredFieldsFilled having run, so Text5 is not blank here. The checked option
// decides which rule it must meet; for email the validator's reason is added to the message.
bool frmTPmail::contactValid() {
    QString warning;
    if (Option1[0]->isChecked()) {
        QString reason;
        if (!IsValidEmailAddress(Text5->text(), reason))
            warning = QStringLiteral("Сообщение не отправлено. Введенная электронная почта некорректна. ") + reason;
    } else if (!IsValidPhone(Text5->text())) {
        warning = QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. ");
    }
    if (warning.isEmpty()) return true;
    ui::msgBox(warning, ui::OkOnly | ui::Exclamation);
    Text5->setFocus();
    return false;
}

// The subject, the text and the attachments are not kept. The choice is written as "0" for email
// and "1" for telephone, as Form_Load reads it back.
void frmTPmail::saveEntries() {
    settings::SaveSetting(kUser, QStringLiteral("mailTPNaim"), Text4->text());
    settings::SaveSetting(kUser, QStringLiteral("mailTPmail"), Text5->text());
    settings::SaveSetting(kUser, QStringLiteral("mailTPlogin"), Text6->text());
    settings::SaveSetting(kUser, QStringLiteral("mailOrTelTPmail"), Option1[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmTPmail::report(long long result) {
    const ResultReport& r = reportFor(result);
    const QString status = QString::fromUtf16(r.status);
    if (!r.boxFirst) ui::setStatusText(status);
    ui::msgBox(QString::fromUtf16(r.box), ui::OkOnly | r.icon);
    if (r.boxFirst) ui::setStatusText(status);
    if (r.closes) accept();
}

void frmTPmail::Ok_Click() {
    if (!requiredFieldsFilled() || !attachmentsAcceptable() || !contactValid()) return;
    QStringList attachments;
    // An unreadable file becomes an empty string, so the list keeps one entry per row. The test is
    // repeated because the user may have agreed to go on without such files.
    for (const QString& path : AttachmentPaths) attachments << (IsReadableFile(path) ? path : QString());
    // Text2 ends its lines with \n, while the letter gets \r\n: "a\nb" becomes "a\r\nb".
    const QString body = ComposeLetterBody({Text4->text(), Option1[0]->isChecked(), Text5->text(), Text6->text(),
                                         Text2->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))});

    Ok->setEnabled(false);
    Cancel->setEnabled(false);
    ui::setStatusText(QStringLiteral("Подождите, идет отправка письма в техническую поддержку"));
    // Lets the status text and the disabled buttons be painted before the send begins; keys and
    // clicks are held back during this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const long long result = Send_Mail(SupportMailbox(), Text1->text(), body, attachments);
    Ok->setEnabled(true);
    Cancel->setEnabled(true);

    // Saved whatever the result code, so a refused letter does not cost the user these entries,
    // and before report, which may close the window.
    saveEntries();
    report(result);
}

void frmTPmail::Cancel_Click() { reject(); }

void ShowSupportLetter(QWidget* owner) {
    frmTPmail window(owner);
    ui::execDialog(window);
}

}  // namespace shell
