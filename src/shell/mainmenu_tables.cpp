// The menu bar, the two tool bars and their button menus, row by row in their order on screen.
#include "shell/dbservice.h"
#include "shell/mainmenu.h"
#include "shell/mainmenu_commands.h"

namespace shell {

namespace {

using R = Report;
using A = ReportArg;

// The default MenuAction, whose kind None makes a click do nothing. It serves separator rows and
// the faces of drop-down buttons that have no command of their own, such as keyVed and keyNak,
// where the choice is made in the button menu. The builders from here to run() set only the fields
// their kind needs and leave the rest at the defaults in the struct, so code that reads an action
// must look at kind first and then only at the fields belonging to that kind.
constexpr MenuAction none() { return {}; }
// Marks a row as a parent. The row says nothing about its contents: the children point back to it
// by putting its control name in their first column, so mnuCards is a child of mnuSpravohnik and
// at the same time the parent of mnuCards1. Renaming a submenu therefore means changing the first
// column of each child row too, because the compiler does not check these strings against one
// another.
constexpr MenuAction sub() { return {.kind = ActionKind::Submenu}; }
// The code picks the list window to open. Zero is a real code here, used by mnuTMeal, and it is
// also the default of listCode in rows of other kinds, so a zero must not be read as "no list";
// only kind tells the two apart. Several rows may share a code when one list is reachable from
// several places: mnuRVitamin and mnuKeyVitHassp both carry 16 and so open the same journal.
constexpr MenuAction list(int code) { return {.kind = ActionKind::List, .listCode = code}; }
// The argument has three states, and leaving it out is not the same as A::False. With
// R::Cumulative, A::True asks for the expense statement and A::False for the receipt statement;
// with R::RationControl they mean brutto and netto. A report that takes an argument must therefore
// get True or False explicitly, since the default None passes no value at all. Reports started
// through this builder leave countsReport false and do not touch the run's ReportCounter.
constexpr MenuAction report(Report r, ReportArg arg = A::None) { return {.kind = ActionKind::Report, .report = r, .argument = arg}; }
// The turnover statements count themselves in the run's ReportCounter before they start.
constexpr MenuAction counted(Report r) { return {.kind = ActionKind::Report, .report = r, .countsReport = true}; }
// The name is the key of a button on the active child's own tool bar, not a key of the two bars in
// this table. The rows of mnuDeySpr use it: mnuDS1 sends keyAdd to whichever child window is
// active at the time of the click, so the effect depends on that window. The key must be spelled
// exactly as the child windows spell it.
constexpr MenuAction child(const char* key) { return {.kind = ActionKind::Child, .name = key}; }
// Points to another command by its procedure name, which for a menu item is its control name plus
// "_Click". The button keyTip names mnuTEating_Click, which is the row mnuTEating and so opens
// list 3. The name is looked up at run time, so a misspelling or a renamed menu item still
// compiles but finds no command; search for the old name in all three tables before renaming an
// item. A row that forwards this way must not count a report itself: mnuObrOkud forwards to
// mnuObr2, whose own row adds the single count.
constexpr MenuAction proc(const char* procedure) { return {.kind = ActionKind::Proc, .name = procedure}; }
// Takes the address of a plain function without arguments, so unlike a name given to proc() it is
// checked by the compiler. The functions come from the three headers included above: the database
// commands, the small commands declared in mainmenu.h and those in mainmenu_commands.h. A new
// command needs a declaration in one of them before it can stand in a row. The field is a bare
// function pointer, so a lambda with captures does not fit.
constexpr MenuAction run(void (*command)()) { return {.kind = ActionKind::Run, .run = command}; }

// The caption that turns a row into a dividing line, shared by the menu items and the button-menu
// entries. Menu separators still carry a control name of their own, which lets a single line be
// hidden together with the items it sets apart, as mnuFileBar24 is hidden along with the two rows
// after it. Tool-bar buttons do not use this caption; there the style marks a separator.
constexpr const char16_t* kSep = u"-";
// The parent of the top-level menus, whose order in the table is their order from left to right.
// Such a row needs sub() as its action, since its entries hang on it by name.
constexpr const char* kBar = "";

// Columns: parent, control name, caption, shortcut, design state, action. A submenu's row stands
// before the rows that name it as parent; keep that order when adding one. An ampersand marks the
// access key. States combine as flags, as in Hidden | Disabled, and describe only the starting
// state. A shortcut on a row that starts hidden or disabled, such as Ctrl+F on mnuPoisk, is not
// live until the item is shown and enabled. Several reports appear under both mnuOtchet and
// mnuReports with separate names, so a change to one usually belongs in its twin as well.
const MenuItemRow kMenuItems[] = {
    {kBar, "mnuFile", u"&Файл", nullptr, Shown, sub()},
    {"mnuFile", "mnuFileCr", u"&Создать базу данных...", "Ctrl+N", Shown, run(mnuFileCr_Click)},
    {"mnuFile", "mnuFileOpen", u"&Открыть базу данных...", "Ctrl+O", Shown, run(mnuFileOpen_Click)},
    {"mnuFile", "mnuFileOpenR", u"&Открыть расположение базы данных...", nullptr, Shown, run(mnuFileOpenR_Click)},
    {"mnuFile", "mnuFileClose", u"&Закрыть окно", nullptr, Shown, run(mnuFileClose_Click)},
    {"mnuFile", "mnuFileBar0", kSep, nullptr, Shown, none()},
    {"mnuFile", "mnu1C", u"Экспорт данных в XML...", nullptr, Shown, run(mnu1C_Click)},
    {"mnuFile", "mnuFileBar105", kSep, nullptr, Shown, none()},
    {"mnuFile", "mnuFileSaveAs", u"Сохранить базу данных &как...", nullptr, Shown, run(mnuFileSaveAs_Click)},
    {"mnuFile", "mnuFileBar7", kSep, nullptr, Shown, none()},
    {"mnuFile", "mnuFileSaveTo", u"Скопировать на съемный &диск", nullptr, Shown, run(mnuFileSaveTo_Click)},
    // "cо" and "дискa" carry a Latin c and a Latin a.
    {"mnuFile", "mnuFileOpenFrom", u"Восстановить c\u043e съем&ного диск" u"a", nullptr, Shown, run(mnuFileOpenFrom_Click)},
    {"mnuFile", "mnufilebar1", kSep, nullptr, Shown, none()},
    {"mnuFile", "mnuFilePrint", u"&Печать...", "Ctrl+P", Shown, run(mnuFilePrint_Click)},
    {"mnuFile", "mnuFileBar33", kSep, nullptr, Hidden, none()},
    {"mnuFile", "mnuExportXML", u"Выгрузить в XML", nullptr, Hidden, run(mnuExportXML_Click)},
    {"mnuFile", "mnuImpSbor", u"Импортировать идеальное меню", nullptr, Shown, none()},
    {"mnuFile", "mnuFileBar3", kSep, nullptr, Hidden, none()},
    {"mnuFile", "mnuFileExit", u"&Выход", nullptr, Shown, run(mnuFileExit_Click)},

    {kBar, "mnuEdit", u"&Правка", nullptr, Shown, sub()},
    {"mnuEdit", "mnuEditCut", u"&Вырезать", "Ctrl+X", Hidden, run(mnuEditCut_Click)},
    {"mnuEdit", "mnuEditCopy", u"&Копировать", "Ctrl+C", Hidden, run(mnuEditCopy_Click)},
    {"mnuEdit", "mnuEditPaste", u"Вст&авить", "Ctrl+V", Hidden, run(mnuEditPaste_Click)},
    {"mnuEdit", "mnuFileBar19", kSep, nullptr, Hidden, none()},
    {"mnuEdit", "mnuPoisk", u"Найти...", "Ctrl+F", Disabled, run(mnuPoisk_Click)},
    {"mnuEdit", "mnuPoiskd", u"Найти далее...", "F3", Disabled, run(mnuPoiskd_Click)},

    {kBar, "mnuView", u"&Вид", nullptr, Shown, sub()},
    {"mnuView", "mnuViewToolbar", u"&Панель инструментов", nullptr, Shown, run(mnuViewToolbar_Click)},
    {"mnuView", "mnuOper", u"&Панель операций", nullptr, Shown, run(mnuOper_Click)},
    {"mnuView", "mnuViewStatusBar", u"&Статус строка", nullptr, Checked, run(mnuViewStatusBar_Click)},
    {"mnuView", "mnuViewBar0", kSep, nullptr, Shown, none()},
    {"mnuView", "mnuViewRefresh", u"&Обновить", "F5", Shown, run(mnuViewRefresh_Click)},
    {"mnuView", "mnuViewOptions", u"&Параметры...", nullptr, Hidden, none()},

    {kBar, "mnuDeySpr", u"Действия", nullptr, Hidden, sub()},
    {"mnuDeySpr", "mnuDS0", u"Найти блюдо", nullptr, Hidden, child("keyFind")},
    {"mnuDeySpr", "mnuDS00", kSep, nullptr, Hidden, none()},
    {"mnuDeySpr", "mnuDS1", u"Новая строка", nullptr, Shown, child("keyAdd")},
    {"mnuDeySpr", "mnuDS2", u"Изменить (открыть)", nullptr, Shown, child("keyEdit")},
    {"mnuDeySpr", "mnuDS3", u"Копировать строку", nullptr, Shown, child("keyCopy")},
    {"mnuDeySpr", "mnuDS4", u"Удалить строку", nullptr, Shown, child("keyDel")},

    {kBar, "mnuSpravohnik", u"Спр&авочники", nullptr, Shown, sub()},
    {"mnuSpravohnik", "mnuUchr", u"Учреждение", nullptr, Shown, run(mnuUchr_Click)},
    {"mnuSpravohnik", "mnuSprUsers", u"Пользователи", nullptr, Shown, list(36)},
    {"mnuSpravohnik", "mnufilebar11", kSep, nullptr, Shown, none()},
    {"mnuSpravohnik", "mnuCards", u"Технологические карты", nullptr, Shown, sub()},
    {"mnuSpravohnik", "mnuProducts", u"Продукты", nullptr, Shown, sub()},
    {"mnuSpravohnik", "mnuGen", u"Общие ", nullptr, Shown, sub()},

    {"mnuCards", "mnuCards1", u"&Блюда", nullptr, Shown, list(2)},
    {"mnuCards", "mnufilebar9", kSep, nullptr, Shown, none()},
    {"mnuCards", "mnuCards2", u"Технологические карты", nullptr, Shown, list(32)},
    {"mnuCards", "mnuOutput", u"Выходы", nullptr, Shown, list(5)},
    {"mnuCards", "mnuRecipes", u"Рецептуры", nullptr, Shown, list(4)},
    {"mnuCards", "mnuFileBar55", kSep, nullptr, Shown, none()},
    {"mnuCards", "mnuNovCard", u"Добавить технологическую карту", nullptr, Shown, run(mnuNovCard_Click)},
    {"mnuCards", "mnuFileBar5", kSep, nullptr, Shown, none()},
    {"mnuCards", "mnuDiet", u"Блюда - Диеты", nullptr, Shown, list(43)},
    {"mnuCards", "mnuFileBar25", kSep, nullptr, Shown, none()},
    {"mnuCards", "mnuTMeal", u"Категории блюд", nullptr, Shown, list(0)},
    {"mnuCards", "mnuCType", u"Виды кулинарной обработки", nullptr, Shown, list(1)},
    {"mnuCards", "mnuReceptur", u"Сборники рецептур", nullptr, Shown, list(43)},

    {"mnuProducts", "mnuProducts1", u"Продукты", nullptr, Shown, list(12)},
    {"mnuProducts", "mnuVitaKol", u"Содержание витаминов и минералов", nullptr, Shown, list(14)},
    {"mnuProducts", "mnuReplace", u"Замена", nullptr, Shown, list(15)},
    {"mnuProducts", "mnuSSezon", u"Сезонные проценты потерь", nullptr, Shown, list(57)},
    {"mnuProducts", "mnuFileBar4", kSep, nullptr, Shown, none()},
    {"mnuProducts", "mnuPGroup", u"Группы продуктов", nullptr, Shown, list(10)},
    {"mnuProducts", "mnuFileBar10", kSep, nullptr, Shown, none()},
    {"mnuProducts", "mnuEdIzmer", u"Единицы измерения", nullptr, Shown, list(30)},

    {"mnuGen", "mnuVitamin", u"Витамины и минералы", nullptr, Shown, list(13)},
    {"mnuGen", "mnuEating", u"Приемы пищи", nullptr, Shown, list(7)},
    {"mnuGen", "mnuTEating", u"Типы довольствующихся", nullptr, Shown, list(3)},
    {"mnuGen", "mnuFPLS", u"Фиксированная плановая стоимость", nullptr, Shown, list(52)},
    {"mnuGen", "mnufilebar20", kSep, nullptr, Shown, none()},
    {"mnuGen", "mnuNorms", u"Нормы питания", nullptr, Shown, list(8)},
    {"mnuGen", "mnuFnorms", u"Физиологические нормы", nullptr, Shown, list(38)},
    {"mnuGen", "mnuObjem", u"Суммарные объемы блюд по приемам пищи", nullptr, Shown, list(55)},
    {"mnuGen", "mnuRaspred", u"Распределение энергетической ценности (калорийности)", nullptr, Shown, list(59)},
    {"mnuGen", "mnuFileBar21", kSep, nullptr, Shown, none()},
    {"mnuGen", "mnuVal", u"Валюты", nullptr, Shown, list(42)},
    {"mnuGen", "mnuFileBar24", kSep, nullptr, Hidden, none()},
    {"mnuGen", "mnuVidZhir", u"Виды фритюрных жиров", nullptr, Hidden, list(62)},
    {"mnuGen", "mnuTipZhar", u"Типы жарочного оборудования", nullptr, Hidden, list(63)},

    {kBar, "mnuMenu", u"Меню", nullptr, Shown, sub()},
    {"mnuMenu", "mnuPlan", u"План-меню", nullptr, Shown, list(6)},
    {"mnuMenu", "mnuDayMenu", u"Журнал меню на день", nullptr, Shown, list(11)},
    {"mnuMenu", "mnuM", u"Журнал меню-требований", nullptr, Shown, list(44)},
    {"mnuMenu", "mnufilebar8", kSep, nullptr, Shown, none()},
    {"mnuMenu", "mnuTypeMenu", u"Типы меню", nullptr, Shown, list(35)},
    {"mnuMenu", "mnuDays", u"Плановые дни", nullptr, Shown, run(mnuDays_Click)},

    {kBar, "mnuStorage", u"Ск&лад", nullptr, Shown, sub()},
    {"mnuStorage", "mnuStorage1", u"Склады", nullptr, Shown, list(37)},
    {"mnuStorage", "mnuOstatok", u"Остатки на складе", nullptr, Shown, list(19)},
    {"mnuStorage", "mnuOperation", u"Операции ", nullptr, Shown, sub()},
    {"mnuStorage", "mnuOtchet", u"Отчеты", nullptr, Shown, sub()},
    {"mnuStorage", "mnuFileBar6", kSep, nullptr, Shown, none()},
    {"mnuStorage", "mnuSupplier", u"Поставщики", nullptr, Shown, sub()},

    {"mnuOperation", "mnuReceip", u"Приход", nullptr, Shown, list(24)},
    {"mnuOperation", "mnuExpense", u"Расход", nullptr, Shown, list(22)},
    {"mnuOperation", "mnuReturn", u"Возврат", nullptr, Hidden | Disabled, none()},
    {"mnuOperation", "mnuSpisanie", u"Списание", nullptr, Shown, list(25)},
    {"mnuOperation", "mnuOrder", u"Заказ", nullptr, Shown, list(28)},

    {"mnuOtchet", "mnuOtBr", u"Бракераж пищевых продуктов", nullptr, Shown, report(R::RejectionProducts)},
    {"mnuOtchet", "mnuFileBar22", kSep, nullptr, Shown, none()},
    {"mnuOtchet", "mnuNacopVed", u"Накопительные ведомости", nullptr, Shown, sub()},
    {"mnuOtchet", "mnufilebar23", kSep, nullptr, Shown, none()},
    {"mnuOtchet", "mnuOtJ1", u"Учет движения товаров на складе", nullptr, Shown, sub()},
    {"mnuOtchet", "mnuOtV", u"Ведомость учета остатков продуктов и товаров на складе", nullptr, Shown, report(R::StockRegister)},
    {"mnuOtchet", "mnuObrOb", u"Оборотно-сальдовая ведомость", nullptr, Shown, sub()},
    {"mnuOtchet", "mnuStr1", u"Остатки продуктов на выбранную дату", nullptr, Shown, report(R::BalancesAtDate)},
    {"mnuOtchet", "mnuSSS", u"Накладная на внутреннее перемещение, передачу товаров", nullptr, Shown, report(R::TransferNote)},
    {"mnuOtchet", "mnuSlVedSkl", u"Сличительная ведомость", nullptr, Shown, report(R::Comparison)},

    {"mnuNacopVed", "mnuOtN1", u"Накопительная ведомость расхода продуктов нарастающим итогом", nullptr, Shown, report(R::CumulativeRunning, A::True)},
    {"mnuNacopVed", "mnuOtN2", u"Накопительная ведомость расхода продуктов", nullptr, Shown, report(R::Cumulative, A::True)},
    {"mnuNacopVed", "mnuVedROKUD1", u"Накопительная ведомость расхода (ОКУД 0504038)", nullptr, Shown, report(R::ExpenseOkud)},
    {"mnuNacopVed", "mnuOtN3", u"Накопительная ведомость прихода продуктов нарастающим итогом", nullptr, Shown, report(R::CumulativeRunning, A::False)},
    {"mnuNacopVed", "mnuOtN4", u"Накопительная ведомость прихода продуктов", nullptr, Shown, report(R::Cumulative, A::False)},
    {"mnuNacopVed", "mnuVedNacopOKUD", u"Накопительная ведомость прихода (ОКУД 0504037)", nullptr, Shown, report(R::ReceiptOkud)},

    {"mnuOtJ1", "mnuOtJ", u"Журнал учета движения товаров на складе", nullptr, Shown, report(R::GoodsJournal)},
    {"mnuOtJ1", "MnuBookUsch", u"Книга учета материальных ценностей", nullptr, Shown, report(R::MaterialBook)},

    {"mnuObrOb", "mnuObrOkud", u"Оборотно-сальдовая ведомость (ОКУД 0504035)", nullptr, Shown, proc("mnuObr2_Click")},
    {"mnuObrOb", "mnuObr", u"Оборотно-сальдовая ведомость", nullptr, Shown, counted(R::Turnover)},

    {"mnuSupplier", "mnuSupplier1", u"Поставщики", nullptr, Shown, list(29)},
    {"mnuSupplier", "mnuCardPost", u"Карточка поставщика", nullptr, Shown, report(R::SupplierCard)},
    {"mnuSupplier", "mnuVedPos", u"Оборотно-сальдовая ведомость по поставщикам", nullptr, Shown, report(R::TurnoverBySupplier)},

    {kBar, "mnuReports", u"Отчеты", nullptr, Shown, sub()},
    {"mnuReports", "mnuBrakeragGP", u"Бракераж готовой продукции", nullptr, Shown, report(R::RejectionFinished)},
    {"mnuReports", "mnuBrakerajProd", u"Бракераж пищевых продуктов", nullptr, Shown, report(R::RejectionProducts)},
    {"mnuReports", "mnuUchetZhirov", u"Схема учета использования фритюрных жиров", nullptr, Hidden, list(68)},
    {"mnuReports", "mnuFileBar12", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuVedNacop", u"Накопительные ведомости", nullptr, Shown, sub()},
    {"mnuReports", "mnuFileBar13", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuPM", u"Анализ плана-меню на соответствие нормам питания", nullptr, Shown, run(mnuPM_Click)},
    {"mnuReports", "mnuPMPovtor", u"Анализ плана-меню на повтор блюд в разрезе 3х дней", nullptr, Shown, run(mnuPMPovtor_Click)},
    {"mnuReports", "mnuAnKall", u"Анализ распределения калорийности плана-меню", nullptr, Shown, run(mnuAnKall_Click)},
    {"mnuReports", "mnuAnDD", u"Анализ отклонения фактической себестоимости детодня от плана", nullptr, Shown, report(R::CostDeviation)},
    {"mnuReports", "mnuVedKon", u"Ведомость контроля за рационом питания (брутто)", nullptr, Shown, report(R::RationControl, A::True)},
    {"mnuReports", "mnuVedKon1", u"Ведомость контроля за рационом питания (нетто)", nullptr, Shown, report(R::RationControl, A::False)},
    {"mnuReports", "mnuFileBar16", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuSostav", u"Отчет о химическом составе (нетто)", nullptr, Shown, report(R::ChemistryNetto)},
    {"mnuReports", "mnuSostav1", u"Отчет о химическом составе (брутто)", nullptr, Shown, report(R::ChemistryBrutto)},
    {"mnuReports", "mnuFileBar14", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuRVitamin", u"Журнал витаминизации", nullptr, Shown, list(16)},
    {"mnuReports", "mnuJur1", u"Учет движения товаров на складе", nullptr, Shown, sub()},
    {"mnuReports", "mnuFileBar15", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuOtchDetodni", u"Отчет по детодням", nullptr, Shown, report(R::ChildDays)},
    {"mnuReports", "mnuFileBar155", kSep, nullptr, Shown, none()},
    {"mnuReports", "mnuObr22", u"Оборотно-сальдовая ведомость", nullptr, Shown, sub()},
    {"mnuReports", "mnuVedost", u"Ведомость учета остатков продуктов и товаров на складе", nullptr, Shown, report(R::StockRegister)},
    {"mnuReports", "mnuStr", u"Остатки продуктов на выбранную дату", nullptr, Shown, report(R::BalancesAtDate)},
    {"mnuReports", "mnuNaklSkl", u"Накладная на внутреннее перемещение, передачу товаров", nullptr, Shown, report(R::TransferNote)},
    {"mnuReports", "mnuSlVed", u"Сличительная ведомость", nullptr, Shown, report(R::Comparison)},
    {"mnuReports", "mnuInVed", u"Инвентаризационная ведомость", nullptr, Shown, report(R::Inventory)},

    {"mnuVedNacop", "mnuVed", u"Накопительная ведомость расхода продуктов нарастающим итогом", nullptr, Shown, report(R::CumulativeRunning, A::True)},
    {"mnuVedNacop", "mnuVed1", u"Накопительная ведомость расхода продуктов", nullptr, Shown, report(R::Cumulative, A::True)},
    {"mnuVedNacop", "mnuVedROKUD", u"Накопительная ведомость расхода (ОКУД 0504038)", nullptr, Shown, report(R::ExpenseOkud)},
    {"mnuVedNacop", "mnuVed2", u"Накопительная ведомость прихода продуктов нарастающим итогом", nullptr, Shown, report(R::CumulativeRunning, A::False)},
    {"mnuVedNacop", "mnuVed3", u"Накопительная ведомость прихода продуктов", nullptr, Shown, report(R::Cumulative, A::False)},
    {"mnuVedNacop", "mnuVedPOKUD", u"Накопительная ведомость прихода (ОКУД 0504037)", nullptr, Shown, report(R::ReceiptOkud)},

    {"mnuJur1", "mnuJur", u"Журнал учета движения товаров на складе", nullptr, Shown, report(R::GoodsJournal)},
    {"mnuJur1", "MnuBookUschOtch", u"Книга учета материальных ценностей", nullptr, Shown, report(R::MaterialBook)},

    {"mnuObr22", "mnuObr2", u"Оборотно-сальдовая ведомость (ОКУД 0504035)", nullptr, Shown, counted(R::TurnoverOkud)},
    {"mnuObr22", "mnuObr1", u"Оборотно-сальдовая ведомость", nullptr, Shown, counted(R::Turnover)},
    {"mnuObr22", "mnuObrPos", u"Оборотно-сальдовая ведомость по поставщикам", nullptr, Shown, proc("mnuVedPos_Click")},

    {kBar, "keyHASSP", u"ХАССП", nullptr, Shown, sub()},
    {"keyHASSP", "mnuSpravHassp", u"Справочники", nullptr, Shown, sub()},
    {"keyHASSP", "keyHass", u"Документы по организации ХАССП", nullptr, Shown, run(keyHass_Click)},
    {"keyHASSP", "mnuTools100", kSep, nullptr, Shown, none()},
    {"keyHASSP", "mnuKeyBrSkorProd", u"Журнал бракеража скоропортящихся пищевых продуктов", nullptr, Shown, report(R::RejectionProducts)},
    {"keyHASSP", "mnuKeyBrGotHassp", u"Журнал бракеража готовой пищевой (кулинарной) продукции", nullptr, Shown, report(R::RejectionFinished)},
    {"keyHASSP", "mnuKeyVitHassp", u"Журнал проведения витаминизации третьих и сладких блюд", nullptr, Shown, list(16)},
    {"keyHASSP", "mnuTools101", kSep, nullptr, Shown, none()},
    {"keyHASSP", "mnuKeyOsmotrHassp", u"Журнал учета результатов медицинских осмотров работников", nullptr, Shown, run(SiblingProgramMessage)},
    {"keyHASSP", "mnuJOsmPersHassp", u"Журнал здоровья персонала", nullptr, Shown, run(SiblingProgramMessage)},
    {"keyHASSP", "mnuSkladHassp", u"Журнал учета температурного режима в холодильном оборудовании", nullptr, Shown, run(SiblingProgramMessage)},

    {"mnuSpravHassp", "mnuRoom", u"Помещения", nullptr, Shown, list(64)},
    {"mnuSpravHassp", "mnuOborud", u"Оборудование", nullptr, Shown, list(66)},

    {kBar, "mnuService", u"С&ервис", nullptr, Shown, sub()},
    {"mnuService", "mnuToolsLock", u"Установить &пароль...", nullptr, Shown, run(mnuToolsLock_Click)},
    {"mnuService", "mnuTools0", kSep, nullptr, Shown, none()},
    {"mnuService", "mnuToolsAcc", u"&Сжать базу данных", nullptr, Shown, run(mnuToolsAcc_Click)},
    {"mnuService", "mnuToolsArh", u"&Архивировать базу данных", nullptr, Shown, run(АрхивироватьБазу)},
    {"mnuService", "mnuToolsMail", u"&Вложить в письмо базу данных", nullptr, Shown, run(СоздатьПисьмо)},
    {"mnuService", "mnuNevDB", u"Переход на новую &базу данных", nullptr, Shown, run(mnuNevDB_Click)},
    {"mnuService", "mnuProverka", u"Проверить базу данных", nullptr, Shown, run(mnuProverka_Click)},
    {"mnuService", "mnuTools125", kSep, nullptr, Shown, none()},
    {"mnuService", "mnuObnova", u"Обновить программу", nullptr, Shown, run(mnuObnova_Click)},
    {"mnuService", "mnuTools1", kSep, nullptr, Shown, none()},
    {"mnuService", "mnuAvtPrich", u"Параметры авто&заказа", nullptr, Shown, run(mnuAvtPrich_Click)},
    {"mnuService", "mnuTools11", kSep, nullptr, Shown, none()},
    {"mnuService", "mnuToolsOptions", u"Па&раметры...", nullptr, Shown, run(mnuToolsOptions_Click)},
    {"mnuService", "mnuTools12", kSep, nullptr, Shown, none()},
    {"mnuService", "mnuTeamViewer", u"Удаленный доступ", nullptr, Shown, run(mnuTeamViewer_Click)},

    {kBar, "mnuWindow", u"&Окно", nullptr, Shown, sub()},
    {"mnuWindow", "mnuWindowCascade", u"&Каскад", nullptr, Shown, run(mnuWindowCascade_Click)},
    {"mnuWindow", "mnuWindowTileHorizontal", u"Расположить &горизонтально", nullptr, Shown, run(mnuWindowTileHorizontal_Click)},
    {"mnuWindow", "mnuWindowTileVertical", u"Расположить &вертикально", nullptr, Shown, run(mnuWindowTileVertical_Click)},

    {kBar, "mnuHelp", u"&Справка", nullptr, Shown, sub()},
    {"mnuHelp", "mnuHelpManual", u"&Руководство пользователя", "F1", Shown, run(mnuHelpManual_Click)},
    {"mnuHelp", "mnuBrowser", u"Ваш помощник", "Ctrl+F1", Shown, run(mnuBrowser_Click)},
    {"mnuHelp", "mnuTPemail", u"Письмо в техническую поддержку", nullptr, Shown, run(mnuTPemail_Click)},
    {"mnuHelp", "mnuHelpBar0", kSep, nullptr, Shown, none()},
    {"mnuHelp", "mnuHelpAbout", u"&О программе", nullptr, Shown, run(mnuHelpAbout_Click)},
};

// A dividing line on the given bar. Its key is null, so code that searches the table by key has to
// test for null before comparing, or it would read through a null pointer at the first separator.
// The tip is an empty literal rather than null, and the action is none(). Because the row is
// recognised by its style, neither the tip nor the state is needed to tell it from a button. The
// bar is a parameter because both bars keep their rows in one table.
constexpr ToolButtonRow separator(const char* bar) { return {bar, nullptr, u"", Shown, ButtonStyle::Separator, none()}; }
// The bar name is part of every lookup, both for a button and for an entry of its button menu, so
// the two tables below share this constant instead of repeating the string. The same string has to
// arrive as the bar argument of ToolBarButtonClick and ButtonMenuClick; another spelling, even in
// letter case, matches no row.
constexpr const char* kMain = "tbToolBar";
// The second bar, with the stock commands: stores, suppliers, orders, receipts, expenses and their
// registers. It is shown and hidden by the menu item mnuOper, while mnuViewToolbar does the same
// for the first bar, so the two can be switched independently.
constexpr const char* kOps = "Toolbar11";

// Most buttons forward to a menu command with proc(), so a change to the menu row reaches the
// button too. A few start a report directly, such as keyBr and keyJur; these must be changed here
// as well as in the menu. A drop-down button has a face with its own action: the face of
// keyVedKontr runs mnuVedKon1, the netto statement, while brutto is reached only through its menu.
// Keys such as kyePlan and kyeObr are identifiers compared exactly, so correcting their spelling
// here alone would break the click and the icon lookup.
const ToolButtonRow kToolButtons[] = {
    {kMain, "keyUch", u"Учреждение", Shown, ButtonStyle::Normal, proc("mnuUchr_Click")},
    {kMain, "keyTip", u"Типы довольствующихся", Shown, ButtonStyle::Normal, proc("mnuTEating_Click")},
    separator(kMain),
    {kMain, "keyNew", u"Создать базу данных", Shown, ButtonStyle::Normal, proc("mnuFileCr_Click")},
    {kMain, "Open", u"Открыть базу данных", Shown, ButtonStyle::Normal, proc("mnuFileOpen_Click")},
    {kMain, "Save", u"Сохранить базу данных как", Shown, ButtonStyle::Normal, proc("mnuFileSaveAs_Click")},
    separator(kMain),
    {kMain, "Print", u"Печать справочника", Shown, ButtonStyle::Normal, proc("mnuFilePrint_Click")},
    separator(kMain),
    {kMain, "keyDiet", u"Типы меню: Диеты", Hidden, ButtonStyle::Normal, proc("mnuTypeMenu_Click")},
    {kMain, "kyePlan", u"План-меню", Shown, ButtonStyle::Normal, proc("mnuPlan_Click")},
    {kMain, "keyPl", u"Анализ плана-меню", Shown, ButtonStyle::Normal, proc("mnuPM_Click")},
    {kMain, "keyPlAn", u"Анализ распределения калорийности", Shown, ButtonStyle::Normal, proc("mnuAnKall_Click")},
    {kMain, "keyPlAnPov", u"Анализ плана-меню на повтор блюд в разрезе 3х дней", Shown, ButtonStyle::Normal, proc("mnuPMPovtor_Click")},
    separator(kMain),
    {kMain, "keyMenuDay", u"Журнал меню на день", Shown, ButtonStyle::Normal, proc("mnuDayMenu_Click")},
    {kMain, "keyMT", u"Журнал меню-требований", Shown, ButtonStyle::Normal, proc("mnuM_Click")},
    {kMain, "keyVedKontr", u"Ведомость контроля за рационом питания", Shown, ButtonStyle::DropDown, proc("mnuVedKon1_Click")},
    {kMain, "keyVed", u"Отчеты о химическом составе", Shown, ButtonStyle::DropDown, none()},
    separator(kMain),
    {kMain, "SpravProducts", u"Продукты", Shown, ButtonStyle::Normal, proc("mnuProducts1_Click")},
    {kMain, "keySod", u"Содержание витаминов и минералов", Shown, ButtonStyle::Normal, proc("mnuVitaKol_Click")},
    {kMain, "keyNorm", u"Нормы питания", Shown, ButtonStyle::Normal, proc("mnuNorms_Click")},
    {kMain, "keyBlu", u"Добавить технологическую карту", Shown, ButtonStyle::Normal, proc("mnuNovCard_Click")},
    {kMain, "SpravCards", u"Блюда ", Shown, ButtonStyle::DropDown, proc("mnuCards1_Click")},
    separator(kMain),
    {kMain, "keyBrakeraj", u"Бракераж готовой продукции", Shown, ButtonStyle::Normal, report(R::RejectionFinished)},
    {kMain, "keyBr", u"Бракераж пищевых продуктов", Shown, ButtonStyle::Normal, report(R::RejectionProducts)},
    {kMain, "keyVitamin", u"Журнал витаминизации", Shown, ButtonStyle::Normal, proc("mnuRVitamin_Click")},
    separator(kMain),
    {kMain, "keyStart", u"Ваш помощник", Shown, ButtonStyle::Normal, proc("mnuBrowser_Click")},
    {kMain, "keyHelp", u"Руководство пользователя", Shown, ButtonStyle::Normal, proc("mnuHelpManual_Click")},
    {kMain, "keyMailTP", u"Письмо в техническую поддержку", Shown, ButtonStyle::Normal, proc("mnuTPemail_Click")},

    {kOps, "keySkl", u"Склады", Shown, ButtonStyle::Normal, proc("mnuStorage1_Click")},
    {kOps, "keyPost", u"Поставщики", Shown, ButtonStyle::Normal, proc("mnuSupplier1_Click")},
    separator(kOps),
    {kOps, "keySklad", u"Остатки на складе", Shown, ButtonStyle::Normal, proc("mnuOstatok_Click")},
    separator(kOps),
    {kOps, "keyZak", u"Заказ", Shown, ButtonStyle::Normal, proc("mnuOrder_Click")},
    {kOps, "keyPrih", u"Приход", Shown, ButtonStyle::Normal, proc("mnuReceip_Click")},
    {kOps, "keyRasch", u"Расход", Shown, ButtonStyle::Normal, proc("mnuExpense_Click")},
    {kOps, "keySps", u"Списание", Shown, ButtonStyle::Normal, proc("mnuSpisanie_Click")},
    separator(kOps),
    {kOps, "keyJur", u"Журнал учета движения товаров на складе", Shown, ButtonStyle::Normal, report(R::GoodsJournal)},
    {kOps, "kyeObr", u"Оборотно-сальдовая ведомость", Shown, ButtonStyle::Normal, proc("mnuObr1_Click")},
    {kOps, "kyeVedUch", u"Ведомость учета остатков продуктов на складе", Shown, ButtonStyle::Normal, report(R::StockRegister)},
    {kOps, "keyNak", u"Накопительные ведомости", Shown, ButtonStyle::DropDown, none()},
};

// An entry hangs on the button whose bar and key stand in its first two columns, and that button
// must have the DropDown style in the table above. A click reports only the bar and the entry's
// key, not the button, so an entry key has to be unique within its whole bar and not just within
// one button. Example: on Toolbar11 the key keyOKUD_Ved forwards to mnuVedPOKUD_Click, whose menu
// row starts ReceiptOkud, while keyOKUD_Ved1 leads through mnuVedROKUD_Click to ExpenseOkud. The
// separator entry has a key too, but its action is none().
const ButtonMenuRow kButtonMenus[] = {
    {kMain, "keyVedKontr", u"Ведомость контроля за рационом питания (брутто)", "keyVedBr", proc("mnuVedKon_Click")},
    {kMain, "keyVedKontr", u"Ведомость контроля за рационом питания (нетто)", "keyVedNt", proc("mnuVedKon1_Click")},
    {kMain, "keyVed", u"Отчет о химическом составе (нетто)", "keyNet", proc("mnuSostav_Click")},
    {kMain, "keyVed", u"Отчет о химическом составе (брутто)", "keyBru", proc("mnuSostav1_Click")},
    {kMain, "SpravCards", u"Блюда", "keyBl", proc("mnuCards1_Click")},
    {kMain, "SpravCards", kSep, "keySep", none()},
    {kMain, "SpravCards", u"Технологические карты", "keyTex", proc("mnuCards2_Click")},
    {kMain, "SpravCards", u"Выходы", "keyVih", proc("mnuOutput_Click")},
    {kMain, "SpravCards", u"Рецептуры", "keyRez", proc("mnuRecipes_Click")},

    {kOps, "keyNak", u"Накопительная ведомость прихода продуктов питания нарастающим итогом", "keyNakprNar", report(R::CumulativeRunning, A::False)},
    {kOps, "keyNak", u"Накопительная ведомость прихода продуктов питания", "keyNakpr", report(R::Cumulative, A::False)},
    {kOps, "keyNak", u"Накопительная ведомость прихода продуктов питания (ОКУД 0504037)", "keyOKUD_Ved", proc("mnuVedPOKUD_Click")},
    {kOps, "keyNak", u"Накопительная ведомость расхода продуктов питания нарастающим итогом", "keyNakrasNar", report(R::CumulativeRunning, A::True)},
    {kOps, "keyNak", u"Накопительная ведомость расхода продуктов питания", "keyNakras", report(R::Cumulative, A::True)},
    {kOps, "keyNak", u"Накопительная ведомость расхода продуктов питания (ОКУД 0504038)", "keyOKUD_Ved1", proc("mnuVedROKUD_Click")},
};

}  // namespace

// The span takes its length from the array, so adding a row needs no count to be changed. It
// refers to the static table without copying it, so callers may keep it, and pointers to its rows,
// as long as the program runs. The rows come in table order, menus and submenus mixed, and a
// caller that wants one menu has to filter on the parent column.
std::span<const MenuItemRow> MainMenuItems() { return kMenuItems; }
// Rows of both bars come in one sequence, the main bar first and then the operations bar, so
// callers select by bar. Separators are included, which means a caller meets rows with a null key
// and has to allow for them.
std::span<const ToolButtonRow> ToolBarButtons() { return kToolButtons; }
// Entries of one button stand together and in the order of its menu; the button's own face action
// is not among them but in the row of ToolBarButtons(). The dividing line under SpravCards is
// returned like any other entry and is told apart by its "-" text.
std::span<const ButtonMenuRow> ButtonMenuEntries() { return kButtonMenus; }

}  // namespace shell
