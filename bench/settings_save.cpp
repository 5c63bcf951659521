// Times the settings save of a window whose shared record holds many recent folders and
// servers, over an old settings file that holds as many other ones (so every entry goes
// through the merge), and the load of the file it wrote.
//   pelvane_bench_settings_save ENTRIES [ENTRIES ...]
#include "app/Globals.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "mainwindow/Window_Main.h"
#include "settingsstore/Prefs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Globals;

namespace {

// "prefix0|prefix1|...|0": a recent list of n entries, the first selected.
QString recentList(const QString& prefix, int n)
{
    QStringList entries;
    entries.reserve(n + 1);
    for (int i = 0; i < n; ++i)
        entries << prefix + QString::number(i);
    entries << QStringLiteral("0");
    return entries.join(u'|');
}

QString sharedRecord(const QString& folders, const QString& servers)
{
    QString record = core::InterfaceSettingsRecord::sharedStartValue();
    record = core::InterfaceSettingsRecord::withField(record, core::RecordField::RecentFolders, folders);
    return core::InterfaceSettingsRecord::withField(record, core::RecordField::RecentServers, servers);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ENTRIES [ENTRIES ...]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setMsgBoxSeam(
        [](const QString& m, const QString&) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    auto* w = new Window_Main;
    w->Open();
    std::printf("%10s %12s %12s %12s\n", "entries", "file_bytes", "save_ms", "load_ms");
    for (int a = 1; a < argc; ++a) {
        const int n = QString::fromLocal8Bit(argv[a]).toInt();
        prefsFolder = dir.path();
        prefsFile = dir.filePath(QStringLiteral("Kavox_Settings.ini"));
        // The old file: other folders and servers, with a few that the window holds too.
        QFile old(prefsFile);
        if (!old.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        old.write(("[NetworkInterface]\nSharedSettings="
            + sharedRecord(
                recentList(QStringLiteral("/old/folder"), n), recentList(QStringLiteral("old-server"), n))
            + "\n")
                      .toUtf8());
        old.close();
        SharedSettings = sharedRecord(
            recentList(QStringLiteral("/new/folder"), n), recentList(QStringLiteral("new-server"), n));

        QElapsedTimer timer;
        timer.start();
        SavePrefs(false);
        const double saveMs = double(timer.nsecsElapsed()) / 1e6;
        if (prefsFile.isEmpty()) {
            std::fprintf(stderr, "the save failed\n");
            return 1;
        }
        const qint64 bytes = QFileInfo(prefsFile).size();
        timer.restart();
        LoadPrefs();
        const double loadMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%10d %12lld %12.1f %12.1f\n", n, static_cast<long long>(bytes), saveMs, loadMs);
        std::fflush(stdout);
    }
    w->close();
    delete w;
    return 0;
}
