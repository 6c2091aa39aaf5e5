#pragma once
// The list window's row deletion: one confirmation, then every selected row of the list handed
// to the rule of the window's list code (deleterules.h), each row judged, cascaded and deleted in
// its own transaction, then the refresh and the count in the status bar.

#include <QString>

class QTreeWidget;

namespace dao {
class Database;
}

namespace listwindow {

class frmSprav;

// What the deletion reads of and asks of its window.
class DeletionHost {
public:
    virtual ~DeletionHost() = default;
    virtual int kind() const = 0;
    virtual bool onMaster() const = 0;  // the run's list is the master list
    virtual int rowCount() const = 0;
    virtual bool isSelected(int row) const = 0;
    virtual QString text(int row, int column) const = 0;  // column 0 is the hidden sort key
    virtual int idColumn() const = 0;
    // The id carried by the window's chosen filter entry (the type of eaters of the norms).
    virtual bool filterId(long long* /*id*/) const { return false; }
    virtual void focusList() = 0;
    // After a deletion: refills the window and leaves the row at position (from 1, lowered to
    // the last row; 0 for none) the only selected row of the run's list.
    virtual void refreshAndReselect(int position) = 0;
};

// The run over the database, the message seam and the host.
void RunDeletion(dao::Database& db, DeletionHost& host);

// The command of the window on one of its lists (the tool-bar button, the Delete key, the menu).
void DeleteRows(frmSprav& w, QTreeWidget* list);

// The texts of the frame.
inline constexpr const char* kNothingToDeleteText = "Нет строк для удаления.";
inline constexpr const char* kContinueQuestion = "Удалить остальные выделенные строки?";

}  // namespace listwindow
