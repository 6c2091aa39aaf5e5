// The import of a recipe collection of 2,000 generated cards, every tenth holding the card
// before it, into a fresh database that the sample products and standards have filled, beside a
// reference that reads the same package and writes the same rows by hand.

#include "newdatabase/loaders.h"
#include "platform/files/folders.h"
#include "platform/xml/xml.h"
#include "samples.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kCards = 2000;

QString writeFile(const QString& folder, const QString& name, const QByteArray& data) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(data);
    return path;
}

// The three package files and a fresh database filled from the first two, as the new-database
// filling leaves it before the collection. The collection holds the generated cards and the
// eater types their outputs name; no sample card and no plan-menu, so that it is the cards that
// are measured.
class Fixture {
public:
    Fixture() {
        files::setProgramFolder(folder_.path());
        samples::DocumentOptions options;
        options.extraCards = kCards;
        options.sampleCards = false;
        options.plans = false;
        collection_ = writeFile(folder_.path(), "Сборник.xml", samples::collectionDocument(options));
        products_ = writeFile(folder_.path(), "Продукты.xml", samples::productsDocument());
        standards_ = writeFile(folder_.path(), "СанПиН.xml", samples::standardsDocument(9));
    }
    ~Fixture() { files::setProgramFolder({}); }

    std::unique_ptr<test::FreshDatabase> filledDatabase() const {
        auto fresh = std::make_unique<test::FreshDatabase>();
        newdatabase::NullProgress progress;
        newdatabase::ImportContext ctx(fresh->db(), progress);
        newdatabase::ImportProductsXml(ctx, products_);
        newdatabase::ImportSanPinXml(ctx, standards_, false);
        return fresh;
    }
    const QString& collection() const { return collection_; }

private:
    test::TempDir folder_;
    QString collection_, products_, standards_;
};

// What the collection wrote, compared between the import and the reference: every row of the
// tables it writes, keys left out (the import writes the cards that hold another card last).
const QStringList kWrittenTables = {"type_menu", "type_eating", "receptur", "type_meal", "type_culinary", "vitamin",
                                    "card_recipes", "card_vitamin", "output", "recipes", "products", "ed_izmer"};

std::map<QString, QStringList> writtenRows(dao::Database& db) {
    std::map<QString, QStringList> tables;
    for (const QString& table : kWrittenTables) {
        QStringList& rows = tables[table];
        for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT * FROM \"%1\"").arg(table)); !rs->eof();
             rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                if (rs->fieldName(i).startsWith(QLatin1String("id"), Qt::CaseInsensitive)) continue;
                const QVariant v = rs->value(i);
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
    }
    return tables;
}

// The import's rows, kept from its benchmark for the reference's to be checked against.
std::map<QString, QStringList>& importedRows() {
    static std::map<QString, QStringList> rows;
    return rows;
}

// False, with the first difference on stderr, when the reference wrote other rows.
bool sameRows(const std::map<QString, QStringList>& imported, const std::map<QString, QStringList>& reference) {
    for (const auto& [table, rows] : imported) {
        const QStringList& other = reference.at(table);
        if (rows == other) continue;
        std::fprintf(stderr, "%s: %lld rows imported, %lld by the reference\n", qPrintable(table), qlonglong(rows.size()),
                     qlonglong(other.size()));
        for (qsizetype i = 0; i < std::min(rows.size(), other.size()); ++i)
            if (rows[i] != other[i]) {
                std::fprintf(stderr, "  import:    %s\n  reference: %s\n", qPrintable(rows[i]), qPrintable(other[i]));
                break;
            }
        return false;
    }
    return true;
}

