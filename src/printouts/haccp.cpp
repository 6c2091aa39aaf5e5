/*
 * Turns a button index into filled and saved Word documents, driven by one table that ties the
 * index to a caption, a grid cell and a template. A click goes from the dialog to HaccpCommand,
 * which reads the fill values once and passes them to makeDocument for each requested index until
 * the list ends or a document answers Stop. Outcomes reach the user through message boxes and the
 * status line, while the returned bool only tells the dialog whether to close.
 */
#include "printouts/haccp.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/files/wholefile.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/word/document.h"
#include "shell/guard.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace printouts {

namespace {

// The buttons in the order of their index, with their cell in the window's grid of three rows
// by three columns and their template.
struct HaccpButton {
    const char* caption;
    // Zero-based and column first, the reverse of the order QGridLayout::addWidget takes them in.
    int column, row;
    const char* templateName;  // none for the equipment list and for all documents
};

// The position in this table is the button index used everywhere else: kEquipmentList (5),
// kAllHaccpDocuments (8), the list in HaccpCommand and Command1 all depend on it, so moving or
// inserting a row means changing them too.
const HaccpButton kButtons[] = {
    {"Политика организации", 0, 1, "Политика организации"},
    {"План ХАССП", 0, 2, "План ХАССП"},
    {"Приказ о создании рабочей группы", 1, 0, "Приказ о создании рабочей группы ХАССП"},
    {"План работы рабочей группы", 1, 1, "План работы рабочей группы"},
    {"Блок-схема производства", 1, 2, "Блок-схема-производства"},
    {"Перечень тех. оборудования", 2, 0, nullptr},
    {"Таблица анализа риска", 2, 1, "Таблица анализа риска"},
    {"Рабочий лист ХАССП", 2, 2, "Рабочий лист ХАССП"},
    {"Все документы по ХАССП", 0, 0, nullptr},
};
constexpr int kButtonHeight = 37;  // pixels: the buttons keep the height they were designed with

const char* const kMissingTemplateText = "Шаблон документа по ХАССП не найден. Без шаблона документ не может быть распечатан.";
const char* const kNoFillText =
    "Произошла непредвиденная ошибка. Нет информации для заполнения. Проверьте полноту и корректность заполнения информации "
    "в программе и попробуйте снова.";

void say(const char* text, int icon) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | icon, ui::appTitle()); }
void status(const char* text) { ui::setStatusText(QString::fromUtf8(text)); }

QString firstLetter(const QVariant& v) { return v.toString().left(1); }

// Skipped lets a run over all documents go on to the next one; Stop ends the whole run, including
// the equipment list and the closing message.
enum class Made { Saved, Skipped, Stop };

// One document: its template filled and saved. A template that is missing or cannot be read is
// reported and skipped; no fill values or a failed save stop the click.
Made makeDocument(int index, const std::optional<HaccpFill>& fill, bool alone) {
    word::Document document;
    const QString path = HaccpTemplatePath(index);
    // An index without a template gives an empty path, which does not exist, so it ends here and
    // the templateName used for saving below is never null.
    if (!QFileInfo::exists(path) || !document.open(path)) {
        status("Печатная форма документа не выполнена.");
        say(kMissingTemplateText, ui::Exclamation);
        return alone ? Made::Stop : Made::Skipped;
    }
    // Tested only after the template has opened, so a missing template is reported ahead of
    // missing values.
    if (!fill) {
        status("Готово.");
        say(kNoFillText, ui::Exclamation);
        return Made::Stop;
    }
    status("Идет заполнение текстовых полей в документе...");
    document.replace(QStringLiteral("<ДОО>"), fill->organisation);
    document.replace(QStringLiteral("<ФИОЗавДОО>"), fill->head);
    document.replace(QStringLiteral("<ДатаТек>"), fill->date);
    status("Сохранение документа...");
    QString why;
    // An empty result means the save failed, and why then goes into the message.
    const QString saved = word::saveDocument(document, QString::fromUtf8(kButtons[index].templateName), &why);
    if (saved.isEmpty()) {
        status("Печатная форма документа выполнена, но не сохранена.");
        ui::msgBox(files::WithReason(QStringLiteral("Печатная форма документа выполнена, но не сохранена в файле."), why),
                   ui::OkOnly | ui::Information, ui::appTitle());
        return Made::Stop;
    }
    // The document is already on disk here, so failing to open it is only reported and the result
    // stays Saved.
    if (files::desktopOpeningEnabled() && !files::openWithDesktop(saved))
        ui::msgBox(files::noProgramForFileText(saved), ui::OkOnly | ui::Information, ui::appTitle());
    status("Печатная форма выполнена и сохранена.");
    // In a run over all documents this box is left out; HaccpCommand shows a single one at the
    // end.
    if (alone)
        ui::msgBox(QStringLiteral("Печатная форма выполнена и сохранена в файле \"") + QFileInfo(saved).fileName() +
                       QStringLiteral("\"."),
                   ui::OkOnly | ui::Information, ui::appTitle());
    return Made::Saved;
}

}  // namespace

