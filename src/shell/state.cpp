#include "shell/state.h"

namespace shell {

int CurrentListCode = 0;
long long CurrentRecordId = 0;
bool CopyRecordMode = false;
bool DialogResult = false;

QStringList ListTables;
QStringList ListKeyFields;
QVector<int> ListFlags;
QStringList ListCaptions;
QStringList ListWindowCaptions;

int RoundDigits = 2;
QString PortionMassTitle;
QString OrganolepticJournalTitle;
bool ExclusiveSwitch = true;
bool TypeAheadOn = true;
QString HelpPagePath;
QString DbPath;
QString MainCaption;
bool DbOpened = false;

}  // namespace shell
