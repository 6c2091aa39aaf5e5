#pragma once
// The window "Заполнение БД" shown while a new database is filled: a waiting text and a bar that
// moves one step after each finished stage of the filling.

#include "newdatabase/context.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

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
    FRMBar();

    // Redraws at once, at most every 50 ms: the filling gives the event loop no turn.
    void repaint() override;
    void advance() override;
    void setLabel(const QString& text) override;

    // FillProgressStep: the stage last finished, 1 once the window is shown.
    int step() const { return step_; }
    QString labelText() const;

private:
    void draw();

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    int step_ = 1;
    QElapsedTimer sinceDrawn_;
};

}  // namespace newdatabase
