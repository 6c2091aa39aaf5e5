#pragma once
// A new database file for a first start.

#include <QString>

#include <functional>

namespace shell {

// Makes the file at path (create, then open to complete it) and opens it as the shared
// database. Filling it with sample data comes with the new-database import; sampleDocuments is
// cleared first, as the sample documents are always written. On false the user has been told
// why, and no database is open.
bool CreateSampleDatabase(const QString& path, bool& sampleDocuments);

// The creation with sample data lives above the shell; start-up reaches it through this hook.
// Without one, CreateSampleDatabase makes an empty database.
using SampleDatabaseCreator = std::function<bool(const QString& path, bool& sampleDocuments)>;
void SetSampleDatabaseCreator(SampleDatabaseCreator creator);

// "Произошла ошибка при создании файла базы данных. Ошибка: <number> <description>."
void ReportDatabaseCreationFailure(int number, const QString& description);

}  // namespace shell
