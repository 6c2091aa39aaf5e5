// The choice dialog: the items built from the caller's arrays, the boxes paged by columns or
// pages, and the choice stored in the settings or the settings row.

#include "shell/frmurdial.h"
#include "shell/guard.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/mainmenu_commands.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace shell {

namespace {

// Fifteen rows at 360 twips put the last box at 240 + 14 * 360 = 5280, and with its height of 375
// it ends at 5655, inside the frame's 5775. Raising the count means raising the frame as well.
constexpr int kColumnRows = 15;   // check boxes per column; a view shows two columns
constexpr int kPageRows = 9;      // option buttons per page
constexpr int kWideFrom = 15;     // items from which frame and dialog are wide
constexpr int kFrameLeft = 120, kFrameTop = 120, kFrameHeight = 5775;
constexpr int kPagingTop = 5880, kPagingSize = 375;
constexpr int kButtonsTop = 6360, kButtonsTopShort = 6000;
constexpr int kDialogHeight = 7200, kDialogHeightShort = 6800;

// Gives an invalid QVariant when the argument is no list or the index lies outside it, so values
// may be absent or shorter than the captions.
QVariant entryAt(const QVariant& list, int index) {
    if (list.typeId() != QMetaType::QVariantList && list.typeId() != QMetaType::QStringList) return {};
    const QVariantList l = list.toList();
    return index >= 0 && index < l.size() ? l[index] : QVariant();
}

bool recipeMode(int mode) { return mode == kChoiceRecipeCollection; }

// The settings row's recipe collection; -1 when none is stored or there is no row.
int storedCollection() {
    // toInt returns 0 for a value it cannot convert, and 0 is also the index of the first
    // collection. The flag tells the two apart.
    bool ok = false;
    const int index =
        database::GetFieldValue(QStringLiteral("select * from inf"), QStringLiteral("vidsbornik")).toInt(&ok);
    return ok ? index : -1;
}

void updateSettingsRow(const QString& sql, const QVariantList& params) {
    if (!database::Db) return;
    // A failed update is reported here and goes no further, so OK still saves the rest and closes
    // the dialog.
    try {
        database::Db->execute(sql, params);  // the settings row only: with no row nothing changes
    } catch (const std::exception& e) {
        calc::ReportCalcError(e);
    }
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const TwipsRect& r) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    placeInTwips(b, r);
    return b;
}

}  // namespace

// Builds the items from the caller's parallel lists. Outside the recipe mode the first caption and
// the last 1 + extraSkip are left out: six captions with extraSkip 0 give entries 1 to 4. One
// item, named by insertPos, can be replaced by the filler or by a list of members.
ChoiceItems univers(const QVariantList& captions, const QVariant& values, const QString& settingKey, int insertPos,
                    const QVariant& filler, int extraSkip, bool expand, int mode) {
    ChoiceItems items;
    items.settingKey = settingKey;
    const int upper = int(captions.size()) - 1;
    const int first = recipeMode(mode) ? 0 : 1;
    const int last = recipeMode(mode) ? upper : upper - 1 - extraSkip;
    // insertPos counts items from 1, so 2 stands for item index 1. A value of 0 gives -1, which
    // matches no item, and nothing is replaced.
    const int replaced = insertPos - 1;  // the item index the insert position names
    for (int entry = first; entry <= last; ++entry) {
        const int item = entry - first;
        if (item == replaced && expand) {
            // Here the caption entry is itself a list, and each member becomes an item of its own.
            // The values are nested the same way; a member without a value gets an invalid one.
            const QVariantList members = captions.value(insertPos).toList();
            const QVariant memberValues = entryAt(values, insertPos);
            for (int m = 0; m < members.size(); ++m) {
                items.captions << members[m].toString();
                items.values << entryAt(memberValues, m);
            }
            continue;
        }
        if (item == replaced) {
            items.captions << filler.toString();
            items.values << filler;
            continue;
        }
        items.captions << captions[entry].toString();
        items.values << entryAt(values, entry);
    }
    return items;
}

std::vector<bool> storedChoice(const QString& stored, int itemCount) {
    std::vector<bool> states(std::max(0, itemCount), true);
    // A text too short for the items tells nothing reliable about them, so all stay ticked. "101"
    // gives on, off, on for three items but all on for four; characters beyond the item count are
    // ignored.
    if (stored.size() < itemCount) return states;
    for (int i = 0; i < itemCount; ++i) states[i] = stored[i] == QLatin1Char('1');
    return states;
}

