#include "requirement/printsettingsdialog.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/help.h"
#include "shell/placement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace requirement {

namespace {

const QString kUser = QStringLiteral("User");

struct BoxDef {
    const char* key;
    const char* caption;
    int top;
};
const BoxDef kBoxes[] = {
    {"Dub", "Дублировать шапку таблицы на каждой странице формата А4", 240},
    {"ProdMT", "Выводить название продуктов в шапке таблицы", 600},
    {"GroupMT", "Группировать по блюдам, затем по типам довольствующихся", 960},
    {"MinGr", "Минимизировать графы", 1440},
    {"SortShif", "Сортировать продукты по шифру", 1800},
};

struct SizeDef {
    const char* key;
    const char* caption;
    int labelHeight;
    const char* absent;  // the text a missing key reads as (none: empty)
    const char* empty;   // the size shown for an empty text
};
const SizeDef kSizes[] = {
    {"Schrif", "Общий размер шрифта", 255, "8", "8"},
    {"Schrif1", "Размер шрифта количества продукта на все порции", 495, nullptr, "10"},
    {"Schrif2", "Размер шрифта итогового количества на все блюда", 495, "8", "12"},
};

// The two layouts, in twips: the tops of the size rows, the frame's height, the buttons' top and
// the window's outer height.
struct Layout {
    std::array<int, 3> rowTops;
    int frameHeight, buttonsTop, windowHeight;
};
constexpr Layout kFullLayout = {{2160, 2520, 3120}, 3855, 4080, 5025};
constexpr Layout kOkudLayout = {{720, 1200, 1680}, 2295, 2520, 3435};
constexpr int kWindowWidth = 5280;

// A box that a click only ticks or clears, as the program's boxes do; the greyed state comes
// only from a stored value.
class StateBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// The state a stored text gives a box: 0 cleared, 1 ticked, 2 greyed; none for anything else.
std::optional<Qt::CheckState> stateOf(const QString& text) {
    bool ok = false;
    const double n = dao::parseNumber(text, &ok);
    if (!ok) return std::nullopt;
    switch (int(dao::roundHalfEven(n))) {
    case 0: return Qt::Unchecked;
    case 1: return Qt::Checked;
    case 2: return Qt::PartiallyChecked;
    default: return std::nullopt;
    }
}

QString stateText(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked: return QStringLiteral("1");
    case Qt::PartiallyChecked: return QStringLiteral("2");
    default: return QStringLiteral("0");
    }
}

QPushButton* button(QWidget* parent, const QString& caption, int left) {
    auto* b = new QPushButton(caption, parent);
    shell::placeInTwips(b, {left, 0, 1215, 315});
    return b;
}

}  // namespace

QString SteppedFontSize(const QString& text, bool up) {
    const QString stop = up ? QStringLiteral("25") : QStringLiteral("3");
    const QString t = text.isEmpty() ? QStringLiteral("3") : text;
    if (t == stop) return t;
    QString point = t;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    return calc::numberText(dao::val(point) + (up ? 0.5 : -0.5));
}

FrmParamMT::FrmParamMT(QWidget* owner) : QDialog(owner) {
    build();
    Form_Load();
}

void FrmParamMT::build() {
    setWindowTitle(QStringLiteral("Параметры печати меню-требования"));
    Ok = button(this, QStringLiteral("OK"), 1200);
    Cancel = button(this, QStringLiteral("Отмена"), 2520);
    Комманда2 = button(this, QStringLiteral("Помощь"), 3840);
    Ok->setDefault(true);
    Frame1 = new QGroupBox(QStringLiteral("Настройки"), this);
    for (int i = 0; i < 5; ++i) {
        Check1[i] = new StateBox(QString::fromUtf8(kBoxes[i].caption), Frame1);
        shell::placeInTwips(Check1[i], {120, kBoxes[i].top, 4695, 375});
    }
    Check1[0]->setChecked(true);
    Check1[4]->setVisible(false);
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(kSizes[i].caption), Frame1);
        Label1[i]->setWordWrap(true);
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setReadOnly(true);  // only the spinners change a size
        UpDn1[i] = new QWidget(Frame1);
        auto* upArrow = new QToolButton(UpDn1[i]);
        auto* downArrow = new QToolButton(UpDn1[i]);
        upArrow->setArrowType(Qt::UpArrow);
        downArrow->setArrowType(Qt::DownArrow);
        shell::placeInTwips(upArrow, {0, 0, 255, 143});
        shell::placeInTwips(downArrow, {0, 143, 255, 142});
        connect(upArrow, &QToolButton::clicked, this, [this, i] { UpDn1_UpClick(i); });
        connect(downArrow, &QToolButton::clicked, this, [this, i] { UpDn1_DownClick(i); });
    }
    // The coupling runs on every change of a box, the loading's included.
    for (int i = 0; i < 5; ++i) connect(Check1[i], &QCheckBox::stateChanged, this, [this, i] { Check1_Click(i); });
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [this] { Комманда2_Click(); });
    setTabOrder(Ok, Cancel);
    setTabOrder(Cancel, Комманда2);
}

void FrmParamMT::loadBox(int index, const QString& stored) {
    if (stored.isEmpty()) {
        Check1[index]->setCheckState(Qt::Unchecked);
        return;
    }
    // A text that names no state leaves the box as it was.
    if (const auto state = stateOf(stored)) Check1[index]->setCheckState(*state);
}

