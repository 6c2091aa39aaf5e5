#include "support/testsupport.h"

#include <QDialog>

#include <deque>

namespace test {

MessageLog& messages() {
    static MessageLog log;
    return log;
}

static std::deque<std::function<int(QDialog&)>>& dialogQueue() {
    static std::deque<std::function<int(QDialog&)>> q;
    return q;
}

void onNextDialog(std::function<int(QDialog&)> handler) { dialogQueue().push_back(std::move(handler)); }

void installScriptedUi() {
    ui::setMessageHandler([](const ui::Message& m) {
        MessageLog& log = messages();
        log.shown.push_back(m);
        if (log.answers.empty()) return ui::defaultAnswer(m);
        const int a = log.answers.front();
        log.answers.pop_front();
        return a;
    });
    ui::setDialogHandler([](QDialog& d) {
        if (dialogQueue().empty()) return int(QDialog::Rejected);
        auto h = std::move(dialogQueue().front());
        dialogQueue().pop_front();
        return h(d);
    });
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

}  // namespace test
