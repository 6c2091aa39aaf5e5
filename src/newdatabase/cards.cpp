#include "newdatabase/cards.h"

#include "calc/common.h"
#include "calc/recalc.h"
#include "database/dishgroup.h"
#include "newdatabase/productbooks.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "platform/xml/xml.h"
#include "shell/startupsettings.h"
#include "stock/documents.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstring>

#include <algorithm>
#include <map>
#include <queue>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace newdatabase {
namespace {

const QString kWaitText = QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут");
const QString kProducts = QStringLiteral("products");
const QString kCards = QStringLiteral("card_recipes");
constexpr qint64 kRepaintMs = 50;

// The product's own elements; any other child of `product` is a vitamin content.
const QStringList kProductElements = {"fat",      "protein",  "carbohyd", "calories",  "time_storage",  "time_period",
                                      "schif",    "plpris",   "rule_okr", "procNe",    "product_group", "ed_izmer"};

// A reference or id of the package read as a whole number; nothing for another text.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const double n = dao::parseNumber(text, &ok);
    if (!ok || n != std::floor(n) || std::fabs(n) > 9e15) return std::nullopt;
    return qint64(n);
}

// The fields of a card or an ingredient: its children by name. The package puts them at
// "entities/recipe/<field>" and "entities/recipe/ingredient/<field>"; a card or an ingredient
// standing anywhere else (below another root, under a prefixed name) has none, as a search by
// those paths finds none there. Whether it stands there is decided once, not per field.
class Fields {
public:
    static Fields ofRecipe(pugi::xml_node recipe) { return Fields(standsAt(recipe, {"entities", "recipe"}) ? recipe : pugi::xml_node()); }
    static Fields ofIngredient(pugi::xml_node ingredient) {
        return Fields(standsAt(ingredient, {"entities", "recipe", "ingredient"}) ? ingredient : pugi::xml_node());
    }

    // The first child of that name; for "a/b", the first b of any a, in document order.
    pugi::xml_node operator[](const char* path) const {
        const char* slash = std::strchr(path, '/');
        if (!slash) return node_.child(path);
        const std::string first(path, slash);
        for (pugi::xml_node a = node_.child(first.c_str()); a; a = a.next_sibling(first.c_str()))
            if (const pugi::xml_node b = a.child(slash + 1)) return b;
        return {};
    }

private:
    explicit Fields(pugi::xml_node node) : node_(node) {}

    // Whether the node's own path from the root element is exactly these names.
    static bool standsAt(pugi::xml_node node, std::initializer_list<const char*> path) {
        for (auto step = std::rbegin(path); step != std::rend(path); ++step, node = node.parent())
            if (!xml::isElement(node) || std::strcmp(node.name(), *step) != 0) return false;
        return node.type() == pugi::node_document;
    }

    pugi::xml_node node_;
};

bool isIngredient(pugi::xml_node node) { return xml::isElement(node) && xml::hasLocalName(node, "ingredient"); }

bool isNestedCardIngredient(pugi::xml_node ingredient) {
    const pugi::xml_node flag = Fields::ofIngredient(ingredient)["isCard"];
    return flag && flagValue(xml::text(flag));
}

}  // namespace

bool flagValue(const QString& text) { return dao::val(text) != 0; }

// Writes one card: its frame, its row with vitamins and outputs, its new products and its
// composition. Lives for one card.
class CardWriter {
public:
    // place: the card's place, from 1, among the package's cards, as the user counts them.
    CardWriter(CardImport& import, pugi::xml_node recipe, qsizetype place)
        : in_(import), tables_(import.tables_), recipe_(recipe), fields_(Fields::ofRecipe(recipe)), place_(place) {}

    CardParams read() {
        CardParams p;
        pugi::xml_node cardName;
        // Only the texts used are read: an ingredient's would gather its whole description.
        for (pugi::xml_node child = recipe_.first_child(); child; child = child.next_sibling()) {
            const std::string_view name = xml::localNameView(child);
            if (name == "name") cardName = child;
            else if (name == "number") p.CardNumber = xml::text(child);
            else if (name == "numrec") p.CardNumRec = xml::text(child);
            else if (name == "type") {
                p.MealTypeName = xml::text(child);
                p.MealTypeId = tables_.names("type_meal", "tname").find(p.MealTypeName).value_or(-1);
            } else if (name == "sub-type") {
                p.CulinaryTypeName = xml::text(child);
                p.CulinaryTypeId = tables_.names("type_culinary", "cname").find(p.CulinaryTypeName).value_or(-1);
            } else if (name == "author") {
                if (const pugi::xml_node third = xml::childAt(child, 2)) p.CollectionShortName = xml::text(third);
                p.CollectionId = tables_.names("receptur", "namesh", "ID").find(p.CollectionShortName).value_or(-1);
            } else if (name == "weight") {
                p.CardOutputs.push_back(readOutput(child));
            }
        }
        // A refusal names the card by its number until its name is read. A name longer than the
        // card's editor takes refuses the card, unread.
        in_.ctx_.tally.atCard(place_, p.CardNumber, QString());
        if (cardName) {
            if (const std::optional<QString> text = tables_.writer(kCards).text(QStringLiteral("cname"), cardName))
                p.CardName = *text;
            else
                refused_ = true;
        }
        in_.ctx_.tally.atCard(place_, p.CardNumber, p.CardName);
        return p;
    }

