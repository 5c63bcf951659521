// The settings file format: line splitting, reading, writing, atomic save and the merge
// a save makes with the file it replaces.
#include "core/SettingsFile.h"
#include "core/SettingsValueEdit.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using core::ScanNote;

namespace {
// Returns the permission bits together with the setuid, setgid and sticky bits. A path that cannot
// be stat'ed gives 0, so a missing file never matches 0600.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}
} // namespace

class TstSettingsFile : public QObject {
    Q_OBJECT
private slots:
    // splitSettingsLine cuts at the first '=' only, upper-cases the key and keeps blanks on both
    // sides, so "Log =True" gives the key "LOG " and a value that starts with a blank keeps it. A
    // line with no '=', section headers included, is all key with an empty value.
    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("lower-case key") << "log=true"
                                        << "LOG"
                                        << "true";
        QTest::newRow("no equals sign") << "Log"
                                        << "LOG"
                                        << "";
        QTest::newRow("value keeps later equals signs") << "LogFolder=/srv/a=b/c"
                                                        << "LOGFOLDER"
                                                        << "/srv/a=b/c";
        QTest::newRow("base64 padding kept") << "EmailPassword=abc="
                                             << "EMAILPASSWORD"
                                             << "abc=";
        QTest::newRow("blank before key") << " Log=True"
                                          << " LOG"
                                          << "True";
        QTest::newRow("blank before equals") << "Log =True"
                                             << "LOG "
                                             << "True";
        QTest::newRow("blank after equals is value") << "Log= True"
                                                     << "LOG"
                                                     << " True";
        QTest::newRow("section") << "[General Settings]"
                                 << "[GENERAL SETTINGS]"
                                 << "";
        QTest::newRow("empty line") << ""
                                    << ""
                                    << "";
        QTest::newRow("empty value") << "EmailTo="
                                     << "EMAILTO"
                                     << "";
    }
    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const core::SettingsLine split = core::splitSettingsLine(line);
        QCOMPARE(split.key, key);
        QCOMPARE(split.value, value);
    }

    // Each of LF, CR LF and CR ends a line, and a last line with no end still counts. A UTF-8
    // byte-order mark before the first key is dropped. A blank line stays an entry with empty key
    // and value, so the entries keep the file's line order.
    void parseText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
        QTest::newRow("final line end")
            << QByteArray("A=1\nB=2\n") << QStringList { "A", "B" } << QStringList { "1", "2" };
        QTest::newRow("no final line end")
            << QByteArray("A=1\nB=2") << QStringList { "A", "B" } << QStringList { "1", "2" };
        QTest::newRow("CR LF") << QByteArray("A=1\r\nB=2\r\n") << QStringList { "A", "B" }
                               << QStringList { "1", "2" };
        QTest::newRow("CR alone") << QByteArray("A=1\rB=2\r") << QStringList { "A", "B" }
                                  << QStringList { "1", "2" };
        QTest::newRow("all three mixed, no final end")
            << QByteArray("A=1\rB=2\r\nC=3\nD=4") << QStringList { "A", "B", "C", "D" }
            << QStringList { "1", "2", "3", "4" };
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFVersion=4.4.0\n")
                                         << QStringList { "VERSION" } << QStringList { "4.4.0" };
        QTest::newRow("blank line kept as a line")
            << QByteArray("A=1\n\nB=2\n") << QStringList { "A", "", "B" } << QStringList { "1", "", "2" };
        QTest::newRow("utf-8 value") << QByteArray("EmailSubject=Gr\xC3\xBC\xC3\x9F"
                                                   "e\n")
                                     << QStringList { "EMAILSUBJECT" }
                                     << QStringList { QString::fromUtf8("Grüße") };
    }
    void parseText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        const QList<core::SettingsLine> lines = core::parseSettingsText(content);
        QStringList gotKeys, gotValues;
        for (const auto& l : lines) {
            gotKeys << l.key;
            gotValues << l.value;
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotValues, values);
    }

    // Booleans are written as "True" and "False", and every line ends in LF. In a string value
    // each CR and each LF becomes one blank, so CR LF between "two" and "lines" turns into two
    // blanks and a value can never start a new line.
    void writerLines()
    {
        core::SettingsWriter w;
        w.section("General Settings");
        w.key("Log", true);
        w.key("DeleteFile", false);
        w.key("PacketCreate", qint64(-1));
        w.key("EmailSubject", QString("two\r\nlines\nhere"));
        w.key("LogFolder", QString("/srv/a=b/c"));
        QCOMPARE(w.content(),
            QByteArray("[General Settings]\nLog=True\nDeleteFile=False\nPacketCreate=-1\n"
                       "EmailSubject=two  lines here\nLogFolder=/srv/a=b/c\n"));
        // What was written reads back line for line.
        const auto lines = core::parseSettingsText(w.content());
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(5).value, QString("/srv/a=b/c"));
    }

    void saveIsOwnerOnlyAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kavox_Settings.ini");
        QString error;
        QVERIFY(core::saveSettingsFile(path, "A=1\n", &error));
        QCOMPARE(modeOf(path), mode_t(0600));
        // Replacing an existing, wider file leaves it owner-only too.
        QVERIFY(QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(core::saveSettingsFile(path, "B=2\n", &error));
        QCOMPARE(modeOf(path), mode_t(0600));
        // The reader sees only the second save's one line, so a save replaces the content rather
        // than adding to it. A missing path reads back with ok false.
        const core::SettingsReadResult read = core::readSettingsFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.lines.size(), 1);
        QCOMPARE(read.lines.at(0).key, QString("B"));
        QVERIFY(!core::readSettingsFile(dir.filePath("missing.ini")).ok);
    }

    // Besides failing with a message, the save must leave the folder holding only the blocking
    // file, with no half-written or temporary file beside it.
    void failedSaveLeavesNoTrace()
    {
        QTemporaryDir dir;
        // A file where the folder should be: the save cannot even start.
        QFile blocker(dir.filePath("Pelvane"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
        blocker.close();
        QString error;
        QVERIFY(!core::saveSettingsFile(dir.filePath("Pelvane/Kavox_Settings.ini"), "A=1\n", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { "Pelvane" });
    }

    // makeFolderChain makes each missing level under the base with mode 0700 and returns the full
    // path. It returns an empty string for an empty base or for a chain with no names.
    void folderChain()
    {
        QTemporaryDir dir;
        const QString folder = core::makeFolderChain(dir.path(), "Brenmoor/Pelvane");
        QCOMPARE(folder, dir.path() + "/Brenmoor/Pelvane");
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(dir.path() + "/Brenmoor"), mode_t(0700));
        QCOMPARE(modeOf(folder), mode_t(0700));
        // An existing chain is walked again without change; a leading "/" is dropped.
        QCOMPARE(core::makeFolderChain(dir.path(), "/Brenmoor/Pelvane"), folder);
        QCOMPARE(core::makeFolderChain(QString(), "Brenmoor/Pelvane"), QString());
        QCOMPARE(core::makeFolderChain(dir.path(), "/"), QString());
        // A settings folder left wider by someone else is made owner-only again; the
        // levels above it are not the program's alone and stay as they are.
        QVERIFY(QFile::setPermissions(folder,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(dir.path() + "/Brenmoor",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        // Seeded with a marker so the check can tell that nothing is written to it when the mode
        // is put right without error.
        QString permissionError = "unchanged";
        QCOMPARE(core::makeFolderChain(dir.path(), "Brenmoor/Pelvane", &permissionError), folder);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(dir.path() + "/Brenmoor"), mode_t(0705));
        QCOMPARE(permissionError, QString("unchanged"));
        // A user data folder that does not exist yet is made first.
        const QString fresh = core::makeFolderChain(dir.path() + "/home/.local/share", "Brenmoor/Pelvane");
        QVERIFY(QFileInfo(fresh).isDir());
        QCOMPARE(modeOf(fresh), mode_t(0700));
    }

    // keptInterfaceLines keeps, in their old order, the old lines whose part before the first
    // comma matches no current row when case is ignored. An empty line and a line without a comma
    // are kept here too. With no current rows, every old line survives.
    void keptInterfaces()
    {
        const QStringList old {
            "AA-BB,True,x", // present (other case)
            "cc-dd,False,y", // absent
            "", // empty value, kept
            "ee-ff", // malformed, absent, kept
            "CC-DD,False,z", // second line for the same absent interface, kept too
        };
        const QStringList rows { "aa-bb", "11-22" };
        QCOMPARE(core::keptInterfaceLines(old, rows),
            (QStringList { "cc-dd,False,y", "", "ee-ff", "CC-DD,False,z" }));
        QCOMPARE(core::keptInterfaceLines(old, {}), old);
    }

    // A shared record is the fixed fields of head followed by a folder list and a server list,
    // each separated by '|' with a last item of its own. The merge adds, before that last item,
    // each old entry that is neither in the current list nor among the deleted names, ignoring
    // case. The last item always comes from the current record. In the first row, old "b" matches
    // "B", "D" matches deleted "d", and "C" is added, so "A|B|1" becomes "A|B|C|1".
    void sharedMerge_data()
    {
        QTest::addColumn<QString>("currentFolders");
        QTest::addColumn<QString>("currentServers");
        QTest::addColumn<QString>("oldValue");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QString>("folders");
        QTest::addColumn<QString>("servers");
        const QString head = "0,True,True,True,4456,4457,False,True,True,False,28,28,10,2,1,";
        QTest::newRow("documented example") << "A|B|1"
                                            << "0" << head + "b|C|D|0,0" << QStringList { "d" } << "A|B|C|1"
                                            << "0";
        QTest::newRow("no entries in memory") << "0"
                                              << "0" << head + "x|y|1,s1|0" << QStringList() << "x|y|0"
                                              << "s1|0";
        QTest::newRow("old only current entries") << "A|0"
                                                  << "S|0" << head + "a|1,s|0" << QStringList() << "A|0"
                                                  << "S|0";
        QTest::newRow("deleted server dropped")
            << "A|0"
            << "S|T|1" << head + "0,U|gone|2" << QStringList { "GONE" } << "A|0"
            << "S|T|U|1";
        // An old record without the list fields, or an empty one, leaves the current record as it
        // is.
        QTest::newRow("old record lacks the list fields") << "A|0"
                                                          << "S|0"
                                                          << "0,True" << QStringList() << "A|0"
                                                          << "S|0";
        QTest::newRow("empty old value") << "A|0"
                                         << "S|0"
                                         << "" << QStringList() << "A|0"
                                         << "S|0";
        // An empty current list takes nothing from the old record, while the other list still
        // merges.
        QTest::newRow("empty current field stays") << ""
                                                   << "S|0" << head + "x|0,y|0" << QStringList() << ""
                                                   << "S|y|0";
        // Case is ignored beyond ASCII too: old "ärger" matches current "Ärger", and "x" matches
        // the deleted "X".
        QTest::newRow("case beyond ASCII")
            << QString::fromUtf8("Ärger|0") << "0" << head + QString::fromUtf8("ärger|x|1,0")
            << QStringList { QString::fromUtf8("X") } << QString::fromUtf8("Ärger|0") << "0";
        // Repeats inside the old list are all added, in their old order; only entries already in
        // the current list are left out.
        QTest::newRow("old duplicates keep order")
            << "A|0"
            << "0" << head + "C|B|C|2,0" << QStringList() << "A|C|B|C|0"
            << "0";
    }
    void sharedMerge()
    {
        QFETCH(QString, currentFolders);
        QFETCH(QString, currentServers);
        QFETCH(QString, oldValue);
        QFETCH(QStringList, deleted);
        QFETCH(QString, folders);
        QFETCH(QString, servers);
        const QString head = "0,True,True,True,4456,4457,False,True,True,False,28,28,10,2,1,";
        const QString current = head + currentFolders + "," + currentServers;
        QCOMPARE(core::mergeSharedRecord(current, oldValue, deleted), head + folders + "," + servers);
    }

    // A current record too short to hold the list fields is returned unchanged.
    void sharedMergeLeavesShortRecordAlone()
    {
        QCOMPARE(core::mergeSharedRecord("0,True", "0,True,a|0", {}), QString("0,True"));
    }

    // parseScanNote cuts at the first two '|' only, so any further '|' stays in the third part,
    // and scanNoteText, which joins with '|', reads back exactly. mergeScanNotes adds only the
    // first old line for each first part not yet in the list, ignoring case, and leaves existing
    // notes alone. So "AA-BB|Old" does not overwrite "aa-bb", and "33-44|Second" is dropped.
    void scanNotes()
    {
        QCOMPARE(core::parseScanNote("00-1B-63-84-45-E6|Printer|"),
            (ScanNote { "00-1B-63-84-45-E6", "Printer", "" }));
        QCOMPARE(core::parseScanNote("MAC"), (ScanNote { "MAC", "", "" }));
        QCOMPARE(core::parseScanNote("m|n|o|extra"), (ScanNote { "m", "n", "o|extra" }));
        const ScanNote piped { "m", "n", "a|b = c" };
        QCOMPARE(core::parseScanNote(core::scanNoteText(piped)), piped);
        QCOMPARE(core::scanNoteText({ "m", "", "notes" }), QString("m||notes"));

        QList<ScanNote> notes { { "aa-bb", "", "" }, { "11-22", "Box", "x" } };
        core::mergeScanNotes(notes, { "AA-BB|Old|kept?", "33-44|First|1", "33-44|Second|2", "55-66" });
        const QList<ScanNote> expected { { "aa-bb", "", "" }, { "11-22", "Box", "x" },
            { "33-44", "First", "1" }, { "55-66", "", "" } };
        QCOMPARE(notes, expected);
    }

    // One value changed and every other byte kept: what a silent run stores of its update check.
    void oneValueChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Only the value after the key's '=' changes. The mark before the first section, the CR LF
        // ends, the lower-case key and the line with two '=' all remain.
        QTest::newRow("value replaced, CR LF and key case kept")
            << QByteArray(
                   "\xEF\xBB\xBF[Software Information]\r\nlastcheckedforupdate=2000-01-01\r\nX=1=2\r\n")
            << QByteArray(
                   "\xEF\xBB\xBF[Software Information]\r\nlastcheckedforupdate=2026-12-14\r\nX=1=2\r\n");
        // A missing key goes in as the first line after its section header, ending with the line
        // end the file uses, CR here.
        QTest::newRow("CR alone kept, also on the line added")
            << QByteArray("[General Settings]\rLog=True\r[Software Information]\rVersion=4\r")
            << QByteArray("[General Settings]\rLog=True\r[Software Information]\r"
                          "LastCheckedForUpdate=2026-12-14\rVersion=4\r");
        // A file whose last line has no end keeps it that way.
        QTest::newRow("value replaced in a file of CR line ends")
            << QByteArray("Log=True\rLastCheckedForUpdate=2000-01-01\rVersion=4")
            << QByteArray("Log=True\rLastCheckedForUpdate=2026-12-14\rVersion=4");
        // Every line with the key gets the value, including a line that has no '='.
        QTest::newRow("every line of the key")
            << QByteArray("LastCheckedForUpdate=a\nLastCheckedForUpdate\n")
            << QByteArray("LastCheckedForUpdate=2026-12-14\nLastCheckedForUpdate=2026-12-14\n");
        // The section is found ignoring case, and its header keeps the file's spelling.
        QTest::newRow("key missing, section there")
            << QByteArray("[General Settings]\nLog=True\n[software information]\nVersion=4\n")
            << QByteArray("[General Settings]\nLog=True\n[software "
                          "information]\nLastCheckedForUpdate=2026-12-14\nVersion=4\n");
        // A missing section goes at the end, after a line end is added to the unterminated last
        // line, with the LF ends this file uses.
        QTest::newRow("section missing, no final line end")
            << QByteArray("[General Settings]\nLog=True")
            << QByteArray(
                   "[General Settings]\nLog=True\n[Software Information]\nLastCheckedForUpdate=2026-12-14\n");
        // An empty file gets just the section header and the key.
        QTest::newRow("empty file") << QByteArray()
                                    << QByteArray(
                                           "[Software Information]\nLastCheckedForUpdate=2026-12-14\n");
        // Keys are compared whole. A longer key starting with the same letters, and the name
        // inside another line's value, both stay, so the section and key are added.
        QTest::newRow("a key that only begins alike stays")
            << QByteArray("LastCheckedForUpdateX=1\nNote=LastCheckedForUpdate=2\n")
            << QByteArray("LastCheckedForUpdateX=1\nNote=LastCheckedForUpdate=2\n[Software Information]\n"
                          "LastCheckedForUpdate=2026-12-14\n");
    }
    // The value must also be what the reader finds, under the key in upper case as
    // splitSettingsLine makes it.
    void oneValueChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(
            core::withSettingsValue(before, "LastCheckedForUpdate", "2026-12-14", "Software Information"),
            after);
        // The reader finds the value there.
        QString value;
        for (const core::SettingsLine& line : core::parseSettingsText(after))
            if (line.key == QLatin1String("LASTCHECKEDFORUPDATE"))
                value = line.value;
        QCOMPARE(value, QStringLiteral("2026-12-14"));
    }

    // readSettingsBytes treats a missing file as empty and succeeds, clearing what the buffer
    // held. A FIFO, a folder and a file one byte over kSettingsFileMaxBytes are each refused, the
    // FIFO as not a regular file and the large file with a message about its size.
    void settingsBytesReadOnlyFromARegularFile()
    {
        QTemporaryDir dir;
        QByteArray bytes = "old";
        QString error;
        QVERIFY(core::readSettingsBytes(dir.filePath("missing.ini"), &bytes, &error));
        QVERIFY(bytes.isEmpty());
        const QString fifo = dir.filePath("fifo.ini");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!core::readSettingsBytes(fifo, &bytes, &error));
        QVERIFY(error.contains("not a regular file"));
        QVERIFY(!core::readSettingsBytes(dir.path(), &bytes, &error));
        QFile big(dir.filePath("big.ini"));
        // resize extends the new file with zero bytes, so the oversized file needs no data
        // written.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(core::kSettingsFileMaxBytes + 1));
        big.close();
        QVERIFY(!core::readSettingsBytes(big.fileName(), &bytes, &error));
        QVERIFY(error.contains("larger"));
        QFile small(dir.filePath("small.ini"));
        QVERIFY(small.open(QIODevice::WriteOnly) && small.write("A=1\n") == 4);
        small.close();
        QVERIFY(core::readSettingsBytes(small.fileName(), &bytes, &error));
        QCOMPARE(bytes, QByteArray("A=1\n"));
    }
};

QTEST_GUILESS_MAIN(TstSettingsFile)
#include "tst_settings_file.moc"
