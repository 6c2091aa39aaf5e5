#include "samples.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <zip.h>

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

bool writeZip(const QString& path, const QList<PackageFile>& files, QString* error) {
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    QFile::remove(path);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) return fail(QStringLiteral("cannot create %1").arg(path));
    for (const PackageFile& f : files) {
        // libzip copies the buffer when the archive is written; it must stay alive until then.
        zip_source_t* source = zip_source_buffer(z, f.data.constData(), zip_uint64_t(f.data.size()), 0);
        if (!source || zip_file_add(z, f.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source) zip_source_free(source);
            zip_discard(z);
            return fail(QStringLiteral("cannot add %1").arg(f.name));
        }
    }
    if (zip_close(z) != 0) {
        const QString message = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return fail(message);
    }
    return true;
}

bool writeSamples(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    return writeZip(QDir(folder).filePath(kPackageName), samplePackage(), error);
}

}  // namespace samples
