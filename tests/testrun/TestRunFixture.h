#pragma once
// What the window-level test-run tests share: opening the live window, setting up a folder or
// server test on it, results as if measured, the scripted helper, Kavo_Server on loopback, and
// reading the helper's event log and the window's lists.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/ProgramStop.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "testrun/TestRun.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace fixture {

// The window as the program opens it, with the text of each message box collected into
// `messages` instead of shown. A window closed before ended its run: this one starts another.
inline Window_Main* openWindow(QStringList& messages)
{
    core::ProgramStop::reset();
    Globals::setMsgBoxSeam([&messages](const QString& m, const QString&) { messages << m; });
    auto* w = new Window_Main;
    w->Open();
    return w;
}

// A folder test of `packets` packets of 1 MB; the sliders say 1 MB too, as the end of a test
// reads the sizes back from them.
inline void setFolderTest(Window_Main& w, const QString& folder, int packets)
{
    w.CheckBox_KavoServer->setChecked(false);
    w.ComboBox_FolderKavoServer->setEditText(folder);
    w.ScrollBar_Min->setValue(28);
    w.ScrollBar_Max->setValue(28);
    w.TextField_Packets->setText(QString::number(packets));
    Globals::gPackets = packets;
    Globals::gPacketSizeL = Globals::gPacketSizeH = 1000000;
    Globals::gPacketMemorySize = 1000000;
    // Both directions, through the boxes whose handlers keep gTestWrite and gTestRead, so every
    // output's settings say what the test did; set again for results put on view behind their back.
    w.CheckBox_TestWrite->setChecked(true);
    w.CheckBox_TestRead->setChecked(true);
    Globals::gTestWrite = Globals::gTestRead = true;
    Globals::gDeleteFile = true;
    w.TextField_Seconds->hide();
}

// Server mode towards 127.0.0.1:port, with no interface binding (the server is on loopback).
inline void setServerTest(Window_Main& w, quint16 port, int packets)
{
    setFolderTest(w, QString(), packets);
    w.CheckBox_KavoServer->setChecked(true);
    w.ComboBox_FolderKavoServer->setEditText(QStringLiteral("127.0.0.1"));
    w.TextField_PortTCP->setText(QString::number(port));
    w.Vq_Dropdown_MAC->setCaption(QString());
}

// Packet sizes and times as if measured, one list each way (index 0 unused; an empty list: that
// direction was not tested), put on view in the window's results with what they show else. They
// carry no settings of a test, so the outputs show the setup page as it stands.
inline void setResults(QList<quint64> w, QList<double> wt, QList<quint64> r, QList<double> rt)
{
    results::Controller& view = Window_Main::instance()->results();
    core::TestResults shown = view.shown();
    shown.settings.reset();
    shown.wPS = w;
    shown.wTPP = wt;
    shown.rPS = r;
    shown.rTPP = rt;
    Globals::gTestWrite = !w.isEmpty();
    Globals::gTestRead = !r.isEmpty();
    view.show(shown);
}

// The texts of a list's cells, row by row.
inline QList<QStringList> rowsOf(QTreeView* list)
{
    QList<QStringList> out;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        out << row;
    }
    return out;
}

inline bool idle(const Window_Main& w)
{
    return w.PushButton_Start->text() == QLatin1String("Start Test");
}

// Kavo_Helper1 replaced by tests/fixtures/scripted_helper.py, which sends fixed results and
// writes what it received to the returned log file; Start uses it from now on.
inline QString useScriptedHelper(const QString& workDir)
{
    const QString bundle = workDir + QStringLiteral("/bundle");
    QDir().mkpath(bundle);
    const QString target = bundle + QStringLiteral("/Kavo_Helper1");
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/scripted_helper.py"), target))
        return {};
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestRun::setHelperFolder(bundle);
    // A python stand-in (its interpreter perhaps found through a shim) may take long to start on
    // a busy machine; not connecting in time is tested with a wait of its own.
    TestRun::connectTimeoutMs = 120000;
    const QString log = workDir + QStringLiteral("/helper.log");
    qputenv("SCRIPT_LOG", log.toUtf8());
    return log;
}

// Kavo_Helper1 replaced by the scripted helper in `mode`; returns the folder to point Start at.
inline QString installFakeHelper(const QString& workDir, const QString& mode, const QString& logFile)
{
    const QString dir = workDir + "/bundle-" + mode;
    QDir().mkpath(dir);
    const QString target = dir + "/Kavo_Helper1";
    QFile::remove(target);
    QFile::copy(QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/fake_helper.py"), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestRun::connectTimeoutMs = 120000; // as for the scripted helper above
    qputenv("FAKE_MODE", mode.toUtf8());
    qputenv("FAKE_LOG", logFile.toUtf8());
    return dir;
}

inline QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The real Kavo_Server on a loopback port it chooses itself, for the length of one test function.
// The build makes every test that uses it depend on it, so a server that does not start is a failure.
class KavoServer {
public:
    // Starts the server and waits for its listening line, which ends with the port; on failure
    // returns false with the reason in `error`.
    bool start(QString* error)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(
            QStringLiteral(PELVANE_BUNDLE_DIR "/Kavo_Server"), { "--bind", "127.0.0.1", "--port", "0" });
        if (!process.waitForStarted()) {
            *error = QStringLiteral("Kavo_Server did not start: ") + process.errorString();
            return false;
        }
        static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray output;
        while (process.waitForReadyRead(30000)) {
            output += process.readAllStandardOutput();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(output));
            if (m.hasMatch()) {
                port = quint16(m.captured(1).toUInt());
                return port != 0;
            }
        }
        *error = QStringLiteral("Kavo_Server printed no listening line: ") + QString::fromUtf8(output)
            + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    ~KavoServer()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    quint16 port = 0;
};

} // namespace fixture
