// Workbooks from outside that are damaged or made on purpose: each is refused with the
// damaged-file message, or read with the #REF! or error value the spreadsheet would show, or
// read exactly; always at once, within bounded memory, and without a crash.
#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"
#include "support/testsupport.h"
#include "support/writtenbooks.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <zlib.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace excel;

namespace {

using Parts = std::vector<std::pair<QString, QByteArray>>;

// A one-sheet workbook ("A") around the given sheet data, with shared strings and styles when given.
Parts workbookParts(const QByteArray& sheetData, const QByteArray& strings = {}, const QByteArray& styles = {}) {
    // The workbook part must stay first: the case of two sheets of one name swaps its XML through
    // parts[0].
    Parts parts = {
        {QStringLiteral("xl/workbook.xml"), R"(<workbook xmlns:r="r"><sheets><sheet name="A" r:id="rId1"/></sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // Both arguments are the inside of their root element. An empty one leaves its part out of the
    // package altogether, so a plain case has three parts and no string table or styles.
    if (!strings.isEmpty()) parts.emplace_back(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + strings + "</sst>");
    if (!styles.isEmpty()) parts.emplace_back(QStringLiteral("xl/styles.xml"), "<styleSheet>" + styles + "</styleSheet>");
    return parts;
}

// Built by repetition, not recursion, so a depth of 200000 costs the test no stack of its own. For
// instance nested("(", "1", ")", 3) gives (((1))).
QByteArray nested(const QByteArray& open, const QByteArray& inner, const QByteArray& close, int depth) {
    return open.repeated(depth) + inner + close.repeated(depth);
}

// A cell picks its format by position in cellXfs, counted from 0: s="1" takes the second xf, whose
// numFmtId 164 is the dd.mm.yyyy declared before it. A cell without s is no date.
const QByteArray kDateStyles = R"(<numFmts><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs>)";

// Attributes and content go in as they stand, nothing escaped, so a case can leave out the address
// or give an impossible one. The caller must pass well-formed XML: cell(R"(r="A1")", "<v>1</v>")
// gives <c r="A1"><v>1</v></c>.
QByteArray cell(const QByteArray& attributes, const QByteArray& content) { return "<c " + attributes + ">" + content + "</c>"; }
QByteArray row(const QByteArray& attributes, const QByteArray& cells) { return "<row " + attributes + ">" + cells + "</row>"; }

// Selects which checks the test makes: a refusal has no book to look into, while a book that was
// read is also saved again.
enum class Outcome {
    Damaged,  // refused with the damaged-file message
    Value,    // the cell reads as `expected`
};

// One damaged or odd package and what reading it must give. The parts are a function, not a value,
// so that a package of several megabytes exists only while its own case runs and not for the life
// of the table.
struct MalformedCase {
    const char* name;
    std::function<Parts()> parts;
    Outcome outcome;
    // The cell to look at, counted from 1. Like the two fields after it, it is used only when the
    // outcome is Value.
    int row = 1, column = 1;
    QVariant expected = {};
    QString formula = {};  // the formula the cell holds, when it matters
};

const QVariant kRefError = errorValue(kErrorRef);
const QVariant kValueError = errorValue(kErrorValue);

// The table is made at the first call, when the test is already running, so the error values
// above, which it copies, have been set by then.
const std::vector<MalformedCase>& malformedCases() {
    // Shared formulas move by the distance between their cells. From C5 to A1 is four rows up and
    // two columns left, so both A1 and B2 leave the sheet; from A1 to A3 is two rows down, so
    // A1048576 would become row 1048578. A row without a number follows the one before it: after
    // 2147483647 it would need a number no int holds, and after 1048576 it is past the last row.
    static const std::vector<MalformedCase> cases = {
        {"deep-rich-text",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>0</v>")),
                                   "<si>" + nested("<r>", "<t>x</t>", "</r>", 200000) + "</si>"); },
         Outcome::Damaged},
        {"deep-inline",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="inlineStr")", "<is>" + nested("<r>", "<t>x</t>", "</r>", 200000) + "</is>"))); },
         Outcome::Damaged},
        {"row-overflow", [] { return workbookParts(row(R"(r="2147483647")", "<c><v>1</v></c>") + "<row><c><v>2</v></c></row>"); },
         Outcome::Damaged},
        {"row-past-max", [] { return workbookParts(row(R"(r="1048577")", "<c><v>7</v></c>")); }, Outcome::Damaged},
        {"row-without-number-past-max", [] { return workbookParts(row(R"(r="1048576")", "<c><v>7</v></c>") + "<row/>"); },
         Outcome::Damaged},
        {"column-past-xfd", [] { return workbookParts(row(R"(r="1")", QByteArray("<c><v>1</v></c>").repeated(kMaxColumns + 1))); },
         Outcome::Damaged},
        {"cell-address-past-xfd", [] { return workbookParts(row(R"(r="1")", cell(R"(r="XFE1")", "<v>1</v>"))); }, Outcome::Damaged},
        {"date-huge", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" s="1")", "<v>1e300</v>")), {}, kDateStyles); },
         Outcome::Value, 1, 1, 1e300},
        {"date-nan", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" s="1")", "<v>nan</v>")), {}, kDateStyles); },
         Outcome::Damaged},
        {"number-infinite", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<v>inf</v>"))); }, Outcome::Damaged},
        {"sst-index-huge", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>99999999999</v>")), "<si><t>a</t></si>"); },
         Outcome::Damaged},
        {"sst-index-past-end", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>5</v>")), "<si><t>a</t></si>"); },
         Outcome::Damaged},
        {"sst-index-negative", [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>-1</v>")), "<si><t>a</t></si>"); },
         Outcome::Damaged},
        {"shared-formula-negative",
         [] { return workbookParts(row(R"(r="5")", cell(R"(r="C5")", R"(<f t="shared" si="0">A1+B2</f>)")) +
                                   row(R"(r="1")", cell(R"(r="A1")", R"(<f t="shared" si="0"/>)"))); },
         Outcome::Value, 1, 1, kRefError, QStringLiteral("=#REF!+#REF!")},
        {"shared-formula-past-end",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", R"(<f t="shared" si="0">A1048576</f>)")) +
                                   row(R"(r="3")", cell(R"(r="A3")", R"(<f t="shared" si="0"/>)"))); },
         Outcome::Value, 3, 1, kRefError, QStringLiteral("=#REF!")},
        {"sum-whole-sheet",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<f>SUM(B1:XFD1048576)</f>")) +
                                   row(R"(r="900000")", cell(R"(r="XFD900000")", "<v>4</v>"))); },
         Outcome::Value, 1, 1, 4.0},
        {"circular-block",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<f>SUM(A1:A2)</f>")) +
                                   row(R"(r="2")", cell(R"(r="A2")", "<f>SUM(A1:A2)</f>"))); },
         Outcome::Value, 1, 1, kValueError},
        {"deep-parens",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<f>" + nested("(", "1", ")", 100000) + "</f>"))); },
         Outcome::Value, 1, 1, kValueError},
        {"deep-minus",  // longer than a formula can be
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<f>" + QByteArray(200000, '-') + "1</f>"))); },
         Outcome::Value, 1, 1, kValueError},
        {"long-string",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="inlineStr")", "<is><t>" + QByteArray(40000, 'y') + "</t></is>"))); },
         Outcome::Value, 1, 1, QString(40000, u'y')},
        {"whitespace-only",
         [] { return workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>0</v>")), "<si><t>   </t></si>"); },
         Outcome::Value, 1, 1, QStringLiteral("   ")},
        {"two-sheets-of-one-name",
         [] {
             // The second sheet's name differs from the first only in case. Both entries point to
             // the same sheet part, so the workbook XML is the one thing to replace.
             Parts parts = workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<v>1</v>")));
             parts[0].second = R"(<workbook xmlns:r="r"><sheets><sheet name="A" r:id="rId1"/><sheet name="a" r:id="rId1"/></sheets></workbook>)";
             return parts;
         },
         Outcome::Damaged},
        {"no-xml", [] { return Parts{{QStringLiteral("xl/workbook.xml"), "<workbook><sheets>"}}; }, Outcome::Damaged},
    };
    return cases;
}

