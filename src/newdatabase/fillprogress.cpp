#include "newdatabase/fillprogress.h"

#include <QLabel>

#include <algorithm>
#include <QProgressBar>
#include <QVBoxLayout>

namespace newdatabase {
namespace {

constexpr qint64 kRepaintMs = 50;

}  // namespace

FRMBar::FRMBar() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Заполнение БД"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Label1 = new QLabel(kFillWaitText, this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(1, kFillStages);
    ProgressBar1->setValue(step_);
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    setFixedSize(529, 82);
}

void FRMBar::draw() {
    QWidget::repaint();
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
    Label1->setText(text);
    repaint();
}

QString FRMBar::labelText() const { return Label1->text(); }

}  // namespace newdatabase
