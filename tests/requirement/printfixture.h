#pragma once
// What every printout test starts from: its own settings file and program folder (with the
// templates the build writes), no messages, two decimals and a settings row.

#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "requirement/okud.h"
#include "requirement/printcommon.h"
#include "requirement/printsettingsdialog.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "stockfixture.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QPushButton>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <optional>
#include <vector>

namespace printtest {

// Whether row r of the active sheet shows the text in some cell: the signatures of a form spread
// across pages stand right of its repeated columns.
inline bool rowShows(excel::Application& app, int r, const QString& wanted) {
    for (int c = 1; c <= 80; ++c)
        if (app.Cells(r, c).Text() == wanted) return true;
    return false;
}

// The first cell of the active sheet showing the text, row by row, or the last one.
inline std::optional<std::pair<int, int>> findText(excel::Application& app, const QString& wanted, bool last = false) {
    const excel::Worksheet& ws = *app.ActiveSheet();
    std::optional<std::pair<int, int>> found;
    for (const auto& [rc, cell] : ws.cells()) {
        if (ws.text(rc.first, rc.second).trimmed() != wanted) continue;
        found = rc;
        if (!last) break;
    }
    return found;
}

// A product's printed quantity, read from a printout by the product's name.
using QuantityReader = std::function<double(const QString& product)>;

// The sum of the columns captioned by one of the captions in the row of the anchor, in the
// product's row; none when the anchor is not printed.
inline QuantityReader quantitiesByColumns(excel::Application& app, const QString& anchor, const QStringList& captions) {
    const auto found = findText(app, anchor);
    if (!found) return {};
    std::vector<int> columns;
    const excel::Worksheet& ws = *app.ActiveSheet();
    for (const auto& [rc, cell] : ws.cells())
        if (rc.first == found->first && captions.contains(ws.text(rc.first, rc.second).trimmed())) columns.push_back(rc.second);
    return [&app, columns](const QString& product) {
        const auto at = findText(app, product);
        double sum = 0;
        if (at)
            for (int c : columns) sum += app.Cells(at->first, c).Value().toDouble();
        return sum;
    };
}

// For a form that lays the products across: the product's cell in the last row of the anchor.
inline QuantityReader quantitiesByRow(excel::Application& app, const QString& anchor) {
    const auto found = findText(app, anchor, true);
    if (!found) return {};
    return [&app, row = found->first](const QString& product) {
        const auto at = findText(app, product);
        return at ? app.Cells(row, at->second).Value().toDouble() : 0.0;
    };
}

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file(QStringLiteral("settings.ini")));
        test::messages().clear();
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
    }
    void TearDown() override {
        files::setProgramFolder(QString());
        settings::setFilePath(QString());
        test::messages().clear();
    }
    void writeTemplates() { ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty()); }
    dao::Database& db() { return s.db(); }

    test::TempDir dir;
    stocktest::StockDb s;
};