    // Whether a text of the card was too long for its column: the card is not written.
    bool refused() const { return refused_; }

    // Everything the card writes; throws dao::DaoError when the database refuses a row.
    qint64 write(const CardParams& p) {
        const qint64 cardId = writeCardRow(p);
        writeNewProducts();
        writeComposition(cardId);
        return cardId;
    }

private:
    CardOutput readOutput(pugi::xml_node weight) {
        CardOutput o;
        for (pugi::xml_node c = weight.first_child(); c; c = c.next_sibling()) {
            const std::string_view name = xml::localNameView(c);
            if (name == "type") {
                if (const auto id = tables_.names("type_eating", "shname").find(xml::text(c))) o.EaterTypeId = *id;
            } else if (name == "output1") o.Output1 = xml::valNumber(xml::text(c));
            else if (name == "output2") o.Output2 = xml::valNumber(xml::text(c));
            else if (name == "output3") o.Output3 = xml::valNumber(xml::text(c));
        }
        return o;
    }

    // A reference row named by the card and missing from the database: added once, then found.
    qint64 reference(const QString& name, qint64 found, const QString& table, const QString& column,
                     const std::function<void(RowWriter&)>& fill, const QString& key = QStringLiteral("id")) {
        if (name.isEmpty() || found != -1) return found;
        RowWriter& row = tables_.writer(table);
        fill(row);
        const QVariant stored = row.value(column);
        const qint64 id = row.insert();
        if (!stored.isNull()) tables_.names(table, column, key).add(stored.toString(), id);
        return id;
    }

