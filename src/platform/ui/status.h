#pragma once
// The main window's status bar and progress bar, reached by every layer through one seam: the
// main window installs itself as the sink, tests read what was reported.

#include <QString>

namespace ui {

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void setStatusText(const QString& text) = 0;          // first panel of the status bar
    virtual void setProgressRange(double minimum, double maximum) = 0;
    virtual void setProgressValue(double value) = 0;
};

void setStatusSink(StatusSink* sink);

void setStatusText(const QString& text);
QString statusText();  // the last text set, also without a sink
void setProgressRange(double minimum, double maximum);
void setProgressValue(double value);

// Yes once the main window has loaded; never set back.
bool MainLoaded();
void setMainLoaded();

}  // namespace ui
