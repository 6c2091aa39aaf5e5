#pragma once
// The search of the master list: the next row whose searched column matches a sample, walking
// forward or backward from where the last call stopped, wrapping once round the list and, when
// asked, on through the groups of the filter. A cycle ends when the walk is back at the row where
// it started; its message is shown and the search dialog comes back.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace listwindow {

class frmSprav;

// Whether text is like the pattern: "?" one character, "*" any run, "#" one digit, "[..]" one
// of the listed characters or ranges, "[!..]" one outside them. Both are compared lower-cased.
// None when the pattern is not valid (a "[" without its "]").
std::optional<bool> LikeMatch(const QString& text, const QString& pattern);

// The cycle of the list search between its calls: one for the program, as the one search dialog
// goes on over whichever list it searches. Rows count from 1 in the order shown.
struct SearchCycle {
    long long ListSelId = 0;     // the row where the cycle started
    long long ListSelIndex = 0;  // the row where the next walk starts
    int ListSelChanged = 0;      // rows found in this cycle
    bool ListSyncFlag = false;   // the walk has wrapped
    bool ListSyncFlag2 = false;  // a new cycle: the next group walk records its start group
    int FindStartGroup = 0;      // the filter entry where the group walk began
    int ListSyncFlag3 = -1;      // group changes in this cycle, -1 at its start
    bool SearchBusy = false;     // the search itself is changing the window's filter entry
    QString FindWindowCaption;   // the caption of the window searched, set by "Найти..."
    int FindCode = 0;            // the list code of that caption (FindCodeOfCaption)
};
SearchCycle& searchCycle();

// The search state a walk advances, by reference (rows count from 1 in the order shown).
struct SearchState {
    long long& position;   // where the next walk starts
    long long& anchor;     // where the cycle started
    bool& wrapped;         // the walk has gone round the end (or back to the start group)
    int& hits;             // rows found in this cycle
    bool& newCycle;        // the next group walk records its start group
    int& startGroup;       // the filter entry chosen when the group walk began
    int& groupChanges;     // group changes in this cycle, -1 at its start
};
// The state of the program's one search cycle.
SearchState ListSearchState();

struct SearchArgs {
    QString sample;
    bool forward = true;
    bool allGroups = false;
    bool wholeField = false;
};

// The list searched: the texts of its searched column and, for a window with groups, its filter.
struct SearchList {
    std::function<QStringList()> rows;
    bool hasGroups = false;
    int groupCount = 0;
    std::function<int()> currentGroup;
    std::function<void(int)> chooseGroup;  // reloads the rows of the group
};

// What one call did: the row selected (0 for none), whether the selection was cleared, the
// message shown at its end.
struct SearchOutcome {
    int selectedRow = 0;
    bool selectionCleared = false;
    QString message;
    bool exclamation = false;  // the message's icon; otherwise information
    bool cycleFinished = false;
};

// One call of the search over the list, advancing the state.
SearchOutcome SearchStep(const SearchList& list, const SearchArgs& args, SearchState state);

// The window's search: the column of the nametable row, the walk, the row selected and focused
// without a click's effects, the message, and the search dialog shown again at a cycle's end.
void SearchListWindow(frmSprav& w, const QString& sample, int fieldId, int direction, int allGroups, int wholeField);

inline constexpr const char* kSearchEmptyText = "Справочник пуст! Поиск невозможен.";
inline constexpr const char* kSearchDoneText = "Поиск завершен.";
inline constexpr const char* kSearchNotFoundText = "Поиск завершен. Образец не найден";
inline constexpr const char* kSearchGroupsEmptyText = "Поиск завершен. Справочник пуст.";

}  // namespace listwindow
