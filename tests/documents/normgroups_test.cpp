/*
 * Checks the rules for saving a row of eating norms, where one row's edit can extend to its whole
 * group. A group is only a name shared by rows of one type of eaters, so renaming or moving it
 * means updating several rows. Each test opens a row, changes the group, norm or product field,
 * and saves with a list of queued answers; the answers decide whether the other rows follow. A
 * refusal or a Cancel must leave the table untouched, including changes already agreed to in the
 * same save.
 */
#include "documents/headersave.h"

#include "docfixture.h"

using namespace doctest;
using documents::DocumentState;

namespace {

// Two types of eaters; the group "Крупы" of type A holds rice and buckwheat, the same name of
// type B holds millet, and "Овощи" of type A holds carrots.
class NormGroups : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        a = eaterType(QStringLiteral("А"));
        b = eaterType(QStringLiteral("Б"));
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        rice = s.product(QStringLiteral("Рис"), kg);
        buckwheat = s.product(QStringLiteral("Гречка"), kg);
        millet = s.product(QStringLiteral("Пшено"), kg);
        carrot = s.product(QStringLiteral("Морковь"), kg);
        // Rice and buckwheat share the norm 10, and millet has the same group name under the other
        // type of eaters. A group update that forgets the type would change millet's row and be
        // noticed.
        riceRow = norm(a, rice, "Крупы", 10);
        buckwheatRow = norm(a, buckwheat, "Крупы", 10);
        milletRow = norm(b, millet, "Крупы", 20);
        carrotRow = norm(a, carrot, "Овощи", 5);
    }
    long long norm(long long eaters, long long product, const char* group, double value) {
        return s.insert(QStringLiteral("INSERT INTO norms (id_type_eating, id_product, gname, norm) VALUES (?1, ?2, ?3, ?4)"),
                        {eaters, product, QString::fromUtf8(group), value});
    }
    // The norms row opened for editing, as the journal opens it.
    DocumentState open(long long row) {
        DocumentState state = documents::OpenDocument(db(), documents::kNormsKind, row);
        // An unchanged document is saved without checks or writes, so the flag is set here for
        // every test that opens a stored row.
        state.Changed = true;
        return state;
    }
    // Index -1 marks text typed by hand rather than picked from the list. The save treats it as a
    // new name for the group, while an entry picked by chooseGroup is a move to an existing group.
    static void typeGroup(DocumentState& state, const QString& name) {
        state.Fields[1].index = -1;
        state.Fields[1].text = name;
    }
    // A name that is not in the list selects nothing and leaves the field as it was, without
    // failing the test.
    static void chooseGroup(DocumentState& state, const QString& name) {
        for (size_t k = 0; k < state.Fields[1].items.size(); ++k)
            if (state.Fields[1].items[k].text == name) documents::selectEntry(state.Fields[1], int(k));
    }
    static void chooseProduct(DocumentState& state, long long product) {
        for (size_t k = 0; k < state.Fields[3].items.size(); ++k)
            if (state.Fields[3].items[k].data == product) documents::selectEntry(state.Fields[3], int(k));
    }
    QString groupOf(long long row) { return value(QStringLiteral("SELECT gname FROM norms WHERE id = ?1"), {row}).toString(); }
    double normOf(long long row) { return number(QStringLiteral("SELECT norm FROM norms WHERE id = ?1"), {row}); }
    // The answers are used up in the order the questions come, so the list has to follow that
    // order: first the group, then the norm.
    bool save(DocumentState& state, std::initializer_list<int> answers) {
        for (int answer : answers) test::messages().answer(answer);
        return documents::SaveDocumentHeader(db(), state);
    }

    long long a = 0, b = 0, rice = 0, buckwheat = 0, millet = 0, carrot = 0;
    long long riceRow = 0, buckwheatRow = 0, milletRow = 0, carrotRow = 0;
};

TEST_F(NormGroups, TypedNameRenamesTheGroupOfItsTypeOfEatersOnly) {
    DocumentState state = open(riceRow);
    typeGroup(state, QStringLiteral("Злаки"));
    ASSERT_TRUE(save(state, {ui::Yes}));
    EXPECT_EQ(groupOf(riceRow), QStringLiteral("Злаки"));
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Злаки"));
    EXPECT_EQ(groupOf(milletRow), QStringLiteral("Крупы"));
    // After the rename the typed name has become a selected entry of the list, so index is no
    // longer -1.
    EXPECT_EQ(state.Fields[1].items[size_t(state.Fields[1].index)].text, QStringLiteral("Злаки"));
}

TEST_F(NormGroups, TypedNameAsANewGroupOrCancelled) {
    DocumentState state = open(riceRow);
    typeGroup(state, QStringLiteral("Злаки"));
    // No gives the new name to this row alone and leaves buckwheat in the old group.
    ASSERT_TRUE(save(state, {ui::No}));
    EXPECT_EQ(groupOf(riceRow), QStringLiteral("Злаки"));
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Крупы"));
    EXPECT_EQ(state.Fields[1].items.front().text, QStringLiteral("Злаки"));

    DocumentState other = open(buckwheatRow);
    typeGroup(other, QStringLiteral("Зерно"));
    // Cancel on the group question stores nothing and returns the user to the group field.
    EXPECT_FALSE(save(other, {ui::Cancel}));
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Крупы"));
    EXPECT_EQ(other.FocusField, 1);
}

