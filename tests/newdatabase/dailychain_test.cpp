// The daily chain on a new database made from the sample package: its stored menu-requirement,
// the editor's grid and the four requirement forms carry the day menu's dishes and quantities.
#include "fixture.h"

#include "database/access.h"
#include "documents/lines.h"
#include "documents/open.h"
#include "documents/print.h"
#include "listwindow/derived.h"
#include "listwindow/recordsource.h"
#include "newdatabase/creation.h"
#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/excel/worksheet.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "requirement/cookcopy.h"
#include "requirement/editorgrid.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"
#include "requirement/workcopy.h"
#include "calc/common.h"
#include "samples.h"
#include "support/formpages.h"
#include "database/menutype.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Questionnaire : newdatabase::INewDbQuestionnaire {
    bool ask(newdatabase::NewDbAnswers&) override { return false; }
};

class DailyChain : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        ASSERT_TRUE(samples::writeSamples(files::samplesFolder()));
        ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
        newdatabase::CreationSeams seams;
        seams.questionnaire = &questionnaire;
        seams.progress = &progress;
        bool documents = false;
        ASSERT_TRUE(newdatabase::CreateSampleDatabase(dir.file("trapevik.mdb"), documents, seams));
        ASSERT_TRUE(documents);
        test::messages().clear();
    }
    void TearDown() override {
        database::CloseDatabase();
        settings::setFilePath({});
        files::setProgramFolder({});
    }
    dao::Database& db() { return *database::Db; }
    qint64 count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    test::TempDir dir;
    Questionnaire questionnaire;
    test::CountingProgress progress;
};

// Every cell text of the printout's sheets, and the numbers of the rows that name a product.
struct Printed {
    QStringList texts;
    double productFigures = 0;  // the sum of the figures in the rows (or columns) of the requirement's products
};

Printed readPrintout(const QString& path, const QStringList& products) {
    Printed out;
    excel::Application app;
    excel::Workbook* book = app.openWorkbook(path);
    if (!book) return out;
    for (int s = 0; s < book->sheetCount(); ++s) {
        excel::Worksheet& sheet = *book->sheet(s);
        // A product names its row, or (the products printout) its column.
        std::map<int, bool> productRow, productColumn;
        for (const auto& [at, cell] : sheet.cells()) {
            const QString text = sheet.text(at.first, at.second);
            out.texts << text;
            if (products.contains(text.trimmed())) productRow[at.first] = productColumn[at.second] = true;
        }
        for (const auto& [at, cell] : sheet.cells()) {
            bool number = false;
            const double v = sheet.value(at.first, at.second).toDouble(&number);
            const bool ofProduct = productRow.count(at.first) || productColumn.count(at.second);
            if (ofProduct && number && sheet.value(at.first, at.second).typeId() == QMetaType::Double)
                out.productFigures += std::abs(v);
        }
    }
    return out;
}

// The products a page names, in its text in reading order, where a wrapped name reads on.
int productsOnPage(const QString& flowPage, const QStringList& products) {
    const auto squeezed = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    const QString page = squeezed(flowPage);
    return int(std::count_if(products.begin(), products.end(), [&](const QString& p) { return page.contains(squeezed(p)); }));
}

