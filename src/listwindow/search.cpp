/*
 * Turns the sample into pattern tokens once per call and tests the searched column's texts, over
 * the rows shown or one filter group after another. SearchListWindow looks up the column in the
 * database and wraps the window in callbacks; SearchStep picks the walk and returns an outcome,
 * from which the selection, the message and the dialog's return follow. Position, anchor, wrap
 * flag and counts live in the one SearchCycle, so a call resumes where the last one stopped.
 * Position and anchor belong together: once the walk has wrapped, its end is measured from the
 * anchor.
 */
#include "listwindow/search.h"

#include "database/access.h"
#include "listwindow/events.h"
#include "listwindow/find.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <vector>

namespace listwindow {

namespace {

// One element of a pattern.
struct Token {
    enum Kind { Literal, AnyOne, AnyRun, Digit, Set, Empty } kind = Literal;
    QChar ch;
    bool negated = false;
    std::vector<std::pair<QChar, QChar>> ranges;

    bool matches(QChar c) const {
        switch (kind) {
        case Literal: return c == ch;
        case AnyOne: return true;
        case Digit: return c.isDigit();
        case Set: {
            bool in = false;
            for (const auto& [from, to] : ranges)
                if (c >= from && c <= to) in = true;
            // A negated set with no ranges, as "[!]" gives, accepts any one character, because
            // nothing is ever in it.
            return in != negated;
        }
        // AnyRun and Empty do not take exactly one character, so matchTokens handles them before
        // it asks here.
        default: return false;
        }
    }
};

// Splits a pattern into tokens, left to right. The text is taken as given, so callers lower-case
// it first; a "]" without an opening bracket is an ordinary character.
std::optional<std::vector<Token>> parsePattern(const QString& pattern) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        Token t;
        if (c == u'?') t.kind = Token::AnyOne;
        else if (c == u'*') t.kind = Token::AnyRun;
        else if (c == u'#') t.kind = Token::Digit;
        else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0) return std::nullopt;
            QString body = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty()) {
                t.kind = Token::Empty;  // "[]" stands for nothing at all
            } else {
                t.kind = Token::Set;
                if (body.startsWith(u'!')) {
                    t.negated = true;
                    body.remove(0, 1);
                }
                for (qsizetype k = 0; k < body.size(); ++k) {
                    // A "-" makes a range only between two characters: "а-я0" gives the range а-я
                    // and the single 0, while "а-" gives а and the dash itself. Ends compare by
                    // character code, so а-я leaves out ё, and a reversed range matches nothing.
                    if (k + 2 < body.size() && body[k + 1] == u'-') {
                        t.ranges.emplace_back(body[k], body[k + 2]);
                        k += 2;
                    } else {
                        t.ranges.emplace_back(body[k], body[k]);
                    }
                }
            }
        } else {
            t.ch = c;
        }
        tokens.push_back(t);
    }
    return tokens;
}

// Whether the text matches the tokens: can[i][j] says whether text from i matches tokens from j.
bool matchTokens(const QString& text, const std::vector<Token>& tokens) {
    const size_t n = size_t(text.size());
    const size_t m = tokens.size();
    // Filled from the ends of text and pattern towards their starts, so each cell needs only cells
    // already set. For "суп" and "*п", can[2][1] is set by the last letter, and the "*" carries it
    // down to can[0][0]. The work stays at text length times token count, however many "*" there
    // are.
    std::vector<std::vector<char>> can(n + 1, std::vector<char>(m + 1, 0));
    can[n][m] = 1;
    for (size_t j = m; j-- > 0;) {
        for (size_t i = n + 1; i-- > 0;) {
            const Token& t = tokens[j];
            // A run either ends here, leaving the text to the next token, or takes one character
            // and stays; the second case reads can[i + 1][j], which is why i counts down.
            if (t.kind == Token::AnyRun) can[i][j] = can[i][j + 1] || (i < n && can[i + 1][j]);
            else if (t.kind == Token::Empty) can[i][j] = can[i][j + 1];
            else can[i][j] = i < n && t.matches(text[qsizetype(i)]) && can[i + 1][j + 1];
        }
    }
    return can[0][0] != 0;
}

