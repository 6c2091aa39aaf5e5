/*
 * Forwards status texts and progress to the installed sink; without one, progress reports are
 * dropped, while the last text is still kept in gText, so that it can be read back and compared.
 */
#include "platform/ui/status.h"

namespace ui {

namespace {
// Not owned: uninstall a sink with null before destroying it.
StatusSink* gSink = nullptr;
QString gText;
bool gMainLoaded = false;
}  // namespace

void setStatusSink(StatusSink* sink) { gSink = sink; }

void setStatusText(const QString& text) {
    gText = text;
    if (gSink) gSink->setStatusText(text);
}

QString statusText() { return gText; }

ProgressTextScope::~ProgressTextScope() {
    if (gText.startsWith(prefix_)) setStatusText(QString());
}

void setProgressRange(double minimum, double maximum) {
    if (gSink) gSink->setProgressRange(minimum, maximum);
}

void setProgressValue(double value) {
    if (gSink) gSink->setProgressValue(value);
}

void setProgressVisible(bool visible) {
    if (gSink) gSink->setProgressVisible(visible);
}

bool MainLoaded() { return gMainLoaded; }
void setMainLoaded() { gMainLoaded = true; }

}  // namespace ui
