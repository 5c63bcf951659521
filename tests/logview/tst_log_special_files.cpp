// Loading a results log that is no ordinary log, on the real window under an address-space limit
// of 3 GB: a pipe or a device (or a link to one) is refused at once, a file of nothing but blank
// lines says why the list is empty, and the window goes on to load a good log afterwards.
#include "LogRecords.h"
#include "TestFiles.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "logview/LogViewController.h"
#include "mainwindow/Window_Main.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using logrecords::line;
using logrecords::record;

} // namespace

class TestLogSpecialFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_messages;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
#ifndef __SANITIZE_ADDRESS__
        // A log read for ever would run out of this long before it took the machine's memory.
        const struct rlimit limit {
            rlim_t(3) << 30, rlim_t(3) << 30
        };
        QVERIFY(::setrlimit(RLIMIT_AS, &limit) == 0);
#endif
        Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_messages << t + u'|' + m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    }

    void specialLogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // the start of the one box shown; %1 is the log's path
        const QString refused = "Load Log|The results log \"%1\" could not be read: The file is not a "
                                "regular file but a pipe, a device or a socket.";
        QTest::newRow("a pipe") << "fifo" << refused;
        QTest::newRow("a link to a pipe") << "link to fifo" << refused;
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << refused;
        QTest::newRow("300 MB of blank lines")
            << "blank"
            << "Load Log|The results log \"%1\" has no rows to show: none of its 314572800 lines";
        QTest::newRow("lines that are no records")
            << "short"
            << "Load Log|The results log \"%1\" has no rows to show: none of its 3 lines";
    }
    void specialLogs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        m_messages.clear();
        const QString log = m_dir.filePath(QStringLiteral("Kavox_Log.csv"));
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QFile::remove(log);
        QFile::remove(fifo);
        if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(log).constData(), 0600) == 0);
        } else if (kind == "link to fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            QVERIFY(QFile::link(fifo, log));
        } else if (kind == "blank") {
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(line(core::resultsLogHeader())) > 0);
            const QByteArray blanks(1 << 20, '\n');
            for (int i = 0; i < 300; ++i)
                QCOMPARE(f.write(blanks), blanks.size());
        } else if (kind == "short") {
            testfiles::writeFile(log, line(core::resultsLogHeader()) + "x\n\"a\",\"b\"\n\n");
        } else {
            QVERIFY(QFile::link(kind, log));
        }

        Window_Main window;
        Globals::LogFolder = m_dir.path();
        Globals::LogFile = log;
        window.logView().Listbox_Log_Open();
        window.PushButton_LoadLog->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(message.arg(log)), qPrintable(m_messages[0]));
        QCOMPARE(window.Listbox_Log->model()->rowCount(), 0);

        // The window goes on: a good log in its place loads.
        QFile::remove(log);
        testfiles::writeFile(log, line(core::resultsLogHeader()) + line(record("a")) + line(record("b")));
        m_messages.clear();
        window.PushButton_LoadLog->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(window.Listbox_Log->model()->rowCount(), 2);
        QFile::remove(log);
    }

    // Save Changes on a log reached through a chain of two links writes the final file and keeps
    // the links.
    void saveThroughALinkChain()
    {
        m_messages.clear();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("real"));
        const QString final = dir.filePath("real/log.csv");
        const QString log = dir.filePath("Kavox_Log.csv");
        testfiles::writeFile(final, line(core::resultsLogHeader()) + line(record("a")) + line(record("b")));
        QVERIFY(QFile::link("real/log.csv", dir.filePath("middle.csv")));
        QVERIFY(QFile::link("middle.csv", log));

        Window_Main window;
        Globals::LogFolder = dir.path();
        Globals::LogFile = log;
        window.logView().Listbox_Log_Open();
        window.PushButton_LoadLog->click();
        QCOMPARE(window.Listbox_Log->model()->rowCount(), 2);
        window.Listbox_Log->selectionModel()->select(window.Listbox_Log->model()->index(0, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.logView().deleteRows();
        window.PushButton_SaveLog->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(QFile(final).size() > 0, true);
        const QByteArray saved = [&] {
            QFile f(final);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!saved.contains("\"f0\",\"a\""));
        QVERIFY(saved.contains("\"f0\",\"b\""));
        QVERIFY(QFileInfo(log).isSymLink() && QFileInfo(dir.filePath("middle.csv")).isSymLink());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).size(), 2);
        QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Hidden | QDir::Files), QStringList { "log.csv" });
    }
};

QTEST_MAIN(TestLogSpecialFiles)
#include "tst_log_special_files.moc"