// k is the place within the view, not the item number. In the column mode k = 17 falls into the
// second column, row 2: left 2880, top 240 + 2 * 360 = 960. In the recipe mode place 9 starts
// again at the top, over place 0, so the two must not be visible together.
TwipsRect choiceBoxPlace(int k, int mode) {
    if (recipeMode(mode)) return {150, 240 + 600 * (k < kPageRows ? k : k - kPageRows), 3500, 550};
    const int row = k < kColumnRows ? k : k - kColumnRows;
    const int left = k < kColumnRows ? 240 : 2880;
    if (mode == kChoiceSampleData) return {left, 240 + 600 * row, 3175, 550};
    return {left, 240 + 360 * row, 2175, 375};
}

int choiceFrameWidth(int itemCount) { return itemCount >= kWideFrom ? 5310 : 3735; }
int choiceDialogWidth(int itemCount) { return itemCount >= kWideFrom ? 5640 : 4050; }

frmUrDial::frmUrDial(int mode, const ChoiceItems& items, QWidget* owner)
    : QDialog(owner), items_(items), mode_(mode) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ItemCount = int(items_.captions.size());
    const bool sample = mode_ == kChoiceSampleData, recipes = recipeMode(mode_);
    setWindowTitle(sample || recipes ? QStringLiteral("Создание файла") : QStringLiteral("Печатная форма"));
    const QString frameCaption = recipes  ? QStringLiteral("Выберите сборник рецептур:")
                                 : sample ? QStringLiteral("Заполнить справочники демо-данными:")
                                          : QStringLiteral("Выберите графы для печати");
    const int frameWidth = choiceFrameWidth(ItemCount);
    Frame1 = new QGroupBox(frameCaption, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeInTwips(Frame1, {kFrameLeft, kFrameTop, frameWidth, kFrameHeight});

    // The boxes come first in the tab order, in item order.
    const int preselected = recipes ? storedCollection() : -1;
    // The recipe mode takes its selection from the settings row instead, so no states are read and
    // the vector stays empty.
    const std::vector<bool> states =
        recipes ? std::vector<bool>() : storedChoice(settings::GetSetting(QStringLiteral("User"), items_.settingKey), ItemCount);
    const int firstView = recipes ? kPageRows : 2 * kColumnRows;
    for (int i = 0; i < ItemCount; ++i) {
        QAbstractButton* box = recipes ? static_cast<QAbstractButton*>(new QRadioButton(items_.captions[i], Frame1))
                                       : new QCheckBox(items_.captions[i], Frame1);
        box->setObjectName(QStringLiteral("Ch1_%1").arg(i));
        // With no stored collection preselected is -1, which equals no index, and no option button
        // is chosen.
        box->setChecked(recipes ? i == preselected : bool(states[i]));
        if (recipes) box->setProperty("tag", items_.values.value(i));
        placeInTwips(box, choiceBoxPlace(i, mode_));
        // Boxes past the first view would stand below the frame's edge.
        box->setVisible(i < firstView);
        Ch1.push_back(box);
    }

    // The column modes keep the arrows whatever the count. Up to eight recipe collections do
    // without them, and the buttons move up into the space.
    const bool paging = !recipes || ItemCount > 8;
    const int buttonsTop = paging ? kButtonsTop : kButtonsTopShort;
    Cmd1[0] = button(this, QStringLiteral("Cmd1_0"), QStringLiteral("<"), {120, kPagingTop, kPagingSize, kPagingSize});
    Cmd1[1] = button(this, QStringLiteral("Cmd1_1"), QStringLiteral(">"),
                     {kFrameLeft + frameWidth - kPagingSize, kPagingTop, kPagingSize, kPagingSize});
    for (QPushButton* b : Cmd1) b->setVisible(paging);
    OKButton = button(this, QStringLiteral("OKButton"), QStringLiteral("OK"), {120, buttonsTop, 1215, 315});
    OKButton->setDefault(true);
    CancelButton = button(this, QStringLiteral("CancelButton"), QStringLiteral("Отмена"), {1440, buttonsTop, 1215, 315});
    // Named for applying, but it opens the help and stores nothing.
    cmdApply = button(this, QStringLiteral("cmdApply"), QStringLiteral("Помощь"), {2760, buttonsTop, 1095, 315});
    setDialogOuterSizeInTwips(this, choiceDialogWidth(ItemCount), paging ? kDialogHeight : kDialogHeightShort);

    connect(OKButton, &QPushButton::clicked, this, Guarded([this] { OKButton_Click(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, Guarded([] { mnuHelpManual_Click(); }));
    connect(Cmd1[0], &QPushButton::clicked, this, Guarded([this] { Cmd1_Click(0); }));
    connect(Cmd1[1], &QPushButton::clicked, this, Guarded([this] { Cmd1_Click(1); }));
}

void frmUrDial::Cmd1_Click(int index) {
    // The column modes show two columns and move by one, so the last page is one less than the
    // last column. 30 items give 29 / 15 - 1 = 0, a single page; 31 give 30 / 15 - 1 = 1. Recipe
    // pages do not overlap, so ten items give 9 / 9 = 1. No items at all give page 0.
    const int lastPage = recipeMode(mode_) ? (ItemCount - 1) / kPageRows
                                           : std::max(0, (ItemCount - 1) / kColumnRows - 1);
    PageNo = index == 0 ? std::max(0, PageNo - 1) : std::min(lastPage, PageNo + 1);
    placeView();
}

// Shows the items of the current page and places them anew. In the column modes the right column
// becomes the left one on the next page: item 15 has k = 15 on page 0 and k = 0 on page 1. Hidden
// boxes keep their ticks, which OK reads too.
void frmUrDial::placeView() {
    const bool recipes = recipeMode(mode_);
    const int first = PageNo * (recipes ? kPageRows : kColumnRows);
    const int viewSize = recipes ? kPageRows : 2 * kColumnRows;
    for (int i = 0; i < ItemCount; ++i) {
        QAbstractButton* box = Ch1[i];
        const int k = i - first;
        const bool shown = k >= 0 && k < viewSize;
        box->setVisible(shown);
        if (!shown) continue;
        // Paging places the boxes as the column choice does and keeps their sizes.
        const TwipsRect place = choiceBoxPlace(k, recipes ? mode_ : kChoiceColumns);
        const TwipsRect size = choiceBoxPlace(0, mode_);
        placeInTwips(box, {place.left, place.top, size.width, size.height});
    }
}

// Asks isHidden rather than isVisible, because a child counts as visible only once its dialog is
// on the screen; this way the answer is right before showing too.
std::vector<int> frmUrDial::shownItems() const {
    std::vector<int> shown;
    for (int i = 0; i < ItemCount; ++i)
        if (!Ch1[i]->isHidden()) shown.push_back(i);
    return shown;
}

// The settings row takes a single index, that of the last ticked box: with boxes 0 and 2 ticked it
// is 2. With none ticked the row stays as it was.
void frmUrDial::storeSampleData() {
    int lastChecked = -1;
    for (int i = 0; i < ItemCount; ++i)
        if (Ch1[i]->isChecked()) lastChecked = i;
    if (lastChecked >= 0) updateSettingsRow(QStringLiteral("UPDATE INF SET vidsbornik = ?1"), {lastChecked});
}

void frmUrDial::storeRecipeCollection() {
    for (int i = 0; i < ItemCount; ++i) {
        if (!Ch1[i]->isChecked()) continue;
        updateSettingsRow(QStringLiteral("UPDATE INF SET vidsbornik = ?1, nazvSbornik = ?2"), {i, Ch1[i]->text()});
        // Option buttons in one frame exclude each other, so the first checked one is the only
        // one. If none is checked, nothing is written.
        return;
    }
}

void frmUrDial::OKButton_Click() {
    if (recipeMode(mode_)) {
        storeRecipeCollection();
    } else {
        if (mode_ == kChoiceSampleData) storeSampleData();
        QString text;
        // One character per item in item order, over all pages, which is the form storedChoice
        // reads back. A change to the order or number of items changes what a saved text means.
        for (QAbstractButton* box : Ch1) text += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        settings::SaveSetting(QStringLiteral("User"), items_.settingKey, text);
    }
    answered = true;
    accept();
}

// Returns true only after OK; Cancel and closing the window leave answered false and store
// nothing.
bool RunChoiceDialog(int mode, const ChoiceItems& items) {
    frmUrDial dialog(mode, items);
    ui::execDialog(dialog);
    return dialog.answered;
}

}  // namespace shell
