#pragma once
// The assistant's pages double as a second menu: a link whose target names one of the link
// names below runs the main window's command of that name instead of navigating. The main
// menu registers its commands here by procedure name; a link whose command is not registered
// does nothing.

#include <QString>
#include <QUrl>

#include <functional>
#include <span>

namespace shell {

struct AssistantLink {
    const char16_t* linkName;  // compared exactly, letter case included
    const char* procedure;     // the main window's command it runs
};

// The table of link names, in the order of the help menu's guide.
std::span<const AssistantLink> AssistantLinks();

// The procedure of a link name; empty when the name is no link name.
QString AssistantLinkProcedure(const QString& linkName);

using AssistantCommand = std::function<void()>;
// Registers (or, with an empty command, removes) the command that a procedure name runs.
void SetAssistantCommand(const QString& procedure, AssistantCommand command);
// Runs the procedure's command; false when none is registered.
bool RunAssistantCommand(const QString& procedure);

// What becomes of a navigation of the assistant's browser.
enum class AssistantNavigation {
    Navigate,        // show the page
    Cancel,          // stay on the page that is shown
    RunCommand,      // stay, and run the link's command
    ShowLinkNotice,  // stay, and show the notice about links
    OpenOutside,     // an address outside the help folder: the desktop opens it
};

struct AssistantDecision {
    AssistantNavigation action = AssistantNavigation::Navigate;
    QString procedure;  // for RunCommand
};

// Decides a navigation to target (already resolved against the page that holds the link).
// Only targets inside the folder of the start page run commands; the name is compared after
// percent-decoding. The start page passes once per opening: homePageShown records it.
AssistantDecision DecideAssistantNavigation(const QUrl& target, const QString& helpPagePath, bool& homePageShown);

}  // namespace shell
