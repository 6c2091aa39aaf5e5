#pragma once
// Writes the documents of a reference package in the format the new-database import reads: the
// products document and a recipe collection, and the ZIP archive that holds them.

#include "newdatabase/package/model.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace newdatabase::package {

struct PackageFile {
    QString name;
    QByteArray data;
};

QByteArray productsDocument(const ProductsBook& book);
QByteArray collectionDocument(const Collection& collection, const DocumentShape& shape = {});

// Writes a ZIP archive of the files; false with error set when it cannot.
bool writeZip(const QString& path, const QList<PackageFile>& files, QString* error = nullptr);

}  // namespace newdatabase::package
