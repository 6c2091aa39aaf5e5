#pragma once
// The reference packages we author: the documents of the sample package "Menu_deti_3-7.zip",
// written at build time into "Примеры" beside the program, and variants of them for tests and
// the benchmark. All data is invented; the documents follow the formats the importers read.

#include "newdatabase/package/documents.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace samples {

inline const QString kPackageName = QStringLiteral("Menu_deti_3-7.zip");
inline const QString kCollectionTitle = QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.");
inline const QString kCollectionSecondText = QStringLiteral("Технологические карты блюд для детей от 3 до 7 лет");
inline const QString kLegalAct = QStringLiteral("СанПиН 2.3/2.4.3590-20");
inline const QString kMenuTypeName = QStringLiteral("Основное меню");
inline constexpr int kPlanDays = 10;

using newdatabase::package::PackageFile;

// Choices that tests turn to make a document differ from the sample.
struct DocumentOptions {
    bool declaration = true;          // the XML declaration before the root
    QString root = QStringLiteral("entities");
    bool rootAttribute = true;        // the collection's version="1"
    QString title = kCollectionTitle;
    QString secondText = kCollectionSecondText;
    int extraCards = 0;               // generated cards added to the collection (benchmark)
    bool sampleCards = true;          // the cards of the data files
    bool plans = true;
};

QByteArray productsDocument();
// The standards for a stay of 9, 12 or 24 hours.
QByteArray standardsDocument(int stayHours);
QByteArray collectionDocument(const DocumentOptions& options = {});

// The documents of the sample package, by their file names.
QList<PackageFile> samplePackage();

using newdatabase::package::writeZip;

// Writes the sample package into folder; false with error set when it cannot.
bool writeSamples(const QString& folder, QString* error = nullptr);

}  // namespace samples
