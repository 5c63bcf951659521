// Reading the results log into list rows and saving the list back.
#include "TestFiles.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a row of full width whose cells are "f0", "f1" and so on, then sets the computer (column
// 1), the round-trip cell (column 11) and the note (column 22); the tests find rows by these three
// cells.
QStringList record(const QString& computer, const QString& rtt, const QString& note)
{
    QStringList f;
    for (int i = 0; i < core::kResultsLogFieldCount; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[1] = computer;
    f[11] = rtt;
    f[22] = note;
    return f;
}

// One quoted line plus LF, the same bytes that appendResultsLog writes for each row.
QByteArray line(const QStringList& fields)
{
    return core::quotedFieldLine(fields).toUtf8() + "\n";
}

using testfiles::readFile;
using testfiles::writeFile;

} // namespace

class TestResultsLogFile : public QObject {
    Q_OBJECT
private slots:
    void roundTripCells_data();
    void roundTripCells();
    void cellNumbers();
    void readsRecordsKeepsBrokenLines();
    void lineEnds();
    void linesThatAreNoRecord_data();
    void linesThatAreNoRecord();
    void largeLogReadInPieces();
    void fieldsSplitAtSeparatorsOnly_data();
    void fieldsSplitAtSeparatorsOnly();
    void recordCellsEdited();
    void fortiethLine_data();
    void fortiethLine();
    void saveChangesOnlyTheEditAndKeepsEveryLine();
    void savedRowReadsBackAlike_data();
    void savedRowReadsBackAlike();
    void saveRefusedWhenTheLoadedPartChanged_data();
    void saveRefusedWhenTheLoadedPartChanged();
    void saveOfAnUnreadableFileFailsAndKeepsIt();
};

// In the list, stored seconds are shown as milliseconds with two decimals: 0.00123 s times 1000
// gives "1.23 ms", and 2.5 s gives "2500.00 ms". Zero shows as ".00 ms", with no leading zero.
// Saving divides by 1000 again, so only two millisecond decimals survive (0.00123456 saves as
// 0.00123), and an empty cell saves as "0.0".
void TestResultsLogFile::roundTripCells_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("savedBack");
    QTest::newRow("milliseconds") << "0.00123"
                                  << "1.23 ms"
                                  << "0.00123";
    QTest::newRow("seconds") << "2.5"
                             << "2500.00 ms"
                             << "2.5";
    QTest::newRow("zero") << "0.0"
                          << ".00 ms"
                          << "0.0";
    QTest::newRow("more decimals") << "0.00123456"
                                   << "1.23 ms"
                                   << "0.00123";
    QTest::newRow("empty") << ""
                           << ""
                           << "0.0";
}

// The saved value is derived from the shown text and not from the stored one, which is why
// precision lost in the list stays lost in the file.
void TestResultsLogFile::roundTripCells()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, savedBack);
    QCOMPARE(core::roundTripForList(stored), shown);
    QCOMPARE(core::roundTripForFile(shown), savedBack);
}

// Grouping commas are dropped and a trailing unit such as " ms" is ignored. Words and empty text
// give 0, a minus sign is kept, and ",5" gives 0: a leading comma is not read as a decimal point.
void TestResultsLogFile::cellNumbers()
{
    QCOMPARE(core::logCellNumber(u"1,234.56"), 1234.56);
    QCOMPARE(core::logCellNumber(u"987.00"), 987.0);
    QCOMPARE(core::logCellNumber(u"1.23 ms"), 1.23);
    QCOMPARE(core::logCellNumber(u"Auto"), 0.0);
    QCOMPARE(core::logCellNumber(u""), 0.0);
    QCOMPARE(core::logCellNumber(u"-2"), -2.0);
    QCOMPARE(core::logCellNumber(u",5"), 0.0);
}

