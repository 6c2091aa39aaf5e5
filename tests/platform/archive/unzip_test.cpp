/*
 * Packs small archives with libzip, unpacks them and compares the folder's contents, the returned
 * code and the message shown. The fixture points the program folder at a temporary one, and
 * UnzipToTemp finds its work folder from there, while unpackFlat is handed the folder and the
 * limits. Packages that libzip would not write itself are made in two steps: makeZip writes a
 * sound one, then understate or pointAllAtOneEntry changes its header bytes. The search for
 * archives by ending and depth is checked apart, on a plain folder tree.
 */
#include "platform/archive/unzip.h"

#include "platform/files/folders.h"
#include "support/diskfaults.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

namespace {

// One entry to pack. The encoding decides whether the name is marked as UTF-8; with link set, data
// holds the link's target instead of file contents.
struct Entry {
    std::string name;  // stored bytes
    QByteArray data;
    zip_flags_t encoding = ZIP_FL_ENC_UTF_8;
    bool link = false;
};

// Replaces any archive already at the path. libzip gets the data by pointer, neither copied nor
// owned (the final 0), and reads it only in zip_close, so the entries must live until then.
void makeZip(const QString& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), s, e.encoding);
        ASSERT_GE(index, 0) << e.name;
        // The upper 16 bits of the attributes hold the Unix mode, and S_IFLNK there is what makes
        // the entry a symbolic link.
        if (e.link) zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The marker text keeps a file that is not there apart from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Hidden and System are asked for so that dot files and broken links are listed too, and a stray
// leftover cannot go unnoticed.
QStringList names(const QString& folder) {
    QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    list.sort();
    return list;
}

// A program folder of its own for each test, with the package beside the work folder.
class Unzip : public ::testing::Test {
protected:
    void SetUp() override { files::setProgramFolder(root.path()); }
    void TearDown() override { files::setProgramFolder({}); }
    QString temp() const { return root.file("Tempp"); }
    QString package() const { return root.file("package.zip"); }
    test::TempDir root;
};

TEST_F(Unzip, MakesTheWorkFolderAndUnpacksEveryFileFlatReplacingDuplicatesWithANote) {
    makeZip(package(), {{"dir/a.xml", "first"}, {"b.txt", "b"}, {"folder/", ""}});
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackDone);
    EXPECT_EQ(names(temp()), QStringList({"a.xml", "b.txt"}));
    EXPECT_TRUE(test::messages().shown.empty());
    // Two documents of one name: the later stands, and the user is told.
    makeZip(package(), {{"dir/a.xml", "first"}, {"other/deep/a.xml", "second"}, {"b.txt", "b"}});
    // The name clash still unpacks everything, so it gives the warning code and not a failure.
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackWarning);
    EXPECT_EQ(readAll(temp() + "/a.xml"), "second");
    EXPECT_EQ(test::messages().lastText(), archive::refusalMessage(archive::Refusal::SameName));
}

TEST_F(Unzip, EmptiesTheWorkFolderOfItsFilesOnlyWhenAnXmlIsThere) {
    makeZip(package(), {{"new.xml", "n"}});
    writeFile(temp() + "/other.txt", "o");
    writeFile(temp() + "/sub/inner.txt", "i");
    archive::UnzipToTemp(package());
    EXPECT_EQ(names(temp()), QStringList({"new.xml", "other.txt", "sub"}));  // no .xml before: nothing removed
    writeFile(temp() + "/old.xml", "x");
    // The .xml files now there set off the emptying, which takes other.txt as well but leaves the
    // subfolder and its file alone.
    archive::UnzipToTemp(package());
    EXPECT_EQ(names(temp()), QStringList({"new.xml", "sub"}));
    EXPECT_EQ(names(temp() + "/sub"), QStringList({"inner.txt"}));
}

TEST_F(Unzip, EntriesThatWouldLeaveTheWorkFolderAreSkippedAndTheOthersStillUnpacked) {
    // Unpacking is flat, so "../x.xml" could have been cut down to x.xml; these names are refused
    // whole instead. They climb with either slash, start at the root or a drive, climb out from an
    // inner folder, or are a link.
    makeZip(package(), {{"../x.xml", "up"},
                        {"..\\y.xml", "up"},
                        {"/tmp/trapevik-unzip-test.xml", "abs"},
                        {"C:z.xml", "drive"},
                        {"a/../../w.xml", "inner"},
                        {"link.xml", "/etc/passwd", ZIP_FL_ENC_UTF_8, true},
                        {"good.xml", "good"}});
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackWarning);
    EXPECT_EQ(names(temp()), QStringList({"good.xml"}));
    // "../x.xml" would have landed here, beside the work folder.
    EXPECT_EQ(names(root.path()), QStringList({"Tempp", "package.zip"}));
    EXPECT_FALSE(QFileInfo::exists("/tmp/trapevik-unzip-test.xml"));
    // Six entries are skipped, yet the user sees a single message.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].icon, ui::Critical);
    EXPECT_TRUE(test::messages().lastText().startsWith("В пакете есть файлы с небезопасными именами"));
}

