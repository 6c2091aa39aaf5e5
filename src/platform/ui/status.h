#pragma once
// The main window's status bar and progress bar, reached by every layer through one seam: the
// main window installs itself as the sink, tests read what was reported.

#include <QString>

#include <utility>

namespace ui {

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void setStatusText(const QString& text) = 0;          // first panel of the status bar
    virtual void setProgressRange(double minimum, double maximum) = 0;
    virtual void setProgressValue(double value) = 0;
    virtual void setProgressVisible(bool visible) {}
};

void setStatusSink(StatusSink* sink);

void setStatusText(const QString& text);
QString statusText();  // the last text set, also without a sink
void setProgressRange(double minimum, double maximum);
void setProgressValue(double value);
// Long work shows the bar while it runs and hides it when done.
void setProgressVisible(bool visible);

// Takes a progress text off the status bar when the work that showed it ends, however it ends;
// a text that other work has shown meanwhile stays.
class ProgressTextScope {
public:
    explicit ProgressTextScope(QString prefix) : prefix_(std::move(prefix)) {}
    ~ProgressTextScope();
    ProgressTextScope(const ProgressTextScope&) = delete;
    ProgressTextScope& operator=(const ProgressTextScope&) = delete;

private:
    QString prefix_;
};

// Yes once the main window has loaded; never set back.
bool MainLoaded();
void setMainLoaded();

}  // namespace ui
