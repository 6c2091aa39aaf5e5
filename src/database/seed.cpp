// The first rows of later tables created in this open. Every statement runs with
// errors ignored: a write that fails is skipped and the seed goes on with the next one.
#include "database/upgrade.h"

#include <QStringList>

#include <functional>

namespace database {

namespace {

using namespace dao;

// Drops a DaoError from the statement; other exceptions pass through. The seeds nest these calls:
// an inner one gives up a single field and lets the row go on, an outer one gives up the rest of
// its block.
void quietly(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const DaoError&) {
    }
}

// 43 groups of caption, list code and list column, joined by apostrophes.
const char kNameTableCaptions[] =
    "Наименование'0'1'Наименование'1'1'Номер'2'1'Наименование'2'3'Номер рецептуры'2'2'Наименование'3'1'"
    "Краткое наименование'3'2'Номер'4'1'Наименование'4'2'Описание'4'13'Наименование'7'1'Группа продуктов'8'1'"
    "Продукт'8'2'Наименование'10'1'Наименование'12'1'Шифр'12'3'Наименование'13'1'Краткое наименование'13'2'"
    "Продукт'14'1'Наименование'15'1'Витамин'16'2'Блюдо'16'3'Продукт'19'1'Номер'22'3'Номер'24'3'Поставщик'24'5'"
    "Номер'25'3'Номер'28'4'Поставщик'28'6'Наименование'29'1'Контактное лицо'29'2'Телефон'29'3'Адрес'29'4'"
    "Директор'29'5'Наименование'30'1'Номер'32'1'Наименование'32'3'Номер рецептуры'32'2'Наименование'35'1'"
    "Пользователь'36'1'Наименование'37'1'Наименование'43'1'Краткое наименование'43'2";

struct Period {
    const char* word;  // in the lower-cased product name
    // For example, 1, 8, 31, 9 means 1 September to 31 October.
    int dayFrom, monthFrom, dayTo, monthTo;  // months from 0 = January
    double percent;
};

// The seasonal loss periods; a word's periods stand together, the words in the order tried.
const Period kPeriods[] = {
    {"картофель", 1, 8, 31, 9, 25}, {"картофель", 1, 10, 31, 11, 30}, {"картофель", 1, 0, 29, 1, 35},
    {"картофель", 1, 2, 31, 7, 40}, {"морковь", 1, 8, 31, 12, 20},    {"морковь", 1, 0, 31, 7, 25},
    {"свекла", 1, 8, 31, 12, 20},   {"свекла", 1, 0, 31, 7, 25},
};
// The first word found in the name wins. Each must be spelt as in kPeriods, since seedSezon picks
// the periods by comparing the two texts.
const char* const kSeasonWords[] = {"картофель", "морковь", "свекла"};

// One entry drives both vitamin seeds. For b1, seedCardVitamin copies the card's b1 to kol and
// pr_b1 to kolpr, while seedFnormsVit copies nb1 to kol. The table definition spells that column
// nB1, so the lookup depends on field names matching whatever their letter case.
struct CarriedVitamin {
    const char* code;      // looked up in vitamin.shname; "n" + code is the norm column
    const char* cardColumn;
    const char* lossColumn;
    const char* vname;     // of a vitamin row created for it
    // Must equal code apart from letter case; otherwise findVitamin would miss the row created for
    // one card and the next card would add another.
    const char* shname;
};

const CarriedVitamin kCarriedVitamins[] = {
    {"ca", "ca", "pr_ca", "Кальций", "Ca"},        {"fe", "fe", "pr_fe", "Железо", "Fe"},
    {"b1", "b1", "pr_b1", "Витамин В1", "B1"},     {"b2", "b2", "pr_b2", "Витамин В2", "B2"},
    {"c", "c", "pr_c", "Витамин С", "C"},
};

// An empty updatable recordset of a table, for adding rows without reading the ones there.
RecordsetPtr forAdding(Database& db, const QString& table) {
    // The condition is false for every row, so the result has the table's columns and no rows. The
    // name goes into the text because SQL parameters stand for values, not for tables.
    return db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(table));
}

