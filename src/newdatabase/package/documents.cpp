/*
 * Builds the XML documents of a package in memory and packs named byte arrays into a ZIP archive.
 * productsDocument and collectionDocument walk the model and drive one DocWriter; the helpers
 * write at the level where the writer stands and leave it at that same level, so each open needs
 * its close. The order of elements is part of the format, because the import reads several of them
 * by position. writeZip knows nothing of the XML and only stores what it is given.
 */
#include "newdatabase/package/documents.h"

#include "newdatabase/package/writer.h"
#include "platform/files/wholefile.h"

#include <QFile>

#include <zip.h>

namespace newdatabase::package {
namespace {

// A unit that is not listed gets the factor "1". There is no early exit, so of two units with the
// same name the later one counts.
QString unitKoef(const std::vector<Unit>& units, const QString& unit) {
    QString koef = QStringLiteral("1");
    for (const auto& u : units)
        if (u.name == unit) koef = u.koef;
    return koef;
}

// Writes the product as a card's ingredient carries it: the unit is an element of its own with its
// factor, taken from the collection's units, and the group is plain text. productsDocument writes
// the same struct in another layout, so a new field may have to be added in both.
void writeProductDescription(DocWriter& d, const Product& p, const std::vector<Unit>& units) {
    d.open("product");
    d.open("ed_izmer");
    d.texts({{"ename", p.unit}, {"koef", unitKoef(units, p.unit)}});
    d.close();
    d.texts({{"product_group", p.group}, {"fat", p.fat}, {"protein", p.protein}, {"carbohyd", p.carbohyd},
             {"calories", p.calories}, {"time_storage", p.timeStorage}, {"time_period", p.timePeriod},
             {"schif", p.code}, {"plpris", p.price}, {"rule_okr", p.rounding}, {"procNe", p.inedible}});
    // Here the vitamin's short name is itself the element name, so it must be usable as an XML
    // name.
    for (const auto& v : p.vitamins) d.text(v.shortName, v.quantity);
    d.close();
}

void writeIngredient(DocWriter& d, const Ingredient& i, const Collection& c) {
    d.open("ingredient");
    // A product row has no flag of its own; it is the row with both isCard and isComment "0".
    d.texts({{"isCard", i.kind == Ingredient::CardRow ? "1" : "0"},
             {"isComment", i.kind == Ingredient::CommentRow ? "1" : "0"}, {"isVariant", i.variant ? "1" : "0"}});
    // A comment row is tied to its main row by this text and gets no name element. A variant gets
    // both.
    if (i.kind == Ingredient::CommentRow || i.variant) d.text("MainCard", i.mainCard);
    if (!i.mainNumber.isEmpty()) d.texts({{"MainCard_Number", i.mainNumber}, {"MainCard_Numrec", i.mainNumrec}});
    if (i.kind == Ingredient::ProductRow) {
        d.text("name", i.name);
        writeProductDescription(d, i.product, c.units);
    } else if (i.kind == Ingredient::CardRow) {
        d.text("name", i.name);
        // The name of a nested-card row is the id of its recipe as text: "12" finds the card with
        // id 12, while "012" finds none. Without a match only the name is written. Ids must be
        // unique in the collection, since each matching card writes its pair of numbers.
        for (const Card& nested : c.cards)
            if (QString::number(nested.id) == i.name)
                d.texts({{"Vloj_Number", nested.number}, {"Vloj_Numrec", nested.numrec}});
    }
    d.texts({{"brutto", i.gross}, {"netto", i.net}, {"brutto2", i.gross2}, {"netto2", i.net2},
             {"vih_kol", i.outputQuantity}, {"comment", i.comment}});
    d.close();
}

void writeCard(DocWriter& d, const Card& card, const Collection& c) {
    d.open("recipe");
    d.texts({{"id", QString::number(card.id)}, {"name", card.name}, {"number", card.number}, {"numrec", card.numrec},
             {"type", card.category}, {"sub-type", card.culinary}});
    const Author& author = card.author ? *card.author : c.author;
    d.element("author", {{"id", author.id}, {"namev", author.fullName}, {"namesh", author.shortName}});
    for (const Weight& w : card.weights) {
        d.element("weight", {{"type", w.type}, {"period", "1"}, {"output1", w.output1}, {"output2", w.output2},
                             {"output3", w.output3}});
    }
    d.text("instructions", card.instructions);
    d.text("orgocen", card.assessment);
    d.open("nutrition");
    d.texts({{"fat", card.fat}, {"protein", card.protein}, {"carbohyd", card.carbohyd}, {"calories", card.calories}});
    // As in an ingredient's product, vitamins are elements named by their short names, here next
    // to the four nutrients.
    for (const auto& [shortName, quantity] : card.vitamins) d.text(shortName, quantity);
    d.close();
    // A card without losses has no such element at all, which differs from one whose losses are
    // written as zeros.
    if (card.losses) {
        const Losses& l = *card.losses;
        d.open("losses");
        d.texts({{"fat", l.fat}, {"protein", l.protein}, {"carbohyd", l.carbohyd}, {"calories", l.calories}});
        for (const auto& [shortName, loss] : l.vitamins) d.text(shortName, loss);
        d.close();
    }
    for (const Ingredient& i : card.ingredients) writeIngredient(d, i, c);
    d.close();
}

// The eater types share the collection's one menu type, repeated inside each of them. Its season
// is fixed at "1", the number seasonNumber gives for "(осенне-зимний)", so a plan entry that names
// another season does not mean this menu type.
void writeEaterTypes(DocWriter& d, const Collection& c) {
    for (const auto& e : c.eaterTypes) {
        d.open("type_eating");
        d.texts({{"shname", e.shortName}, {"ename", e.name}, {"status", e.allowance}});
        d.element("type_menu", {{"tname", c.menuTypeName}, {"status", "2"}, {"sumdolpotr", "100"}, {"sezon", "1"}});
        d.texts({{"pes", e.staff}, {"kod", e.code}, {"SanPinTip", "1"}});
        d.close();
    }
}

void writePlans(DocWriter& d, const std::vector<PlanEntry>& plan) {
    d.open("plans");
    for (const PlanEntry& e : plan) {
        d.open("planStr");
        // Must stay ahead of the day: PlanReader goes through the children in order and looks the
        // day up under the menu type it has read by then.
        d.text("type_menu_Name", e.menuType);
        d.open("day");
        d.text("dname", e.day);
        d.close();
        d.open("eating");
        // PlanReader takes the meal's name and time as the first and second child, not by their
        // element names, so this order must hold.
        d.texts({{"ename", e.meal}, {"time", e.mealTime}});
        d.close();
        d.open("type_meal");
        d.text("tname", e.category);
        d.close();
        d.element("cards", {{"cname", e.cardName}, {"number", e.number}, {"numrec", e.numrec}});
        d.close();
    }
    d.close();
}

}  // namespace

// Writes the sections in a fixed order. An empty list still gives its section element, with
// nothing inside.
QByteArray productsDocument(const ProductsBook& book) {
    DocWriter d(true);
    d.open("entities");
    d.open("vitamins");
    for (const auto& v : book.vitamins) {
        d.element("vitamin", {{"vname", v.name}, {"shname", v.shortName}, {"ispCard", v.inCalculations}});
    }
    d.close();
    d.open("ed_izmers");
    for (const auto& u : book.units) {
        d.element("ed_izmer", {{"ename", u.name}, {"koef", u.koef}});
    }
    d.close();
    d.open("eatings");
    for (const auto& m : book.meals) {
        d.element("eating", {{"ename", m.name}, {"time", m.time}});
    }
    d.close();
    d.open("type_culinarys");
    for (const QString& kind : book.culinaryKinds) {
        d.open("type_culinary");
        d.text("cname", kind);
        d.close();
    }
    d.close();
    d.open("products");
    for (const auto& p : book.products) {
        d.open("product");
        // The product's own name comes before its group, whose child is also called pname.
        d.texts({{"pname", p.name}, {"fat", p.fat}, {"protein", p.protein}, {"carbohyd", p.carbohyd},
                 {"calories", p.calories}, {"time_storage", p.timeStorage}, {"time_period", p.timePeriod},
                 {"schif", p.code}, {"plpris", p.price}, {"rule_okr", p.rounding}, {"procNe", p.inedible},
                 {"ename", p.unit}});
        d.open("products_group");
        d.text("pname", p.group);
        d.close();
        d.texts({{"trueVit", "false"}, {"trueLak", "false"}});
        d.open("vitamin_quantitys");
        // Unlike in a card, a vitamin here is a record with its short name as text, so the short
        // name does not shape the element names.
        for (const auto& c : p.vitamins) {
            d.element("vitamin_quantity", {{"quantity", c.quantity}, {"shname", c.shortName}});
        }
        d.close();
        d.open("sezons");
        for (const auto& s : p.seasons) {
            d.element("sezon", {{"day_n", s.dayFrom}, {"mes_n", s.monthFrom}, {"day_o", s.dayTo}, {"mes_o", s.monthTo},
                                {"proz", s.loss}});
        }
        d.close();
        d.close();
    }
    d.close();
    d.close();
    return d.finish();
}

namespace {

// The archive of the files made anew at path.
bool writeZipAt(const QString& path, const QList<PackageFile>& files, ::files::WriteFailure& failure) {
    int code = 0;
    // With these flags libzip creates the archive or, if the path already holds one, starts it
    // empty, so old entries do not survive.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) return false;  // the system's error number tells why
    for (const PackageFile& f : files) {
        // libzip copies the buffer when the archive is written; it must stay alive until then.
        zip_source_t* source = zip_source_buffer(z, f.data.constData(), zip_uint64_t(f.data.size()), 0);
        // libzip takes over the source only when zip_file_add succeeds, so it is freed here on
        // failure alone; freeing it after a success would release it twice. Entry names are stored
        // as UTF-8, which the Cyrillic names that FindXmlPackageFile searches for need. A repeated
        // name replaces the earlier entry.
        if (!source || zip_file_add(z, f.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source) zip_source_free(source);
            failure.reason = QStringLiteral("файл %1 не удалось добавить в архив").arg(f.name);
            // Closes the handle without writing anything, which zip_close would try to do.
            zip_discard(z);
            return false;
        }
    }
    return ::files::CloseZip(z, true, failure);
}

}  // namespace

// Builds the recipe collection: title, second text, eater types, cards, then plans. The default
// shape gives a document the import accepts; changing it can make the document unfit.
QByteArray collectionDocument(const Collection& collection, const DocumentShape& shape) {
    // The declaration makes the root the second top-level node, and that is where
    // CheckIdealMenuZip, HasIdealMenu and ImportPlansXml look for it.
    DocWriter d(shape.declaration);
    d.open(shape.root);
    // An attribute can only be written straight after its element is opened, before the first
    // child. CheckIdealMenuZip with check set turns down a root that has none.
    if (shape.rootAttribute) d.attribute("version", "1");
    // CheckIdealMenuZip reads the title as the root's first child and the second text as its
    // second, so nothing may be written before or between them.
    d.texts({{"name", collection.title}, {"description", collection.secondText}});
    writeEaterTypes(d, collection);
    for (const Card& card : collection.cards) writeCard(d, card, collection);
    // An empty plan still writes an empty `plans` element; only withPlans set to false leaves it
    // out.
    if (collection.withPlans) writePlans(d, collection.plan);
    d.close();
    return d.finish();
}

bool writeZip(const QString& path, const QList<PackageFile>& files, QString* error) {
    // The archive is built under the temporary path that SaveWhole hands to the lambda, not under
    // the final one. The text it returns is empty on success.
    const QString failed = ::files::SaveWhole(path, [&files](const QString& temporary, ::files::WriteFailure& failure) {
        return writeZipAt(temporary, files, failure);
    });
    // Set on success too, which clears an older message in the caller's string.
    if (error) *error = failed;
    return failed.isEmpty();
}

}  // namespace newdatabase::package
