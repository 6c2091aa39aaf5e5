#pragma once
// The deletion rules of the list codes, as data: for each code the ordered steps that judge one
// row (refusals, questions, rights) and the statements that remove it with the rows that point
// to it. Every statement binds the row id as ?1; the frame (deleterows.h) runs a row's steps in
// one transaction.

#include <QString>

#include <vector>

namespace dao {
class Database;
}

namespace listwindow {

enum class DeleteStep {
    RefuseIds,      // refused when the row id is one of `ids` (fixed rows; no database read)
    RefuseIfUsed,   // refused when the count query `sql` gives more than 0
    AskIfUsed,      // when `sql` counts more than 0 (or always, without `sql`), asks `text`; an answer
                    // but `proceed` ends the row as `otherwise` says
    RememberCards,  // `sql` lists cards whose recipe the row's removal changes, offered a recalculation
    ResumDocuments, // `sql` lists documents of `documentKind` whose stored sum is made again afterwards
    RequireAdmin,   // only an administrator deletes; otherwise the rights message stops the run
    NormsRow,       // a norms row: a whole group's norms or one product's, judged by the row itself
    Run,            // a statement of the cascade or the row deletion
};

struct DeleteRuleStep {
    DeleteStep kind = DeleteStep::Run;
    const char* sql = nullptr;
    // A refusal or question; "%1" stands for the row name.
    const char* text = nullptr;
    std::vector<long long> ids = {};
    int style = 0;    // the buttons, icon and default of a question
    int proceed = 0;  // the answer of a question that lets the row go
    enum class Otherwise { KeepRow, Stop, EndCommand } otherwise = Otherwise::KeepRow;
    bool oncePerCommand = false;    // once answered `proceed`, not asked again in the command
    bool firstQuestionOnly = false; // not asked when an earlier question of the row was asked
    int documentKind = 0;
};

struct DeleteRule {
    std::vector<int> codes;
    int nameColumn = 1;  // the list column (0 is the hidden sort key) whose text names the row
    std::vector<DeleteRuleStep> steps;
};

// The rule of a list code, or none.
const DeleteRule* FindDeleteRule(int listCode);

// Whether the current user (the setting Login of section User) may delete users: an empty name
// counts as an administrator; a name that names no user, or a role that cannot be read, gives
// no rights.
bool CurrentUserIsAdministrator(dao::Database& db);

}  // namespace listwindow