void seedNameTable(Database& db) {
    const QStringList fields = {QStringLiteral("namePole"), QStringLiteral("nomTable"), QStringLiteral("xpole")};
    const QStringList values = QString::fromUtf8(kNameTableCaptions).split(QLatin1Char('\''));
    RecordsetPtr rs;
    quietly([&] { rs = db.openRecordset(QStringLiteral("NAMETABLE")); });
    if (!rs) return;
    // 129 values over 3 fields make 43 rows, so last is 42.
    const int last = int(std::lround(double(values.size()) / double(fields.size()))) - 1;
    for (int r = 0; r <= last; ++r) {
        quietly([&] { rs->addNew(); });
        for (int c = 0; c < fields.size(); ++c) {
            // For r = 2 and c = 1 this is value 7, the table number of the third group. value()
            // returns an empty string past the end of the list, and an empty value leaves its
            // field unset.
            const QString v = values.value(r * int(fields.size()) + c);
            if (!v.isEmpty()) quietly([&] { rs->setValue(fields[c], v); });
        }
        quietly([&] { rs->update(); });
        // Clears a row whose update failed, so that the next addNew does not start on a pending
        // one.
        rs->cancelUpdate();
    }
}

void seedValuta(Database& db) {
    quietly([&] {
        RecordsetPtr rs = db.openRecordset(QStringLiteral("VALUTA"));
        rs->addNew();
        quietly([&] { rs->setValue(QStringLiteral("namev"), QStringLiteral("Тенге")); });
        quietly([&] { rs->setValue(QStringLiteral("shnamev"), QStringLiteral("тг.")); });
        quietly([&] { rs->setValue(QStringLiteral("status"), true); });
        rs->update();
    });
}

void seedStorages(Database& db) {
    quietly([&] {
        RecordsetPtr rs = db.openRecordset(QStringLiteral("storages"));
        rs->addNew();
        quietly([&] { rs->setValue(QStringLiteral("name"), QStringLiteral("Склад №1")); });
        rs->update();
    });
}

// The first recipe collection, which the cards'
// id_receptur = 1 of the upgrade refers to.
void seedReceptur(Database& db) {
    // The counter is given explicitly, so the row's number does not depend on what the counter
    // would hand out.
    quietly([&] {
        db.execute(QStringLiteral("INSERT INTO RECEPTUR (ID, namev, namesh) VALUES (1, ?1, ?2)"),
                   {QStringLiteral("Сборник"), QStringLiteral("Сборник")});
    });
}

// Adds to each product whose name holds a season word the periods of that word: four rows for
// картофель, two each for морковь and свекла.
void seedSezon(Database& db) {
    RecordsetPtr products;
    quietly([&] { products = db.openRecordset(QStringLiteral("select * from products order by id")); });
    if (!products) return;
    for (; !products->eof(); products->moveNext()) {
        // Stays empty when pname cannot be read; no word matches then and the product is passed
        // over.
        QString name;
        quietly([&] { name = products->value(QStringLiteral("pname")).toString().toLower(); });
        const char* word = nullptr;
        for (const char* w : kSeasonWords)
            if (name.contains(QString::fromUtf8(w))) {
                word = w;
                break;
            }
        if (!word) continue;
        quietly([&] {
            RecordsetPtr rs = forAdding(db, QStringLiteral("sezon"));
            for (const Period& p : kPeriods) {
                // Compares the characters, as equal literals in the two arrays need not share an
                // address.
                if (qstrcmp(p.word, word) != 0) continue;
                quietly([&] { rs->addNew(); });
                quietly([&] { rs->setValue(QStringLiteral("id_product"), products->value(QStringLiteral("ID"))); });
                quietly([&] { rs->setValue(QStringLiteral("day_n"), p.dayFrom); });
                quietly([&] { rs->setValue(QStringLiteral("mes_n"), p.monthFrom); });
                quietly([&] { rs->setValue(QStringLiteral("day_o"), p.dayTo); });
                quietly([&] { rs->setValue(QStringLiteral("mes_o"), p.monthTo); });
                quietly([&] { rs->setValue(QStringLiteral("proz"), p.percent); });
                quietly([&] { rs->update(); });
                rs->cancelUpdate();
            }
        });
    }
}

// The id of the vitamin whose short name is code (letter case aside), or a null variant.
QVariant findVitamin(Database& db, const QString& code) {
    // Stays null both when no row matches and when the query fails, so callers cannot tell the two
    // apart.
    QVariant id;
    quietly([&] {
        RecordsetPtr rs = db.openRecordset(QStringLiteral("select * from vitamin where shname = ?1"), {code});
        if (!rs->eof()) id = rs->value(QStringLiteral("ID"));
    });
    return id;
}