    qint64 writeCardRow(const CardParams& p) {
        const qint64 collection = reference(p.CollectionShortName, p.CollectionId, "receptur", "namesh", [&](RowWriter& row) {
            QString full;
            const pugi::xml_node author = fields_["author"];
            for (pugi::xml_node c = author.first_child(); c; c = c.next_sibling())
                if (xml::nodeName(c) == QLatin1String("namev")) full = xml::text(c);
            row.set("namev", full);
            // The short name the card is looked up by: the package's, or the one the card
            // import dialog gave a new collection.
            row.set("namesh", p.CollectionShortName);
        }, "ID");
        const qint64 meal = reference(p.MealTypeName, p.MealTypeId, "type_meal", "tname",
                                      [&](RowWriter& row) { row.set("tname", p.MealTypeName); });
        const qint64 culinary = reference(p.CulinaryTypeName, p.CulinaryTypeId, "type_culinary", "cname",
                                          [&](RowWriter& row) { row.set("cname", p.CulinaryTypeName); });

        RowWriter& card = tables_.writer(kCards);
        card.set("cname", p.CardName);
        card.set("id_type_meal", meal);
        card.set("id_type_culinary", culinary);
        card.set("description", card.text(QStringLiteral("description"), fields_["instructions"]).value_or(QString()));
        const QString assessment = card.text(QStringLiteral("orgOc"), fields_["orgocen"]).value_or(QString());
        card.set("orgOc", assessment.isEmpty() ? QStringLiteral(" ") : assessment);
        std::vector<std::pair<QString, double>> vitamins;
        const pugi::xml_node nutrition = fields_["nutrition"];
        static const QStringList kComposition = {"fat", "protein", "carbohyd", "calories"};
        if (!nutrition) {
            for (const QString& field : kComposition) card.set(field, 0);
        }
        for (pugi::xml_node c = nutrition.first_child(); c; c = c.next_sibling()) {
            if (!xml::isElement(c)) continue;
            const QString name = xml::localName(c);
            const double value = xml::valNumber(xml::text(c));
            if (kComposition.contains(name)) card.set(name, value);
            else vitamins.emplace_back(name, value);
        }
        for (const char* field : {"cost", "pr_fat", "pr_protein", "pr_carbohyd", "pr_call"}) card.set(field, 0);
        // A package we exported carries the card's losses at heat treatment; others leave them 0.
        static const std::pair<const char*, const char*> kLossFields[] = {
            {"fat", "pr_fat"}, {"protein", "pr_protein"}, {"carbohyd", "pr_carbohyd"}, {"calories", "pr_call"}};
        std::map<QString, double> vitaminLosses;
        const pugi::xml_node losses = fields_["losses"];
        for (pugi::xml_node c = losses.first_child(); c; c = c.next_sibling()) {
            if (!xml::isElement(c)) continue;
            const QString name = xml::localName(c);
            const double value = xml::valNumber(xml::text(c));
            const auto field = std::find_if(std::begin(kLossFields), std::end(kLossFields),
                                            [&](const auto& f) { return name == QLatin1String(f.first); });
            if (field != std::end(kLossFields)) card.set(field->second, value);
            else vitaminLosses[name] = value;
        }
        card.set("number", p.CardNumber.isEmpty() ? QStringLiteral("б/н") : p.CardNumber);
        if (!p.CardNumRec.isEmpty()) card.set("numRec", p.CardNumRec);
        card.set("id_receptur", collection);
        const QVariant storedName = card.value("cname");
        const qint64 cardId = card.insert();
        if (!storedName.isNull()) tables_.names(kCards, "cname").add(storedName.toString(), cardId);

        for (const auto& [name, kol] : vitamins) {
            const qint64 vitamin = vitaminId(name, true);
            RowWriter& row = tables_.writer("card_vitamin");
            row.set("id_vitamin", vitamin);
            row.set("id_card_recipes", cardId);
            row.set("kol", kol);
            const auto loss = vitaminLosses.find(name);
            row.set("kolpr", loss == vitaminLosses.end() ? 0.0 : loss->second);
            row.insert();
        }
        for (const CardOutput& o : p.CardOutputs) {
            RowWriter& row = tables_.writer("output");
            row.set("id_card_recipe", cardId);
            row.set("id_type_eating", o.EaterTypeId);
            row.set("output1", o.Output1);
            row.set("output2", o.Output2);
            row.set("output3", o.Output3);
            row.insert();
        }
        return cardId;
    }

    // The vitamin of a short name, compared like the database compares text, or a new one.
    qint64 vitaminId(const QString& shortName, bool inCalculations) {
        NameIndex& vitamins = tables_.names("vitamin", "shname");
        if (const auto id = vitamins.find(shortName)) return *id;
        RowWriter& row = tables_.writer("vitamin");
        row.set("vname", shortName);
        row.set("shname", shortName);
        row.set("ispCard", inCalculations);
        const qint64 id = row.insert();
        vitamins.add(shortName, id);
        return id;
    }

