// Every stored quantity reaches every printed form: a dish whose card names no category, a type of
// eaters without its children/staff mark, both, and an ordinary day, each printed by every form
// that lays the day's dishes out, the day menu grouped by category and by meal. Each form's printed
// quantity of a product for all eaters is the requirement's stored total.
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"

#include "platform/settings/settings.h"
#include "printfixture.h"

#include <QPushButton>

#include <functional>
#include <map>
#include <optional>

namespace {

class PrintedQuantities : public printtest::SheetPrintFixture {
protected:
    void SetUp() override {
        SheetPrintFixture::SetUp();
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        milk = s.product(QStringLiteral("Молоко"), kg);
        sugar = s.product(QStringLiteral("Сахар"), kg);
        soup = dish(QStringLiteral("Суп"), category(QStringLiteral("Супы")), 250);
        breakfast = meal(QStringLiteral("Завтрак"));
        // One quantity for all eaters in each product's cell.
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    }

    // Porridge for 10 of "1-3" and 20 of "3-7", soup for 10 of "1-3".
    void serveDay(int status) {
        dayMenuOf(status);
        serve(porridge, breakfast, {{small, 10}, {big, 20}},
              {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
        serve(soup, breakfast, {{small, 10}}, {{small, {{milk, 200}}}});
    }

    double storedTotal(long long product) {
        return s.numberOf(QStringLiteral("SELECT coalesce(sum(kolv), 0) FROM menutr_point WHERE IDM = ?1 AND id_product = ?2"),
                          {requirementId, product});
    }

    // The first cell showing the text, row by row, or the last one.
    std::optional<std::pair<int, int>> find(const QString& wanted, bool last = false) {
        const excel::Worksheet& ws = *at->ActiveSheet();
        std::optional<std::pair<int, int>> found;
        for (const auto& [rc, cell] : ws.cells()) {
            if (ws.text(rc.first, rc.second).trimmed() != wanted) continue;
            found = rc;
            if (!last) break;
        }
        return found;
    }
    // The columns of a row whose cells show one of the captions.
    std::vector<int> columnsCaptioned(int row, const QStringList& captions) {
        std::vector<int> columns;
        const excel::Worksheet& ws = *at->ActiveSheet();
        for (const auto& [rc, cell] : ws.cells())
            if (rc.first == row && captions.contains(ws.text(rc.first, rc.second).trimmed())) columns.push_back(rc.second);
        return columns;
    }

    // A product's printed quantity: the sum of the total columns in its row, or for a form that
    // lays the products across, its cell in the total row.
    using Reader = std::function<double(const QString& product)>;
    Reader byColumns(const QString& anchor, const QStringList& captions) {
        const auto found = find(anchor);
        if (!found) return {};
        const std::vector<int> columns = columnsCaptioned(found->first, captions);
        return [this, columns](const QString& product) {
            const auto at = find(product);
            double sum = 0;
            if (at)
                for (int c : columns) sum += value(at->first, c).toDouble();
            return sum;
        };
    }
    Reader byRow(const QString& anchor) {
        const auto found = find(anchor, true);
        if (!found) return {};
        return [this, row = found->first](const QString& product) {
            const auto at = find(product);
            return at ? value(row, at->second).toDouble() : 0.0;
        };
    }

    long long milk = 0, sugar = 0, soup = 0, breakfast = 0;
};

TEST_F(PrintedQuantities, EveryFormPrintsTheStoredTotalOfEveryProduct) {
    const QString issue = QStringLiteral("Отпуск продуктов питания со склада (дети)");
    const QString staffPair = QStringLiteral("на персонал");
    const QString all = QStringLiteral("Всего");
    const struct {
        const char* form;
        std::function<QString()> print;
        std::function<Reader()> reader;
    } forms[] = {
        {"form 299", [&] { return requirement::PrintForm299(db(), ctx); }, [&] { return byColumns(issue, {issue}); }},
        {"OKUD 0504202",
         [&] {
             test::onNextDialog([](QDialog& d) {
                 static_cast<requirement::FrmParamMT&>(d).Ok->click();
                 return d.result();
             });
             return requirement::PrintRequirementOkud(db(), ctx);
         },
         [&] { return byColumns(staffPair, {QStringLiteral("1-3"), QStringLiteral("3-7"), staffPair}); }},
        {"cook's copy", [&] { return requirement::PrintCookCopy(db(), ctx); }, [&] { return byColumns(all, {all}); }},
        {"products", [&] { return requirement::PrintRequirementProducts(db(), ctx); }, [&] { return byRow(all); }},
    };
    const struct {
        const char* what;
        bool noCategory, noMark;
    } cases[] = {{"an ordinary day", false, false},
                 {"a dish without a category", true, false},
                 {"a type without its mark", false, true},
                 {"both", true, true}};
    for (const int status : {1, 2}) {
        for (const auto& c : cases) {
            db().execute(QStringLiteral("DELETE FROM menutr_point"));
            db().execute(QStringLiteral("UPDATE card_recipes SET id_type_meal = ?1 WHERE id = ?2"),
                         {c.noCategory ? QVariant(-1) : QVariant(category(QStringLiteral("Супы"))), soup});
            db().execute(QStringLiteral("UPDATE type_eating SET pes = ?1 WHERE id = ?2"), {c.noMark ? QVariant() : QVariant(0), big});
            serveDay(status);
            for (const auto& f : forms) {
                SCOPED_TRACE(QStringLiteral("%1, %2, status %3").arg(f.form, c.what).arg(status).toStdString());
                ASSERT_TRUE(readBack(f.print())) << test::messages().lastText().toStdString();
                const Reader printed = f.reader();
                ASSERT_TRUE(printed);
                EXPECT_NEAR(printed(QStringLiteral("Молоко")), storedTotal(milk), 1e-9);
                EXPECT_NEAR(printed(QStringLiteral("Сахар")), storedTotal(sugar), 1e-9);
                // The soup without a category stands in a group of its own.
                if (status != 1) continue;
                const auto own = find(QStringLiteral("Без категории"));
                EXPECT_EQ(own.has_value(), c.noCategory);
                if (own) {
                    EXPECT_LT(find(QStringLiteral("Каши")), own);
                }
            }
        }
    }
    EXPECT_NEAR(storedTotal(milk), 0.1 * 10 + 0.13 * 20 + 0.2 * 10, 1e-9);
}

}  // namespace