// The file holds the header, three good rows, one line a field short, a blank line and one line a
// field too many. Only lines of full width become rows, and their column 11 is converted to list
// form. linesRead counts every line, blank ones too: 1 header + 3 rows + 2 broken + 1 blank = 7.
void TestResultsLogFile::readsRecordsKeepsBrokenLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QStringList broken = record("pc", "0.5", "22 fields");
    broken.removeLast();
    QStringList tooMany = record("pc", "0.5", "24 fields");
    tooMany << "extra";
    writeFile(path,
        line(core::resultsLogHeader()) + line(record("a", "0.00123", "n1")) + line(broken)
            + line(record("b", "", "n2")) + "\n" + line(tooMany) + line(record("c", "2.5", "n3")));
    core::ResultsLogContent content;
    QString error;
    QVERIFY2(core::readResultsLog(path, content, {}, &error), qPrintable(error));
    QCOMPARE(content.rows.size(), 3);
    QCOMPARE(content.rows[0].cells().size(), core::kResultsLogFieldCount);
    QCOMPARE(content.rows[0].cell(1), QStringLiteral("a"));
    QCOMPARE(content.rows[0].cell(11), QStringLiteral("1.23 ms"));
    QCOMPARE(content.rows[1].cell(11), QString());
    QCOMPARE(content.rows[2].cell(11), QStringLiteral("2500.00 ms"));
    QCOMPARE(content.rows[2].cell(22), QStringLiteral("n3"));
    // The two broken lines are kept for the save; the blank line is not.
    QCOMPARE(content.keptLines.size(), 2);
    // Kept lines are stored without their line end, so the test adds LF before comparing.
    QCOMPARE(content.keptLines[0] + "\n", line(broken));
    QCOMPARE(content.linesRead, 7);

    // A missing file makes the read fail with a message that says the file could not be read.
    QVERIFY(!core::readResultsLog(dir.filePath("missing.csv"), content, {}, &error));
    QVERIFY(error.contains(QStringLiteral("could not be read")));
}

// A lone CR and a CR LF each end a line, and a last line with no line end is still read as a
// record. linesRead is 4: the header and three rows. The comma in the last note sits inside quotes
// and is no separator.
void TestResultsLogFile::lineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QByteArray bytes = core::quotedFieldLine(core::resultsLogHeader()).toUtf8() + "\r";
    bytes += core::quotedFieldLine(record("a", "1", "")).toUtf8() + "\r\n";
    bytes += core::quotedFieldLine(record("b", "1", "")).toUtf8() + "\r";
    bytes += core::quotedFieldLine(record("c", "1", "last, unended")).toUtf8();
    writeFile(path, bytes);
    core::ResultsLogContent content;
    QVERIFY(core::readResultsLog(path, content, {}, nullptr));
    QCOMPARE(content.rows.size(), 3);
    QCOMPARE(content.rows[2].cell(22), QStringLiteral("last, unended"));
    QCOMPARE(content.linesRead, 4);
}

// Lines that must not become rows: each is kept for the save as it was.
void TestResultsLogFile::linesThatAreNoRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 22 separators when overlapping ones are counted, 12 fields when split.
    QTest::newRow("overlapping separators") << QByteArray("\"") + QByteArray(",\"").repeated(22);
    // Found by the fuzz target: 22 fields, one of them a lone ",", which gives 22 separators when
    // overlapping ones are counted; it used to become a row of 22 cells.
    QStringList fields = record("pc", "0.5", "n");
    fields.removeLast();
    fields[3] = QStringLiteral(",");
    QTest::newRow("field of one comma") << core::quotedFieldLine(fields).toUtf8();
    QTest::newRow("bytes that are no text") << QByteArray("\"\xff\xfe\",\"\x00\"");
}

// The case line sits between the header and one good row. Only the good row becomes a record, and
// the case line comes back in keptLines byte for byte, without its LF.
void TestResultsLogFile::linesThatAreNoRecord()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    writeFile(path, line(core::resultsLogHeader()) + bytes + "\n" + line(record("a", "1", "n")));
    core::ResultsLogContent content;
    QVERIFY(core::readResultsLog(path, content, {}, nullptr));
    QCOMPARE(content.rows.size(), 1);
    QCOMPARE(content.rows[0].cell(1), QStringLiteral("a"));
    QCOMPARE(content.keptLines, QList<QByteArray> { bytes });
}