TEST_F(NormGroups, ChangedNormOfARenamedGroup) {
    DocumentState state = open(riceRow);
    typeGroup(state, QStringLiteral("Злаки"));
    state.Fields[2].text = QStringLiteral("12,5");
    // The first Yes renames the group, the second extends the new norm to it, so buckwheat becomes
    // 12.5 as well. Millet, of the other type, keeps 20.
    ASSERT_TRUE(save(state, {ui::Yes, ui::Yes}));
    EXPECT_EQ(normOf(buckwheatRow), 12.5);
    EXPECT_EQ(normOf(milletRow), 20);

    DocumentState again = open(buckwheatRow);
    typeGroup(again, QStringLiteral("Зерно"));
    again.Fields[2].text = QStringLiteral("14");
    // Cancel at the second question also drops the rename that was answered Yes: the group stays
    // "Злаки" and the norm 12.5. Unlike Cancel at the group question, it asks for the editor to be
    // closed.
    EXPECT_FALSE(save(again, {ui::Yes, ui::Cancel}));
    EXPECT_TRUE(again.CloseRequested);
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Злаки"));
    EXPECT_EQ(normOf(buckwheatRow), 12.5);
}

TEST_F(NormGroups, MovedRowTakesItsGroupAlongOrGoesAlone) {
    DocumentState alone = open(riceRow);
    chooseGroup(alone, QStringLiteral("Овощи"));
    ASSERT_TRUE(save(alone, {ui::No}));  // only this product
    EXPECT_EQ(groupOf(riceRow), QStringLiteral("Овощи"));
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Крупы"));
    EXPECT_EQ(groupOf(carrotRow), QStringLiteral("Овощи"));

    DocumentState whole = open(buckwheatRow);
    // Rice has already left, so without this row buckwheat would be alone and moving the whole
    // group would look the same as moving one row. It is added after the opening, so the save has
    // to find the group's rows in the table.
    norm(a, millet, "Крупы", 10);
    chooseGroup(whole, QStringLiteral("Овощи"));
    ASSERT_TRUE(save(whole, {ui::Yes}));  // the whole group of type A
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM norms WHERE gname = 'Крупы' AND id_type_eating = ?1"), {a}).toInt(), 0);
    EXPECT_EQ(groupOf(milletRow), QStringLiteral("Крупы"));
}

// The field is read in two ways: for the comparison a zero is put before the text, while the value
// written is the text itself, here -5.
TEST_F(NormGroups, NormTextIsComparedAfterAZeroAndWrittenAsTyped) {
    DocumentState state = open(carrotRow);
    state.Fields[2].text = QStringLiteral("-5");
    ASSERT_TRUE(save(state, {ui::Yes}));  // "0-5" reads 0, which differs from 5
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(normOf(carrotRow), -5);
}

TEST_F(NormGroups, SingleStoredNormMatchesItsDecimalText) {
    // 10.3 has no exact binary form, so single and double precision hold slightly different
    // values. An exact comparison could take the unchanged norm for a new one and ask about the
    // group.
    db().execute(QStringLiteral("UPDATE norms SET norm = 10.3 WHERE gname = 'Крупы'"));
    DocumentState state = open(riceRow);
    state.Fields[2].text = QStringLiteral("10,3");
    ASSERT_TRUE(save(state, {}));
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(NormGroups, ProductAlreadyNormedStopsBeforeAnyGroupWrite) {
    // A new row for rice of type A: M2 names rice's group.
    DocumentState fresh = documents::OpenDocument(db(), documents::kNormsKind, 0);
    documents::selectEntry(fresh.Fields[0], 0);  // "А" sorts first
    chooseGroup(fresh, QStringLiteral("Овощи"));
    fresh.Fields[2].text = QStringLiteral("5");
    chooseProduct(fresh, rice);
    // No answer is queued, because the save must stop at the duplicate product before it asks
    // anything about the group.
    EXPECT_FALSE(save(fresh, {}));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Продукт \"Рис\" уже добавлен в нормы в группу \"Крупы\"."));
    EXPECT_EQ(fresh.FocusField, 3);

    // A stored row moved with its whole group and given buckwheat's product: M3, and the moves
    // answered before it are not made.
    test::messages().clear();
    DocumentState state = open(riceRow);
    chooseGroup(state, QStringLiteral("Овощи"));
    // Carrots already have a norm in "Овощи" for type А, so the row cannot take that product
    // there.
    chooseProduct(state, carrot);
    EXPECT_FALSE(save(state, {ui::Yes}));
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Продукт \"Морковь\" уже добавлен в нормы в группу \"Овощи\" для типа довольствующихся \"А\"."));
    // Neither the group of the two rows nor the product has changed, so the duplicate check has to
    // come before the first write, not between the group update and the row's own.
    EXPECT_EQ(groupOf(riceRow), QStringLiteral("Крупы"));
    EXPECT_EQ(groupOf(buckwheatRow), QStringLiteral("Крупы"));
    EXPECT_EQ(value(QStringLiteral("SELECT id_product FROM norms WHERE id = ?1"), {riceRow}).toLongLong(), rice);
}

}  // namespace
