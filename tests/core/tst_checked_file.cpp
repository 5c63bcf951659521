// Checked whole-file saves and appends: what they write, the permissions they give, and what a
// failure leaves, a full disk included (a small tmpfs in a mount namespace of the test's own).
#include "core/CheckedFile.h"
#include "core/MountNamespace.h"
#include "core/SettingsFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps only the permission bits (setuid, setgid and sticky included) and follows links, since
// stat is used; a failed stat gives 0, so a missing file never matches a real mode such as 0600.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Gives the marker "<unreadable>" when the file cannot be opened, so a missing file fails a
// comparison instead of passing as empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden and system entries are listed too, sorted by name, so the exact lists compared below show
// that no temporary or partial file was left behind.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// The composer ignores the current size and last byte it is given and returns the same bytes on
// every call.
core::AppendComposer fixed(const QByteArray& bytes)
{
    return [bytes](qint64, char) { return bytes; };
}

} // namespace

// m_dir is shared by several slots, so each slot removes the files it made; saveWritesWholeFiles
// lists the whole folder and expects only its own file.
class TstCheckedFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void saveWritesWholeFiles()
    {
        const QString path = m_dir.filePath("a.txt");
        QString error;
        // A new file takes the requested mode 0644 even though forcing is off.
        QVERIFY2(core::saveWholeFile(path, "first\n", 0644, false, &error), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("first\n"));
        QCOMPARE(modeOf(path), mode_t(0644));
        // An existing file keeps its own permissions unless they are forced.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(core::saveWholeFile(path, "second\n", 0644, false, &error));
        // The unforced save keeps the 0600 set just above rather than applying 0644.
        QCOMPARE(modeOf(path), mode_t(0600));
        // Forcing applies 0640 to the existing file, and an empty array gives an empty file, not a
        // failure.
        QVERIFY(core::saveWholeFile(path, QByteArray(), 0640, true, &error));
        QCOMPARE(readAll(path), QByteArray());
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(entries(m_dir.path()), QStringList { "a.txt" }); // no temporary file stays
        // Removing the file leaves m_dir empty for appendComposesFromTheEnd, which also works
        // there.
        QVERIFY(QFile::remove(path));
    }

    void saveReplacesTheTargetOfALink()
    {
        const QString target = m_dir.filePath("target.ini");
        const QString link = m_dir.filePath("link.ini");
        QVERIFY(core::saveWholeFile(target, "old", 0600, true, nullptr));
        QVERIFY(QFile::link(target, link));
        // The save goes through the link: the target gets the new bytes and the link stays a link
        // instead of becoming a regular file.
        QVERIFY(core::saveWholeFile(link, "new", 0600, true, nullptr));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::remove(target));
    }

    // A save through a chain of links writes beside its final target and leaves the links.
    void saveFollowsTheWholeChain_data()
    {
        QTest::addColumn<QStringList>("links"); // "name>what it holds", made in order
        QTest::addColumn<QString>("saved"); // the name saved to
        QTest::addColumn<QString>("changed"); // the file that must hold the new content
        // Relative links resolve from their own folder: "sub/b" climbs to real, and "a" points
        // into sub.
        QTest::newRow("two relative links across folders")
            << QStringList { "real/target.ini>", "sub/b>../real/target.ini", "a>sub/b" } << "a"
            << "real/target.ini";
        // A leading '@' is turned by the loop below into an absolute path under the temporary
        // folder.
        QTest::newRow("absolute links") << QStringList { "real/t>", "sub/b>@real/t", "a>@sub/b" } << "a"
                                        << "real/t";
        // "real/" ends with a slash, so only the folder is made; the chain ends at real/new.ini,
        // which does not exist yet and must be created by the save.
        QTest::newRow("the last link names nothing yet")
            << QStringList { "real/", "sub/b>../real/new.ini", "a>sub/b" } << "a"
            << "real/new.ini";
    }
    void saveFollowsTheWholeChain()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, saved);
        QFETCH(QString, changed);
        QTemporaryDir dir;
        for (const QString& entry : links) {
            const QString name = entry.section('>', 0, 0);
            QString held = entry.section('>', 1);
            // Each name's folder is made first, links included, so a link such as "sub/b" has
            // somewhere to live.
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
            // A name ending in '/' asks only for its folder.
            if (name.endsWith('/'))
                continue;
            // An entry with nothing after '>', or with no '>', becomes a regular file holding
            // "old".
            if (!entry.contains('>') || held.isEmpty()) {
                QVERIFY(core::saveWholeFile(dir.filePath(name), "old", 0640, true, nullptr));
                continue;
            }
            // For example "@real/t" becomes the full path of real/t inside dir.
            if (held.startsWith('@'))
                held = dir.filePath(held.mid(1));
            // The held text is stored unchanged as the link's content, so relative targets keep
            // resolving from the link's own folder.
            QVERIFY(::symlink(held.toUtf8().constData(), dir.filePath(name).toUtf8().constData()) == 0);
        }
        QString error;
        QVERIFY2(core::saveWholeFile(dir.filePath(saved), "new", 0600, false, &error), qPrintable(error));
        QCOMPARE(readAll(dir.filePath(changed)), QByteArray("new"));
        // Every entry that held a target was a link and must still be one after the save.
        for (const QString& entry : links) {
            if (entry.section('>', 1).isEmpty())
                continue;
            QVERIFY2(QFileInfo(dir.filePath(entry.section('>', 0, 0))).isSymLink(), qPrintable(entry));
        }
        // The final target's folder must hold only the target, so no temporary file remains beside
        // it.
        QCOMPARE(
            entries(QFileInfo(dir.filePath(changed)).path()), QStringList { QFileInfo(changed).fileName() });
    }

    void aLoopOfLinksIsRefused()
    {
        QTemporaryDir dir;
        // a points to b and b points to a, so resolving either never ends.
        QVERIFY(QFile::link(dir.filePath("b"), dir.filePath("a")));
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("b")));
        QString error;
        QVERIFY(!core::saveWholeFile(dir.filePath("a"), "x", 0600, true, &error));
        QCOMPARE(error, core::systemErrorText(ELOOP));
        // Neither link was replaced and nothing new appeared.
        QCOMPARE(entries(dir.path()), (QStringList { "a", "b" }));
    }

    // A file the user made read-only is not replaced, however the folder stands.
    void aReadOnlyFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("results.csv");
        // Forcing gives the new file 0444, which makes it read-only.
        QVERIFY(core::saveWholeFile(path, "kept", 0444, true, nullptr));
        QString error;
        // The refusal rests on the file's own mode; the folder is writable, so a rename could
        // otherwise have replaced the file.
        QVERIFY(!core::saveWholeFile(path, "new", 0644, false, &error));
        QCOMPARE(error, QString("The file is read-only."));
        QCOMPARE(readAll(path), QByteArray("kept"));
        QCOMPARE(modeOf(path), mode_t(0444));
        core::FileReplacement replacement;
        // Beginning a replacement of the same file is refused with the same message.
        QVERIFY(!replacement.begin(path, 0644, &error));
        QCOMPARE(error, QString("The file is read-only."));
        QCOMPARE(entries(dir.path()), QStringList { "results.csv" });
    }

    // The temporary name does not grow with the final one: the longest legal names save.
    void longNamesSave_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("250 bytes") << 250;
        QTest::newRow("255 bytes") << 255;
    }
    void longNamesSave()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        // The ".csv" suffix takes 4 characters, so length 255 gives 251 'r' plus ".csv", a
        // 255-byte name, which is the usual limit for one name on Linux file systems.
        const QString name = QString(length - 4, 'r') + ".csv";
        QString error;
        QVERIFY2(core::saveWholeFile(dir.filePath(name), "first", 0644, false, &error), qPrintable(error));
        // The second save replaces an existing file, so it cannot write in place; it must still
        // succeed with a name of the full length.
        QVERIFY2(core::saveWholeFile(dir.filePath(name), "second", 0644, false, &error), qPrintable(error));
        QCOMPARE(readAll(dir.filePath(name)), QByteArray("second"));
        QCOMPARE(entries(dir.path()), QStringList { name });
    }

    // Pipes and devices, and links to them, are neither written nor read; nothing waits on them.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to a pipe") << "link to fifo";
        QTest::newRow("a link to /dev/zero") << "/dev/zero";
        QTest::newRow("a link to /dev/full") << "/dev/full";
        QTest::newRow("a chain of links to /dev/null") << "/dev/null";
    }
    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe");
        // Every row makes a real pipe so that the last check can confirm it was neither removed
        // nor replaced.
        QVERIFY(::mkfifo(fifo.toUtf8().constData(), 0600) == 0);
        const QString path = dir.filePath("file");
        // For "fifo" the pipe itself is renamed to "file", so its old name disappears.
        if (kind == "fifo")
            QVERIFY(::rename(fifo.toUtf8().constData(), path.toUtf8().constData()) == 0);
        else if (kind == "link to fifo")
            QVERIFY(QFile::link(fifo, path));
        else if (kind == "/dev/null") {
            // /dev/null is reached through two links: file points to middle, and middle points to
            // /dev/null.
            QVERIFY(QFile::link(kind, dir.filePath("middle")));
            QVERIFY(QFile::link(dir.filePath("middle"), path));
        } else
            QVERIFY(QFile::link(kind, path));
        const QString notRegular("The file is not a regular file but a pipe, a device or a socket.");
        QString error;
        // Saving, appending, reading, reading settings and beginning a replacement must each
        // refuse with the same message.
        QVERIFY(!core::saveWholeFile(path, "x", 0600, true, &error));
        QCOMPARE(error, notRegular);
        error.clear();
        QVERIFY(!core::appendToFile(path, 0600, fixed("row\n"), &error));
        QCOMPARE(error, notRegular);
        QByteArray bytes;
        error.clear();
        QVERIFY(!core::readRegularFile(path, 1024, &bytes, &error));
        QCOMPARE(error, notRegular);
        // A refused read leaves the output array untouched and empty.
        QVERIFY(bytes.isEmpty());
        const core::SettingsReadResult settings = core::readSettingsFile(path);
        QVERIFY(!settings.ok);
        QCOMPARE(settings.error, notRegular);
        core::FileReplacement replacement;
        QVERIFY(!replacement.begin(path, 0600, &error));
        QCOMPARE(error, notRegular);
        // Nothing was made beside it, and the special file is still what it was.
        QVERIFY(entries(dir.path()).size() <= 3);
        for (const QString& entry : entries(dir.path()))
            QVERIFY2(!entry.startsWith(".pv"), qPrintable(entry));
        // Only the "fifo" row may lose the pipe's name, because it renamed the pipe on purpose.
        QVERIFY(QFileInfo(fifo).exists() || kind == "fifo");
    }

    void readsHaveALimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        QVERIFY(core::saveWholeFile(path, QByteArray(2048, 'x'), 0600, true, nullptr));
        QByteArray bytes;
        QString error;
        // A file of exactly the limit, 2048 bytes, is accepted, and one byte less refuses it.
        QVERIFY(core::readRegularFile(path, 2048, &bytes, &error));
        QCOMPARE(bytes, QByteArray(2048, 'x'));
        QVERIFY(!core::readRegularFile(path, 2047, &bytes, &error));
        QCOMPARE(error, QString("The file is larger than 2047 bytes."));
        QVERIFY(!core::readRegularFile(path, 1024, &bytes, &error));
        // A limit of 1024 is reported as "1 KB", while 2047 is reported in bytes.
        QCOMPARE(error, QString("The file is larger than 1 KB."));
        // The small files beside the settings are read only up to their own limit.
        QVERIFY(core::saveWholeFile(
            path, "Host=127.0.0.1\n" + QByteArray(core::kConfigFileMaxBytes, '#'), 0600, true, nullptr));
        // The content is the Host line plus kConfigFileMaxBytes '#' characters, so it is over that
        // limit by the line's length; the lookup returns empty, and the expected message names 64
        // KB.
        QVERIFY(core::configFileValue(path, QLatin1String("HOST"), &error).isEmpty());
        QCOMPARE(error, QString("The file is larger than 64 KB."));
    }

    // A file written by name elsewhere takes the target's place only when it passes its check.
    void replacementOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("report.pdf");
        QVERIFY(core::saveWholeFile(target, "earlier report", 0640, true, nullptr));
        // Every replacement below is begun through this link, so it must resolve to report.pdf.
        QVERIFY(QFile::link(target, dir.filePath("link.pdf")));
        auto writeTo = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
        // Reads the last byte through the temporary file's descriptor at offset size - 1; "a new
        // report, cut" ends in 't' and fails with "cut short".
        const core::FileReplacement::Check endsWell = [](int fd, qint64 size, QString* why) {
            char last = 0;
            if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last == '.')
                return true;
            *why = "cut short";
            return false;
        };
        QString error;
        {
            core::FileReplacement replacement;
            QVERIFY2(replacement.begin(dir.filePath("link.pdf"), 0600, &error), qPrintable(error));
            // The temporary file is made in the target's own folder.
            QCOMPARE(QFileInfo(replacement.temporaryPath()).path(), dir.path());
            QVERIFY(writeTo(replacement.temporaryPath(), "a new report, cut"));
            // A failed check stops the commit, and the check's own reason comes back as the error.
            QVERIFY(!replacement.commit(endsWell, &error));
            QCOMPARE(error, QString("cut short"));
        }
        // The target is unchanged, and leaving the scope removed the temporary file, as the
        // listing shows.
        QCOMPARE(readAll(target), QByteArray("earlier report"));
        QCOMPARE(entries(dir.path()), (QStringList { "link.pdf", "report.pdf" }));
        {
            core::FileReplacement replacement;
            QVERIFY(replacement.begin(dir.filePath("link.pdf"), 0600, &error));
            QVERIFY(writeTo(replacement.temporaryPath(), "a new report."));
        } // given up: nothing changes
        QCOMPARE(readAll(target), QByteArray("earlier report"));
        QCOMPARE(entries(dir.path()), (QStringList { "link.pdf", "report.pdf" }));
        core::FileReplacement replacement;
        QVERIFY(replacement.begin(dir.filePath("link.pdf"), 0600, &error));
        QVERIFY(writeTo(replacement.temporaryPath(), "a new report."));
        // Content ending in '.' passes the check, so the commit succeeds.
        QVERIFY2(replacement.commit(endsWell, &error), qPrintable(error));
        QCOMPARE(readAll(target), QByteArray("a new report."));
        // The target keeps its 0640 rather than taking the 0600 passed to begin.
        QCOMPARE(modeOf(target), mode_t(0640));
        // The commit replaced the file behind the link, and the link itself stays.
        QVERIFY(QFileInfo(dir.filePath("link.pdf")).isSymLink());
        QCOMPARE(entries(dir.path()), (QStringList { "link.pdf", "report.pdf" }));
    }

    void failedSavesLeaveNothing_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("errorNumber");
        // Each row makes the save fail in a different way: a missing folder, a folder where the
        // file should be, and a file where a folder should be.
        QTest::newRow("missing folder") << "missing/a.ini" << ENOENT;
        QTest::newRow("a folder in the way") << "folder" << EISDIR;
        QTest::newRow("a file as the folder") << "file/a.ini" << ENOTDIR;
    }
    void failedSavesLeaveNothing()
    {
        QFETCH(QString, relative);
        QFETCH(int, errorNumber);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(core::saveWholeFile(dir.filePath("file"), "x", 0600, true, nullptr));
        QString error;
        QVERIFY(!core::saveWholeFile(dir.filePath(relative), "content", 0600, true, &error));
        QCOMPARE(error, core::systemErrorText(errorNumber));
        // The exact listing shows no temporary file in the parent, and the next line shows none
        // inside the folder that was in the way.
        QCOMPARE(entries(dir.path()), (QStringList { "file", "folder" }));
        QVERIFY(entries(dir.filePath("folder")).isEmpty());
    }

    void appendComposesFromTheEnd()
    {
        const QString path = m_dir.filePath("log.csv");
        QList<QPair<qint64, char>> seen;
        // Each composer records the size and last byte it is called with and then returns its
        // bytes.
        auto record = [&seen](const QByteArray& bytes) {
            return [&seen, bytes](qint64 size, char last) {
                seen.append({ size, last });
                return bytes;
            };
        };
        QString error;
        QVERIFY2(core::appendToFile(path, 0600, record("ab"), &error), qPrintable(error));
        QCOMPARE(modeOf(path), mode_t(0600));
        QVERIFY(core::appendToFile(path, 0644, record("c\n"), &error));
        QVERIFY(core::appendToFile(path, 0644, record(""), &error));
        QCOMPARE(readAll(path), QByteArray("abc\n"));
        QCOMPARE(modeOf(path), mode_t(0600)); // an existing file keeps its permissions
        // The first call sees a new empty file with last byte 0, the second sees size 2 and 'b'
        // after "ab", and the third sees 4 and '\n' after "c\n"; the empty append changes nothing.
        const QList<QPair<qint64, char>> expected { { 0, char(0) }, { 2, 'b' }, { 4, '\n' } };
        QCOMPARE(seen, expected);

        // A missing folder gives ENOENT, and appending to a folder gives EISDIR.
        QVERIFY(!core::appendToFile(m_dir.filePath("missing/log.csv"), 0600, fixed("x"), &error));
        QCOMPARE(error, core::systemErrorText(ENOENT));
        QVERIFY(!core::appendToFile(m_dir.path(), 0600, fixed("x"), &error));
        QCOMPARE(error, core::systemErrorText(EISDIR));
        QVERIFY(QFile::remove(path));
    }

    void fullDisk()
    {
        // fullDiskChild runs in a child process of this program with its own mount namespace, so
        // the tmpfs mounted under m_dir/small stays out of sight of the machine.
        const mountns::ChildRun run = mountns::runChild("fullDiskChild", m_dir.filePath("small"));
        // Not being root, or having no unshare, skips the test instead of failing it.
        if (!run.cannotRun.isEmpty())
            QSKIP(qPrintable(run.cannotRun));
        if (run.skipped)
            QSKIP(run.output.constData());
        // On failure the message carries the child's log and standard error.
        QVERIFY2(run.passed, (run.output + run.errors).constData());
    }

    // Runs inside fullDisk's mount namespace.
    void fullDiskChild()
    {
        const QString folder = mountns::childFolder();
        // Outside a child the variable is unset, so when every slot runs in the parent this one
        // skips.
        if (folder.isEmpty())
            QSKIP("runs inside fullDisk");
        if (!mountns::mountTmpfs(folder, "64k"))
            QSKIP("cannot mount a tmpfs here");
        const QString settings = folder + "/settings.ini";
        const QString log = folder + "/log.csv";
        const QByteArray old = "Old=kept whole\n";
        // Both files are made before the disk fills, so their earlier content can be checked after
        // the failed writes.
        QVERIFY(core::saveWholeFile(settings, old, 0600, true, nullptr));
        QVERIFY(core::appendToFile(log, 0600, fixed("row 1\n"), nullptr));
        // The filler takes all the remaining space, so any later write that needs a new block
        // fails with ENOSPC.
        QVERIFY(mountns::fillUp(folder + "/filler"));
        const QStringList before = entries(folder);

        // 16384 bytes cannot fit in the full 64k tmpfs.
        const QByteArray big(16384, 'n');
        const QString noSpace = core::systemErrorText(ENOSPC);
        QCOMPARE(noSpace, QString("No space left on device"));
        QString error;
        QVERIFY(!core::saveWholeFile(settings, big, 0600, true, &error));
        QCOMPARE(error, noSpace);
        // The failed save leaves the old settings whole, not truncated or mixed.
        QCOMPARE(readAll(settings), old);
        QVERIFY(!core::appendToFile(log, 0600, fixed(big), &error));
        QCOMPARE(error, noSpace);
        // The failed append adds no partial row.
        QCOMPARE(readAll(log), QByteArray("row 1\n"));
        // A file this call would have made is not left behind empty.
        QVERIFY(!core::appendToFile(folder + "/new.csv", 0600, fixed(big), &error));
        QCOMPARE(error, noSpace);
        // The listing is exactly what it was before the failed calls.
        QCOMPARE(entries(folder), before);
    }
};

// The argument that runChild passes to this same program is a slot name, which makes QtTest run
// only that slot in the child.
QTEST_GUILESS_MAIN(TstCheckedFile)
#include "tst_checked_file.moc"