// Tries to add five rows per card, one for each carried vitamin, and creates a vitamin row where
// the lookup finds none. The next card then finds that row by its short name. With no cards, no
// vitamin is created.
void seedCardVitamin(Database& db) {
    RecordsetPtr cards;
    quietly([&] { cards = db.openRecordset(QStringLiteral("card_recipes")); });
    if (!cards) return;
    for (; !cards->eof(); cards->moveNext()) {
        RecordsetPtr rs;
        quietly([&] { rs = forAdding(db, QStringLiteral("CARD_VITAMIN")); });
        if (!rs) continue;
        for (const CarriedVitamin& v : kCarriedVitamins) {
            quietly([&] { rs->addNew(); });
            QVariant id = findVitamin(db, QString::fromLatin1(v.code));
            if (id.isNull()) {
                quietly([&] {
                    RecordsetPtr vit = forAdding(db, QStringLiteral("vitamin"));
                    vit->addNew();
                    quietly([&] { vit->setValue(QStringLiteral("vname"), QString::fromUtf8(v.vname)); });
                    quietly([&] { vit->setValue(QStringLiteral("shname"), QString::fromLatin1(v.shname)); });
                    quietly([&] { vit->setValue(QStringLiteral("ispcard"), true); });
                    // Read between addNew and update, which relies on the counter being assigned
                    // at addNew, as DAO does.
                    id = vit->value(QStringLiteral("ID"));
                    vit->update();
                });
            }
            quietly([&] { rs->setValue(QStringLiteral("id_vitamin"), id); });
            quietly([&] { rs->setValue(QStringLiteral("id_card_recipes"), cards->value(QStringLiteral("ID"))); });
            quietly([&] { rs->setValue(QStringLiteral("kol"), cards->value(QString::fromLatin1(v.cardColumn))); });
            // If the loss column cannot be read, kolpr stays unset and the row is still written.
            quietly([&] { rs->setValue(QStringLiteral("kolpr"), cards->value(QString::fromLatin1(v.lossColumn))); });
            quietly([&] { rs->update(); });
            rs->cancelUpdate();
        }
    }
}

// Turns the five vitamin columns of a FNORMS row into five rows linked by idf, so two norms give
// ten rows. It creates no vitamins: those added by seedCardVitamin are found only if that seed ran
// earlier.
void seedFnormsVit(Database& db) {
    RecordsetPtr norms;
    quietly([&] { norms = db.openRecordset(QStringLiteral("FNORMS")); });
    if (!norms) return;
    for (; !norms->eof(); norms->moveNext()) {
        for (const CarriedVitamin& v : kCarriedVitamins) {
            QVariant id = findVitamin(db, QString::fromLatin1(v.code));
            // A vitamin that was not found is stored as 0, not as null.
            if (id.isNull()) id = 0;
            quietly([&] {
                RecordsetPtr rs = forAdding(db, QStringLiteral("FNORMS_VIT"));
                rs->addNew();
                quietly([&] { rs->setValue(QStringLiteral("idf"), norms->value(QStringLiteral("idf"))); });
                quietly([&] { rs->setValue(QStringLiteral("id_vitamin"), id); });
                quietly([&] {
                    rs->setValue(QStringLiteral("kol"), norms->value(QStringLiteral("n") + QString::fromLatin1(v.code)));
                });
                rs->update();
            });
        }
    }
}

struct Seed {
    const char* table;  // compared exactly with the created table's name
    void (*write)(Database&);
};

// A created table missing from this list gets no first rows. The names must keep the capitals used
// in kLaterTables.
const Seed kSeeds[] = {
    {"NAMETABLE", seedNameTable}, {"SEZON", seedSezon},       {"VALUTA", seedValuta},
    {"STORAGES", seedStorages},   {"CARD_VITAMIN", seedCardVitamin}, {"FNORMS_VIT", seedFnormsVit},
    {"RECEPTUR", seedReceptur},
};

}  // namespace

// Meant for a table just created: the seeds do not check for rows already there, so a second call
// for VALUTA would add a second row.
void SeedCreatedTable(Database& db, const TableDef& def) {
    for (const Seed& s : kSeeds) {
        if (def.name != QLatin1String(s.table)) continue;
        try {
            // If the transaction cannot be started, the seed is not run at all, unlike the repair
            // loop in repair.cpp, which goes on without one.
            Transaction t(db);  // one commit for the whole seed; every statement still stands alone
            s.write(db);
            t.commit();
        } catch (const DaoError&) {
        }
    }
}

}  // namespace database