void TestResultsLogFile::largeLogReadInPieces()
{
    // The log is read a MiB at a time: a CR LF split between two reads is one line end, and a
    // line that runs across the boundary comes out whole.
    constexpr qsizetype piece = qsizetype(1) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QByteArray bytes = core::quotedFieldLine(core::resultsLogHeader()).toUtf8() + "\r\n";
    int records = 0;
    auto add = [&](const QString& note) {
        bytes += core::quotedFieldLine(record(QString::number(records++), "0.5", note)).toUtf8() + "\r\n";
    };
    // Filler rows stop just short of the first MiB, leaving room for the row sized next.
    while (bytes.size() < piece - 300)
        add(QStringLiteral("filler"));
    const qsizetype withoutNote = core::quotedFieldLine(record(QString::number(records), "0.5", "")).size();
    // The row with an empty note is withoutNote bytes long and its CR LF adds 2, so adding this
    // note makes the file piece + 1 bytes long: the CR lands at index piece - 1, the last byte of
    // the first read, and the LF at index piece, the first byte of the second. The record number
    // used for withoutNote is the one add uses next, so the lengths match.
    add(QString(piece - 2 - bytes.size() - withoutNote + 1, u'x')); // its CR is the piece's last byte
    QCOMPARE(bytes.at(piece - 1), '\r');
    while (bytes.size() < 2 * piece + 300)
        add(QStringLiteral("filler"));
    const char atSecondBoundary = bytes.at(2 * piece - 1);
    QVERIFY(atSecondBoundary != '\r' && atSecondBoundary != '\n'); // a line runs across it
    writeFile(path, bytes);

    core::ResultsLogContent content;
    QVERIFY(core::readResultsLog(path, content, {}, nullptr));
    // A CR LF counted as two line ends would add one to linesRead. The row count, the empty
    // keptLines and the rows in order show that the line crossing the second boundary was joined
    // whole. sizeRead must cover the entire file.
    QCOMPARE(int(content.rows.size()), records);
    QCOMPARE(content.linesRead, qint64(records) + 1);
    QVERIFY(content.keptLines.isEmpty());
    QCOMPARE(content.sizeRead, bytes.size());
    for (int i = 0; i < records; ++i)
        QCOMPARE(content.rows[size_t(i)].cell(1), QString::number(i));
}

// middle is the raw text between the quotes of field 4. A single inner quote or a lone comma stays
// inside the field, while quote-comma-quote adds a real separator and gives one field too many, so
// that line is no record.
void TestResultsLogFile::fieldsSplitAtSeparatorsOnly_data()
{
    QTest::addColumn<QByteArray>("middle"); // what stands between field 3 and field 5
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QString>("field4");
    QTest::newRow("plain") << QByteArray("x") << true << "x";
    QTest::newRow("inner quote") << QByteArray("a\"b") << true << "a\"b";
    QTest::newRow("comma between quotes") << QByteArray(",") << true << ",";
    QTest::newRow("one separator too many") << QByteArray("x\",\"y") << false << "";
    QTest::newRow("empty") << QByteArray() << true << "";
    QTest::newRow("non-ASCII") << QByteArray("Z\xc3\xbcrich") << true << QString::fromUtf8("Z\xc3\xbcrich");
}