    // The products the card names and the database lacks, made from the package's description.
    void writeNewProducts() {
        for (pugi::xml_node ing = recipe_.first_child(); ing; ing = ing.next_sibling()) {
            if (!isIngredient(ing)) continue;
            const Fields fields = Fields::ofIngredient(ing);
            const pugi::xml_node card = fields["isCard"];
            const pugi::xml_node comment = fields["isComment"];
            if ((card && std::strcmp(card.child_value(), "0") != 0) || (comment && std::strcmp(comment.child_value(), "0") != 0))
                continue;
            const pugi::xml_node nameNode = fields["name"];
            if (!nameNode) continue;
            const QString name = xml::text(nameNode);
            NameIndex& products = tables_.names(kProducts, "pname");
            if (products.find(name)) continue;

            RowWriter& unit = tables_.writer("ed_izmer");  // taken before the product's writer
            QVariant unitId;
            if (const pugi::xml_node e = fields["product/ed_izmer"]) {
                const QString unitName = xml::text(xml::childAt(e, 0));
                NameIndex& units = tables_.names("ed_izmer", "ename");
                if (const auto id = units.find(unitName)) {
                    unitId = *id;
                } else if (!unitName.isEmpty()) {
                    unit.set("ename", unitName);
                    if (const pugi::xml_node koef = xml::childAt(e, 1)) unit.set("koef", xml::text(koef));
                    unitId = unit.insert();
                    units.add(unitName, unitId.toLongLong());
                }
            }
            if (unitId.isNull()) ++in_.productsWithoutUnit_;
            QVariant groupId;
            if (const pugi::xml_node g = fields["product/product_group"]) {
                const QString group = xml::text(g);
                NameIndex& groups = tables_.names("product_group", "pname");
                if (const auto id = groups.find(group)) {
                    groupId = *id;
                } else {
                    RowWriter& row = tables_.writer("product_group");
                    row.set("pname", group);
                    groupId = row.insert();
                    groups.add(group, groupId.toLongLong());
                }
            }
            RowWriter& product = tables_.writer(kProducts);
            product.set("pname", name);
            if (!unitId.isNull()) product.set("id_ed_izmer", unitId);
            if (!groupId.isNull()) product.set("id_product_group", groupId);
            static const char* const kDecimal[] = {"fat", "protein", "carbohyd", "calories", "plpris", "procNe"};
            static const char* const kPlain[] = {"time_storage", "time_period", "rule_okr"};
            for (const char* f : kDecimal) {
                const pugi::xml_node e = fields[(std::string("product/") + f).c_str()];
                product.set(f, e ? xml::valNumber(xml::text(e)) : 0.0);
            }
            for (const char* f : kPlain) {
                const pugi::xml_node e = fields[(std::string("product/") + f).c_str()];
                if (qstrcmp(f, kStoragePeriodField) != 0) {
                    product.set(f, e ? dao::val(xml::text(e)) : 0.0);
                } else if (e && stock::isStoragePeriod(xml::text(e))) {
                    product.set(f, dao::val(xml::text(e)));
                } else if (e) {
                    // An unknown unit of the storage time is refused and counted, as in the products book.
                    in_.ctx_.tally.refuse(QStringLiteral("products.%1 = «%2»").arg(QLatin1String(f), xml::text(e)));
                }
            }
            const QString code = xml::text(fields["product/schif"]);
            product.set("schif", code.isEmpty() ? QStringLiteral(" ") : code);
            const qint64 productId = product.insert();
            products.add(name, productId);

            const pugi::xml_node description = fields["product"];
            for (pugi::xml_node c = description.first_child(); c; c = c.next_sibling()) {
                if (!xml::isElement(c) || kProductElements.contains(xml::localName(c))) continue;
                const qint64 vitamin = vitaminId(xml::localName(c), false);
                RowWriter& row = tables_.writer("vitamin_quantity");
                row.set("id_product", productId);
                row.set("id_vitamin", vitamin);
                row.set("quantity", xml::valNumber(xml::text(c)));
                row.insert();
            }
        }
    }

    struct WrittenRow {
        qint64 id;
        QVariant product;
        bool isCard;
    };

    // The first row of this card written so far that refers to key; with isCard, only rows of
    // that kind.
    std::optional<qint64> mainRow(const QVariant& key, std::optional<bool> isCard) const {
        for (const WrittenRow& r : written_)
            if (!r.product.isNull() && r.product.toLongLong() == key.toLongLong() && (!isCard || r.isCard == *isCard))
                return r.id;
        return std::nullopt;
    }

    // A stored card by name and number (and collection number); the number takes part when
    // numberAlways is set or it is not empty.
    std::optional<qint64> cardByName(const QString& name, const QString& number, const QString& numrec, bool numberAlways) {
        QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ?1");
        QVariantList params{name};
        if (numberAlways || !number.isEmpty()) {
            sql += QStringLiteral(" AND number = ?2");
            params << number;
            if (!numrec.isEmpty()) {
                sql += QStringLiteral(" AND numRec = ?3");
                params << numrec;
            }
        }
        const QVariant id = in_.ctx_.db.scalar(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params);
        if (id.isNull()) return std::nullopt;
        return id.toLongLong();
    }

    void attachComment(RowWriter& row, const QString& main) {
        if (const auto product = tables_.names(kProducts, "pname").find(main)) {
            row.set("id_MainCard", mainRow(*product, std::nullopt).value_or(0));
        } else if (!main.isEmpty()) {
            const auto card = tables_.names(kCards, "cname").find(main);
            const auto id = card ? mainRow(*card, std::nullopt) : std::nullopt;
            // A comment whose main row is not found belongs to no row, not to another comment.
            row.set("id_MainCard", id.value_or(0));
        }
    }

    void attachVariant(RowWriter& row, const Fields& ing, const QString& main) {
        const QString number = xml::text(ing["MainCard_Number"]);
        const auto product = tables_.names(kProducts, "pname").find(main);
        if (product && number.isEmpty()) {
            row.set("id_MainCard", mainRow(*product, false).value_or(0));
            return;
        }
        if (main.isEmpty()) return;
        const QString numrec = xml::text(ing["MainCard_Numrec"]);
        if (const auto card = cardByName(main, number, numrec, true))
            if (const auto id = mainRow(*card, true)) row.set("id_MainCard", *id);
    }

