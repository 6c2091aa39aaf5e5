#pragma once
// The program-wide state that windows pass to each other, one name per concept. A value that
// belongs to one window (a selected row's kind, a filter) is kept in that window instead.

#include <QString>
#include <QStringList>
#include <QVector>

namespace shell {

// The list code of the window or editor being opened (0..68).
extern int CurrentListCode;
// The row an editor opens, 0 for a new row; after saving, the saved row's id.
extern long long CurrentRecordId;
// The editor loads the selected row and saves it as a new one.
extern bool CopyRecordMode;
// The OK (true) or Cancel (false) answer of the last modal dialog.
extern bool DialogResult;

// The list-code table, indexed by list code, built at start-up.
extern QStringList ListTables;
extern QStringList ListKeyFields;
extern QVector<int> ListFlags;
extern QStringList ListCaptions;
extern QStringList ListWindowCaptions;

// Set by start-up.
extern int RoundDigits;               // decimals of money and quantities
extern QString PortionMassTitle;
extern QString OrganolepticJournalTitle;
extern bool ExclusiveSwitch;
extern bool TypeAheadOn;
extern QString HelpPagePath;
extern QString DbPath;
extern QString MainCaption;
extern bool DbOpened;

}  // namespace shell
