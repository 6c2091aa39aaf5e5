// A menu-requirement printed again and again in one program keeps no memory: each form's
// workbook, shifted, pasted into and copied as the form is laid out, goes whole once saved.
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"

#include "platform/files/folders.h"
#include "printfixture.h"

#include <QFile>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Adds to the inherited day menu the load that makes a leak visible: two meals of three dishes for
// three types of eaters with twelve products each, 2 × 3 × 3 × 12 = 216 stored lines.
class PrintMemory : public printtest::MenuPrintFixture {
protected:
    void SetUp() override {
        MenuPrintFixture::SetUp();
        db().execute(QStringLiteral("UPDATE inf SET naim = 'Детский сад', famdir = 'Иванова', imdir = 'Мария', "
                                    "okpo = '0012345', struktur = 'Пищеблок', vestskl = 0"));
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
        const long long soup = dish(QStringLiteral("Суп"), category(QStringLiteral("Супы")), 250);
        Grams grams;
        // Portions grow with the number, so product 12 has 60 g, and serve stores 60 × 25 / 1000 =
        // 1.5 kg of it for the 25 eaters of the type big.
        for (int p = 1; p <= 12; ++p) {
            const long long product = s.product(QStringLiteral("Продукт %1").arg(p), kg);
            for (const long long t : {small, big, staff}) grams[t].push_back({product, 5.0 * p});
        }
        // Must come before the menutm row and the serve calls: it sets dayMenu, which they write
        // into their rows, and ctx, which the prints receive.
        dayMenuOf(2);
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {requirementId, dayMenu});
        for (const long long m : {breakfast, lunch})
            for (const long long d : {porridge, compote, soup}) serve(d, m, {{small, 12}, {big, 25}, {staff, 6}}, grams);
    }
    // Prints the form `times` times, each saved file removed; false when one did not print.
    bool printTimes(const std::function<QString()>& print, int times) {
        for (int i = 0; i < times; ++i) {
            const QString path = print();
            if (path.isEmpty()) return false;
            // Removed so that saved files do not pile up and a later print does not have to look
            // for a free name.
            QFile::remove(path);
        }
        return true;
    }
};

TEST_F(PrintMemory, FortyPrintsOfAFormHoldNoMoreThanFive) {
    const auto okud = [this] {
        // Set anew for each print, because a handler answers one dialog and the form opens its
        // settings each time.
        test::onNextDialog([](QDialog& d) {
            static_cast<requirement::FrmParamMT&>(d).Ok->click();
            return d.result();
        });
        return requirement::PrintRequirementOkud(db(), ctx);
    };
    const struct {
        const char* form;
        std::function<QString()> print;
    } forms[] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }},
        {"OKUD 0504202", okud},
        {"the cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }},
        {"the products printout", [this] { return requirement::PrintRequirementProducts(db(), ctx); }},
    };
    // 1 MiB over 35 prints: keeping about 30 KB a print is enough to fail.
    constexpr qint64 kMargin = 1 << 20;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        ASSERT_TRUE(printTimes(f.print, 5)) << test::messages().lastText().toStdString();
        // The baseline is taken after five prints, so what a form allocates once and keeps for
        // reuse does not count as growth.
        const qint64 afterFive = test::heapInUse();
        ASSERT_TRUE(printTimes(f.print, 35)) << test::messages().lastText().toStdString();
        EXPECT_LT(test::heapInUse() - afterFive, kMargin);
        test::messages().clear();
    }
}

}  // namespace