    // The key of a nested card: the card written or found for the recipe the reference names,
    // else a stored card of that name and number. Nothing, and a note, when there is none.
    QVariant nestedCard(const Fields& ing, const QString& cardName) {
        const QString ref = xml::text(ing["name"]);
        const auto number = wholeNumber(ref);
        const auto slot = number ? in_.slotByPackageId_.find(*number) : in_.slotByPackageId_.end();
        const QString note = QStringLiteral("«%1» → %2").arg(cardName, ref);
        if (slot == in_.slotByPackageId_.end()) {
            in_.unresolved_ << note;
            return {};
        }
        const qint64 written = in_.slots_[size_t(slot->second)].DbCardId;
        if (written != 0) return written;
        const QString vlojNumber = xml::text(ing["Vloj_Number"]);
        const QString vlojNumrec = xml::text(ing["Vloj_Numrec"]);
        if (const auto stored = cardByName(ref, vlojNumber, vlojNumrec, false)) return *stored;
        in_.unresolved_ << note;
        return {};
    }

    void writeComposition(qint64 cardId) {
        const QString cardName = xml::text(fields_["name"]);
        for (pugi::xml_node ing = recipe_.first_child(); ing; ing = ing.next_sibling()) {
            if (!isIngredient(ing)) continue;
            const Fields fields = Fields::ofIngredient(ing);
            RowWriter& row = tables_.writer("recipes");
            row.set("id_card_recipes", cardId);
            bool comment = false;
            if (const pugi::xml_node e = fields["isComment"]) {
                comment = flagValue(xml::text(e));
                row.set("isComment", comment);
            }
            const QString main = xml::text(fields["MainCard"]);
            bool isCard = false;
            if (comment) {
                row.set("id_product", 0);
                row.set("isVariant", false);
                attachComment(row, main);
                row.set("isCard", false);
            } else {
                bool variant = false;
                if (const pugi::xml_node e = fields["isVariant"]) {
                    variant = flagValue(xml::text(e));
                    row.set("isVariant", variant);
                }
                if (variant) attachVariant(row, fields, main);
                else row.set("id_MainCard", 0);
                if (const pugi::xml_node e = fields["isCard"]) {
                    isCard = flagValue(xml::text(e));
                    row.set("isCard", isCard);
                }
                if (isCard) {
                    const QVariant nested = nestedCard(fields, cardName);
                    if (!nested.isNull()) row.set("id_product", nested);
                } else if (const pugi::xml_node name = fields["name"]) {
                    row.set("id_product", tables_.names(kProducts, "pname").find(xml::text(name)).value_or(0));
                }
            }
            row.set("comment", xml::text(fields["comment"]));
            for (const char* f : {"brutto", "netto", "brutto2", "netto2", "vih_kol"}) {
                const pugi::xml_node e = fields[f];
                row.set(f, e ? xml::valNumber(xml::text(e)) : 0.0);
            }
            const QVariant product = row.value("id_product");
            written_.push_back({row.insert(), product, isCard});
        }
    }

    CardImport& in_;
    ImportTables& tables_;
    pugi::xml_node recipe_;
    const Fields fields_;
    qsizetype place_ = 0;
    bool refused_ = false;
    std::vector<WrittenRow> written_;
};

void CardImport::repaint(bool force) {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    const qint64 now = clock.elapsed();
    if (!force && lastRepaint_ >= 0 && now - lastRepaint_ < kRepaintMs) return;
    lastRepaint_ = now;
    ctx_.progress.repaint();
    ctx_.stopIfCancelled();
}

// What the scan's searches over the slots before the recipe in hand need, kept as the recipes
// are finished, so that each search is a look-up instead of a pass over all earlier slots.
// A finished slot never changes its package id, name or nested flag again; an empty slot holds
// no nested card and matches a reference only when every slot does (see scanNestedCard).
struct CardImport::ScanIndex {
    std::unordered_map<qint64, int> firstNested;  // package id → the first slot with a nested card
    std::unordered_map<qint64, int> lastOfId;     // package id → the last slot of that id
    int firstNestedAny = -1;

    void finish(const RecipeSlot& s, int index) {
        if (s.HasNestedCard) {
            firstNested.try_emplace(s.PackageId, index);
            if (firstNestedAny < 0) firstNestedAny = index;
        }
        lastOfId[s.PackageId] = index;
    }
    static int find(const std::unordered_map<qint64, int>& map, qint64 id) {
        const auto it = map.find(id);
        return it == map.end() ? -1 : it->second;
    }
};