int step(bool forward) { return forward ? 1 : -1; }

// The end of the walk: the list's last row (or row 1) before wrapping, the row before the anchor after.
long long walkEnd(const SearchState& s, bool forward, long long rows) {
    if (!s.wrapped) return forward ? rows : 1;
    return forward ? s.anchor - 1 : s.anchor + 1;
}

// The row number a walk stops at when it has run off the list before wrapping: with 5 rows, 6
// going forward and 0 going backward.
long long pastEnd(bool forward, long long rows) { return forward ? rows + 1 : 0; }

// Sets the message and rewinds the state to the anchor, so another call with the same sample
// starts the same cycle again.
void finishCycle(SearchState& s, SearchOutcome& out, const char* text) {
    out.message = QString::fromUtf8(text);
    out.cycleFinished = true;
    s.position = s.anchor;
    s.groupChanges = -1;
    s.wrapped = false;
    s.hits = 0;
}

// Without the hits test, a wrap straight onto the anchor would end a fruitless cycle here with the
// "done" text instead of "not found".
bool atCycleEnd(const SearchState& s) { return s.position == s.anchor && s.wrapped && s.hits > 0; }

// Walks the rows from the position to the end of the walk; the row found (0 for none) and the
// row where the walk stopped.
int walk(const QStringList& rows, const std::vector<Token>& tokens, SearchState& s, bool forward, long long* stoppedAt) {
    const long long end = walkEnd(s, forward, rows.size());
    long long r = s.position;
    for (; forward ? r <= end : r >= end; r += step(forward)) {
        // A position kept from another or longer list can lie outside the rows; such numbers are
        // passed over, still counting towards the end of the walk.
        if (r < 1 || r > rows.size()) continue;
        if (!matchTokens(rows[r - 1].toLower(), tokens)) continue;
        *stoppedAt = r;
        return int(r);
    }
    *stoppedAt = r;
    return 0;
}

// Finds the next match in the rows shown. With 5 rows, anchor and position at 3 and the only match
// in row 4, the first forward call selects 4 and leaves the position at 5. The second finds
// nothing in 5, wraps, tries 1 and 2, stops at 3 and reports the end.
SearchOutcome walkRowsShown(const SearchList& list, const std::vector<Token>& tokens, const SearchArgs& a, SearchState& s) {
    SearchOutcome out;
    const QStringList rows = list.rows();
    const long long n = rows.size();
    // Every list with rows is searched, however short.
    if (n == 0) {
        out.message = QString::fromUtf8(kSearchEmptyText);
        out.exclamation = true;
        return out;
    }
    for (;;) {
        if (atCycleEnd(s)) {
            finishCycle(s, out, kSearchDoneText);
            return out;
        }
        out.selectionCleared = true;
        long long stopped = 0;
        if (const int row = walk(rows, tokens, s, a.forward, &stopped)) {
            out.selectedRow = row;
            s.position = row + step(a.forward);
            ++s.hits;
            // A hit on the last row of the direction wraps at once, so the next call starts from
            // the other end. If the anchor is that very row, the next call reports the end without
            // walking.
            if (!s.wrapped && row == (a.forward ? n : 1)) {
                s.wrapped = true;
                s.position = a.forward ? 1 : n;
            }
            return out;
        }
        // Going round the loop again lets atCycleEnd see the new position before any row is tried
        // a second time. This happens at most once per call, as wrapped is then set.
        if (!s.wrapped && stopped == pastEnd(a.forward, n)) {
            s.wrapped = true;
            s.position = a.forward ? 1 : n;
            continue;
        }
        if (s.wrapped && stopped == s.anchor) finishCycle(s, out, s.hits > 0 ? kSearchDoneText : kSearchNotFoundText);
        return out;
    }
}