// As LibreOffice printed the form of a sample day: its type no smaller than 6 points on any page
// (a word box of 7), every page with product quantities naming their products, no cell too narrow
// for its figure, every dish and product name whole, within a band and a page down of what its
// columns and rows need, each block of its heading whole or absent on a later page across. A form
// that repeats its own heading
// starts each later page with it and leaves no page before the last with fewer than three products.
void expectAsPrinted(const std::string& name, const QString& saved, const test::RenderedPdf& pdf, const QStringList& dishNames,
                     const QStringList& products, bool ownHeading, const QDate& date, const QStringList& captions, bool staffBand) {
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_GE(pdf.pages, 1);
    const test::FormPages pages = test::expectWholePages(saved, pdf, date, captions);
    // Later pages across show each block of the heading whole or not at all; no word is printed
    // broken inside (a turned meal's name parted at a page's end among them).
    if (const auto book = excel::readXlsx(saved)) {
        test::expectHeadingWholeOrAbsentOnLaterBands(*book->ActiveSheet(), pdf);
        const QStringList broken = test::wordsBrokenInside(*book->ActiveSheet(), pdf);
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
    }
    // Within what its columns and rows need: form 299's staff block, empty for the store to fill
    // by hand, may take a band of its own.
    EXPECT_LE(pages.printedDown, pages.down);
    EXPECT_LE(pages.printedBands, pages.bands + (staffBand ? 1 : 0));
    std::printf("%s: %d pages (%d × %d), bound %d (%d × %d)%s, lower bound %.2f\n", name.c_str(), pages.pages, pages.printedBands,
                pages.printedDown, pages.bound(), pages.bands, pages.down, staffBand ? " and the staff band" : "", pages.lowerBound);
    ASSERT_EQ(pdf.medianWordHeights.size(), size_t(pdf.pages));
    const QStringList flowPages = pdf.flowText.split(QLatin1Char('\f'));
    for (int page = 0; page < pdf.pages; ++page) {
        SCOPED_TRACE(page + 1);
        const QString& text = pdf.pageTexts[page];
        EXPECT_GE(pdf.medianWordHeights[size_t(page)], 7);
        const int named = productsOnPage(flowPages.value(page), products);
        const bool last = page + 1 == pdf.pages;
        // A page with product quantities names their products; the signatures may close alone.
        if (text.contains(QRegularExpression(QStringLiteral("\\b\\d+[.,]\\d{3}\\b")))) {
            EXPECT_GT(named, 0) << text.toStdString();
        }
        // The first page down each band of columns shows the top of the form.
        if (!ownHeading || text.contains(QStringLiteral("УТВЕРЖДАЮ"))) continue;
        const qsizetype firstProduct = text.indexOf(QRegularExpression(QStringLiteral("^\\s*\\d+\\s"), QRegularExpression::MultilineOption));
        EXPECT_TRUE(text.contains(QStringLiteral("наименование"))) << text.toStdString();
        if (firstProduct >= 0) {
            EXPECT_LT(text.indexOf(QStringLiteral("наименование")), firstProduct) << text.toStdString();
        }
        if (!last) {
            EXPECT_GE(named, 3) << text.toStdString();
        }
    }
    EXPECT_FALSE(pdf.anyHashes()) << pdf.text().toStdString();
    // A name wrapped in a narrow heading cell reads line by line between its neighbours' lines;
    // a cut name loses the end of a word.
    // A line may break after a hyphen, which the text of the PDF then keeps or drops.
    const QRegularExpression between(QStringLiteral("[\\s-]+"));
    const QStringList printedWords = pdf.flowText.split(between, Qt::SkipEmptyParts);
    const auto printedWhole = [&](const QString& name) {
        const QStringList words = name.split(between, Qt::SkipEmptyParts);
        return std::all_of(words.begin(), words.end(), [&](const QString& word) { return printedWords.contains(word); });
    };
    for (const QString& name : dishNames + products)
        EXPECT_TRUE(printedWhole(name) || printedWhole(QString(name).remove(QLatin1Char('-')))) << name.toStdString();
}

// The dishes of the day menu and the products of its stored requirement, by name.
struct DayNames {
    QStringList dishes, products;
};

DayNames namesOfDay(dao::Database& db, qint64 dayMenu, qint64 requirement) {
    DayNames names;
    for (auto rs = db.openRecordset("SELECT DISTINCT c.cname FROM day_menu_point AS d JOIN card_recipes AS c "
                                    "ON c.id = d.id_card_recipe WHERE d.id_day_menu = ?1",
                                    {dayMenu});
         !rs->eof(); rs->moveNext())
        names.dishes << rs->value(0).toString();
    for (auto rs = db.openRecordset("SELECT DISTINCT p.pname FROM menutr_point AS m JOIN products AS p ON p.id = m.id_product "
                                    "WHERE m.IDM = ?1",
                                    {requirement});
         !rs->eof(); rs->moveNext())
        names.products << rs->value(0).toString();
    return names;
}

