/*
 * Builds the five documents of the sample package in memory and zips them into a folder, turning a
 * data fault met on the way into a false result with its text.
 */
#include "samples.h"

#include "data.h"

#include <QDir>

namespace samples {

QList<PackageFile> samplePackage() {
    return {
        {QStringLiteral("Продукты.xml"), productsDocument()},
        {QStringLiteral("СанПиН_9.xml"), standardsDocument(9)},
        {QStringLiteral("СанПиН_12.xml"), standardsDocument(12)},
        {QStringLiteral("СанПиН_24.xml"), standardsDocument(24)},
        {QStringLiteral("Сборник_178.xml"), collectionDocument()},
    };
}

bool writeSamples(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    try {
        // samplePackage() runs before writeZip is entered, so a DataError leaves no half-written
        // archive.
        return writeZip(QDir(folder).filePath(kPackageName), samplePackage(), error);
    } catch (const data::DataError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace samples