// The `id` rule: the first slot of that id holding a nested card becomes ready; the slot in
// hand counts after all earlier ones.
void CardImport::scanId(RecipeSlot& s, const ScanIndex& index) {
    const int first = ScanIndex::find(index.firstNested, s.PackageId);
    if (first >= 0) slots_[size_t(first)].Ready = true;
    else if (s.HasNestedCard) s.Ready = true;
}

// The nested-card rule. During the scan no slot has a card key yet, so a reference matches the
// slots of its package id, and a reference 0 every slot (the empty ones too). The search takes
// the name of each match and stops at the first match holding a nested card, the slot in hand
// at the latest, since it holds one now.
void CardImport::scanNestedCard(RecipeSlot& s, int sIndex, const QString& ref, const ScanIndex& index) {
    s.HasNestedCard = true;
    s.LookupName = ref;
    s.Ready = false;
    const auto number = wholeNumber(ref);
    if (!number) return;
    if (*number == 0) {
        const int stop = index.firstNestedAny >= 0 ? index.firstNestedAny : sIndex - 1;
        if (stop >= 0) s.LookupName = slots_[size_t(stop)].LookupName;
        s.Ready = true;
        return;
    }
    if (const int first = ScanIndex::find(index.firstNested, *number); first >= 0) {
        s.LookupName = slots_[size_t(first)].LookupName;
        s.Ready = true;
        return;
    }
    if (const int last = ScanIndex::find(index.lastOfId, *number); last >= 0) s.LookupName = slots_[size_t(last)].LookupName;
    if (s.PackageId == *number) s.Ready = true;
}

void CardImport::scan(pugi::xml_node root) {
    ScanIndex finished;
    int index = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling(), ++index) {
        nodes_.push_back(child);
        if (index == 0 || !xml::isElement(child) || !xml::hasLocalName(child, "recipe")) continue;
        slots_.resize(size_t(index) + 1);
        repaint();
        RecipeSlot& s = slots_[size_t(index)];
        for (pugi::xml_node c = child.first_child(); c; c = c.next_sibling()) {
            const std::string_view name = xml::localNameView(c);
            if (name == "id") {
                s.PackageId = wholeNumber(xml::text(c)).value_or(0);
                scanId(s, finished);
            } else if (name == "name") {
                // Only looked up: a name past any column's length is not read whole.
                s.LookupName = xml::textWithin(c, kMaxPackageMemoLength).value_or(QString());
                s.Ready = true;
            } else if (name == "ingredient") {
                QString ref;
                for (pugi::xml_node i = c.first_child(); i; i = i.next_sibling()) {
                    const std::string_view field = xml::localNameView(i);
                    if (field == "name") ref = xml::textWithin(i, kMaxPackageMemoLength).value_or(QString());
                    if (field == "isCard" && std::strcmp(i.child_value(), "1") == 0)
                        scanNestedCard(s, index, ref, finished);
                }
            }
        }
        finished.finish(s, index);
        recipes_.push_back(index);
    }
    for (int index : recipes_) slotByPackageId_[slots_[size_t(index)].PackageId] = index;
}

void CardImport::lookUpStoredCards() {
    QHash<QString, qint64> cards;
    const QString sql = QStringLiteral("SELECT c.id, c.cname FROM card_recipes c JOIN receptur r ON c.id_receptur = r.ID "
                                       "ORDER BY c.id");
    for (dao::RecordsetPtr rs = ctx_.db.openRecordset(sql); !rs->eof(); rs->moveNext()) {
        const QString name = foldName(rs->value(1).toString());
        if (!rs->value(1).isNull() && !cards.contains(name)) cards.insert(name, rs->value(0).toLongLong());
    }
    for (RecipeSlot& s : slots_) {
        if (s.Ready) continue;
        const auto it = cards.constFind(foldName(s.LookupName));
        if (it == cards.constEnd()) continue;
        s.Ready = true;
        s.DbCardId = *it;
    }
}

