// A save that fails leaves the file that stood at its path byte for byte, nothing beside it, and
// says why: a sheet name the file cannot hold (read from another program's workbook), a folder or
// file that may not be written, a full disk, a file over the size the system allows.
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "support/killedchild.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace excel;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The earlier file at path: a small book of one figure.
QByteArray writeEarlier(const QString& path) {
    Workbook book;
    book.ActiveSheet()->setValue(1, 1, QStringLiteral("Прежняя книга"));
    book.ActiveSheet()->setValue(2, 1, 12.5);
    if (!book.SaveAs(path)) return {};
    return bytesOf(path);
}

// A book of some size, whose file does not fit where the earlier one just did.
void fillBook(Workbook& book) {
    constexpr int kRows = 2000;
    for (int row = 1; row <= kRows; ++row) {
        book.ActiveSheet()->setValue(row, 1, QStringLiteral("Продукт номер %1").arg(row));
        book.ActiveSheet()->setValue(row, 2, row * 1.25);
    }
}

// What the folder holds, hidden files too, in order.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Another program's workbook of one sheet named `name`.
QString foreignBook(const test::TempDir& dir, const QString& name) {
    const QString path = dir.file(QStringLiteral("чужая.xlsx"));
    QString escaped = name.toHtmlEscaped();
    test::writeZip(path, {{QStringLiteral("xl/workbook.xml"),
                           (R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
  xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
 <sheets><sheet name=")" + escaped + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)")
                               .toUtf8()},
                          {QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
                          {QStringLiteral("xl/worksheets/sheet1.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
 <row r="1"><c r="A1"><v>7.5</v></c></row></sheetData></worksheet>)"}});
    return path;
}

TEST(FailedSave, ASheetNameTheFileCannotHoldKeepsTheEarlierFile) {
    const struct {
        QString name;
        QString why;
    } cases[] = {
        {QStringLiteral("Расход продуктов питания за март месяц"), QStringLiteral("длиннее 31 знака")},
        {QStringLiteral("Итоги [март]"), QStringLiteral("содержит знак «[»")},
        {QStringLiteral("Приход: март"), QStringLiteral("содержит знак «:»")},
        {QStringLiteral("Молоко/кефир"), QStringLiteral("содержит знак «/»")},
        {QStringLiteral("Что купить?"), QStringLiteral("содержит знак «?»")},
        {QStringLiteral("Склад\\2"), QStringLiteral("содержит знак «\\»")},
        {QStringLiteral("Все*"), QStringLiteral("содержит знак «*»")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        test::TempDir dir;
        const QString target = dir.file(QStringLiteral("Книга.xlsx"));
        const QByteArray earlier = writeEarlier(target);
        ASSERT_FALSE(earlier.isEmpty());
        Application app;
        Workbook* book = app.openWorkbook(foreignBook(dir, c.name));
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(book->ActiveSheet()->Name(), c.name);
        EXPECT_FALSE(book->SaveAs(target));
        EXPECT_EQ(bytesOf(target), earlier);
        EXPECT_TRUE(book->saveError().contains(QStringLiteral("имя листа \"") + c.name + QStringLiteral("\" ") + c.why))
            << book->saveError().toStdString();
        EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("Книга.xlsx"), QStringLiteral("чужая.xlsx")}));
    }
}

// A save over an earlier file puts the new one in its place whole, with the earlier one's
// permissions.
TEST(FailedSave, ASaveThatWorksReplacesTheEarlierFileWithItsPermissions) {
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("Книга.xlsx"));
    const QByteArray earlier = writeEarlier(target);
    ASSERT_FALSE(earlier.isEmpty());
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, kept));
    Workbook book;
    fillBook(book);
    ASSERT_TRUE(book.SaveAs(target)) << book.saveError().toStdString();
    EXPECT_NE(bytesOf(target), earlier);
    // The owner's, the group's and others' (not those of whoever runs the test).
    constexpr QFile::Permissions kOwnerGroupOthers(0x7077);
    EXPECT_EQ(QFile::permissions(target) & kOwnerGroupOthers, kept);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Книга.xlsx")});
    const auto back = readXlsx(target);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ActiveSheet()->text(2000, 1), QStringLiteral("Продукт номер 2000"));
}

// What a child process told, and how it ended.
struct ChildOutcome {
    int exitCode = -1;  // -1: it did not end by itself
    QString said;
};

// The exit code of a child that found the system would not let it set up its case.
constexpr int kCannotSetUp = 77;

// Runs f in a child process (for what changes the process for good: its user, its mounts, its
// limits), f's answer carried back through a pipe.
ChildOutcome inChild(const std::function<int(QString& said)>& f) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QString said;
        const int code = f(said);
        const QByteArray text = said.toUtf8();
        const bool told = ::write(pipeEnds[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(told ? code : kCannotSetUp + 1);
    }
    ::close(pipeEnds[1]);
    QByteArray text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {};
    return {WEXITSTATUS(status), QString::fromUtf8(text)};
}