TEST_F(Unzip, ALinkInTheWorkFolderIsReplacedNotWrittenThrough) {
    writeFile(root.file("outside.txt"), "keep");
    QDir().mkpath(temp());
    // Opening a.xml for writing would follow this link and overwrite outside.txt, so the link must
    // go and a plain file take its name.
    ASSERT_TRUE(QFile::link(root.file("outside.txt"), temp() + "/a.xml"));
    makeZip(package(), {{"a.xml", "entry"}});
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackDone);
    EXPECT_EQ(readAll(root.file("outside.txt")), "keep");
    EXPECT_FALSE(QFileInfo(temp() + "/a.xml").isSymLink());
    EXPECT_EQ(readAll(temp() + "/a.xml"), "entry");
}

TEST_F(Unzip, AMissingOrCorruptArchiveIsFatal) {
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackFatal);
    // The signature of a local header alone, with no central directory after it, is not enough to
    // open the archive.
    writeFile(package(), "PK\x03\x04 not really a zip");
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackFatal);
    EXPECT_EQ(test::messages().lastText(), "При создании ZIP-архива произошла критическая ошибка!");
    EXPECT_EQ(archive::unpackMessage(3), "Неизвестная ошибка при создании ZIP-архива.");
}

// Sets the uncompressed size of the first entry, in its local and its central header, to size.
void understate(const QString& path, quint32 size) {
    QByteArray zip = readAll(path);
    // Writes the size lowest byte first, so 100 becomes 0x64, 0, 0, 0. The field lies 22 bytes
    // into the local header, which starts the file, and 24 bytes into the central one, found by
    // its signature.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    put(22);
    const qsizetype central = zip.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    put(central + 24);
    writeFile(path, zip);
}

TEST_F(Unzip, TheCapsCountTheBytesInflatedAndLeaveNoPartialFile) {
    // One MiB a file, four MiB in all and 100 files. The two MiB of zeros break only the first of
    // these.
    const archive::UnpackLimits limits{1 << 20, 4 << 20, 100};
    const QByteArray zeros(2 << 20, '\0');
    makeZip(package(), {{"small.xml", "s"}, {"bomb.xml", zeros}});
    EXPECT_EQ(archive::UnzipToTemp(package(), limits), archive::kUnpackTooLarge);
    EXPECT_EQ(names(temp()), QStringList());  // the refused package leaves nothing behind
    EXPECT_TRUE(test::messages().lastText().startsWith("Пакет слишком велик"));

    makeZip(package(), {{"bomb.xml", zeros}});
    // The headers now claim 100 bytes, within every limit, so only counting the bytes as they
    // inflate can stop this file.
    understate(package(), 100);
    EXPECT_EQ(archive::unpackFlat(package(), temp(), limits), archive::kUnpackTooLarge);
    EXPECT_FALSE(names(temp()).contains("bomb.xml"));

    std::vector<Entry> many;
    // 101 files of one byte each are far below the byte limits, so the count alone refuses them;
    // with 200 allowed the same package unpacks.
    for (int i = 0; i < 101; ++i) many.push_back({"f" + std::to_string(i).append(".txt"), "x"});
    makeZip(package(), many);
    EXPECT_EQ(archive::unpackFlat(package(), temp(), limits), archive::kUnpackTooLarge);
    EXPECT_EQ(archive::unpackFlat(package(), temp(), {1 << 20, 1 << 20, 200}), archive::kUnpackDone);
}

// A package whose central directory lists `copies` entries all pointing at the one entry of a
// package of one file: the entries share their data, and their declared sizes add up.
void pointAllAtOneEntry(const QString& path, int copies) {
    // Cuts the archive into the local entry, its central header and the end record. Each copied
    // header keeps its offset to the local entry, which is why all copies share the same data.
    QByteArray zip = readAll(path);
    const qsizetype central = zip.indexOf("PK\x01\x02");
    const qsizetype end = zip.indexOf("PK\x05\x06");
    ASSERT_GT(central, 0);
    ASSERT_GT(end, central);
    const QByteArray entry = zip.mid(central, end - central);
    const qsizetype nameLength = qsizetype(uchar(entry[28])) | qsizetype(uchar(entry[29])) << 8;
    QByteArray directory;
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = entry;
        // The new name must be as long as the old, since the length field is not rewritten: the
        // packed file has to have a nine-character name such as 10000.xml.
        copy.replace(46, nameLength, QByteArray::number(10000 + i).append(".xml"));
        directory += copy;
    }
    QByteArray tail = zip.mid(end, 22);
    auto put = [&](qsizetype at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) tail[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The end record holds the entry count twice, then the directory's size. Its directory offset
    // stays right because the directory still starts at the same place.
    put(8, quint32(copies), 2);
    put(10, quint32(copies), 2);
    put(12, quint32(directory.size()), 4);
    writeFile(path, zip.left(central) + directory + tail);
}