// The highest resident size the process has reached, which Linux gives in kilobytes. It never goes
// down, so a difference of two readings tells how far the work between them pushed the peak above
// everything that ran earlier, not how much it allocated.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes each case's package, reads it, and compares either the refusal or the value. One pair of
// limits on time and memory then holds for whichever way the case went.
TEST(MalformedWorkbook, EachGivesTheDamagedFileErrorOrTheValueTheSpreadsheetShows) {
    test::TempDir dir;
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        // The package is made before the memory and the clock are read, so the cost of building it
        // does not count against the reader.
        test::writeZip(path, c.parts());
        const long memoryBefore = peakMemoryKb();
        test::ProcessorTimer clock;  // processor time: a loaded machine does not fail it, a slow reading does
        QString error;
        const auto book = readXlsx(path, &error);
        if (c.outcome == Outcome::Damaged) {
            EXPECT_EQ(book, nullptr);
            EXPECT_EQ(error, QStringLiteral("Файл %1 повреждён или имеет неверный формат.").arg(path));
        } else {
            // An assertion and not an expectation, because the book is dereferenced next.
            ASSERT_NE(book, nullptr) << error.toStdString();
            const Worksheet& sheet = *book->sheet(0);
            EXPECT_EQ(sheet.value(c.row, c.column), c.expected);
            // A case that names a formula must point at a cell that exists, since the cell is
            // dereferenced here.
            if (!c.formula.isEmpty()) {
                EXPECT_EQ(sheet.cell(c.row, c.column)->formula, c.formula);
            }
            // Saving computes the formulas again: just as quickly, and never past the sheet.
            QString saveError;
            // The same file name serves each case, so a later save goes over the file of an
            // earlier one.
            const bool saved = writeXlsx(*book, dir.file(QStringLiteral("saved.xlsx")), &saveError);
            // A text over the cell limit can be read but not written back: the 40000 letters of
            // long-string must make the save fail, while the three spaces of whitespace-only and
            // the numbers must save.
            EXPECT_EQ(saved, c.expected.typeId() != QMetaType::QString || c.expected.toString().size() <= files::kMaxCellText);
        }
        // The clock started before the read, so for a case that gives a value this limit covers
        // the reading, the computing and the save together.
        EXPECT_LT(clock.elapsed(), 1000);
        // In kilobytes, so the peak may rise by less than 512 MB.
        EXPECT_LT(peakMemoryKb() - memoryBefore, 512 * 1024);
    }
}

