/*
 * Fills the info window list. AddDetails splits a text into rows and inserts them at an index or
 * at the end. AddDetailsHeader clears the list and writes a block describing the run, from date
 * and version to the preference and log locations. Most header rows also go to the debug file
 * through AddToDebugFile. Both functions do nothing when the main controls or their TextRows model
 * are absent.
 */
#include "results/ResultsRoutines.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"
#include "core/SecretMask.h"
#include "platform/NetworkInterfaces.h"
#include "widgets/TextRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMainWindow>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Globals {

namespace {

widgets::TextRows* infoRows(const MainControls* w)
{
    return w && w->Listbox_InfoWindow ? dynamic_cast<widgets::TextRows*>(w->Listbox_InfoWindow->model())
                                      : nullptr;
}

// How long sleeps of 0, 1, 10 and 100 ms really take, in milliseconds.
QString timerRow()
{
    static constexpr int kSleeps[] = { 0, 1, 10, 100 };
    double took[4];
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // steady_clock is used so that changes to the wall clock cannot distort the figures; each
        // figure shows how long the requested sleep really lasted.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleeps[i]));
        const auto end = std::chrono::steady_clock::now();
        took[i] = std::chrono::duration<double, std::milli>(end - start).count();
    }
    auto f = [](double v, const char* picture) {
        return QString::fromStdString(core::formatPicture(v, picture));
    };
    // The row carries the same <B> markers as the header rows, so the info window draws its label
    // in bold.
    return QStringLiteral("<B>HP Timers: </B>0 = ") + f(took[0], "#.00") + QStringLiteral("     1 = ")
        + f(took[1], "#.00") + QStringLiteral("     10 = ") + f(took[2], "##.00")
        + QStringLiteral("     100 = ") + f(took[3], "###.00");
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void AddDetails(const QString& text, qint64 row)
{
    MainControls* w = MainControls::instance();
    widgets::TextRows* rows = infoRows(w);
    if (!rows)
        return;
    const QString lineEnd = QString::fromLatin1(core::kLineEnd);
    const QStringList lines
        = (text.isEmpty() || text == lineEnd) ? QStringList { QString() } : text.split(lineEnd);
    QList<QStringList> added;
    added.reserve(lines.size());
    for (const QString& line : lines)
        added.append(QStringList { line });

    // An index outside the list appends or goes to the top rather than failing.
    if (row != -1)
        row = std::clamp<qint64>(row, 0, rows->count());
    // For an append, the last new row is scrolled to the top of the view.
    int last = rows->count() + int(added.size()) - 1;
    if (row == -1) {
        rows->insertTextRows(-1, added);
    } else {
        // Each piece goes in at that index, so the pieces end up in reverse order there.
        std::reverse(added.begin(), added.end());
        rows->insertTextRows(int(row), added);
        // After an insert, the view scrolls to the insertion index rather than to the list's last
        // row.
        last = int(row);
    }
    w->Listbox_InfoWindow->scrollTo(rows->index(last, 0), QAbstractItemView::PositionAtTop);
}

void AddDetailsHeader()
{
    MainControls* w = MainControls::instance();
    widgets::TextRows* rows = infoRows(w);
    if (!rows)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The list is emptied before the first add, so the header always starts at row 0.
    rows->clear();

    auto add = [](const QString& text, bool toDebugLog) {
        AddDetails(text, -1);
        if (toDebugLog)
            AddToDebugFile(text);
    };
    // A whole factor prints without a point, any other as a plain decimal number.
    const QString scale
        = QString::fromStdString(core::formatPicture(w->mainWindow().devicePixelRatioF(), "0.##########"));

    add(QStringLiteral("<B>Date: </B>") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), true);
    add(QStringLiteral("<B>Version: </B>") + Vq_Version(true), true);
    add(QStringLiteral("<B>Operating System: </B>") + VersionInfo::OSVersion(), true);
    add(QStringLiteral("<B>Computer Name: </B>") + Vq_ComputerName(), true);
    add(QStringLiteral("<B>Window ScaleFactor: </B>") + scale, true);
    add(QStringLiteral("<B>Network Cards: </B>") + QString::number(platform::networkInterfaceCount()), true);
    add(timerRow(), true);
    // The e-mail password may be among the arguments: it is never shown.
    add(QStringLiteral("<B>CommandLine: </B>") + core::maskCommandArgs(App::CommandArgs).join(u'~'), true);
    // The program location is shown but kept out of the debug file, as is the closing blank row.
    add(QStringLiteral("<B>App Location: </B>") + nativePath(QCoreApplication::applicationFilePath()), false);
    // Without a preferences folder both rows still appear with empty values, so the header has the
    // same rows in every run.
    if (!prefsFolder.isEmpty()) {
        add(QStringLiteral("<B>PrefsFolder: </B>") + nativePath(prefsFolder), true);
        add(QStringLiteral("<B>PrefsFile: </B>") + nativePath(prefsFile), true);
    } else {
        add(QStringLiteral("<B>PrefsFolder: </B>"), true);
        add(QStringLiteral("<B>PrefsFile: </B>"), true);
    }
    if (!LogFolder.isEmpty()) {
        add(QStringLiteral("<B>LogFolder: </B>") + nativePath(LogFolder), true);
        // A log folder without a log file shows Invalid! instead of an empty path.
        add(QStringLiteral("<B>LogFile: </B>")
                + (LogFile.isEmpty() ? QStringLiteral("Invalid!") : nativePath(LogFile)),
            true);
    } else {
        add(QStringLiteral("<B>LogFolder: </B>"), true);
        add(QStringLiteral("<B>LogFile: </B>"), true);
    }
    // A blank row separates the header from later details.
    add(QString(), false);
}

} // namespace Globals