// Chooses the next (or previous) group, passing over empty ones; back at the start group the
// walk has wrapped.
void changeGroup(const SearchList& list, SearchState& s, bool forward) {
    // The flag covers every filter change below, marking them as the search's own while the window
    // reloads its rows.
    searchCycle().SearchBusy = true;
    do {
        const int current = list.currentGroup();
        const int next = forward ? (current + 1 >= list.groupCount ? 0 : current + 1)
                                 : (current - 1 < 0 ? list.groupCount - 1 : current - 1);
        list.chooseGroup(next);
        // The count starts at -1, so the first change makes it 0. Together with the test below it
        // stops the loop when every group is empty.
        ++s.groupChanges;
    } while (s.groupChanges < list.groupCount && list.rows().isEmpty());
    if (list.currentGroup() == s.startGroup) s.wrapped = true;
    s.position = forward ? 1 : list.rows().size();
    searchCycle().SearchBusy = false;
}

// Walks the current group, then the following ones, until a hit or the return to the start group.
// There the wrap flag limits the walk to the rows before the anchor, or after it when going
// backward. The position always refers to the group chosen at that moment.
SearchOutcome walkGroups(const SearchList& list, const std::vector<Token>& tokens, const SearchArgs& a, SearchState& s) {
    SearchOutcome out;
    // Only an empty list of a single group has nothing to walk.
    if (list.rows().isEmpty() && list.groupCount == 1) return out;
    if (s.newCycle) {
        s.startGroup = list.currentGroup();
        s.newCycle = false;
    }
    if (atCycleEnd(s)) {
        finishCycle(s, out, kSearchDoneText);
        return out;
    }
    // Each group is entered at most twice in one call, so a start group that is never met again
    // cannot keep the walk going.
    for (int changes = 0; changes <= 2 * list.groupCount + 1; ++changes) {
        out.selectionCleared = true;
        QStringList rows = list.rows();
        // Leaving a group is put off until here, so a hit on its last row keeps that group shown
        // until the next call. Once wrapped, the walk stays in the start group.
        if (!s.wrapped && (s.position == pastEnd(a.forward, rows.size()) || rows.isEmpty())) {
            changeGroup(list, s, a.forward);
            rows = list.rows();
        }
        const long long n = rows.size();
        long long stopped = 0;
        if (const int row = walk(rows, tokens, s, a.forward, &stopped)) {
            out.selectedRow = row;
            s.position = row + step(a.forward);
            ++s.hits;
            return out;
        }
        // Parks the position past the end, which makes the next turn of the loop change the group.
        if (!s.wrapped && stopped == pastEnd(a.forward, n)) {
            s.position = pastEnd(a.forward, n);
            continue;
        }
        // The order of these tests matters: with an empty start group and the anchor at 1, a
        // forward walk stops at 1 and would also meet the last condition, giving the "not found"
        // text.
        if (s.wrapped && stopped == s.anchor && s.hits > 0) finishCycle(s, out, kSearchDoneText);
        else if ((stopped == 1 || stopped == 0) && n == 0 && s.hits == 0 && s.wrapped) finishCycle(s, out, kSearchGroupsEmptyText);
        else if (s.wrapped && stopped == s.anchor) finishCycle(s, out, kSearchNotFoundText);
        return out;
    }
    return out;
}

// The windows whose filter lists groups of rows.
bool isGroupWindow(int kind) {
    using namespace shell;
    for (int k : {ListCodeDishes, ListCodeRecipes, ListCodePlanMenu, ListCodeNorms, ListCodeProducts, ListCodeVitaminQuantity,
                  ListCodeReplace, ListCodeStorage, ListCodeTechCards})
        if (k == kind) return true;
    return false;
}

}  // namespace

std::optional<bool> LikeMatch(const QString& text, const QString& pattern) {
    const std::optional<std::vector<Token>> tokens = parsePattern(pattern.toLower());
    if (!tokens) return std::nullopt;
    return matchTokens(text.toLower(), *tokens);
}