// appendFileLine writes column 11 in file form, so the expected line converts that cell with
// roundTripForFile before quoting.
void TestResultsLogFile::fieldsSplitAtSeparatorsOnly()
{
    QFETCH(QByteArray, middle);
    QFETCH(bool, isRecord);
    QFETCH(QString, field4);
    // A lone comma as a cell makes separators that overlap; the line splits left to right.
    QByteArray text = "\"f0\",\"f1\",\"f2\",\"f3\",\"" + middle + "\"";
    for (int i = 5; i < core::kResultsLogFieldCount; ++i)
        text += ",\"f" + QByteArray::number(i) + "\"";
    const std::optional<core::ResultsLogRecord> record = core::ResultsLogRecord::fromFileLine(text);
    QCOMPARE(record.has_value(), isRecord);
    if (!record)
        return;
    QCOMPARE(record->cell(4), field4);
    QCOMPARE(record->cell(22), QStringLiteral("f22"));
    // A save writes the line as cleanQuotedField leaves it.
    QByteArray saved;
    record->appendFileLine(saved);
    QStringList cells = record->cells();
    cells[11] = core::roundTripForFile(cells[11]);
    QCOMPARE(saved, core::quotedFieldLine(cells).toUtf8());
}

// setCell replaces cells in place, with longer text and with non-ASCII text alike. Asking for
// column 23, past the last cell, gives empty text rather than failing.
void TestResultsLogFile::recordCellsEdited()
{
    core::ResultsLogRecord row(record("pc", "1.00 ms", "note"));
    row.setCell(1, QString::fromUtf8("R\xc3\xa9seau"));
    row.setCell(22, u"");
    row.setCell(4, u"somewhere longer than before");
    QCOMPARE(row.cell(1), QString::fromUtf8("R\xc3\xa9seau"));
    QCOMPARE(row.cell(4), QStringLiteral("somewhere longer than before"));
    QCOMPARE(row.cell(22), QString());
    QCOMPARE(row.cell(21), QStringLiteral("f21"));
    QCOMPARE(row.cell(23), QString());
    QByteArray saved;
    row.appendFileLine(saved);
    // Column 11 was given in list form as "1.00 ms"; saving divides by 1000 and writes "0.001".
    QVERIFY(saved.contains("\"0.001\""));
}

// The line count includes the header. The callback fires once when the fortieth line is read and
// not again, so 39 lines give no call, while 40 and 100 lines give one.
void TestResultsLogFile::fortiethLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("calls");
    QTest::newRow("39 lines") << 39 << 0;
    QTest::newRow("40 lines") << 40 << 1;
    QTest::newRow("100 lines") << 100 << 1;
}

void TestResultsLogFile::fortiethLine()
{
    QFETCH(int, lines);
    QFETCH(int, calls);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QByteArray bytes = line(core::resultsLogHeader());
    for (int i = 1; i < lines; ++i)
        bytes += line(record(QString::number(i), "0.1", ""));
    writeFile(path, bytes);
    core::ResultsLogContent content;
    int called = 0;
    QVERIFY(core::readResultsLog(
        path, content, [&] { ++called; }, nullptr));
    QCOMPARE(called, calls);
    QCOMPARE(content.rows.size(), lines - 1);
}

