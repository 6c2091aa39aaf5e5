#include "newdatabase/fillprogress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace newdatabase {
namespace {

constexpr qint64 kRepaintMs = 50;
constexpr int kWidth = 529;  // the designed width; the height is the wrapped text's

}  // namespace

FRMBar::FRMBar(QWidget* owner) : QWidget(owner ? owner->window() : nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Заполнение БД"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    Label1 = new QLabel(kFillWaitText, this);
    Label1->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(1, kFillStages);
    ProgressBar1->setValue(step_);
    ProgressBar1->setTextVisible(false);
    stopButton_ = new QPushButton(QStringLiteral("Прервать"), this);
    connect(stopButton_, &QPushButton::clicked, this, &FRMBar::cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(stopButton_, 0, Qt::AlignRight);
    setFixedSize(kWidth, layout->totalHeightForWidth(kWidth));
}

void FRMBar::cancel() {
    cancelled_ = true;
    stopButton_->setEnabled(false);
    Label1->setText(QStringLiteral("Заполнение прерывается…"));
}

void FRMBar::closeEvent(QCloseEvent* event) {
    // The filling is still running: the close box stops it, and the window stays until it ends.
    cancel();
    event->ignore();
}

void FRMBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect over = owner ? owner->frameGeometry() : screen ? screen->availableGeometry() : QRect();
    if (over.isValid()) move(over.center() - rect().center());
}

void FRMBar::draw() {
    QWidget::repaint();
    QCoreApplication::processEvents();
    sinceDrawn_.start();
}

void FRMBar::repaint() {
    if (!sinceDrawn_.isValid() || sinceDrawn_.elapsed() >= kRepaintMs) draw();
}

void FRMBar::advance() {
    // A filling never has more stages than the bar; one more stays at its end.
    step_ = std::min(step_ + 1, kFillStages);
    ProgressBar1->setValue(step_);
    draw();
}

void FRMBar::setLabel(const QString& text) {
    if (cancelled_) return;  // the label tells that the filling stops
    Label1->setText(text);
    repaint();
}

QString FRMBar::labelText() const { return Label1->text(); }

}  // namespace newdatabase
