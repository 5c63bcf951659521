// Checked whole-file saves and appends: what they write, the permissions they give, and what a
// failure leaves, a full disk included (a small tmpfs in a mount namespace of the test's own).
#include "core/CheckedFile.h"
#include "core/MountNamespace.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
}

core::AppendComposer fixed(const QByteArray& bytes)
{
    return [bytes](qint64, char) { return bytes; };
}

} // namespace

class TstCheckedFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void saveWritesWholeFiles()
    {
        const QString path = m_dir.filePath("a.txt");
        QString error;
        QVERIFY2(core::saveWholeFile(path, "first\n", 0644, false, &error), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("first\n"));
        QCOMPARE(modeOf(path), mode_t(0644));
        // An existing file keeps its own permissions unless they are forced.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(core::saveWholeFile(path, "second\n", 0644, false, &error));
        QCOMPARE(modeOf(path), mode_t(0600));
        QVERIFY(core::saveWholeFile(path, QByteArray(), 0640, true, &error));
        QCOMPARE(readAll(path), QByteArray());
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(entries(m_dir.path()), QStringList { "a.txt" }); // no temporary file stays
        QVERIFY(QFile::remove(path));
    }

    void saveReplacesTheTargetOfALink()
    {
        const QString target = m_dir.filePath("target.ini");
        const QString link = m_dir.filePath("link.ini");
        QVERIFY(core::saveWholeFile(target, "old", 0600, true, nullptr));
        QVERIFY(QFile::link(target, link));
        QVERIFY(core::saveWholeFile(link, "new", 0600, true, nullptr));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::remove(target));
    }

    void failedSavesLeaveNothing_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("errorNumber");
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
        QCOMPARE(entries(dir.path()), (QStringList { "file", "folder" }));
        QVERIFY(entries(dir.filePath("folder")).isEmpty());
    }

    void appendComposesFromTheEnd()
    {
        const QString path = m_dir.filePath("log.csv");
        QList<QPair<qint64, char>> seen;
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
        const QList<QPair<qint64, char>> expected { { 0, char(0) }, { 2, 'b' }, { 4, '\n' } };
        QCOMPARE(seen, expected);

        QVERIFY(!core::appendToFile(m_dir.filePath("missing/log.csv"), 0600, fixed("x"), &error));
        QCOMPARE(error, core::systemErrorText(ENOENT));
        QVERIFY(!core::appendToFile(m_dir.path(), 0600, fixed("x"), &error));
        QCOMPARE(error, core::systemErrorText(EISDIR));
        QVERIFY(QFile::remove(path));
    }

    void fullDisk()
    {
        const mountns::ChildRun run = mountns::runChild("fullDiskChild", m_dir.filePath("small"));
        if (!run.cannotRun.isEmpty())
            QSKIP(qPrintable(run.cannotRun));
        if (run.skipped)
            QSKIP(run.output.constData());
        QVERIFY2(run.passed, (run.output + run.errors).constData());
    }

    // Runs inside fullDisk's mount namespace.
    void fullDiskChild()
    {
        const QString folder = mountns::childFolder();
        if (folder.isEmpty())
            QSKIP("runs inside fullDisk");
        if (!mountns::mountTmpfs(folder, "64k"))
            QSKIP("cannot mount a tmpfs here");
        const QString settings = folder + "/settings.ini";
        const QString log = folder + "/log.csv";
        const QByteArray old = "Old=kept whole\n";
        QVERIFY(core::saveWholeFile(settings, old, 0600, true, nullptr));
        QVERIFY(core::appendToFile(log, 0600, fixed("row 1\n"), nullptr));
        QVERIFY(mountns::fillUp(folder + "/filler"));
        const QStringList before = entries(folder);

        const QByteArray big(16384, 'n');
        const QString noSpace = core::systemErrorText(ENOSPC);
        QCOMPARE(noSpace, QString("No space left on device"));
        QString error;
        QVERIFY(!core::saveWholeFile(settings, big, 0600, true, &error));
        QCOMPARE(error, noSpace);
        QCOMPARE(readAll(settings), old);
        QVERIFY(!core::appendToFile(log, 0600, fixed(big), &error));
        QCOMPARE(error, noSpace);
        QCOMPARE(readAll(log), QByteArray("row 1\n"));
        // A file this call would have made is not left behind empty.
        QVERIFY(!core::appendToFile(folder + "/new.csv", 0600, fixed(big), &error));
        QCOMPARE(error, noSpace);
        QCOMPARE(entries(folder), before);
    }
};

QTEST_GUILESS_MAIN(TstCheckedFile)
#include "tst_checked_file.moc"
