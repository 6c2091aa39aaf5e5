/*
 * Sorts the links followed in a help page and keeps the commands that such links can run.
 * DecideAssistantNavigation only classifies a target: it checks the folder, then the start page,
 * then the table of link names, and hands back an action, with a procedure name for RunCommand.
 * Carrying the action out is left to the caller. RunAssistantCommand finds the procedure in a map
 * filled through SetAssistantCommand, so the procedure text is the one tie between link table and
 * command and must be spelled alike in both.
 */
#include "shell/assistant_links.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace shell {

namespace {

// The lookup takes the first match, so a link name must occur once, while a procedure may repeat:
// СправочникМенюНаДень and МенюТребование both give mnuDayMenu_Click.
const AssistantLink kLinks[] = {
    {u"РуководствоПользователя", "mnuHelpManual_Click"},
    {u"АнализПовтораБлюд", "mnuPMPovtor_Click"},
    {u"ОтчетПоДетодням", "mnuOtchDetodni_Click"},
    {u"Инвентаризация", "mnuInVed_Click"},
    {u"ДокументыХАССП", "keyHass_Click"},
    {u"СправочникКалорийности", "mnuRaspred_Click"},
    {u"ОстаткиНаДату", "mnuStr_Click"},
    {u"АнализКалорийности", "mnuAnKall_Click"},
    {u"СправочникСезонныеПроцентыПотерь", "mnuSSezon_Click"},
    {u"СправочникСуммарныеОбъемыБлюд", "mnuObjem_Click"},
    {u"СправочникРаспределенияКалорийности", "mnuRaspred_Click"},
    {u"СервисПараметрыАвтозаказа", "mnuAvtPrich_Click"},
    {u"СервисПараметры", "mnuToolsOptions_Click"},
    {u"БлюдаДиеты", "mnuDiet_Click"},
    {u"СоздатьБазуДанных", "mnuFileCr_Click"},
    {u"СправочникУчреждение", "mnuUchr_Click"},
    {u"СправочникПриемыПищи", "mnuEating_Click"},
    {u"СправочникТипыДовольствующихся", "mnuTEating_Click"},
    {u"СправочникНормыПитания", "mnuNorms_Click"},
    {u"СправочникФизиологическиеНормы", "mnuFnorms_Click"},
    {u"СправочникВалюты", "mnuVal_Click"},
    {u"СправочникФикс", "mnuFPLS_Click"},
    {u"СправочникГруппыПродуктов", "mnuPGroup_Click"},
    {u"СправочникЕдиницыИзмерения", "mnuEdIzmer_Click"},
    {u"Накладная", "mnuNaklSkl_Click"},
    {u"СправочникВитаминыМинералы", "mnuVitamin_Click"},
    {u"СправочникПродукты", "mnuProducts1_Click"},
    {u"СправочникСодержаниеВитаминовМинералов", "mnuVitaKol_Click"},
    {u"СправочникЗамена", "mnuReplace_Click"},
    {u"СправочникКатегорииБлюд", "mnuTMeal_Click"},
    {u"СправочникВидыКулинарнойОбработки", "mnuCType_Click"},
    {u"СправочникТехнологическиеКарты", "mnuCards2_Click"},
    {u"СправочникВыходы", "mnuOutput_Click"},
    {u"СправочникРецептуры", "mnuRecipes_Click"},
    {u"СправочникТипыМеню", "mnuTypeMenu_Click"},
    {u"СправочникПлановыеДни", "mnuDays_Click"},
    {u"СправочникСклады", "mnuStorage1_Click"},
    {u"СправочникПоставщики", "mnuSupplier1_Click"},
    {u"СправочникРецептурники", "mnuReceptur_Click"},
    {u"СправочникПланМеню", "mnuPlan_Click"},
    {u"АнализПланаМеню", "mnuPM_Click"},
    {u"СправочникМенюНаДень", "mnuDayMenu_Click"},
    {u"МенюТребование", "mnuDayMenu_Click"},
    {u"Заказы", "mnuOrder_Click"},
    {u"Приходы", "mnuReceip_Click"},
    {u"Расходы", "mnuExpense_Click"},
    {u"Списание", "mnuSpisanie_Click"},
    {u"СправочникОстатки", "mnuOstatok_Click"},
    {u"БракеражПродукции", "mnuBrakeragGP_Click"},
    {u"ЖурналВитаминизации", "mnuRVitamin_Click"},
    {u"ВедомостьРациона", "mnuVedKon_Click"},
    {u"ВедомостьРациона1", "mnuVedKon1_Click"},
    {u"СправочникБлюда", "mnuCards1_Click"},
    {u"АнСебестоим", "mnuAnDD_Click"},
    {u"Брутто", "mnuSostav1_Click"},
    {u"Нетто", "mnuSostav_Click"},
    {u"БракеражПродуктов", "mnuBrakerajProd_Click"},
    {u"ОСВедомость", "mnuObr1_Click"},
    {u"ВедомостьОстатков", "mnuVedost_Click"},
    {u"НакопительнаяПрихода", "mnuVed3_Click"},
    {u"НакопительнаяПриходаНарастающая", "mnuVed2_Click"},
    {u"НакопительнаяРасхода", "mnuVed1_Click"},
    {u"НакопительнаяРасходаНарастающая", "mnuVed_Click"},
    {u"ЖурналУчета", "mnuJur_Click"},
};

// Built on first use, so a command can be registered however early start-up calls
// SetAssistantCommand.
std::map<QString, AssistantCommand>& commands() {
    static std::map<QString, AssistantCommand> c;
    return c;
}

// The last part of a target, after its last "/" or "\", decoded.
QString lastPart(const QUrl& target) {
    const QString path = target.path(QUrl::FullyDecoded);
    // lastIndexOf gives -1 for a missing separator, so a path with neither is kept whole (cut + 1
    // is 0). For "a/b\c" the positions are 1 and 3, and "c" remains.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Only files lying directly in the folder count: a page in a subfolder has another absolutePath
// and is treated as outside. The comparison is of cleaned path texts, letter case included.
bool insideFolder(const QUrl& target, const QString& folder) {
    if (!target.isLocalFile()) return false;
    const QString targetFolder = QFileInfo(target.toLocalFile()).absolutePath();
    return QDir::cleanPath(targetFolder) == QDir::cleanPath(folder);
}

}  // namespace

std::span<const AssistantLink> AssistantLinks() { return kLinks; }

QString AssistantLinkProcedure(const QString& linkName) {
    for (const AssistantLink& link : kLinks)
        if (linkName == QStringView(link.linkName)) return QString::fromLatin1(link.procedure);
    // DecideAssistantNavigation reads the empty result as "not a link name", so a table entry
    // needs a non-empty procedure.
    return {};
}

void SetAssistantCommand(const QString& procedure, AssistantCommand command) {
    if (command) commands()[procedure] = std::move(command);
    else commands().erase(procedure);
}

bool RunAssistantCommand(const QString& procedure) {
    const auto it = commands().find(procedure);
    if (it == commands().end()) return false;
    const AssistantCommand command = it->second;  // a copy: the command may change the table
    command();
    return true;
}

AssistantDecision DecideAssistantNavigation(const QUrl& target, const QString& helpPagePath, bool& homePageShown) {
    // Tested first because an empty URL is not a local file and would otherwise end up as
    // OpenOutside.
    if (target.isEmpty()) return {AssistantNavigation::Cancel, {}};
    const QFileInfo startPage(helpPagePath);
    if (!insideFolder(target, startPage.absolutePath())) return {AssistantNavigation::OpenOutside, {}};
    const QString name = lastPart(target);
    // This comes before the link table, so the start page's own name is never taken for a command.
    // With the caller's flag at false the first request navigates and sets it; the next one finds
    // true and is cancelled.
    if (name == startPage.fileName()) {
        const bool cancel = homePageShown;
        homePageShown = true;
        return {cancel ? AssistantNavigation::Cancel : AssistantNavigation::Navigate, {}};
    }
    const QString procedure = AssistantLinkProcedure(name);
    if (!procedure.isEmpty()) return {AssistantNavigation::RunCommand, procedure};
    if (name == QStringLiteral("Ссылка") || name == QStringLiteral("ссылка")) return {AssistantNavigation::ShowLinkNotice, {}};
    // Another name inside the folder is an ordinary help page.
    return {AssistantNavigation::Navigate, {}};
}

}  // namespace shell