// A package built to inflate without end is refused from what its directory says, before a byte
// is inflated: the sizes it declares, or entries sharing their data.
TEST_F(Unzip, AZipBombIsRefusedBeforeAnythingIsInflated) {
    struct Case {
        const char* what;
        int copies;
        int code;
        const char* message;
    };
    // 300 copies of one MiB declare 300 MiB, past the default limits. Three declare only 3 MiB,
    // which passes, so that refusal has to come from the shared data.
    const Case cases[] = {
        {"declared sizes past the cap", 300, archive::kUnpackTooLarge, "Пакет слишком велик"},
        {"entries sharing their data", 3, archive::kUnpackFatal, "Пакет поврежден: его файлы занимают"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeZip(package(), {{"10000.xml", QByteArray(1 << 20, '\0')}});
        pointAllAtOneEntry(package(), c.copies);
        QDir().mkpath(temp());
        archive::Refusal why = archive::Refusal::None;
        EXPECT_EQ(archive::unpackFlat(package(), temp(), {}, &why), c.code);
        EXPECT_TRUE(archive::refusalMessage(why).startsWith(QString::fromUtf8(c.message)));
        EXPECT_EQ(names(temp()), QStringList());  // not one entry was inflated
    }
    // The same entry once is a sound package.
    makeZip(package(), {{"10000.xml", QByteArray(1 << 20, '\0')}});
    // Goes through the same rewriting with one copy, which shows that the refusals above come from
    // the extra copies and not from the edited bytes.
    pointAllAtOneEntry(package(), 1);
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackDone);
}

// A disk that cannot take the files is told as such, not as a failure of making an archive.
TEST_F(Unzip, AFileThatCannotBeWrittenForAFullDiskSaysSo) {
    makeZip(package(), {{"big.xml", QByteArray(2 << 20, 'x')}});
    QDir().mkpath(temp());
    {
        // Stands in for a full disk: the two MiB file cannot grow past one MiB. The package is
        // made beforehand, and the block ends the limit before the checks that follow.
        const test::FileSizeLimit fullDisk(1 << 20);
        EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackCannotWrite);
    }
    EXPECT_TRUE(archive::unpackFailed(archive::kUnpackCannotWrite));
    EXPECT_TRUE(test::messages().lastText().contains("на диске нет места")) << test::messages().lastText().toStdString();
    EXPECT_FALSE(test::messages().lastText().contains("ZIP-архива"));
    EXPECT_EQ(names(temp()), QStringList());  // no partial file is left
}

// The Cyrillic letters lie in two runs in CP866: А to п from 0x80, р to я from 0xE0. С is 17
// places after А and becomes 0x91. Other characters, Ё among them, are dropped, so names given
// here must do without them.
std::string cp866(const QString& text) {
    std::string out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) out += char(u);
        else if (u >= u'А' && u <= u'п') out += char(0x80 + (u - u'А'));
        else if (u >= u'р' && u <= u'я') out += char(0xE0 + (u - u'р'));
    }
    return out;
}

TEST_F(Unzip, ANameWithoutTheUtf8FlagIsReadAsCp866) {
    // With the CP437 flag libzip stores the bytes as they are and sets no UTF-8 mark; the second
    // name carries the mark, so both readings meet in one package.
    makeZip(package(), {{cp866("Сборник_рецептур.xml"), "c", ZIP_FL_ENC_CP437}, {"Продукты.xml", "p"}});
    EXPECT_EQ(archive::UnzipToTemp(package()), archive::kUnpackDone);
    EXPECT_EQ(names(temp()), QStringList({"Продукты.xml", "Сборник_рецептур.xml"}));
    EXPECT_EQ(archive::fromCp866("\xF0\xF1\xFC"), "Ёё№");
}

TEST(FindFiles, DepthEndingAndOrder) {
    test::TempDir dir;
    for (const char* name : {"b.zip", "a.zip", "c.ZIP", "note.txt", "sub/d.zip", "sub/deeper/e.zip", "a-sub/f.zip"})
        writeFile(dir.file(name), "x");
    auto listed = [&](int depth) {
        QStringList out;
        for (const QString& path : archive::FindFiles(dir.path(), ".zip", depth)) out << QDir(dir.path()).relativeFilePath(path);
        return out;
    };
    // Depth 1 is the top folder alone, 2 adds its direct subfolders, and 0 or -1 takes the whole
    // tree. The ending is matched by case, so c.ZIP is left out, and a folder's own files come
    // before those of its subfolders.
    EXPECT_EQ(listed(1), QStringList({"a.zip", "b.zip"}));
    EXPECT_EQ(listed(2), QStringList({"a.zip", "b.zip", "a-sub/f.zip", "sub/d.zip"}));
    EXPECT_EQ(listed(0), QStringList({"a.zip", "b.zip", "a-sub/f.zip", "sub/d.zip", "sub/deeper/e.zip"}));
    // A link back to the top folder is not followed, so the whole-tree walk ends.
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("sub/loop")));
    EXPECT_EQ(listed(-1).size(), 5);
    EXPECT_TRUE(archive::FindFiles(dir.file("missing"), ".zip", 1).isEmpty());
}

}  // namespace