// The file is built with two appended rows, a three-field line written by hand, then a third
// appended row, so the broken line sits between rows and reading keeps it.
void TestResultsLogFile::saveChangesOnlyTheEditAndKeepsEveryLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QList<QStringList> records { record("a", "0.00123", "n1"), record("b", "2.5", "n2"),
        record("c", "0.0", "n3") };
    const QByteArray broken = "\"only\",\"three\",\"fields\"\n";
    QVERIFY(core::appendResultsLog(path, { records[0], records[1] }));
    writeFile(path, readFile(path) + broken);
    QVERIFY(core::appendResultsLog(path, { records[2] }));

    core::ResultsLogContent content;
    QVERIFY(core::readResultsLog(path, content, {}, nullptr));
    QCOMPARE(content.rows.size(), 3);
    // A test logs a row after the load.
    const QStringList later = record("later", "0.25", "after the load");
    // The file grows after the load; the save must keep this row, which lies outside what was
    // read.
    QVERIFY(core::appendResultsLog(path, { later }));

    std::vector<core::ResultsLogRecord> rows = content.rows;
    rows[1].setCell(22, u"edited \"note\"\twith\na break");
    QString error;
    QVERIFY2(core::saveResultsLog(path, rows, content.keptLines, content.sizeRead, content.hashRead, &error),
        qPrintable(error));

    // The saved file starts with the list headings, where "Write Time" has no trailing space. Then
    // come the rows in list order with only the edit changed: the note's quotes became apostrophes
    // and its tab and LF became spaces. After those come the kept broken line and the row added
    // after the load.
    const QList<QByteArray> saved = readFile(path).split('\n');
    QCOMPARE(saved.size(), 7); // header, 3 rows, broken line, later row, and the final empty part
    QCOMPARE(saved[0], core::quotedFieldLine(core::resultsLogListHeadings()).toUtf8());
    QVERIFY(saved[0].contains("\"Write Time\",\"Read Time\""));
    QCOMPARE(saved[1] + "\n", line(records[0]));
    QStringList edited = records[1];
    edited[22] = QStringLiteral("edited 'note' with a break");
    QCOMPARE(saved[2] + "\n", line(edited));
    QCOMPARE(saved[3] + "\n", line(records[2]));
    QCOMPARE(saved[4] + "\n", broken);
    QCOMPARE(saved[5] + "\n", line(later));
    QCOMPARE(saved[6], QByteArray());

    // A second save writes the kept lines once more, not twice.
    QVERIFY(core::saveResultsLog(path, rows, content.keptLines, content.sizeRead, content.hashRead, &error));
    QCOMPARE(readFile(path).split('\n').size(), 7);
}

// The fields helper builds byte cells f0 to f22 with one cell replaced, and joining them with
// quote-comma-quote gives the inside of a line. The rows differ in whether the line begins with a
// quote. The read column shows how the list sees the cell; saved shows how it settles after
// saving.
void TestResultsLogFile::savedRowReadsBackAlike_data()
{
    QTest::addColumn<QByteArray>("fileLine");
    QTest::addColumn<int>("column"); // the cell that matters
    QTest::addColumn<QString>("read"); // as the list shows it
    QTest::addColumn<QString>("saved"); // as it reads back after every save
    auto fields = [](int column, const QByteArray& cell) {
        QList<QByteArray> f;
        for (int i = 0; i < core::kResultsLogFieldCount; ++i)
            f << "f" + QByteArray::number(i);
        f[column] = cell;
        return f;
    };
    // Found by the fuzz run: a lone comma as the first cell was written ",","… and read back as an
    // empty cell followed by ,'… , moving further with every save.
    QTest::newRow("lone comma first, no opening quote") << (fields(0, ",").join("\",\"") + "\"") << 0 << ","
                                                        << ", ";
    QTest::newRow("comma and blank first") << ("\"" + fields(0, ", ").join("\",\"") + "\"") << 0 << ", "
                                           << ", ";
    QTest::newRow("lone comma in the middle") << ("\"" + fields(4, ",").join("\",\"") + "\"") << 4 << ","
                                              << ",";
    QTest::newRow("lone comma last") << ("\"" + fields(22, ",").join("\",\"") + "\"") << 22 << ","
                                     << ",";
    QTest::newRow("comma and quote first") << (fields(0, ",\"x").join("\",\"") + "\"") << 0 << ",\"x"
                                           << ",'x";
    QTest::newRow("quote first") << ("\"\"" + fields(0, "x").join("\",\"") + "\"") << 0 << "\"x"
                                 << "'x";
    QTest::newRow("empty first") << ("\"" + fields(0, "").join("\",\"") + "\"") << 0 << ""
                                 << "";
}