// The second pass: a nested card before the cards that hold it, otherwise package order. The
// order is found without recursion; cards that hold each other in a cycle are reported and
// written last, in package order.
std::vector<int> CardImport::secondPassOrder() {
    std::vector<int> second;
    for (int index : recipes_)
        if (slots_[size_t(index)].HasNestedCard) second.push_back(index);
    std::unordered_map<int, std::vector<int>> users;  // nested card → the cards holding it
    std::unordered_map<int, int> waiting;             // card → nested cards not yet written
    for (int index : second) {
        std::set<int> nested;
        for (pugi::xml_node ing = nodes_[size_t(index)].first_child(); ing; ing = ing.next_sibling()) {
            if (!isIngredient(ing) || !isNestedCardIngredient(ing)) continue;
            const auto number = wholeNumber(xml::text(Fields::ofIngredient(ing)["name"]));
            const auto slot = number ? slotByPackageId_.find(*number) : slotByPackageId_.end();
            if (slot == slotByPackageId_.end() || slot->second == index) continue;
            if (slots_[size_t(slot->second)].HasNestedCard) nested.insert(slot->second);
        }
        waiting[index] = int(nested.size());
        for (int n : nested) users[n].push_back(index);
    }
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int index : second)
        if (waiting[index] == 0) ready.push(index);
    std::vector<int> order;
    while (!ready.empty()) {
        const int index = ready.top();
        ready.pop();
        order.push_back(index);
        for (int user : users[index])
            if (--waiting[user] == 0) ready.push(user);
    }
    for (int index : second) {
        if (waiting[index] <= 0) continue;
        cycles_ << QStringLiteral("«%1»").arg(slots_[size_t(index)].LookupName);
        order.push_back(index);
    }
    return order;
}

QStringList CardImport::notes() const {
    QStringList notes;
    if (!unresolved_.isEmpty())
        notes << QStringLiteral("Вложенные карты не найдены: %1.").arg(unresolved_.join(QStringLiteral(", ")));
    if (!cycles_.isEmpty())
        notes << QStringLiteral("Карты вложены друг в друга по кругу: %1.").arg(cycles_.join(QStringLiteral(", ")));
    if (productsWithoutUnit_ > 0)
        notes << QStringLiteral("Продуктов без единицы измерения: %1.").arg(productsWithoutUnit_);
    if (const QString text = CardsWithoutCategoryText(ctx_.cardCounts.withoutCategory); !text.isEmpty()) notes << text;
    return notes;
}

QString CardsWithoutCategoryText(const QStringList& names) {
    constexpr qsizetype kNamed = 10;
    if (names.isEmpty()) return {};
    QStringList quoted;
    for (const QString& name : names.mid(0, kNamed)) quoted << QStringLiteral("«%1»").arg(name);
    QString text = QStringLiteral("Технологические карты без категории блюда (в печатных формах они стоят в группе «%1»): %2")
                       .arg(database::kNoDishCategoryName, quoted.join(QStringLiteral(", ")));
    if (names.size() > kNamed) text += QStringLiteral(" и еще %1").arg(names.size() - kNamed);
    return text + QLatin1Char('.');
}

// A card names no category when its key is in no row of type_meal (-1 where the package gave none).
void CardImport::noteCardsWithoutCategory() {
    if (written_.empty()) return;
    const calc::IdSet ids(written_.begin(), written_.end());
    for (dao::RecordsetPtr rs = ctx_.db.openRecordset(
             QStringLiteral("SELECT c.cname FROM card_recipes AS c LEFT JOIN type_meal AS t ON t.id = c.id_type_meal "
                            "WHERE c.id IN (SELECT value FROM json_each(?1)) AND t.id IS NULL ORDER BY c.id"),
             {calc::idList(ids)});
         !rs->eof(); rs->moveNext())
        ctx_.cardCounts.withoutCategory << dao::valueText(rs->value(0));
}

namespace {

// The number a card is stored under: a card without one is stored "б/н".
QString storedNumber(const QString& number) { return number.isEmpty() ? QStringLiteral("б/н") : number; }

QString cardKey(const QString& name, const QString& number) { return foldName(name) + QLatin1Char('\n') + foldName(storedNumber(number)); }

}  // namespace

bool CardImport::settleStoredCards() {
    if (!ctx_.existingCards) return true;
    QHash<QString, qint64> stored;
    for (dao::RecordsetPtr rs = ctx_.db.openRecordset(QStringLiteral("SELECT id, cname, number FROM card_recipes ORDER BY id"));
         !rs->eof(); rs->moveNext())
        stored.insert(cardKey(rs->value(1).toString(), rs->value(2).toString()), rs->value(0).toLongLong());  // the first kept
    QStringList found;
    for (int index : recipes_) {
        const Fields fields = Fields::ofRecipe(nodes_[size_t(index)]);
        const QString name = xml::text(fields["name"]), number = xml::text(fields["number"]);
        const auto it = stored.constFind(cardKey(name, number));
        if (it == stored.constEnd()) continue;
        slots_[size_t(index)].StoredCardId = *it;
        found << QStringLiteral("«%1» № %2").arg(name, storedNumber(number));
    }
    if (found.isEmpty()) return true;
    existingAction_ = ctx_.existingCards(found);
    if (existingAction_ == ExistingCardsAction::Cancel) {
        ctx_.cardCounts.cancelled = true;
        return false;
    }
    if (existingAction_ == ExistingCardsAction::Skip) {
        // Cards of the package that nest a card left out nest the stored one.
        for (RecipeSlot& s : slots_)
            if (s.StoredCardId != 0) s.DbCardId = s.StoredCardId;
        ctx_.cardCounts.skipped = int(found.size());
    }
    return true;
}