// The form printed through its command, its print settings accepted where it asks for them; the
// message shown where it printed nothing.
QString printAccepted(const std::function<QString()>& print) {
    test::messages().clear();
    test::onNextDialog([](QDialog& d) {
        if (auto* settings = dynamic_cast<requirement::FrmParamMT*>(&d)) settings->Ok->click();
        return d.result();
    });
    const QString saved = print();
    test::clearDialogs();
    EXPECT_FALSE(saved.isEmpty()) << test::messages().lastText().toStdString();
    return saved;
}

// The saved printouts rendered in one LibreOffice run, in their order: what each PDF shows is read
// before its folder goes.
template <class Printouts>
std::vector<test::RenderedPdf> renderAll(const QString& program, const Printouts& printouts) {
    QStringList files;
    for (const auto& p : printouts) files << p.saved;
    test::TempDir out;
    std::vector<test::RenderedPdf> pdfs = test::renderPdfs(program, files, out.path());
    if (const QString keep = qEnvironmentVariable("TRAPEVIK_RENDER_KEEP"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        for (qsizetype i = 0; i < files.size(); ++i)
            for (const QString& from : {files[i], pdfs[size_t(i)].pdf}) {
                const QString to = QDir(keep).filePath(QString::number(i) + QLatin1Char(' ') + QFileInfo(from).fileName());
                QFile::remove(to);
                QFile::copy(from, to);
            }
    }
    return pdfs;
}

// Every requirement form of the day, printed through its command (the print settings accepted)
// with a portion's grams above each product's quantities and with the quantities alone (the option
// "Выводить в печатной форме МТ количество продукта на 1 порцию"): each names every dish and
// carries figures in the rows of its products; rendered, all in one LibreOffice run, each prints
// as expectAsPrinted asks.
void printEveryForm(dao::Database& db, const requirement::RequirementPrintContext& ctx, const DayNames& names, bool render,
                    const std::function<bool(const char*)>& chosen = {}) {
    // The products printout of the same day grouped by dish category.
    requirement::RequirementPrintContext byCategory = ctx;
    byCategory.dayMenuTypeStatus = database::kMenuTypeByCategory;
    const QDate date = requirement::menuDate(db, ctx);
    const QStringList form299Captions{"Структурное подразделение", "Материально ответственное лицо", "Категория довольствующихся",
                                      "Отпуск продуктов питания со склада", "Фактически выдано продуктов питания на детей"};
    const QStringList productsCaptions{"Тип довольствующегося", "Количество порций", "Прием пищи", "Материально ответственное лицо"};
    struct Form {
        const char* name;
        std::function<QString()> print;
        bool ownHeading = false;  // the form places its own copy of the heading on each page
        QStringList captions;     // each word of them whole
        bool staffBand = false;   // form 299's staff block, empty for the store to fill by hand, may take a band of its own
    };
    const Form forms[] = {
        {"form 299", [&] { return requirement::PrintForm299(db, ctx); }, false, form299Captions, true},
        {"form 299 by category", [&] { return requirement::PrintForm299(db, byCategory); }, false, form299Captions, true},
        {"OKUD", [&] { return requirement::PrintRequirementOkud(db, ctx); }, true,
         {"Категория довольствующихся", "Количество довольствующихся", "единица измерения", "Материально ответственное лицо"}},
        {"cook's copy", [&] { return requirement::PrintCookCopy(db, ctx); }, false,
         {"Наименование продуктов", "Шифр продукта", "Материально ответственное лицо"}},
        {"cook's copy by category", [&] { return requirement::PrintCookCopy(db, byCategory); }, false,
         {"Наименование продуктов", "Шифр продукта", "Материально ответственное лицо"}},
        {"products", [&] { return requirement::PrintRequirementProducts(db, ctx); }, false, productsCaptions},
        {"products by category", [&] { return requirement::PrintRequirementProducts(db, byCategory); }, false, productsCaptions},
    };
    struct Printout {
        std::string name;
        QString saved;
        const Form* form;
    };
    std::vector<Printout> printouts;
    for (const bool portions : {true, false}) {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), portions ? QStringLiteral("1") : QStringLiteral("0"));
        for (const auto& form : forms) {
            if (chosen && !chosen(form.name)) continue;
            const std::string name = std::string(form.name) + (portions ? ", a portion's grams" : ", quantities alone");
            SCOPED_TRACE(name);
            const QString saved = printAccepted(form.print);
            ASSERT_FALSE(saved.isEmpty());
            const Printed printed = readPrintout(saved, names.products);
            for (const QString& dish : names.dishes) {
                EXPECT_TRUE(std::any_of(printed.texts.begin(), printed.texts.end(), [&](const QString& t) { return t.contains(dish); }))
                    << dish.toStdString();
            }
            EXPECT_GT(printed.productFigures, 0);
            printouts.push_back({name, saved, &form});
        }
    }
    QString why;
    const QString program = render ? test::libreOfficeProgram(&why) : QString();
    if (program.isEmpty()) return;  // the cells were checked; CI has LibreOffice
    const std::vector<test::RenderedPdf> pdfs = renderAll(program, printouts);
    for (size_t i = 0; i < printouts.size(); ++i) {
        const Printout& p = printouts[i];
        SCOPED_TRACE(p.name);
        expectAsPrinted(p.name, p.saved, pdfs[i], names.dishes, names.products, p.form->ownHeading, date, p.form->captions, p.form->staffBand);
    }
}

