#pragma once
// The new database the first start makes from the sample package, with the questionnaire
// answered for a stay of 12 hours (the package's plan-menu), for the tests and the benchmark.

#include "newdatabase/creation.h"

#include <QString>

namespace test {

struct TwelveHourStay : newdatabase::INewDbQuestionnaire {
    bool ask(newdatabase::NewDbAnswers& answers) override {
        answers = {};
        answers.ChildStayMode = 1;
        return false;
    }
};

// Makes the database at path as the first start does; documents tells whether the sample
// documents were added. False when the database was not made.
inline bool MakeFirstStartDatabase(const QString& path, bool& documents) {
    TwelveHourStay questionnaire;
    newdatabase::NullProgress progress;
    newdatabase::CreationSeams seams;
    seams.questionnaire = &questionnaire;
    seams.progress = &progress;
    documents = false;
    return newdatabase::CreateSampleDatabase(path, documents, seams);
}

}  // namespace test