// Writes a line into a file of /proc/self, for the maps of a new user namespace.
bool writeProc(const char* file, const QByteArray& line) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    return ::close(fd) == 0 && done;
}

// In a child: a file system in memory of `bytes` mounted at folder, in a user and mount namespace
// of the child's own (no privilege asked of the system). False where the system allows none.
bool mountSmallDisk(const QString& folder, qint64 bytes) {
    const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!writeProc("/proc/self/setgroups", "deny") || !writeProc("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeProc("/proc/self/gid_map", "0 " + gid + " 1"))
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

// Writes the file until the disk holds no more.
void fillDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    ::close(fd);
}

// The case's earlier file written at target, then `runOut` makes the room run out, and the save
// of a larger book there fails: the child's answer is the save's message, its code 0 when the
// earlier file stood as it was with nothing beside it.
int saveWhenRoomRunsOut(const QString& target, const std::function<bool()>& runOut, const QStringList& alsoThere, QString& said) {
    const QByteArray earlier = writeEarlier(target);
    if (earlier.isEmpty() || !runOut()) return kCannotSetUp;
    Workbook book;
    fillBook(book);
    if (book.SaveAs(target)) return 1;
    said = book.saveError();
    const QString folder = QFileInfo(target).absolutePath();
    QStringList expected = QStringList{QFileInfo(target).fileName()} + alsoThere;
    expected.sort();
    return bytesOf(target) == earlier && filesIn(folder) == expected ? 0 : 2;
}

// A full disk (a small one of the test's own, where the system lets a user mount one) and a file
// over the size the process may write: the earlier file stays and the message says so.
TEST(FailedSave, NoRoomKeepsTheEarlierFile) {
    constexpr qint64 kSmallDisk = 256 * 1024;
    const struct {
        const char* name;
        std::function<int(const QString& folder, QString& said)> run;
        QString why;
    } cases[] = {
        {"a full disk",
         [](const QString& folder, QString& said) {
             if (!mountSmallDisk(folder, kSmallDisk)) return kCannotSetUp;
             const QString filler = QDir(folder).filePath(QStringLiteral("заполнитель"));
             return saveWhenRoomRunsOut(
                 QDir(folder).filePath(QStringLiteral("Книга.xlsx")), [&] { fillDisk(filler); return true; },
                 {QStringLiteral("заполнитель")}, said);
         },
         QStringLiteral("на диске не хватает места")},
        {"a file over the size allowed",
         [](const QString& folder, QString& said) {
             const QString target = QDir(folder).filePath(QStringLiteral("Книга.xlsx"));
             return saveWhenRoomRunsOut(
                 target,
                 [&] {
                     // The limit stops the write with an error, not the process with a signal.
                     std::signal(SIGXFSZ, SIG_IGN);
                     const rlim_t size = rlim_t(QFileInfo(target).size());
                     const rlimit limit{size, size};
                     return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                 },
                 {}, said);
         },
         QStringLiteral("файл больше, чем позволяет записать диск или система")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString folder = dir.file(QStringLiteral("диск"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const ChildOutcome outcome = inChild([&](QString& said) { return c.run(folder, said); });
        if (outcome.exitCode == kCannotSetUp) {
            std::printf("%s: the system lets this test make none, not tried\n", c.name);
            continue;
        }
        EXPECT_EQ(outcome.exitCode, 0) << outcome.said.toStdString();
        EXPECT_TRUE(outcome.said.startsWith(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(folder)))
            << outcome.said.toStdString();
        EXPECT_TRUE(outcome.said.endsWith(c.why + u'.')) << outcome.said.toStdString();
    }
}

TEST(FailedSave, NoRightToWriteKeepsTheEarlierFile) {
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions all = readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const struct {
        const char* name;
        QFile::Permissions folder, file;
        QString why;
        bool namesFolder;  // the folder named after the reason
    } cases[] = {
        {"a read-only folder", readOnly, all, QStringLiteral("нет права на запись в папку "), true},
        {"a read-only file", all, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, QStringLiteral("нет права на запись в этот файл"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), all));  // for "nobody" to reach the folder
        const QString folder = dir.file(QStringLiteral("папка"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("Книга.xlsx"));
        const QByteArray earlier = writeEarlier(target);
        ASSERT_FALSE(earlier.isEmpty());
        ASSERT_TRUE(QFile::setPermissions(target, c.file) && QFile::setPermissions(folder, c.folder));
        const ChildOutcome outcome = inChild([&](QString& said) {
            if (!test::withoutRootsRights()) return kCannotSetUp;
            Workbook book;
            fillBook(book);
            if (book.SaveAs(target)) return 1;
            said = book.saveError();
            return 0;
        });
        QFile::setPermissions(folder, all);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.said.toStdString();
        EXPECT_EQ(bytesOf(target), earlier);
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("Книга.xlsx")});
        EXPECT_TRUE(outcome.said.endsWith(c.why + (c.namesFolder ? QDir::toNativeSeparators(folder) : QString()) + u'.'))
            << outcome.said.toStdString();
    }
}

}  // namespace
