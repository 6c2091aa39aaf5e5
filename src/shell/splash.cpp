/*
 * Shows the product's title, description and version in a frameless window that ends by timer or
 * by key. The constructor lays everything out from twips and starts the timer; the timeout and a
 * key press then both go through Timer1_Timer, so the window closes the same way.
 */
#include "shell/splash.h"

#include "database/opendb.h"
#include "shell/guard.h"
#include "shell/placement.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <functional>

namespace shell {

namespace {

// Positions are laid out in twips, as the window was designed.
int px(double twips) { return int(std::lround(twips / screenTwipsPerPixel().x)); }
int py(double twips) { return int(std::lround(twips / screenTwipsPerPixel().y)); }

// A title part in the largest type with which the first two parts fit between the two designed
// left edges.
QLabel* titleLabel(QWidget* parent, const QString& text, int pixelSize) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    return label;
}

int titlePixelSize(const QString& firstParts, int room) {
    QFont font;
    font.setBold(true);
    // Tries 64, 62 and so on down to 10, so the first size that fits is the largest of them; 8 is
    // returned unmeasured.
    for (int size = 64; size > 8; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(firstParts) <= room) return size;
    }
    return 8;
}

}  // namespace

QString versionText() {
    return QStringLiteral("Версия %1.%2.%3").arg(database::kAppMajor).arg(database::kAppMinor).arg(database::kAppRevision);
}

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(px(7455), py(4665));
    // The title is divided over three labels.
    const QString parts[] = {QStringLiteral("Трап"), QStringLiteral("е"), QStringLiteral("вик")};
    // At 15 twips to the pixel, 4355 gives 290 and 1100 gives 73, so the two parts have 217
    // pixels.
    const int size = titlePixelSize(parts[0] + parts[1], px(4355) - px(1100));
    Label2 = titleLabel(this, parts[0], size);
    Label1 = titleLabel(this, parts[1], size);
    lblProductName = titleLabel(this, parts[2], size);
    Label2->move(px(1100), py(900));
    // Needs the width that adjustSize gave Label2 in titleLabel.
    Label1->move(Label2->x() + Label2->width(), py(900));
    lblProductName->move(px(4355), py(900));
    lblDescription = new QLabel(
        QStringLiteral("Программа для организации питания и учета продуктов в дошкольных организаций образования"), this);
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(px(600), py(2000), px(6255), py(900));
    lblDescription->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(versionText(), this);
    lblVersion->adjustSize();
    lblVersion->move(px(600), py(3300));
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, Guarded(std::bind_front(&frmSplash::Timer1_Timer, this)));
    // The two seconds run from construction, but the timeout arrives only while events are
    // processed.
    Timer1->start();
}

void frmSplash::Timer1_Timer() {
    // A key can come before the timeout; stopping the timer keeps it from ending the window a
    // second time.
    Timer1->stop();
    done(QDialog::Accepted);
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    event->accept();
    Timer1_Timer();
}

}  // namespace shell
