#pragma once
// The creation of a new database with sample data: the file with its tables, the questionnaire,
// the settings row and the users, the reference books of the sample package, the sample
// documents and the check, built in a temporary file that takes the database's name only once
// it is complete.

#include "newdatabase/context.h"
#include "newdatabase/questionnaire.h"

#include <QString>

#include <functional>

namespace newdatabase {

// What tests replace; every empty member is the program's own.
struct CreationSeams {
    INewDbQuestionnaire* questionnaire = nullptr;  // frmSpros when null
    IFillProgress* progress = nullptr;             // the window FRMBar when null
    std::function<void(dao::Database&)> afterOpen; // runs on the new file once it is open
};

// Creates the database file at path and opens it as database::Db. sampleDocuments becomes true
// once the sample documents are written. On false no file is left at path and the user has been
// told why (nothing more when the questionnaire was abandoned).
bool CreateSampleDatabase(const QString& path, bool& sampleDocuments, const CreationSeams& seams = {});

// The settings row and the two users of a new database.
void WriteSeedRows(dao::Database& db, const NewDbAnswers& answers);

}  // namespace newdatabase