// Saves and parses three times. Each time, the chosen cell and its neighbours at the start (column
// 0 or 1) and at the end (column 22 or 21) must be unchanged, which would catch a cell moving one
// place. From the second save on, the bytes must be identical.
void TestResultsLogFile::savedRowReadsBackAlike()
{
    QFETCH(QByteArray, fileLine);
    QFETCH(int, column);
    QFETCH(QString, read);
    QFETCH(QString, saved);
    std::optional<core::ResultsLogRecord> record = core::ResultsLogRecord::fromFileLine(fileLine);
    QVERIFY(record);
    QCOMPARE(record->cell(column), read);
    QByteArray line;
    for (int save = 0; save < 3; ++save) {
        QByteArray again;
        record->appendFileLine(again);
        if (save > 0)
            QCOMPARE(again, line); // every later save writes the same line
        line = again;
        record = core::ResultsLogRecord::fromFileLine(line);
        QVERIFY2(record, line.constData());
        QCOMPARE(record->cell(column), saved);
        QCOMPARE(record->cell(column == 0 ? 1 : 0), QStringLiteral("f%1").arg(column == 0 ? 1 : 0));
        QCOMPARE(record->cell(22 - (column == 22)), QStringLiteral("f%1").arg(22 - (column == 22)));
    }
    // The writer of new rows agrees.
    QStringList cells = record->cells();
    cells[11] = core::roundTripForFile(cells[11]);
    QCOMPARE(core::quotedFieldLine(cells).toUtf8(), line);
}

void TestResultsLogFile::saveRefusedWhenTheLoadedPartChanged_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("cleared and begun anew") << 0;
    QTest::newRow("shorter: another window saved") << 1;
    QTest::newRow("same size, a cell changed") << 2;
    QTest::newRow("longer, a row changed") << 3;
}

// Five rows are appended and loaded, then the file is changed as the row says: removed and begun
// anew with one row, shortened by another save that drops a row, a cell changed at the same size,
// or a cell changed plus a row appended. Unlike a plain append, each of these changes the part
// that was loaded, so the save that drops the first row is refused, names the reason and leaves
// the bytes as they were.
void TestResultsLogFile::saveRefusedWhenTheLoadedPartChanged()
{
    QFETCH(int, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QList<QStringList> many;
    for (int i = 0; i < 5; ++i)
        many << record(QString::number(i), "0.1", "");
    QVERIFY(core::appendResultsLog(path, many));
    core::ResultsLogContent content;
    QVERIFY(core::readResultsLog(path, content, {}, nullptr));
    switch (change) {
    case 0:
        QVERIFY(QFile::remove(path));
        QVERIFY(core::appendResultsLog(path, { record("fresh", "0.1", "") }));
        break;
    case 1: {
        core::ResultsLogContent other;
        QVERIFY(core::readResultsLog(path, other, {}, nullptr));
        other.rows.erase(other.rows.begin() + 1);
        QVERIFY(
            core::saveResultsLog(path, other.rows, other.keptLines, other.sizeRead, other.hashRead, nullptr));
        break;
    }
    case 2:
        writeFile(path, readFile(path).replace("\"3\"", "\"7\""));
        break;
    case 3:
        writeFile(path, readFile(path).replace("\"3\"", "\"33\"") + line(record("later", "0.1", "")));
        break;
    }
    const QByteArray before = readFile(path);
    QString error;
    std::vector<core::ResultsLogRecord> rows = content.rows;
    rows.erase(rows.begin());
    QVERIFY(!core::saveResultsLog(path, rows, content.keptLines, content.sizeRead, content.hashRead, &error));
    QVERIFY2(error.contains(QStringLiteral("was changed by another window or program since it was loaded")),
        qPrintable(error));
    QCOMPARE(readFile(path), before);
}

// The size passed in must still be 10 after the failed save, so sizeRead is left alone when
// nothing was written.
void TestResultsLogFile::saveOfAnUnreadableFileFailsAndKeepsIt()
{
    QTemporaryDir dir;
    // A folder where the log should be: neither read nor replaced.
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QVERIFY(QDir().mkdir(path));
    QList<QByteArray> kept;
    qint64 size = 10;
    QString error;
    QByteArray hash;
    QVERIFY(!core::saveResultsLog(
        path, { core::ResultsLogRecord(record("a", "1", "")) }, kept, size, hash, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(size, qint64(10));
}

QTEST_GUILESS_MAIN(TestResultsLogFile)
#include "tst_core_resultslog_file.moc"