void BM_ImportCollection(benchmark::State& state) {
    const Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = fixture.filledDatabase();
        newdatabase::NullProgress progress;
        newdatabase::ImportContext ctx(fresh->db(), progress);
        state.ResumeTiming();
        newdatabase::ImportRecipeCollectionXml(ctx, fixture.collection());
        state.PauseTiming();
        importedRows() = writtenRows(fresh->db());
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCollection)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference: the same package read and the same rows written by hand, in one transaction.
// It parses the file through the same xml layer, walks the recipes with pugixml's own look-ups
// by name and takes the fields the import takes; the names they refer to (menu and eater types,
// collections, dish types, products, vitamins) are found in maps read by one query per book, a
// missing one inserted as the import does. It writes the import's rows column for column: the
// menu type and eater types, and for each card its row (nutrients, number, texts, zero losses
// and cost), its vitamin, its outputs and its composition lines, a nested card by the key just
// written for it. Unlike the import it takes no savepoint per card, makes no second pass (in this
// package a nested card comes before its holder) and checks nothing.
QString textOf(pugi::xml_node parent, const char* name) {
    return QString::fromUtf8(parent.child(name).child_value()).trimmed();
}
double numberOf(pugi::xml_node parent, const char* name) { return xml::valNumber(textOf(parent, name)); }
bool flagOf(pugi::xml_node parent, const char* name) { return textOf(parent, name) == QLatin1String("1"); }

class ByHand {
public:
    explicit ByHand(dao::Database& db) : db_(db) {}

    qint64 insert(const QString& sql, const QVariantList& params) {
        db_.execute(sql, params);
        return db_.lastInsertId();
    }
    QHash<QString, qint64> ids(const QString& sql) {
        QHash<QString, qint64> ids;
        for (dao::RecordsetPtr rs = db_.openRecordset(sql); !rs->eof(); rs->moveNext())
            ids.insert(rs->value(1).toString(), rs->value(0).toLongLong());
        return ids;
    }
    // The key of a name in the map, the row inserted when it is missing.
    qint64 idOf(QHash<QString, qint64>& ids, const QString& name, const QString& sql, const QVariantList& params) {
        if (const auto it = ids.constFind(name); it != ids.constEnd()) return *it;
        const qint64 id = insert(sql, params);
        ids.insert(name, id);
        return id;
    }

private:
    dao::Database& db_;
};

