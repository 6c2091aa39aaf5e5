#pragma once
// The state of one open document: its kind and key, its changed and saved marks, the layout
// tables of its kind, the values its header fields hold and the price mode of a day menu. The
// document editor's window keeps one of these and draws it; the functions of this folder work on
// it without a window, so tests call them directly.

#include "shell/combo.h"
#include "shell/documenteditor.h"
#include "stock/documents.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <vector>

namespace documents {

using stock::kDayMenuKind, stock::kExpenseKind, stock::kNormsKind, stock::kOrderKind, stock::kReceiptKind,
    stock::kWriteOffKind;

// Control kinds of a header field.
enum FieldKind : int { TextField = 0, ListField = 1, CheckField = 2, DateField = 3, PlanDaysField = 4 };

// What the header save requires of a field, and what of a text field's value.
enum FieldCheck : int { NoCheck = 0, Required = 1, RequiredUnique = 2 };
enum FieldValueType : int { AnyText = 0, Number = 1, NonZeroNumber = 2, Time = 3 };

// What differs between the kinds besides their layout tables.
struct KindInfo {
    int kind;
    const char* title;       // the window's title
    const char* headTable;   // the header row's table
    const char* placeWord;   // "… изменились ли данные в <placeWord>"
    const char* amountField; // the line query's field whose amount makes the total; "" for none
};

// The kind's entry, or nullptr for a list code that is no document.
const KindInfo* findKind(int kind);

// One header field's value as its control holds it.
struct HeaderValue {
    QString text;                         // a text box, or a list's edit text
    std::vector<shell::ComboItem> items;  // a list's entries
    int index = -1;                       // the chosen entry, -1 for none
    bool checked = false;                 // a check box
    QDate date;                           // a date picker
    QString tag;                          // the value it was loaded with; the plan days' stored list
};

struct DocumentState {
    int DocKind = 0;
    long long DocumentId = 0;  // the header row's key, 0 while unstored; a day menu keeps it in DayMenuId
    long long DayMenuId = 0;   // a day menu's header key (CurrentDayMenuId)
    int DayMenuTypeStatus = 1; // a day menu's grouping, read from its menu type: 1 by dish categories, 2 by meals
    bool Changed = false;      // changes not yet stored
    bool HeaderSaved = false;  // the header was stored in this window
    // The editor's answer to the window that opened it, which refreshes on true: set by a copy
    // stored with its lines, a header save (false when it fails), the closing OK and the
    // menu-requirement opened from a day menu.
    bool Saved = false;
    bool Loading = false;      // the header events do nothing while it is set
    bool ReadOnlyMode = false;
    QString Caption;           // the window's caption, which MarkChanged marks with " *"
    int StoredGroupIndex = 0;  // norms: the stored group's position in the group list

    // Header tables, one element per field.
    QStringList FieldCaptions;
    QVector<int> FieldKinds;
    QStringList FieldNames;
    QVector<int> FieldListCodes;  // a list's combo code; a text box's most characters
    QVector<int> FieldRequired;
    QVector<int> FieldNumeric;
    QVector<int> FieldWidths;
    QVector<int> FieldLocked;

    // Column tables, one element per column of the lines list.
    QStringList ColumnCaptions;
    QStringList ColumnFields;
    QVector<int> ColumnAlignments;
    QVector<int> ColumnWidthShares;
    QVector<int> ColumnMinWidths;

    // The header fields' values, by field index, and the comment box.
    std::vector<HeaderValue> Fields;
    QString Comment;
    int FocusField = -1;  // the field a failed check leaves the focus on

    // Day menu: the price-mode entries, the chosen one, and whether costs are taken at the day
    // menu's own date (the tool bar's "keyUpdateSumma" pressed) instead of today.
    std::vector<shell::ComboItem> PriceModes;
    int PriceModeIndex = -1;
    bool CostAtDocumentDate = false;

    // New sell-by dates of a receipt's batches, by batch, written when the header is stored.
    std::map<long long, QDateTime> PendingSellByDates;

    QString Summa;                 // the totals label
    bool CloseRequested = false;   // a question asked the window to close
    // How the editor was opened (a new expense made from a menu, a new day menu's plan days, a new
    // norm's type of eaters and group), and the copy it made then.
    shell::DocumentRequest Opening;
    bool CopyRecordMode = false;   // a copy not yet stored as its own row: its save adds one
    bool UnconfirmedCopy = false;  // a copy written while the editor opened, not yet confirmed by OK
    long long CopySourceId = 0;    // the document being copied
};

// The key of the header row: DayMenuId for a day menu, DocumentId otherwise.
long long headerId(const DocumentState& state);
void setHeaderId(DocumentState& state, long long id);

// The kind's table entry of an open document (never nullptr for a state made by OpenDocument).
const KindInfo& kindOf(const DocumentState& state);

// Chooses entry index of a list field (-1 for none); its text follows.
void selectEntry(HeaderValue& field, int index);

// The key of a list field's chosen entry, 0 for none.
int chosenData(const HeaderValue& field);

}  // namespace documents
