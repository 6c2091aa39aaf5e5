#pragma once
// The window "Заполнение БД" shown while a new database is filled: a waiting text, a bar that
// moves one step after each finished stage of the filling, and "Прервать", which stops the
// filling of the reference books (as does the close box). It opens centred over the window of
// its owner (the main window), or over the screen before the main window is shown, as wide as
// designed and as high as its waiting text needs, wrapped.

#include "newdatabase/context.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace newdatabase {

// The waiting text of the filling.
inline const QString kFillWaitText =
    QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут...");

// The stages of a filling with every package: the window, the seed rows, five product books,
// the standards, three parts of the recipe collection, the whole import and the check.
inline constexpr int kFillStages = 13;

class FRMBar : public QWidget, public IFillProgress {
    Q_OBJECT
public:
    explicit FRMBar(QWidget* owner = nullptr);

    // Redraws at once, at most every 50 ms, and takes the clicks made since: the filling gives
    // the event loop no other turn. The window is modal, so no other window takes input then.
    void repaint() override;
    void advance() override;
    void setLabel(const QString& text) override;
    bool cancelled() const override { return cancelled_; }
    void cancel();

    // FillProgressStep: the stage last finished, 1 once the window is shown.
    int step() const { return step_; }
    QString labelText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void draw();

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* stopButton_ = nullptr;
    int step_ = 1;
    bool cancelled_ = false;
    QElapsedTimer sinceDrawn_;
};

}  // namespace newdatabase