// The full stop is put before the patronymic and the surname, not after the initials: "М", then
// ".П", then ".Иванова" gives "М.П.Иванова", and a null patronymic gives "М.Иванова".
QString HeadInitials(const QVariant& given, const QVariant& patronymic, const QVariant& surname) {
    QString text;
    if (!given.isNull()) text += firstLetter(given);
    if (!patronymic.isNull()) text += QLatin1Char('.') + firstLetter(patronymic);
    if (!surname.isNull()) text += QLatin1Char('.') + surname.toString();
    return text;
}

// Only the first row of INF is read, and the value positions 0 to 3 follow the column order of the
// SELECT.
std::optional<HaccpFill> HaccpFillValues(dao::Database& db, const QDate& today) {
    const dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT Naim, ImDir, OtchDir, FamDir FROM INF"));
    if (rs->eof()) return std::nullopt;
    return HaccpFill{rs->value(0).toString(), HeadInitials(rs->value(1), rs->value(2), rs->value(3)),
                     today.toString(QStringLiteral("dd.MM.yyyy"))};
}

// The range is checked before the table is indexed, so any int may be passed.
QString HaccpTemplatePath(int index) {
    if (index < 0 || index >= int(std::size(kButtons)) || !kButtons[index].templateName) return {};
    return QDir(files::templatesFolder())
        .filePath(QStringLiteral("Шаблоны ХАССП/") + QString::fromUtf8(kButtons[index].templateName) + QStringLiteral(".docx"));
}

bool HaccpCommand(int index, const HaccpServices& services) {
    if (index == kEquipmentList) {
        // Calling an empty std::function throws, so a service that was not supplied is passed
        // over.
        if (services.openEquipmentList) services.openEquipmentList();
        return true;
    }
    const bool all = index == kAllHaccpDocuments;
    status(all ? "Идет формирование печатных форм документов..." : "Идет формирование печатной формы документа...");
    // Index 5 is left out because it has no template; its list is printed through the services
    // after the loop.
    const std::vector<int> documents = all ? std::vector<int>{0, 1, 2, 3, 4, 6, 7} : std::vector<int>{index};
    std::optional<HaccpFill> fill;
    // Read once before the loop, so all documents of a run carry the same values and date. Without
    // an open database fill stays empty and makeDocument stops the run with its message.
    if (database::Db) fill = HaccpFillValues(*database::Db, calc::today());
    for (int document : documents)
        if (makeDocument(document, fill, !all) == Made::Stop) return false;
    if (all) {
        if (services.printEquipmentList) services.printEquipmentList();
        say("Печатные формы документов по ХАССП выполнены.", ui::Information);
    }
    return false;
}

frmHASSP::frmHASSP(HaccpServices services, QWidget* owner) : QDialog(owner), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Документы по ХАССП"));
    // The grid sizes the window to its captions; every column is as wide as the longest one.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int widest = 0;
    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kButtons[i].caption), this);
        button->setMinimumHeight(kButtonHeight);
        grid->addWidget(button, kButtons[i].row, kButtons[i].column);
        // The documents read the database: a failure is shown and the dialog goes on.
        connect(button, &QPushButton::clicked, this, shell::Guarded([this, i] { Command1_Click(i); }));
        Command1[i] = button;
        widest = std::max(widest, button->sizeHint().width());
    }
    // The width is known only after the loop has measured every caption, so the columns are set
    // here.
    for (int column = 0; column < grid->columnCount(); ++column) grid->setColumnMinimumWidth(column, widest);
    // "Все документы по ХАССП" first, then the buttons by index.
    setTabOrder(Command1[kAllHaccpDocuments], Command1[0]);
    // Links the pairs 0–1 to 6–7, which with the line above gives the order 8, 0, 1, … 7.
    for (int i = 0; i + 1 < kAllHaccpDocuments; ++i) setTabOrder(Command1[i], Command1[i + 1]);
}

void frmHASSP::Command1_Click(int index) {
    // Only the equipment list returns true, so the dialog stays open after documents are made,
    // whether or not they succeeded.
    if (HaccpCommand(index, services_)) accept();
}

}  // namespace printouts
