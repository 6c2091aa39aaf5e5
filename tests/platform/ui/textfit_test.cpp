// Labels and check boxes placed by hand take the width their text needs; where the window cannot
// hold it, the text ends with "…" and shows whole in its tool tip.
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TextFit, NarrowControlsWidenAndTooLongTextsEndWithAnEllipsis) {
    QWidget window;
    window.resize(400, 200);
    auto* label = new QLabel("Потери при тепловой обработке, %:", &window);
    label->setGeometry(10, 10, 60, 20);
    auto* check = new QCheckBox("Дублировать шапку таблицы на каждой странице", &window);
    check->setGeometry(10, 40, 80, 20);
    const QString tooLong = QString("Открывать Помощник при запуске программы ").repeated(3);
    auto* edge = new QLabel(tooLong, &window);
    edge->setGeometry(300, 70, 60, 20);
    // A label with a box to its right grows only up to the box.
    auto* caption = new QLabel("Обогащен витаминами и микроэлементами", &window);
    caption->setGeometry(10, 100, 60, 20);
    auto* box = new QCheckBox(&window);
    box->setGeometry(120, 100, 20, 20);
    auto* holder = new QWidget(&window);
    holder->setGeometry(0, 150, 400, 40);
    auto* inLayout = new QLabel("Наименование продукта", holder);
    (new QHBoxLayout(holder))->addWidget(inLayout);
    window.show();
    ui::fitTexts(&window);

    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_EQ(label->text(), "Потери при тепловой обработке, %:");
    EXPECT_GE(check->width(), check->sizeHint().width());
    EXPECT_EQ(edge->geometry().right(), window.width() - 1);  // as far as its window reaches
    EXPECT_TRUE(edge->text().endsWith(u'…'));
    EXPECT_TRUE(tooLong.startsWith(edge->text().chopped(1)));
    EXPECT_EQ(edge->toolTip(), tooLong);

    EXPECT_LT(caption->geometry().right(), box->x());
    EXPECT_TRUE(caption->text().endsWith(u'…'));
    EXPECT_EQ(caption->toolTip(), "Обогащен витаминами и микроэлементами");
    EXPECT_EQ(inLayout->text(), "Наименование продукта");

    // A later text of the program is fitted afresh, not replaced by the old one.
    edge->setText("Коротко");
    ui::fitTexts(&window);
    EXPECT_EQ(edge->text(), "Коротко");
    // Fitting twice changes nothing more.
    const QString before = check->text();
    ui::fitTexts(&window);
    EXPECT_EQ(check->text(), before);
}

// A dialog grows to the title its window manager draws: in the desktop's title font where the
// desktop names one, else in a bold font larger than its own, beside the bar's buttons.
TEST(TextFit, ADialogHoldsItsTitleInTheWindowManagersFont) {
    const QString title = "Накопительная ведомость расхода продуктов нарастающим итогом";
    QDialog dialog;
    dialog.setWindowTitle(title);
    dialog.resize(200, 100);
    QFont larger = dialog.font();
    larger.setBold(true);
    larger.setPointSizeF(larger.pointSizeF() * 1.15);
    const QFontMetrics fm(larger);
    EXPECT_GE(ui::titleBarWidth(&dialog), fm.horizontalAdvance(title) + 4 * fm.height());
    dialog.show();
    ui::fitTexts(&dialog);
    EXPECT_GE(dialog.width(), std::min(ui::titleBarWidth(&dialog), dialog.screen()->availableGeometry().width()));

    QFont desktop = dialog.font();
    desktop.setPointSizeF(desktop.pointSizeF() * 2);
    QApplication::setFont(desktop, "QTitleBar");
    const int inDesktopFont = ui::titleBarWidth(&dialog);
    QApplication::setFont(QApplication::font(), "QTitleBar");  // the desktop names none again
    EXPECT_GE(inDesktopFont, QFontMetrics(desktop).horizontalAdvance(title));
    EXPECT_LT(inDesktopFont, QFontMetrics(desktop).horizontalAdvance(title) * 2);
}