// A zip package written byte by byte, so that a test can make an entry whose header says what
// its data is not.
struct RawEntry {
    // The name is already in UTF-8, and its length in bytes is what the headers carry.
    QByteArray name;
    QByteArray data;  // as stored: deflated when `deflated`
    bool deflated = false;
    quint32 size = 0;  // the unpacked size the headers declare
    // Written as given and not checked against the data: stored() computes it, and the deflated
    // entry of the gigabyte test leaves it 0.
    quint32 crc = 0;
};

// Zip numbers are little-endian, low byte first, so put32 of 0x04034b50 writes the bytes 50 4b 03
// 04, the "PK" an entry starts with. Bits above the sixteenth are dropped.
void put16(QByteArray& out, quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void put32(QByteArray& out, quint32 v) { put16(out, v & 0xffff); put16(out, v >> 16); }

// Lays the package out as the format asks: each entry's header and data in turn, then the
// directory that repeats the headers, then the end record that says where the directory is. The
// directory gathers in a buffer of its own because it can follow only after the last entry.
QByteArray rawZip(const std::vector<RawEntry>& entries) {
    QByteArray out, directory;
    for (const RawEntry& e : entries) {
        // Taken before anything of the entry is written, because the directory has to point at the
        // start of the entry's header, not at its data.
        const quint32 offset = quint32(out.size());
        // The two kinds of header share most fields in the same order, so one function writes
        // both. The directory's has a version more near the front and the comment length, disk,
        // attributes and offset before the name. As both take the sizes from the same entry, a
        // false size is told twice in agreement.
        auto header = [&](QByteArray& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(to, 20);
            put16(to, 20);
            put16(to, 0);
            // Method 8 is deflate, 0 is data stored as it is.
            put16(to, e.deflated ? 8 : 0);
            put16(to, 0);
            // The date, packed as year since 1980, month and day: 0x21 is month 1, day 1, so 1
            // January 1980. A zero here would name month 0 and day 0.
            put16(to, 0x21);
            put32(to, e.crc);
            // The packed size is the true length of the data, whatever the entry claims; otherwise
            // the next entry could not be found where it is. The unpacked size after it is the
            // field a test may falsify.
            put32(to, quint32(e.data.size()));
            put32(to, e.size);
            put16(to, quint32(e.name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += e.name;
        };
        header(out, false);
        out += e.data;
        header(directory, true);
    }
    // Where the directory starts, noted before it is appended, for the end record.
    const quint32 at = quint32(out.size());
    out += directory;
    // The end record: two disk numbers, the entry count for this disk and for the whole package,
    // the directory's size and start, and an empty comment. The counts have 16 bits, so this
    // writer can describe at most 65535 entries.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

// An entry that tells the truth about itself, with the size and CRC of its data. A test that wants
// one false field starts from this and changes that field alone.
RawEntry stored(const QString& name, const QByteArray& data) {
    return {name.toUtf8(), data, false, quint32(data.size()), quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())))};
}

// Raw deflate of `megabytes` MB of the same byte: one flushed block of 1 MB repeated, then the
// final block. Milliseconds to make, gigabytes to unpack.
QByteArray deflatedRepeat(int megabytes) {
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own.
    z_stream z{};
    // Negative window bits give raw deflate, without zlib's header and checksum, which is how a
    // zip entry holds it.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // Deflate packs a run of one byte by about 1000 to 1, so the 1 MB of input takes around 1 KB
    // and fits the 64 KB of output in a single call.
    QByteArray input(1 << 20, 'a'), block(1 << 16, Qt::Uninitialized), tail(64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(input.data());
    z.avail_in = uInt(input.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    // A full flush ends the output on a whole byte and forgets the data before it, without closing
    // the stream. That is what lets copies of the block be joined end to end and still unpack,
    // each to its 1 MB.
    deflate(&z, Z_FULL_FLUSH);
    // zlib leaves the count of unused bytes in avail_out; the rest is what was written.
    block.resize(block.size() - qsizetype(z.avail_out));
    z.next_out = reinterpret_cast<Bytef*>(tail.data());
    z.avail_out = uInt(tail.size());
    // No input is left, so this writes just the closing block. It goes into a buffer of its own
    // because it must come once, after the last copy.
    deflate(&z, Z_FINISH);
    tail.resize(tail.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return block.repeated(megabytes) + tail;
}

// It returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
// function alone, and the caller goes on with the test already marked as failed.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Each test makes a package with one thing wrong about its size or its count of entries, and hands
// the path to expectRefusedAtOnce, which holds the reader to the message and the limits.
class ZipLimits : public ::testing::Test {
protected:
    // The one-sheet workbook with its shared strings replaced by `strings`.
    QString bookWith(const RawEntry& strings) {
        std::vector<RawEntry> entries;
        // The ordinary strings part is skipped, as the package would otherwise have two entries of
        // one name. The sheet's A1 asks for string 0, so the workbook does refer to the part put
        // in its place.
        for (const auto& [name, data] : workbookParts(row(R"(r="1")", cell(R"(r="A1" t="s")", "<v>0</v>")), "<si><t>a</t></si>"))
            if (name != u"xl/sharedStrings.xml") entries.push_back(stored(name, data));
        entries.push_back(strings);
        const QString path = dir.file(QStringLiteral("limits.xlsx"));
        writeFile(path, rawZip(entries));
        return path;
    }

    void expectRefusedAtOnce(const QString& path) {
        const long memoryBefore = peakMemoryKb();
        test::ProcessorTimer clock;
        QString error;
        EXPECT_EQ(readXlsx(path, &error), nullptr);
        EXPECT_EQ(error, damagedFileMessage(path));
        EXPECT_LT(clock.elapsed(), 10000);  // unpacking the limit's worth, on a loaded machine too
        // Room for two copies of the largest entry allowed, turned from bytes into kilobytes, and
        // 64 MB over.
        EXPECT_LT(peakMemoryKb() - memoryBefore, 2 * files::kMaxZipEntrySize / 1024 + 64 * 1024);
    }

    // gtest builds the fixture anew for each test, so each has its own folder and may use the same
    // file name.
    test::TempDir dir;
};

TEST_F(ZipLimits, AnEntryThatUnpacksToGigabytesStopsAtTheLimit) {
    const int megabytes = 3 * 1024;
    // The declared size is the true one: 3072 shifted by 20 is 3221225472, which fits 32 unsigned
    // bits but not an int, hence the conversion before the shift. At 4096 megabytes it would wrap
    // to 0.
    RawEntry bomb{"xl/sharedStrings.xml", deflatedRepeat(megabytes), true, quint32(megabytes) << 20, 0};
    // Shows that the package itself is small, about 1 KB for each of the 3072 blocks, so the
    // memory measured comes from unpacking and not from reading the file.
    ASSERT_LT(bomb.data.size(), 4 << 20);
    expectRefusedAtOnce(bookWith(bomb));
}

TEST_F(ZipLimits, AHeaderThatDeclaresFourGigabytesIsNotBelieved) {
    RawEntry liar = stored(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>a</t></si></sst>" + QByteArray(10000, ' '));
    // The data is some 10 KB with its right CRC and packed size; the unpacked size alone is false.
    // This value is also the zip mark for a size kept in a Zip64 field, and the entry has no such
    // field.
    liar.size = 0xffffffffu;
    expectRefusedAtOnce(bookWith(liar));
}

TEST_F(ZipLimits, APackageOfTooManyEntriesIsRefused) {
    Parts parts = workbookParts(row(R"(r="1")", cell(R"(r="A1")", "<v>1</v>")));
    // The bound is included, so this adds one empty entry more than the limit to the three parts
    // of a workbook that is otherwise in order. The count is then what gets it refused.
    for (int i = 0; i <= files::kMaxZipEntries; ++i) parts.emplace_back(QStringLiteral("x/%1").arg(i), QByteArray());
    const QString path = dir.file(QStringLiteral("many.xlsx"));
    test::writeZip(path, parts);
    expectRefusedAtOnce(path);
}

TEST(MalformedWorkbook, DamagedOldFormatFilesGiveTheMessageAndTheProgramGoesOn) {
    const QDir fixtures(QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/excel/malformed"));
    for (const QString& name : {QStringLiteral("xls-malformed-1.xls"), QStringLiteral("xls-malformed-2.xls")}) {
        const QString path = fixtures.filePath(name);
        // Checked first, so that a missing fixture is reported as that and not as a wrong message.
        ASSERT_TRUE(QFile::exists(path));
        QString error;
        Application app;
        EXPECT_EQ(app.openWorkbook(path, &error), nullptr);
        EXPECT_EQ(error, damagedFileMessage(path));
    }
    // A file that is not there also gives no book and some message; its wording is left open here.
    QString error;
    EXPECT_EQ(readXls(QStringLiteral("/nonexistent/книга.xls"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// What the model writes, it reads back exactly; what the format cannot keep is refused with the
// sheet and cell named, never cut or dropped.
TEST(UntrustedRoundTrip, WhitespaceExactDoublesAndTooLongTexts) {
    test::TempDir dir;
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.setValue(1, 1, QStringLiteral("   "));
    // Seventeen significant digits, the number that can be needed to tell one double from its
    // neighbours. A writer that kept 15 would read back a different figure.
    sheet.setValue(1, 2, 0.10003051385283471);
    sheet.setFormula(1, 3, QStringLiteral("=B1*3"));
    const QString path = dir.file(QStringLiteral("точно.xlsx"));
    ASSERT_TRUE(book.SaveAs(path)) << book.saveError().toStdString();
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sheet(0)->value(1, 1), QVariant(QStringLiteral("   ")));
    EXPECT_EQ(back->sheet(0)->value(1, 2).toDouble(), 0.10003051385283471);
    // Taken from the cell itself to see the result stored in the file. The same product of the
    // same doubles gives the same bits, so exact equality can be asked.
    EXPECT_EQ(back->sheet(0)->cell(1, 3)->value.toDouble(), 0.10003051385283471 * 3);  // the cached result

    // A text over the limit, one with a NUL inside, and one that ends in the first half of a
    // surrogate pair with no second half.
    const std::pair<QString, const char*> unfit[] = {
        {QString(40000, u'я'), "длиннее 32767 знаков"},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), "знаки, которые книга не может хранить"},
        {QStringLiteral("a") + QChar(char16_t(0xD800)), "знаки, которые книга не может хранить"},
    };
    for (const auto& [text, why] : unfit) {
        // Each text replaces the one before it in B7, so a save meets one unfit cell at a time and
        // the message must name that one.
        sheet.setValue(7, 2, text);
        EXPECT_FALSE(book.SaveAs(dir.file(QStringLiteral("длинно.xlsx"))));
        EXPECT_TRUE(book.saveError().contains(QStringLiteral("\"Лист1\""))) << book.saveError().toStdString();
        EXPECT_TRUE(book.saveError().contains(QStringLiteral("B7"))) << book.saveError().toStdString();
        EXPECT_TRUE(book.saveError().contains(QString::fromUtf8(why))) << book.saveError().toStdString();
    }
    // All three saves aimed at this name, so one look after the loop answers for each of them.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("длинно.xlsx"))));
}

// Sheets of the longest names, of letters of two, three and four bytes and of the characters a
// formula quotes (an apostrophe, a comma, "!"), print an area with rows and columns repeated: the
// file is well-formed, and every name reads back whole. A name the file cannot keep whole stops
// the save with a message naming the sheet, and no file is left.
TEST(UntrustedRoundTrip, DefinedNamesOfLongSheetNamesReadBackWhole) {
    test::TempDir dir;
    Workbook book;
    const QString names[] = {
        QStringLiteral("Фиксированная плановая стоимост"),
        QStringLiteral("Анализ плана-меню \"Основное мен"),
        QStringLiteral("Меню д'Артаньяна, ясли! Ведомос"),
        QString(31, QChar(u'表')),
        QString::fromUtf8("\xF0\x9F\x8D\x8E").repeated(15) + QStringLiteral("я"),
    };
    for (const QString& name : names) {
        // The length counts UTF-16 units, not letters: the last name is 15 characters of two units
        // each and one more letter, 31 in all.
        ASSERT_EQ(name.size(), 31);
        // The loop variable is a reference into the array, so comparing addresses finds the first
        // name. That one goes to the sheet a new book already has, and the others get sheets of
        // their own.
        Worksheet& s = &name == &names[0] ? *book.ActiveSheet() : book.addSheet();
        ASSERT_TRUE(s.setName(name)) << name.toStdString();
        s.Cells(40, 12).setValue(1);
        s.pageSetup().printArea = Rect{2, 1, 40, 12};
        s.pageSetup().printTitleRows = std::make_pair(3, 4);
        s.pageSetup().printTitleColumns = std::make_pair(1, 2);
    }
    book.sheet(1)->pageSetup().printArea.reset();  // a sheet of titles alone
    // A sheet with an area and repeated rows but no columns. Sheets 0, 3 and 4 keep all three
    // settings.
    book.sheet(2)->pageSetup().printTitleColumns.reset();
    const QString path = dir.file(QStringLiteral("имена.xlsx"));
    ASSERT_TRUE(book.SaveAs(path)) << book.saveError().toStdString();
    const QStringList faults = test::writtenWorkbookFaults(book, path);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->sheetCount(), book.sheetCount());
    // Compared with the model and not with constants, so the two settings reset above must also
    // come back unset.
    for (int i = 0; i < book.sheetCount(); ++i) {
        const PageSetup& asked = book.sheet(i)->pageSetup();
        const PageSetup& read = back->sheet(i)->pageSetup();
        EXPECT_EQ(back->sheet(i)->Name(), book.sheet(i)->Name()) << i;
        EXPECT_EQ(read.printArea, asked.printArea) << i;
        EXPECT_EQ(read.printTitleRows, asked.printTitleRows) << i;
        EXPECT_EQ(read.printTitleColumns, asked.printTitleColumns) << i;
    }

    // A control character, the second half of a surrogate pair alone, and an apostrophe at the
    // start. U+0001 stops the save in a sheet's name, although the next test has it read back from
    // a cell's text.
    const std::pair<QString, const char*> unfit[] = {
        {QStringLiteral("Лист") + QChar(u'\x01'), "знаки, которые книга не может хранить"},
        {QStringLiteral("Лист") + QChar(char16_t(0xDC00)), "знаки, которые книга не может хранить"},
        {QStringLiteral("'Лист"), "апостроф"},
    };
    const QString unsaved = dir.file(QStringLiteral("не сохранена.xlsx"));
    for (const auto& [name, why] : unfit) {
        // The model accepts the name, so the refusal has to come from the save. Renaming the same
        // sheet each time leaves one bad name in the book.
        ASSERT_TRUE(book.sheet(0)->setName(name));
        EXPECT_FALSE(book.SaveAs(unsaved));
        EXPECT_TRUE(book.saveError().startsWith(QStringLiteral("Книгу нельзя сохранить: имя листа \"") + name + u'"'))
            << book.saveError().toStdString();
        EXPECT_TRUE(book.saveError().contains(QString::fromUtf8(why))) << book.saveError().toStdString();
    }
    EXPECT_FALSE(QFile::exists(unsaved));
}

// Texts and formulas with the characters XML marks up or cannot hold read back as they were, and a
// formula's stored text result too.
TEST(UntrustedRoundTrip, TextsWithMarkupAndControlCharacters) {
    test::TempDir dir;
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    // XML would lose each of these if they were written plainly: markup would be parsed, a
    // carriage return before a line feed folded into it, and U+0001 and U+001F are not allowed in
    // XML 1.0 at all.
    const QString texts[] = {
        QStringLiteral("<b>Хлеб & масло</b>"),
        QStringLiteral("строка\r\nвторая\tтаб"),
        QStringLiteral("a") + QChar(u'\x01') + QChar(u'\x1f') + QStringLiteral("b"),
        QStringLiteral(" пробел по краям "),
        QStringLiteral("\"кавычки\" и 'апострофы'"),
    };
    for (int i = 0; i < int(std::size(texts)); ++i) sheet.setValue(i + 1, 1, texts[i]);
    // B9 is empty and counts as 0, which is less than 2, so the result is the first text, itself
    // full of markup.
    sheet.setFormula(1, 2, QStringLiteral("=IF(B9<2,\"<мало>\",\"a&b\")"));
    const QString path = dir.file(QStringLiteral("разметка.xlsx"));
    ASSERT_TRUE(book.SaveAs(path)) << book.saveError().toStdString();
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < int(std::size(texts)); ++i) EXPECT_EQ(back->sheet(0)->value(i + 1, 1), QVariant(texts[i])) << i;
    EXPECT_EQ(back->sheet(0)->cell(1, 2)->formula, QStringLiteral("=IF(B9<2,\"<мало>\",\"a&b\")"));
    EXPECT_EQ(back->sheet(0)->cell(1, 2)->value, QVariant(QStringLiteral("<мало>")));  // the stored result
}

// A sheet far larger than one piece of its writing: every figure reads back as it was, whether
// its cell falls across the end of a piece or not, and the texts between them are untouched.
TEST(UntrustedRoundTrip, ExactDoublesAcrossALargeSheet) {
    test::TempDir dir;
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    constexpr int kRows = 40000;
    // Thirds have no finite binary form, so most figures need their full digits. Writing and
    // checking both call this, which lets the comparison be exact.
    const auto figure = [](int row, int column) { return 0.10003051385283471 * row + column / 3.0; };
    for (int r = 1; r <= kRows; ++r) {
        sheet.setValue(r, 1, QStringLiteral("Продукт %1").arg(r));
        for (int c = 2; c <= 4; ++c) sheet.setValue(r, c, figure(r, c));
    }
    const QString path = dir.file(QStringLiteral("большая.xlsx"));
    ASSERT_TRUE(book.SaveAs(path)) << book.saveError().toStdString();
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    // Mismatches are counted and checked once, since an expectation for each of the 160000 cells
    // could flood the output.
    int wrong = 0;
    for (int r = 1; r <= kRows; ++r) {
        if (back->sheet(0)->value(r, 1) != QVariant(QStringLiteral("Продукт %1").arg(r))) ++wrong;
        for (int c = 2; c <= 4; ++c)
            if (back->sheet(0)->value(r, c).toDouble() != figure(r, c)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(UntrustedFormula, NestingPastTheBoundIsAnErrorValue) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.setFormula(1, 1, QStringLiteral("=") + QString(200000, u'(') + QStringLiteral("1") + QString(200000, u')'));
    EXPECT_EQ(sheet.value(1, 1), errorValue(kErrorValue));
    sheet.setFormula(1, 2, QStringLiteral("=") + QStringLiteral("SUM(").repeated(200000) + QStringLiteral("1") + QString(200000, u')'));
    EXPECT_EQ(sheet.value(1, 2), errorValue(kErrorValue));
    auto parentheses = [](int depth) {
        return QStringLiteral("=") + QString(depth, u'(') + QStringLiteral("2") + QString(depth, u')');
    };
    // The two sides of the bound: at exactly kMaxFormulaDepth the formula still computes, and one
    // parenthesis more gives the error value.
    sheet.setFormula(1, 3, parentheses(files::kMaxFormulaDepth));
    EXPECT_EQ(sheet.value(1, 3), QVariant(2.0));
    sheet.setFormula(1, 4, parentheses(files::kMaxFormulaDepth + 1));
    EXPECT_EQ(sheet.value(1, 4), errorValue(kErrorValue));
    // An even count of minus signs cancels out, so the result is 3 and not -3. A long run of signs
    // is still computed, unlike the 200000 of the deep-minus case.
    sheet.setFormula(1, 5, QStringLiteral("=") + QStringLiteral("-").repeated(1000) + QStringLiteral("3"));
    EXPECT_EQ(sheet.value(1, 5), QVariant(3.0));
}

TEST(UntrustedFormula, ValuesOffTheSheetAndOutOfRangeAreErrors) {
    // From row 1 the offset leads to row 2147483648, past both the sheet and an int. The next line
    // has the lowest int as a column offset and a row number too long for 64 bits; each bad
    // reference turns into #REF! by itself and the plus between them stays.
    EXPECT_EQ(localFormulaToA1(QStringLiteral("=R[2147483647]C"), 1, 1), QStringLiteral("=#REF!"));
    EXPECT_EQ(localFormulaToA1(QStringLiteral("=RC[-2147483648]+R99999999999999999999C1"), 1, 1), QStringLiteral("=#REF!+#REF!"));
    // An ordinary case for comparison: one row up and one column right of A2 is B1.
    EXPECT_EQ(localFormulaToA1(QStringLiteral("=R[-1]C[1]"), 2, 1), QStringLiteral("=B1"));
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.setFormula(1, 1, QStringLiteral("=1/0"));
    EXPECT_EQ(sheet.value(1, 1), errorValue(kErrorDivision));
    // The product is above the largest double, about 1.8E308, so it would be infinite.
    sheet.setFormula(1, 2, QStringLiteral("=1E308*10"));
    EXPECT_EQ(sheet.value(1, 2), errorValue(kErrorNumber));
    // Rounding to 400 places leaves 2.5 as it is, and to 400 places left of the point gives 0, so
    // the sum is 2.5. The power of ten itself, 10 to the 400th, does not fit a double.
    sheet.setFormula(1, 3, QStringLiteral("=ROUND(2.5,400)+ROUND(2.5,-400)"));
    EXPECT_EQ(sheet.value(1, 3), QVariant(2.5));
    // An error in a cell referred to is passed on as the same error, not replaced by a general
    // one.
    sheet.setFormula(1, 4, QStringLiteral("=A1+1"));
    EXPECT_EQ(sheet.value(1, 4), errorValue(kErrorDivision));
    EXPECT_EQ(sheet.text(1, 4), QStringLiteral("#DIV/0!"));
}

TEST(UntrustedDates, SerialsThatAreNoDateStayNumbers) {
    // 2958466 is the day after 31 December 9999, the last date accepted below, and -657435 the day
    // before 1 January 100, where serial dates begin in OLE Automation. NaN needs a check of its
    // own kind, since it compares false with both bounds.
    for (double serial : {1e300, -1e300, std::nan(""), HUGE_VAL, 2958466.0, -657435.0})
        EXPECT_FALSE(fromSerial(serial).isValid()) << serial;
    EXPECT_EQ(fromSerial(2958465.0), QVariant(QDate(9999, 12, 31)));
    // A number that is no date is shown as a number even under a date format, here in scientific
    // form with a decimal comma.
    EXPECT_EQ(displayText(1e300, kDateFormat), QStringLiteral("1,00000E+300"));
}

}  // namespace