SearchCycle& searchCycle() {
    static SearchCycle cycle;
    return cycle;
}

SearchState ListSearchState() {
    SearchCycle& c = searchCycle();
    // The members are references, so passing SearchState by value still writes to the shared
    // cycle. The order here must follow the declaration of SearchState: ListSelIndex is the
    // position and ListSelId the anchor.
    return {c.ListSelIndex, c.ListSelId, c.ListSyncFlag, c.ListSelChanged, c.ListSyncFlag2, c.FindStartGroup, c.ListSyncFlag3};
}

SearchOutcome SearchStep(const SearchList& list, const SearchArgs& a, SearchState s) {
    if (list.hasGroups && list.groupCount == 0) {
        SearchOutcome out;
        out.message = QString::fromUtf8(kSearchEmptyText);
        out.exclamation = true;
        return out;
    }
    const QString sample = a.sample.toLower();
    // Wrapping in "*" finds the sample anywhere in the cell, and an empty sample then matches
    // every row. For a whole field the sample stands alone, so an empty one matches only empty
    // cells.
    const std::optional<std::vector<Token>> tokens = parsePattern(a.wholeField ? sample : u'*' + sample + u'*');
    if (!tokens) return {};  // not a pattern: the call ends quietly
    if (a.allGroups && list.hasGroups) return walkGroups(list, *tokens, a, s);
    return walkRowsShown(list, *tokens, a, s);
}

void frmSprav::поиск(shell::FindRequest& r) { SearchListWindow(*this, r.text, r.option1, r.option2, r.option3, r.option4); }

void SearchListWindow(frmSprav& w, const QString& sample, int fieldId, int direction, int allGroups, int wholeField) {
    if (!database::Db) return;
    std::optional<int> column;
    try {
        const QVariant v = database::Db->scalar(QStringLiteral("SELECT xpole FROM nametable WHERE IDNT = ?1"), {fieldId});
        if (!v.isNull()) column = v.toInt();
    } catch (const dao::DaoError&) {
    }
    const bool groups = isGroupWindow(w.ListKind());
    // A group window with an empty filter goes on even without a column, because SearchStep then
    // gives the "list is empty" message before it reads any row.
    if (!column && !(groups && w.Cm1->count() == 0)) return;  // no such column: the call ends quietly
    SearchList list;
    // Read afresh at each call, since choosing a group replaces the rows.
    list.rows = [&w, column] {
        QStringList texts;
        for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) texts << w.Спр->topLevelItem(i)->text(column.value_or(0));
        return texts;
    };
    list.hasGroups = groups;
    list.groupCount = w.Cm1->count();
    list.currentGroup = [&w] { return w.Cm1->currentIndex(); };
    list.chooseGroup = [&w](int i) { w.Cm1->setCurrentIndex(i); };
    const SearchArgs args{sample, direction == 0, allGroups == 1, wholeField == 1};
    const SearchOutcome out = SearchStep(list, args, ListSearchState());
    {
        // A hit is only selected: the detail list, the status line and the current row stay.
        const QSignalBlocker blockList(w.Спр);
        // The view repaints a changed selection on this model's signals; with them blocked, the
        // viewport has to be updated by hand below.
        const QSignalBlocker blockSelection(w.Спр->selectionModel());
        if (out.selectionCleared) w.Спр->clearSelection();
        if (out.selectedRow > 0) {
            QTreeWidgetItem* row = w.Спр->topLevelItem(out.selectedRow - 1);
            w.Спр->setCurrentItem(row);
            row->setSelected(true);
        }
    }
    if (out.selectedRow > 0) {
        // The detail list follows the row found, as it follows a row reached by the keys.
        Спр_ItemClick(w);
        w.Спр->viewport()->update();
        w.Спр->setFocus();
    }
    if (!out.message.isEmpty()) ui::msgBox(out.message, ui::OkOnly | (out.exclamation ? ui::Exclamation : ui::Information));
    if (out.cycleFinished) ShowSearchDialogAgain();
}

}  // namespace listwindow
