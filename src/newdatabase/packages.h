#pragma once
// The reference packages of the samples folder: choosing a document of the unpacked package by
// its kind, and finding the standard recipe collection by its title.

#include <QString>
#include <QStringList>

namespace newdatabase {

// Kinds of package documents: a text that the document's file name contains.
inline const QString kProductsKind = QStringLiteral("Продукты");
inline const QString kStandardsKind = QStringLiteral("СанПиН");
inline const QString kCollectionKind = QStringLiteral("Сборник");

// The two titles of the standard recipe collection.
inline const QString kCollectionTitle = QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.");
inline const QString kCollectionTitleShort = QStringLiteral("178 блюд, мет. указания, Москва");

// The full path of the unpacked document in "Tempp" whose file name contains kind (letter case
// counts). A non-empty legal act or stay time must equal the text of the document's first
// `sanpin` or `time` element; when none qualifies, the last document of the kind is taken, and
// "" when there is none.
QString FindXmlPackageFile(const QString& kind, const QString& legalAct = {}, const QString& stayTime = {});

// Unpacks the package and gives the title of its collection document (the second text with
// second set), or "" when it has none. With check, a root element without attributes is told
// to the user and gives "".
QString CheckIdealMenuZip(const QString& packagePath, bool second, bool check);

// Find mode: the path of the first package of "Примеры" whose title is a collection title, or "".
// List mode: the titles of all packages with a title, joined by "***/"; their second texts go to
// CollectionSecondTexts.
QString FindCollectionPackage(bool find, bool check);

// The second texts of the packages the last list-mode search listed.
QStringList& CollectionSecondTexts();

}  // namespace newdatabase