// The day menu of a printout: children's types "1-3" and "3-7" and the staff "Сотр"; porridge
// (category "Каши") and compote ("Напитки") with outputs 150/200 and 150/180, the staff's 250; a
// stored requirement, and day menus of 10 March built by the test.
class MenuPrintFixture : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        writeTemplates();
        small = type(QStringLiteral("1-3"), 0);
        big = type(QStringLiteral("3-7"), 0);
        staff = type(QStringLiteral("Сотр"), -1);
        porridge = dish(QStringLiteral("Каша"), category(QStringLiteral("Каши")), 200);
        compote = dish(QStringLiteral("Компот"), category(QStringLiteral("Напитки")), 180);
        requirementId = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex) VALUES (0, 0)"), {});
    }
    long long type(const QString& name, int pes) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, pes, kod) VALUES (?1, ?1, -1, ?2, '01')"),
                        {name, pes});
    }
    long long category(const QString& name) { return s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES (?1)"), {name}); }
    long long meal(const QString& name) { return s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES (?1)"), {name}); }
    long long dish(const QString& name, long long cat, int bigOutput) {
        const long long c = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost) VALUES (?1, ?2, 0)"),
                                     {name, cat});
        for (const auto& [t, out] : {std::pair{small, 150}, {big, bigOutput}, {staff, 250}})
            s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                     {c, t, out});
        return c;
    }
    void dayMenuOf(int status, int filtr = 0) {
        const long long menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', ?1)"), {status});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr, sum) "
                                          "VALUES (?1, '007', 0, ?2, ?3, 0)"),
                           {stocktest::day(10), menuType, filtr});
        ctx = {dayMenu, requirementId, status, 0};
    }
    // A dish line with its eaters per type, and the stored lines of each type: grams of a portion
    // per product (kept in kilograms), or one line without a product.
    using Grams = std::map<long long, std::vector<std::pair<long long, double>>>;
    void serve(long long card, const QVariant& mealId, const std::vector<std::pair<long long, int>>& eaters,
               const Grams& grams = {}) {
        const long long line = s.insert(
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
            {card, dayMenu, mealId});
        for (const auto& [t, count] : eaters) {
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                     {line, t, count});
            const QVariant output = db().scalar(
                QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2"), {card, t});
            const auto it = grams.find(t);
            const std::vector<std::pair<long long, double>> products =
                it == grams.end() ? std::vector<std::pair<long long, double>>{{0, 0}} : it->second;
            for (const auto& [product, kol] : products)
                s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                         {requirementId, product, t, mealId, card, kol, kol * count / 1000, output});
        }
    }
    requirement::RequirementPrintContext ctx;
    long long small = 0, big = 0, staff = 0, porridge = 0, compote = 0, requirementId = 0, dayMenu = 0;
};

// A printout of the menu's day read back from its saved workbook, or filled section by section on
// a workbook of its template: the cell helpers read whichever the test used last.
class SheetPrintFixture : public MenuPrintFixture {
protected:
    // The OKUD form of the day, its settings dialog accepted as it opens.
    QString printOkudAccepted() {
        test::onNextDialog([](QDialog& d) {
            static_cast<requirement::FrmParamMT&>(d).Ok->click();
            return d.result();
        });
        return requirement::PrintRequirementOkud(db(), ctx);
    }
    // Takes the saved workbook; false when nothing readable was saved.
    bool readBack(const QString& saved) {
        path = saved;
        at = &app;
        return !path.isEmpty() && app.openWorkbook(path) != nullptr;
    }
    // A new workbook of the template to fill section by section.
    void onTemplate(const QString& templateName) {
        sheet.addWorkbook(excel::templatePath(templateName));
        at = &sheet;
    }
    QVariant value(int r, int c) { return at->Cells(r, c).Value(); }
    QString text(int r, int c) { return at->Cells(r, c).Text(); }
    bool rowShows(int r, const QString& wanted) { return printtest::rowShows(*at, r, wanted); }
    QString formula(int r, int c) { return at->Cells(r, c).Formula(); }
    QString merged(int r, int c) { return at->Cells(r, c).MergeArea().Address(); }

    // The checks before a printout of the stored requirement: without eaters, never stored, and
    // without its template (serveOne gives the menu its eaters first; the message names the file).
    // Each says why and saves nothing.
    void expectRefusals(const std::function<bool()>& print, const std::function<void()>& serveOne, const QString& templateName,
                        const QString& templateFile) {
        const struct {
            const char* what;
            std::function<void()> prepare;
            QString message;
        } cases[] = {
            {"no eaters", [] {}, QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!")},
            {"never stored", [this] { ctx.requirementId = 0; }, QStringLiteral("Меню-требование не сохранено. Печать невозможна.")},
            {"no template",
             [&] {
                 serveOne();
                 QFile::remove(excel::templatePath(templateName));
             },
             QStringLiteral("Шаблон Меню-требования не найден! Он должен находиться в файле \"%1\" в папке \"Шаблоны\". "
                            "Печать невозможна")
                 .arg(templateFile)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ctx.requirementId = requirementId;
            c.prepare();
            test::messages().clear();
            EXPECT_FALSE(print());
            EXPECT_EQ(test::messages().lastText(), c.message);
            EXPECT_TRUE(QDir(files::documentsFolder()).entryList(QDir::Files).isEmpty());
        }
    }

    excel::Application app, sheet;
    excel::Application* at = &app;
    QString path;
};

}  // namespace printtest