bool CardImport::leftOut(const RecipeSlot& s) const {
    return s.StoredCardId != 0 && existingAction_ == ExistingCardsAction::Skip;
}

bool CardImport::importCard(pugi::xml_node recipe, int slotIndex) {
    repaint();
    // The card is named by its place among the package's cards, as the user counts them.
    const auto position = std::lower_bound(recipes_.begin(), recipes_.end(), slotIndex) - recipes_.begin();
    CardWriter writer(*this, recipe, position + 1);
    CardParams params = writer.read();
    if (writer.refused()) return false;
    const qint64 stored = slots_[size_t(slotIndex)].StoredCardId;
    if (stored != 0 && existingAction_ == ExistingCardsAction::Copy) params.CardNumber = NextCardNumber(ctx_.db);
    if (ctx_.cardParamsOverride) ctx_.cardParamsOverride(params);
    qint64 cardId = 0;
    const int unresolved = int(unresolved_.size());
    const int withoutUnit = productsWithoutUnit_;
    const bool replace = stored != 0 && existingAction_ == ExistingCardsAction::Replace;
    if (!inRowSavepoint(ctx_.db, tables_, [&] {
            cardId = writer.write(params);
            if (replace) WriteCardOver(ctx_.db, stored, std::exchange(cardId, stored));
        })) {
        // The card is rolled back whole; so are the notes it made.
        unresolved_ = unresolved_.mid(0, unresolved);
        productsWithoutUnit_ = withoutUnit;
        return false;
    }
    slots_[size_t(slotIndex)].DbCardId = cardId;
    written_.push_back(cardId);
    if (!replace) costed_.insert(cardId);
    if (stored != 0) ++(replace ? ctx_.cardCounts.replaced : ctx_.cardCounts.copied);
    return true;
}

void CardImport::run(pugi::xml_document& doc) {
    slots_.clear();
    costed_.clear();
    nodes_.clear();
    recipes_.clear();
    written_.clear();
    slotByPackageId_.clear();
    const pugi::xml_node root = xml::childAt(doc, 1);
    ctx_.takeRows(elementChildren(root));
    scan(root);
    if (recipes_.empty()) {
        ui::msgBox(QStringLiteral("В файле нет данных о технологических картах. Заполнение технологических карт невозможно."),
                   ui::OkOnly | ui::Information);
        ui::setStatusText(QStringLiteral("База данных будет создана без справочника технологических карт."));
        return;
    }
    // Cards need the eater types of their outputs; without any, the user is told once.
    if (ctx_.db.scalar(QStringLiteral("SELECT count(*) FROM type_eating")).toLongLong() == 0) {
        ui::msgBox(QStringLiteral("База данных будет создана без данных о технологических картах."),
                   ui::OkOnly | ui::Exclamation);
        return;
    }
    if (!settleStoredCards()) return;
    lookUpStoredCards();
    for (int index : recipes_) {
        const RecipeSlot& s = slots_[size_t(index)];
        if (!s.Ready || s.HasNestedCard || leftOut(s)) continue;
        ctx_.progress.setLabel(kWaitText + QLatin1Char('.'));
        importCard(nodes_[size_t(index)], index);
    }
    for (int index : secondPassOrder()) {
        if (leftOut(slots_[size_t(index)])) continue;
        ctx_.progress.setLabel(kWaitText + QStringLiteral("..."));
        importCard(nodes_[size_t(index)], index);
    }
    ctx_.tally.row.clear();
    noteCardsWithoutCategory();
    // A card written here is costed as the editor costs a card whose recipe it saved.
    calc::StoreImportedCardCosts(ctx_.db, costed_, shell::settings().RoundDigits);
    repaint(true);
    const QStringList notes = this->notes();
    if (!notes.isEmpty()) ui::setStatusText(notes.join(QLatin1Char(' ')));
}

void ImportRecipeCardsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc) {
    CardImport import(ctx, tables);
    import.run(doc);
}

}  // namespace newdatabase
