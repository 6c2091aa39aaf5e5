// A save puts the file in its place whole under any name the system takes, writes the file a
// link names, and clears away what saves stopped half-way left in its folder.
#include "platform/files/wholefile.h"

#include "support/killedchild.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What the folder holds, hidden files too, in order.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A writer of a small archive, through the archive library as the program's writers do.
bool writeArchive(const QString& temporary, files::WriteFailure& failure, zip_source_t* (*part)(zip_t*) = nullptr) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(temporary).constData(), ZIP_TRUNCATE, &error);
    if (!z) return false;
    static const QByteArray text = QByteArrayLiteral("Меню на понедельник");
    zip_source_t* source = part ? part(z) : zip_source_buffer(z, text.constData(), zip_uint64_t(text.size()), 0);
    const bool added = source && zip_file_add(z, "menu.txt", source, ZIP_FL_ENC_UTF_8) >= 0;
    return files::CloseZip(z, added, failure);
}

// The descriptor through which a part read by the archive library tells the test it is there.
int readyFd = -1;

// A part of the archive whose reading stops the process: the archive library has made its own
// file by then.
zip_int64_t stopAtReading(void*, void* data, zip_uint64_t, zip_source_cmd_t command) {
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                                              ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_READ:
        if (write(readyFd, "x", 1) == 1)
            for (;;) pause();
        return -1;
    default:
        return 0;
    }
}

// The hidden files of saves in the folder: every name beginning with a dot.
QStringList hiddenIn(const QString& folder) { return filesIn(folder).filter(QRegularExpression("^\\.")); }

TEST(SaveWhole, WhatAKilledSaveLeftGoesWithTheNextSaveIntoTheFolder) {
    using Writer = std::function<bool(const QString&, files::WriteFailure&)>;
    const struct {
        const char* step;
        Writer stop;  // the save's writer, stopping the process at its step
        int left;     // the files the kill leaves beside the target
    } cases[] = {
        {"the new file made",
         [](const QString&, files::WriteFailure&) {
             if (write(readyFd, "x", 1) == 1)
                 for (;;) pause();
             return false;
         },
         1},
        {"the new file half written",
         [](const QString& temporary, files::WriteFailure&) {
             if (writeBytes(temporary, QByteArray(64 * 1024, 'x')) && write(readyFd, "x", 1) == 1)
                 for (;;) pause();
             return false;
         },
         1},
        {"the archive library writing its own file",
         [](const QString& temporary, files::WriteFailure& failure) {
             return writeArchive(temporary, failure,
                                 [](zip_t* z) { return zip_source_function(z, stopAtReading, nullptr); });
         },
         2},
    };
    test::TempDir dir;
    const QString target = dir.file("Меню.xlsx");
    const QByteArray earlier = "прежний файл";
    ASSERT_TRUE(writeBytes(target, earlier));
    // A hidden file of the user's own, and a save under way in a process that runs (this one).
    ASSERT_TRUE(writeBytes(dir.file(".заметки"), "x"));
    const QString running = QStringLiteral(".Меню.xlsx.saving-%1-1").arg(getpid());
    ASSERT_TRUE(writeBytes(dir.file(running), "x"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const bool killed = test::killedWhenReady([&](int ready) {
            readyFd = ready;
            files::SaveWhole(target, c.stop);
        });
        ASSERT_TRUE(killed);
        // The save itself cleared away what the kill of the step before left.
        EXPECT_EQ(hiddenIn(dir.path()).size(), 2 + c.left) << hiddenIn(dir.path()).join(' ').toStdString();
        EXPECT_EQ(bytesOf(target), earlier);
    }
    const QString other = dir.file("Требование.xlsx");
    EXPECT_EQ(files::SaveWhole(other, [](const QString& temporary, files::WriteFailure& failure) {
                  return writeArchive(temporary, failure);
              }),
              QString());
    QStringList kept{".заметки", running, "Меню.xlsx", "Требование.xlsx"};
    kept.sort();
    EXPECT_EQ(filesIn(dir.path()), kept);
    EXPECT_EQ(bytesOf(target), earlier);
}

// The longest name the system takes saves, in Cyrillic letters of two bytes each; a save to a
// link writes the file it names and leaves the link.
TEST(SaveWhole, TheLongestNameSavesAndALinkStaysALink) {
    test::TempDir dir;
    constexpr int kNameMax = 255;
    const QString extension = ".xlsx";
    const QString name = QString(QChar(u'Щ')).repeated((kNameMax - int(extension.size())) / 2) + extension;
    ASSERT_EQ(QFile::encodeName(name).size(), kNameMax);
    ASSERT_TRUE(QDir(dir.path()).mkpath("диск"));
    const QString real = dir.file("диск/" + name);
    const QString link = dir.file("ссылка.xlsx");
    ASSERT_TRUE(writeBytes(real, "прежний файл"));
    ASSERT_TRUE(QFile::link(real, link));
    const auto write = [](const QString& temporary, files::WriteFailure& failure) { return writeArchive(temporary, failure); };

    for (const QString& path : {real, link, dir.file(name)}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(!QFileInfo(path).isFile() || writeBytes(path, "прежний файл"));
        EXPECT_EQ(files::SaveWhole(path, write), QString());
        EXPECT_TRUE(bytesOf(path).startsWith("PK")) << "the new archive stands at the path";
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(filesIn(dir.file("диск")), QStringList{name});
    EXPECT_EQ(filesIn(dir.path()), (QStringList{name, "ссылка.xlsx"}));
}

}  // namespace