TEST_F(DailyChain, TheSampleRequirementFillsTheEditorAndEveryForm) {
    const qint64 requirement = count("SELECT min(IDM) FROM menutr");
    const qint64 dayMenu = count("SELECT ID_day_menu FROM menutm WHERE IDM = ?1", {requirement});
    ASSERT_GT(requirement, 0);
    ASSERT_GT(dayMenu, 0);
    // The stored lines carry the meals of the day menu's dishes.
    EXPECT_GT(count("SELECT count(*) FROM menutr_point WHERE IDM = ?1", {requirement}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM menutr_point WHERE IDM = ?1 AND id_eating IS NULL", {requirement}), 0);

    // The editor's grid has a column pair per dish.
    const requirement::CopyInfo copy = requirement::CopyRequirementToWork(db(), dayMenu, requirement, 0);
    requirement::GridRequest grid;
    grid.copyId = copy.workCopyId;
    grid.dayMenuTypeStatus = copy.dayMenuTypeStatus;
    const requirement::GridModel model = requirement::BuildGrid(db(), grid);
    const qint64 dishes = count("SELECT count(DISTINCT id_card_recipe) FROM day_menu_point WHERE id_day_menu = ?1", {dayMenu});
    ASSERT_GT(dishes, 0);
    EXPECT_GE(std::count_if(model.columnDishIds.begin(), model.columnDishIds.end(), [](qint64 id) { return id != 0; }), dishes);

    // The forms carry the day's dishes and figures; each day of the plan-menu is rendered below.
    const requirement::RequirementPrintContext ctx{dayMenu, requirement, copy.dayMenuTypeStatus, 0};
    printEveryForm(db(), ctx, namesOfDay(db(), dayMenu, requirement), false);
}

// The sample plan-menu's days: the first start makes the requirement of one of them, so that
// what a user prints first depends on the date; each day is printed here.
constexpr int kSamplePlanDays = 10;

class SamplePlanMenu : public DailyChain {
protected:
    // The plan-menu's days of the sample's menu type, in order.
    std::vector<qint64> planDays() {
        std::vector<qint64> days;
        const qint64 menuType = count("SELECT id_type_menu FROM days ORDER BY id LIMIT 1");
        for (auto rs = db().openRecordset("SELECT id FROM days WHERE id_type_menu = ?1 ORDER BY id", {menuType}); !rs->eof();
             rs->moveNext())
            days.push_back(rs->value(0).toLongLong());
        return days;
    }

    // A day menu of the plan-menu's days (by their index), made as the journal makes one, its
    // first `dishes` dishes kept (all for 0), with `eaters` of every type on every dish, changed by
    // `shape` (given the day menu's id), and its requirement stored as the editor stores it.
    // Returns what prints it; no requirement where it failed.
    requirement::RequirementPrintContext requirementOfPlanDays(const std::vector<int>& indices, int eaters, int dishes = 0,
                                                               const std::function<void(qint64)>& shape = {}) {
        const std::vector<qint64> days = planDays();
        std::vector<listwindow::PlanDayChoice> choices;
        for (const int i : indices) {
            const qint64 day = days.at(size_t(i));
            choices.push_back({count("SELECT id_type_menu FROM days WHERE id = ?1", {day}), day});
        }
        const listwindow::DayMenuFromPlanResult made = listwindow::DayMenuFromPlan(db(), choices, calc::today());
        if (made.dayMenuId <= 0) return {};
        if (dishes > 0) {
            const QString beyond = QStringLiteral(
                "(SELECT id FROM day_menu_point WHERE id_day_menu = ?1 AND id_card_recipe NOT IN "
                "(SELECT DISTINCT id_card_recipe FROM day_menu_point WHERE id_day_menu = ?1 ORDER BY id LIMIT ?2))");
            db().execute(QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point IN ") + beyond, {made.dayMenuId, dishes});
            db().execute(QStringLiteral("DELETE FROM day_menu_point WHERE id IN ") + beyond, {made.dayMenuId, dishes});
        }
        db().execute("UPDATE quantity_eating SET quantity = ?2 WHERE id_day_menu_point IN "
                     "(SELECT id FROM day_menu_point WHERE id_day_menu = ?1)",
                     {made.dayMenuId, eaters});
        if (shape) shape(made.dayMenuId);
        const requirement::CopyInfo copy = requirement::NewRequirementFromDayMenu(db(), made.dayMenuId, 0, requirement::ProgressText::Hidden);
        requirement::SaveArgs save;
        save.dayMenuId = made.dayMenuId;
        save.workCopyId = copy.workCopyId;
        requirement::SaveRequirement(db(), save);
        requirement::DeleteRequirementCopy(db(), copy.workCopyId);
        return {made.dayMenuId, save.requirementId, copy.dayMenuTypeStatus, 0};
    }

    // `more` types of eaters on allowance beside the sample's, each with the outputs of its first
    // type: a kitchen that serves more groups the same dishes.
    void addTypesOfEaters(int more) {
        const qint64 first = count("SELECT min(id) FROM type_eating");
        for (int i = 1; i <= more; ++i) {
            db().execute("INSERT INTO type_eating (ename, shname, status, id_type_menu) "
                         "SELECT ?2, ?3, status, id_type_menu FROM type_eating WHERE id = ?1",
                         {first, QStringLiteral("Группа %1").arg(i), QStringLiteral("Гр%1").arg(i)});
            db().execute("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                         "SELECT id_card_recipe, (SELECT max(id) FROM type_eating), output1, output2, output3 FROM output "
                         "WHERE id_type_eating = ?1",
                         {first});
        }
    }
};

class SamplePlanDay : public SamplePlanMenu, public ::testing::WithParamInterface<int> {};

// A day of the plan-menu made into a day menu as the journal makes one, with the sample's eaters
// on every dish, and its requirement stored as the editor stores it: every form prints within its
// pages on paper.
TEST_P(SamplePlanDay, EveryFormPrintsWithinItsPages) {
    ASSERT_EQ(planDays().size(), size_t(kSamplePlanDays));
    const requirement::RequirementPrintContext ctx = requirementOfPlanDays({GetParam()}, 15);
    ASSERT_GT(ctx.requirementId, 0);
    std::printf("plan day %d: %lld dishes\n", GetParam() + 1,
                count("SELECT count(*) FROM day_menu_point WHERE id_day_menu = ?1", {ctx.dayMenuId}));
    printEveryForm(db(), ctx, namesOfDay(db(), ctx.dayMenuId, ctx.requirementId), true);
}

INSTANTIATE_TEST_SUITE_P(EveryDay, SamplePlanDay, ::testing::Range(0, kSamplePlanDays));

// The first days of the plan-menu as kitchens change them: cut to their first dishes, for few or
// many eaters, one type of eaters fed, or more.
struct PlanDayShape {
    const char* name;
    int dishes = 0;  // the first dishes of the day kept; 0 keeps all
    int eaters = 15;
    int moreTypes = 0;  // types of eaters added beside the sample's
    std::vector<int> days = {0};  // the plan-menu's days served on the day, by their index
    bool oneType = false;  // only the first type of eaters fed
};

class ShapedPlanDay : public SamplePlanMenu, public ::testing::WithParamInterface<PlanDayShape> {};

// The cook's copy and the products printout of the shaped day, by meal and by category, print
// within their pages, every page with a figure and no word broken inside.
TEST_P(ShapedPlanDay, TheKitchenFormsPrintWithinTheirPages) {
    const PlanDayShape& shape = GetParam();
    addTypesOfEaters(shape.moreTypes);
    const requirement::RequirementPrintContext ctx = requirementOfPlanDays(shape.days, shape.eaters, shape.dishes, [&](qint64 dayMenu) {
        if (shape.oneType)
            db().execute("UPDATE quantity_eating SET quantity = 0 WHERE id_type_eating <> (SELECT min(id_type_eating) FROM "
                         "quantity_eating WHERE quantity > 0) AND id_day_menu_point IN "
                         "(SELECT id FROM day_menu_point WHERE id_day_menu = ?1)",
                         {dayMenu});
    });
    ASSERT_GT(ctx.requirementId, 0);
    std::printf("%s: %lld dishes, %zu types\n", shape.name,
                count("SELECT count(*) FROM day_menu_point WHERE id_day_menu = ?1", {ctx.dayMenuId}),
                requirement::ActiveEaterTypes(db(), ctx.dayMenuId).size());
    printEveryForm(db(), ctx, namesOfDay(db(), ctx.dayMenuId, ctx.requirementId), true, [&](const char* form) {
        return QByteArray(form).startsWith("cook's copy") || QByteArray(form).startsWith("products");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kitchens, ShapedPlanDay,
    ::testing::Values(PlanDayShape{"3 dishes, 1 eater", 3, 1}, PlanDayShape{"3 dishes, 15 eaters", 3, 15},
                      PlanDayShape{"3 dishes, 150 eaters", 3, 150}, PlanDayShape{"8 dishes, one type", 8, 15, 0, {0}, true},
                      PlanDayShape{"5 dishes, one type", 5, 150, 0, {0}, true}, PlanDayShape{"150 eaters", 0, 150},
                      PlanDayShape{"seven types", 0, 15, 5}, PlanDayShape{"six types", 0, 15, 4},
                      PlanDayShape{"two days cut to 20 dishes, five types", 20, 15, 3, {0, 1}}),
    [](const ::testing::TestParamInfo<PlanDayShape>& info) { return "Shape" + std::to_string(info.index); });

// The sample's plan days on the wide forms, OKUD 0504202 and form 299, with more types of eaters
// than the sample has or more dishes than a plan day: each prints within the bands its columns
// need and the pages down its rows need, every page with a figure, its codes box whole on the
// first page.
TEST_F(SamplePlanMenu, WideDaysPrintTheWideFormsWithinTheirBounds) {
    const struct {
        const char* name;
        std::vector<int> days;
        int dishes, moreTypes;  // the day's first dishes kept (0: all); types of eaters added
        bool byCategory;
    } cases[] = {
        {"plan day 1, seven types", {0}, 0, 5, false},
        {"20 dishes of plan days 1 and 2, four types, by category", {0, 1}, 20, 2, true},
    };
    const QStringList captions{"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"};
    struct Printout {
        std::string name;
        QString saved;
        bool staffBand;  // form 299's staff block, empty for the store to fill by hand, may take a band of its own
        QDate date;
    };
    std::vector<Printout> printouts;
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addTypesOfEaters(c.moreTypes - added);  // the cases add types in order
        added = c.moreTypes;
        requirement::RequirementPrintContext ctx = requirementOfPlanDays(c.days, 15, c.dishes);
        ASSERT_GT(ctx.requirementId, 0);
        if (c.byCategory) ctx.dayMenuTypeStatus = database::kMenuTypeByCategory;
        const struct {
            const char* name;
            std::function<QString()> print;
            bool staffBand;
        } forms[] = {
            {"OKUD 0504202", [&] { return requirement::PrintRequirementOkud(db(), ctx); }, false},
            {"form 299", [&] { return requirement::PrintForm299(db(), ctx); }, true},
        };
        for (const bool portions : {true, false}) {
            settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), portions ? QStringLiteral("1") : QStringLiteral("0"));
            for (const auto& form : forms) {
                const QString saved = printAccepted(form.print);
                ASSERT_FALSE(saved.isEmpty());
                printouts.push_back({std::string(c.name) + ", " + form.name + (portions ? ", a portion's grams" : ", quantities alone"), saved,
                                     form.staffBand, requirement::menuDate(db(), ctx)});
            }
        }
    }
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const std::vector<test::RenderedPdf> pdfs = renderAll(program, printouts);
    for (size_t i = 0; i < printouts.size(); ++i) {
        const Printout& p = printouts[i];
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(pdfs[i].ok) << pdfs[i].error.toStdString();
        const test::FormPages pages = test::expectWholePages(p.saved, pdfs[i], p.date, captions);
        EXPECT_LE(pages.printedBands, pages.bands + (p.staffBand ? 1 : 0));
        EXPECT_LE(pages.printedDown, pages.down);
        const auto book = excel::readXlsx(p.saved);
        ASSERT_NE(book, nullptr);
        test::expectCodesBox(*book->ActiveSheet(), pdfs[i], p.date.toString(QStringLiteral("dd.MM.yyyy")));
        std::printf("%s: %d pages (%d × %d), bound %d (%d × %d)\n", p.name.c_str(), pages.pages, pages.printedBands, pages.printedDown,
                    pages.bound(), pages.bands, pages.down);
    }
}

}  // namespace

namespace {

// The expense journal (list 22) as it shows each document's sum, by document.
std::map<qint64, QString> expenseJournal(dao::Database& db) {
    listwindow::SourceInputs in;
    in.kind = 22;
    in.periodStart = QDate(2000, 1, 1);
    in.periodEnd = QDate(2100, 1, 1);
    const listwindow::RecordSource journal = listwindow::ComposeRecordSource(in);
    std::map<qint64, QString> shown;
    for (dao::RecordsetPtr rs = db.openRecordset(journal.sql, journal.params); !rs->eof(); rs->moveNext())
        shown[rs->value(QStringLiteral("id")).toLongLong()] = rs->value(QStringLiteral("summ")).toString();
    return shown;
}

}  // namespace

// Each expense document of the sample prints the total its journal shows, and opening it in its
// editor leaves the journal's figure as it was.
TEST_F(DailyChain, EachExpenseDocumentPrintsTheTotalItsJournalShows) {
    const std::map<qint64, QString> journal = expenseJournal(db());
    ASSERT_FALSE(journal.empty());
    for (const auto& [id, shown] : journal) {
        SCOPED_TRACE(id);
        documents::DocumentState state = documents::OpenDocument(db(), documents::kExpenseKind, id);
        const documents::LineModel lines = documents::LoadLines(db(), state);
        excel::Application app;
        app.addWorkbook(excel::templatePath(QStringLiteral("Документ Расход")));
        documents::fillDocumentPrintout(db(), app, documents::kExpenseKind, id, state, lines);
        const excel::Worksheet& sheet = *app.ActiveSheet();
        std::optional<double> printed;
        for (const auto& [at, cell] : sheet.cells())
            if (!printed && sheet.text(at.first, at.second) == QStringLiteral("Итого")) printed = sheet.value(at.first, 46).toDouble();
        ASSERT_TRUE(printed.has_value());
        EXPECT_EQ(QString::number(*printed, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), shown);
    }
    EXPECT_EQ(expenseJournal(db()), journal);
}