void writeEaterTypes(ByHand& w, pugi::xml_node root) {
    QHash<QString, qint64> menus = w.ids(QStringLiteral("SELECT id, tname FROM type_menu"));
    QHash<QString, qint64> eaters = w.ids(QStringLiteral("SELECT id, shname FROM type_eating"));
    for (pugi::xml_node e = root.child("type_eating"); e; e = e.next_sibling("type_eating")) {
        const pugi::xml_node m = e.child("type_menu");
        const QString menuName = textOf(m, "tname");
        const qint64 menu = w.idOf(menus, menuName,
                                   QStringLiteral("INSERT INTO type_menu (tname, status, sumdolpotr, sezon) VALUES (?1, ?2, ?3, ?4)"),
                                   {menuName, numberOf(m, "status"), numberOf(m, "sumdolpotr"), numberOf(m, "sezon")});
        const QString shortName = textOf(e, "shname");
        w.idOf(eaters, shortName,
               QStringLiteral("INSERT INTO type_eating (shname, ename, status, id_type_menu, pes, kod) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
               {shortName, textOf(e, "ename"), flagOf(e, "status"), menu, flagOf(e, "pes"), textOf(e, "kod")});
    }
}

void writeCards(ByHand& w, pugi::xml_node root) {
    QHash<QString, qint64> collections = w.ids(QStringLiteral("SELECT ID, namesh FROM receptur"));
    QHash<QString, qint64> meals = w.ids(QStringLiteral("SELECT id, tname FROM type_meal"));
    QHash<QString, qint64> culinary = w.ids(QStringLiteral("SELECT id, cname FROM type_culinary"));
    QHash<QString, qint64> eaters = w.ids(QStringLiteral("SELECT id, shname FROM type_eating"));
    QHash<QString, qint64> vitamins = w.ids(QStringLiteral("SELECT id, shname FROM vitamin"));
    const QHash<QString, qint64> products = w.ids(QStringLiteral("SELECT id, pname FROM products"));
    QHash<QString, qint64> cards;  // by the package's id
    const char* const composition[] = {"fat", "protein", "carbohyd", "calories"};
    for (pugi::xml_node r = root.child("recipe"); r; r = r.next_sibling("recipe")) {
        const pugi::xml_node author = r.child("author");
        const QString shortName = textOf(author, "namesh"), meal = textOf(r, "type"), kind = textOf(r, "sub-type");
        const qint64 collection = w.idOf(collections, shortName, QStringLiteral("INSERT INTO receptur (namev, namesh) VALUES (?1, ?2)"),
                                         {textOf(author, "namev"), shortName});
        const qint64 mealId = w.idOf(meals, meal, QStringLiteral("INSERT INTO type_meal (tname) VALUES (?1)"), {meal});
        const qint64 kindId = w.idOf(culinary, kind, QStringLiteral("INSERT INTO type_culinary (cname) VALUES (?1)"), {kind});
        const pugi::xml_node nutrition = r.child("nutrition");
        const qint64 card = w.insert(
            QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, id_type_culinary, description, orgOc, fat, protein, "
                           "carbohyd, calories, cost, pr_fat, pr_protein, pr_carbohyd, pr_call, number, numRec, id_receptur) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0, 0, 0, 0, ?10, ?11, ?12)"),
            {textOf(r, "name"), mealId, kindId, textOf(r, "instructions"), textOf(r, "orgocen"), numberOf(nutrition, "fat"),
             numberOf(nutrition, "protein"), numberOf(nutrition, "carbohyd"), numberOf(nutrition, "calories"),
             textOf(r, "number"), textOf(r, "numrec"), collection});
        cards.insert(textOf(r, "id"), card);
        for (pugi::xml_node v = nutrition.first_child(); v; v = v.next_sibling()) {
            if (std::find_if(std::begin(composition), std::end(composition),
                             [&](const char* name) { return std::strcmp(name, v.name()) == 0; }) != std::end(composition))
                continue;
            const QString name = QString::fromUtf8(v.name());
            const qint64 vitamin = w.idOf(vitamins, name, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?1, ?1, 1)"),
                                          {name});
            w.insert(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kolpr) VALUES (?1, ?2, ?3, 0)"),
                     {vitamin, card, xml::valNumber(QString::fromUtf8(v.child_value()).trimmed())});
        }
        for (pugi::xml_node o = r.child("weight"); o; o = o.next_sibling("weight"))
            w.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5)"),
                     {card, eaters.value(textOf(o, "type")), numberOf(o, "output1"), numberOf(o, "output2"), numberOf(o, "output3")});
        for (pugi::xml_node i = r.child("ingredient"); i; i = i.next_sibling("ingredient")) {
            const bool nested = flagOf(i, "isCard");
            const QString name = textOf(i, "name");
            w.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, isComment, isVariant, id_MainCard, isCard, id_product, "
                                    "comment, brutto, netto, brutto2, netto2, vih_kol) "
                                    "VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
                     {card, flagOf(i, "isComment"), flagOf(i, "isVariant"), nested,
                      nested ? cards.value(name) : products.value(name), textOf(i, "comment"), numberOf(i, "brutto"),
                      numberOf(i, "netto"), numberOf(i, "brutto2"), numberOf(i, "netto2"), numberOf(i, "vih_kol")});
        }
    }
}

void BM_ImportCollectionReference(benchmark::State& state) {
    const Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = fixture.filledDatabase();
        dao::Database& db = fresh->db();
        state.ResumeTiming();
        {
            pugi::xml_document doc;
            xml::loadFile(doc, fixture.collection());
            ByHand w(db);
            dao::Transaction t(db);
            writeEaterTypes(w, doc.document_element());
            writeCards(w, doc.document_element());
            t.commit();
        }
        state.PauseTiming();
        const bool same = importedRows().empty() || sameRows(importedRows(), writtenRows(db));
        fresh.reset();
        if (!same) {
            state.SkipWithError("the reference writes other rows than the import");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCollectionReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