void FrmParamMT::Form_Load() {
    MtPrintOk = false;
    // Every key read at once, the boxes' first, then the sizes'.
    std::vector<std::pair<QString, QString>> keys;
    for (const BoxDef& b : kBoxes) keys.emplace_back(QString::fromUtf8(b.key), QString());
    for (const SizeDef& z : kSizes) keys.emplace_back(QString::fromUtf8(z.key), z.absent ? QString::fromUtf8(z.absent) : QString());
    const QStringList stored = settings::GetSettings(kUser, keys);
    const QString& dub = stored[0];
    if (dub.isEmpty())
        Check1[0]->setCheckState(Qt::Checked);
    else if (const auto state = stateOf(dub))
        Check1[0]->setCheckState(*state);

    // A Null template or no settings row gives the full layout.
    okud_ = dao::val(database::GetFieldValue(QStringLiteral("SELECT schab FROM INF"), QStringLiteral("schab")).toString()) == 2;
    if (!okud_) {
        for (int i = 1; i < 5; ++i) Check1[i]->setVisible(true);
        for (int i = 1; i < 5; ++i) loadBox(i, stored[i]);
    } else {
        for (int i = 1; i < 4; ++i) {
            Check1[i]->setVisible(false);
            Check1[i]->setCheckState(Qt::Unchecked);
        }
    }
    applyLayout(okud_);

    for (int i = 0; i < 3; ++i) {
        const QString& size = stored[std::size(kBoxes) + i];
        Text1[i]->setText(size.isEmpty() ? QString::fromUtf8(kSizes[i].empty) : size);
    }
}

void FrmParamMT::applyLayout(bool okud) {
    const Layout& l = okud ? kOkudLayout : kFullLayout;
    for (int i = 0; i < 3; ++i) {
        const int top = l.rowTops[i];
        shell::placeInTwips(Label1[i], {120, top, 3495, kSizes[i].labelHeight});
        shell::placeInTwips(Text1[i], {3720, top, 615, 285});
        shell::placeInTwips(UpDn1[i], {4320, top, 255, 285});
    }
    // The boxes as wide as their captions, and the frame and the window as wide as the boxes.
    const int boxes = boxesWidth();
    for (QCheckBox* box : Check1) box->resize(shell::twipsToPixelsX(boxes), box->height());
    const int frameWidth = boxes + 240;
    shell::placeInTwips(Frame1, {120, 120, frameWidth, l.frameHeight});
    for (QPushButton* b : {Ok, Cancel, Комманда2}) {
        const QRect g = b->geometry();
        b->move(g.x(), shell::twipsToPixelsY(l.buttonsTop));
    }
    shell::setDialogOuterSizeInTwips(this, std::max(kWindowWidth, frameWidth + 345), l.windowHeight);
}

int FrmParamMT::boxesWidth() const {
    // Measuring the captions is the slowest step of opening the dialog, and they measure the same
    // for one font, style and screen density: measured once for each.
    static std::map<QString, int> measured;
    const QString key = Check1[0]->font().key() + QLatin1Char('|') + style()->name() + QLatin1Char('|') +
                        QString::number(logicalDpiX());
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
    int boxes = 4695;
    for (QCheckBox* box : Check1) boxes = std::max(boxes, (box->sizeHint().width() + 2) * 1440 / std::max(1, logicalDpiX()));
    return measured[key] = boxes;
}

void FrmParamMT::Check1_Click(int index) {
    if (index != 1) return;
    if (Check1[1]->checkState() == Qt::Checked) {
        Check1[3]->setCheckState(Qt::Checked);
        Check1[3]->setEnabled(false);
        Check1[0]->setEnabled(false);
        Check1[0]->setCheckState(Qt::Unchecked);
    } else {
        Check1[0]->setEnabled(true);
        Check1[3]->setEnabled(true);
    }
}

void FrmParamMT::UpDn1_UpClick(int index) { Text1[index]->setText(SteppedFontSize(Text1[index]->text(), true)); }

void FrmParamMT::UpDn1_DownClick(int index) { Text1[index]->setText(SteppedFontSize(Text1[index]->text(), false)); }

void FrmParamMT::Ok_Click() {
    std::vector<settings::Setting> values;
    for (int i = 0; i < 5; ++i) values.push_back({kUser, QString::fromUtf8(kBoxes[i].key), stateText(Check1[i])});
    for (int i = 0; i < 3; ++i) values.push_back({kUser, QString::fromUtf8(kSizes[i].key), Text1[i]->text()});
    // One write of the whole file: either every key is stored or none, and then the printout
    // must not go ahead with settings the user did not choose.
    if (!settings::SaveSettings(values)) {
        ui::msgBox(QStringLiteral("Параметры печати не сохранены: не удалось записать файл настроек %1")
                       .arg(settings::filePath()),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    }
    MtPrintOk = true;
    accept();
}

void FrmParamMT::Cancel_Click() {
    MtPrintOk = false;
    reject();
}

void FrmParamMT::Комманда2_Click() { shell::OpenUserManual(); }

void FrmParamMT::reload() {
    // The boxes as build() leaves them (a stored text that names no state keeps a box so), then
    // loaded from the stored settings; the coupling enables what a ticked box 1 had disabled.
    Check1[0]->setCheckState(Qt::Checked);
    for (int i = 1; i < 5; ++i) Check1[i]->setCheckState(Qt::Unchecked);
    Check1[4]->setVisible(false);
    Form_Load();
}

bool ShowRequirementPrintSettings(QWidget* owner) {
    // Made once for its owner and loaded anew at each opening: making its widgets costs more than
    // all else it does, and every printout of the form opens it.
    static QPointer<FrmParamMT> kept;
    if (kept && kept->parentWidget() == owner) {
        kept->reload();
    } else {
        delete kept;
        kept = new FrmParamMT(owner);
    }
    ui::execDialog(*kept);
    return kept && kept->MtPrintOk;
}

}  // namespace requirement
