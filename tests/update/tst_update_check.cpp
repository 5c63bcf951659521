// The update check against an HTTPS server on 127.0.0.1 with a certificate made for the test: what
// the user sees for a newer version, an up-to-date program and every kind of failure, from the Help
// menu and automatically, and the once-a-day check at start-up.
#include "update/VersionServer.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "update/UpdateController.h"
#include "widgets/LinkLabel.h"
#include "windows/Window_UpdateAvailable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// One message box caught by the seam set in initTestCase. The box is recorded instead of shown, so
// a check never blocks on it, and m_boxes lets each slot count the boxes and compare their text.
struct Box {
    QString message;
    QString title;
};

// The title every update message box and the update-available window carry. startupCheckOncePerDay
// and silentRunShowsNoWindow assert that no box with this title appeared.
const QString kTitle = QStringLiteral("Pelvane Online Update");
// The one message the manual check shows for every row of failures_data: bad status, bad body, TLS
// refusal, missing CA file or no host. The rows differ only in the reason written to the debug
// log.
const QString kFailure = QStringLiteral(
    "Not able to communicate with Brenmoor's website at the moment.  Please try again later.");

// What the update-available window showed, and how it closed.
struct Seen {
    // look() runs every 20 ms but closes the window each time it finds it. So a count of 1 means
    // exactly one window opened while the watch existed.
    int shown = 0;
    QString title, label1, current, release, beta, link1Text, link1Url, link2Text, link2Url;
    QColor background;
    QSize size;
    bool modal = false;
    bool closeButton = true;
    bool escapeKeptOpen = false;
    bool returnClosed = false;
    // Globals::gDateLastChecked read while the window is still up. It lets startupCheckOncePerDay
    // prove the date was stored before the check finished.
    QString dateDuringCheck;
};

// Watches for the update-available window; records it, tries Escape, then closes it with Return.
class WindowWatch : public QObject {
public:
    // Public so a slot can read it once the check call returns. The timer only fires while an
    // event loop runs, which the window's modal loop and the check's wait provide.
    Seen seen;
    WindowWatch()
    {
        // The window is found by polling, since no signal for its appearance is used; 20 ms keeps
        // the delay short against the check's time limit.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &WindowWatch::look);
        m_timer.start();
    }

private:
    // Snapshots every label, link, colour, size, modality and the close-button flag first. It then
    // tries Escape and Return, because after those keys the window may be gone and its widgets no
    // longer readable.
    void look()
    {
        Window_UpdateAvailable* w = Window_UpdateAvailable::existing();
        if (!w || !w->isVisible())
            return;
        ++seen.shown;
        seen.title = w->windowTitle();
        seen.label1 = w->Label1->text();
        seen.current = w->Label_CurrentVersion->text();
        seen.release = w->Label_AvailableVersion->text();
        seen.beta = w->Label_AvailableBeta->text();
        seen.link1Text = w->LinkLabel1->text();
        seen.link1Url = w->LinkLabel1->URL;
        seen.link2Text = w->LinkLabel2->text();
        seen.link2Url = w->LinkLabel2->URL;
        seen.background = w->palette().color(QPalette::Window);
        seen.size = w->size();
        // The window counts as modal only if the application reports it as the active modal widget
        // at this moment, not just because it has a modality flag.
        seen.modal = QApplication::activeModalWidget() == w;
        seen.closeButton = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        seen.dateDuringCheck = Globals::gDateLastChecked;
        QTest::keyClick(w, Qt::Key_Escape);
        // The window still being the existing instance and visible after Escape means Escape did
        // not dismiss it.
        seen.escapeKeptOpen = Window_UpdateAvailable::existing() == w && w->isVisible();
        QTest::keyClick(w, Qt::Key_Return);
        // After Return the window must no longer exist, not just be hidden: existing() returning
        // null is the proof.
        seen.returnClosed = Window_UpdateAvailable::existing() == nullptr;
        // done(0) ends the window's modal loop so the check call returns, and the slot then fails
        // on returnClosed rather than hanging.
        if (Window_UpdateAvailable::existing())
            w->done(0); // never leave the test waiting
    }
    QTimer m_timer;
};

// Same yyyy-MM-dd form as the dates in the settings file, so it compares directly with
// Globals::gDateLastChecked.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads the debug log from the prefs folder and keeps everything after each line's first tab. For
// example, "stamp<tab>Checking for Update" gives "Checking for Update". A file that cannot be
// opened gives an empty list.
QStringList debugMessages()
{
    QFile f(QDir(Globals::prefsFolder).filePath(QStringLiteral("Kavox_Debug.txt")));
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            out << line.section(u'\t', 1);
    return out;
}

} // namespace

// QtTest runs the slots in declaration order and they share one window, two servers and the
// settings file. Each slot restores the reply and the update source it changed, so the next slot
// starts from the normal state.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void newerVersion_data();
    void newerVersion();
    void upToDate_data();
    void upToDate();
    void failures_data();
    void failures();
    void stallEndsWithinTheTimeLimit();
    void endlessHeadersAreCutOff();
    void startupCheckOncePerDay();
    void silentRunShowsNoWindow();

private:
    void openWindow();
    void writeSettings(const QString& lastChecked);
    VersionServer m_server;
    // Started with misnamed set to true, so its certificate's alternative names list only another
    // host.
    VersionServer m_misnamed; // its certificate names another host beside a matching common name
    // Filled by the message-box seam and cleared in init() before every slot and data row.
    QList<Box> m_boxes;
    // Owned here: deleted and recreated by openWindow(), and deleted in cleanupTestCase().
    Window_Main* m_window = nullptr;
};

// Both servers must start before anything else; the QVERIFY2 calls abort the whole run with the
// server's reason if either fails.
void TestUpdateCheck::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QVERIFY2(m_misnamed.start(&error, true), qPrintable(error));
    // The seam is installed before the first window opens, so no box from the start-up check can
    // block the run.
    Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_boxes.append({ m, t }); });
    // Clicking a link calls this empty opener, so nothing outside the test is launched.
    LinkLabel::setUrlOpener([](const QString&) {});
    // The window opens before any host is set: its automatic check makes no request.
    openWindow();
    QVERIFY(m_server.requests().isEmpty());
    // The update source is written only now, so from here on every check reaches m_server through
    // its own CA file.
    QVERIFY(VersionServer::writeSource(m_server.host(), m_server.caFile()));
}

// Open() runs the start-up logic, including the once-a-day check. Any slot that calls this with an
// old LastCheckedForUpdate therefore triggers a request.
void TestUpdateCheck::openWindow()
{
    delete m_window;
    // Cleared before opening so that startupCheckOncePerDay can see Open() set it again.
    Globals::gAllOpen = false;
    m_window = new Window_Main;
    m_window->Open();
}

void TestUpdateCheck::init()
{
    m_boxes.clear();
    // silentRunShowsNoWindow sets this and other slots expect the normal, visible behaviour, so it
    // is reset before each slot.
    Globals::gSilent = false;
}

void TestUpdateCheck::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
    Globals::setMsgBoxSeam(nullptr);
    LinkLabel::setUrlOpener(nullptr);
}

void TestUpdateCheck::newerVersion_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("beta");
    // A version code reads as major, minor, bug (two digits each), a stage digit and a two-digit
    // number. Against the own 4.4.0 final, "040500300" is the newer release 4.5.0, and the empty
    // third column means the pre-release label stays empty.
    QTest::newRow("release only") << "040500300"
                                  << "4.5.0"
                                  << "";
    // The release equals the own code, so only the pre-release makes it newer; stage 1 shows as
    // "(Alpha 5)". The trailing CR LF must not break parsing.
    QTest::newRow("release and alpha, CR LF") << "040400300,040500105\r\n"
                                              << "4.4.0"
                                              << "4.5.0 (Alpha 5)";
    QTest::newRow("beta") << "040500300,040600212"
                          << "4.5.0"
                          << "4.6.0 (Beta 12)";
    QTest::newRow("development") << "040500300,040600002\n"
                                 << "4.5.0"
                                 << "4.6.0 (Dev 2)";
    // Stage 3 is final, so the pre-release shows plainly as "4.6.0" and its number 01 is dropped.
    QTest::newRow("final pre-release") << "040500300,040600301"
                                       << "4.5.0"
                                       << "4.6.0";
    // The release 4.6.0 is newer. The pre-release 4.5.0 Beta 5 is shown exactly as sent even
    // though it is older than the release.
    QTest::newRow("older pre-release shown as it is") << "040600300,040500205"
                                                      << "4.6.0"
                                                      << "4.5.0 (Beta 5)";
}

void TestUpdateCheck::newerVersion()
{
    QFETCH(QString, body);
    QFETCH(QString, release);
    QFETCH(QString, beta);
    m_server.setReply(200, body);
    // The manual check from the Help menu and the automatic check must show the same window, so
    // each row runs both ways.
    for (const bool manual : { true, false }) {
        const int before = m_server.requests().size();
        WindowWatch watch;
        if (manual)
            m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.CheckForUpdates"));
        else
            m_window->update().CheckForUpdate(false);
        const Seen& s = watch.seen;
        QCOMPARE(s.shown, 1);
        QCOMPARE(s.title, kTitle);
        QCOMPARE(s.label1, QStringLiteral("A new version of Pelvane has been released!"));
        QCOMPARE(s.current, QStringLiteral("4.4.0"));
        QCOMPARE(s.release, release);
        QCOMPARE(s.beta, beta);
        QCOMPARE(s.link1Text, QStringLiteral("https://www.brenmoor.com/pelvane"));
        QCOMPARE(s.link1Url, QStringLiteral("https://www.brenmoor.com/pelvane"));
        // The second link's text and target differ in scheme, and both are asserted.
        QCOMPARE(s.link2Text, QStringLiteral("http://www.brenmoor.com/pelvane4"));
        QCOMPARE(s.link2Url, QStringLiteral("https://www.brenmoor.com/pelvane4"));
        QCOMPARE(s.background, QColor(0xE7, 0xE7, 0xE7));
        QCOMPARE(s.size, QSize(427, 280));
        QVERIFY(s.modal);
        QVERIFY(!s.closeButton);
        QVERIFY(s.escapeKeptOpen);
        QVERIFY(s.returnClosed);
        QVERIFY(m_boxes.isEmpty());
        // Exactly one request per check, and for one fixed path; mid(before) ignores requests from
        // earlier slots.
        QCOMPARE(m_server.requests().mid(before), QStringList { QStringLiteral("/versions/Pelvane.ver") });
    }
}

void TestUpdateCheck::upToDate_data()
{
    QTest::addColumn<QString>("body");
    // Not newer when neither code exceeds the own code 040400300.
    QTest::newRow("own code twice") << "040400300,040400300";
    QTest::newRow("own code, no pre-release") << "040400300";
    QTest::newRow("own code, empty pre-release, LF") << "040400300,\n";
    // The pre-release 040400205 is 4.4.0 Beta 5. It is not newer, because stage 2 is below the own
    // final stage 3.
    QTest::newRow("older release, own-version beta") << "040300300,040400205";
}

void TestUpdateCheck::upToDate()
{
    QFETCH(QString, body);
    m_server.setReply(200, body);
    WindowWatch watch;
    const int before = m_server.requests().size();
    m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.CheckForUpdates"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).message, QStringLiteral("You have the latest update!"));
    QCOMPARE(m_boxes.at(0).title, kTitle);
    // The automatic check says nothing when up to date: the box count stays at 1 from the manual
    // check.
    m_window->update().CheckForUpdate(false);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(watch.seen.shown, 0);
    // Both checks still asked the server, one request each.
    QCOMPARE(m_server.requests().size(), before + 2);
}

void TestUpdateCheck::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("host"); // "server", "misnamed", "closed" or "none"
    QTest::addColumn<QString>("authority"); // "test", "other" or "missing"
    QTest::addColumn<int>("requests"); // requests the server sees per check
    QTest::addColumn<QString>("reason"); // how the debug log's reason begins
    // Only the start of the logged reason is compared, so these two prefixes separate a too-long
    // reply from a malformed one.
    const QString longer = QStringLiteral("the reply is longer than a version file");
    const QString notVersion = QStringLiteral("the reply is not a version file");
    // The status is judged before the body: a body that would parse as a newer version still
    // fails.
    QTest::newRow("404 with a version body") << 404 << "040500300"
                                             << "server"
                                             << "test" << 1 << "the site answered with status 404";
    QTest::newRow("404 page") << 404 << "<html>Not Found</html>"
                              << "server"
                              << "test" << 1 << "the site answered with status 404";
    QTest::newRow("500 with own code") << 500 << "040400300"
                                       << "server"
                                       << "test" << 1 << "the site answered with status 500";
    QTest::newRow("redirect") << 302 << ""
                              << "server"
                              << "test" << 1 << "the site answered with status 302";
    QTest::newRow("empty body") << 200 << ""
                                << "server"
                                << "test" << 1 << notVersion;
    // 22 characters counts as too long. The valid "040500300,040500105\r\n" is 21 characters and
    // parses, so the limit lies between these two lengths.
    QTest::newRow("22 characters") << 200 << "040500300,040500105\r\n\n"
                                   << "server"
                                   << "test" << 1 << longer;
    // 20 characters is within the length limit but has a ten-digit second field, so the body is
    // malformed rather than too long.
    QTest::newRow("one character too long") << 200 << "040500300,0445001051"
                                            << "server"
                                            << "test" << 1 << notVersion;
    QTest::newRow("not a version file") << 200 << "hello"
                                        << "server"
                                        << "test" << 1 << notVersion;
    QTest::newRow("long page") << 200 << QString(100000, u'x') << "server"
                               << "test" << 1 << longer;
    // Nothing listens on closedPort(), so no request is seen; the empty reason accepts any logged
    // text.
    QTest::newRow("connection refused") << 200 << "040500300"
                                        << "closed"
                                        << "test" << 0 << "";
    // The CA file belongs to an authority that did not sign the server's certificate, so TLS fails
    // before any request is sent.
    QTest::newRow("untrusted certificate") << 200 << "040500300"
                                           << "server"
                                           << "other" << 0 << "";
    // The common name matches, but the alternative names decide: no request goes out.
    QTest::newRow("certificate names another host")
        << 200 << "040500300"
        << "misnamed"
        << "test" << 0 << "the site's certificate does not name 127.0.0.1";
    // The path of an absent file; the log reason quotes the path, so only the opening quote is
    // matched.
    QTest::newRow("CA file missing") << 200 << "040500300"
                                     << "server"
                                     << "missing" << 0 << "the CA file \"";
    // An empty host is written to the source file. The check then stops before connecting, as the
    // window did in initTestCase.
    QTest::newRow("no host set") << 200 << "040500300"
                                 << "none"
                                 << "test" << 0 << "no update host is set";
}

void TestUpdateCheck::failures()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, host);
    QFETCH(QString, authority);
    QFETCH(int, requests);
    QFETCH(QString, reason);
    m_server.setReply(status, body);
    m_misnamed.setReply(status, body);
    // Maps the row's host name to the address actually written. Both "closed" and "none" reach
    // m_server with no request.
    const QString hostText = host == QLatin1String("server") ? m_server.host()
        : host == QLatin1String("misnamed")                  ? m_misnamed.host()
        : host == QLatin1String("closed")
        ? QStringLiteral("127.0.0.1:") + QString::number(VersionServer::closedPort())
        : QString();
    // "test" picks the CA of whichever server is targeted, "other" an unrelated authority, and
    // "missing" a path with no file behind it.
    const QString ca = authority == QLatin1String("test")
        ? (host == QLatin1String("misnamed") ? m_misnamed.caFile() : m_server.caFile())
        : authority == QLatin1String("other") ? m_server.otherCaFile()
                                              : m_server.caFile() + QStringLiteral(".missing");
    QVERIFY(VersionServer::writeSource(hostText, ca));
    const int before = m_server.requests().size();
    WindowWatch watch;

    m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.CheckForUpdates"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).message, kFailure);
    QCOMPARE(m_boxes.at(0).title, kTitle);

    m_window->update().CheckForUpdate(false);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(watch.seen.shown, 0);
    // The count is doubled because each row runs a manual and an automatic check.
    QCOMPARE(m_server.requests().size(), before + 2 * requests);
    // The misnamed server never logs a request in any row: where it is the host, the certificate
    // check ends the connection first.
    QVERIFY(m_misnamed.requests().isEmpty());
    const QString logged = debugMessages().last();
    QVERIFY2(logged.startsWith(QStringLiteral("Update check failed: ") + reason), qPrintable(logged));
    // Puts the normal source back so the next row and the later slots reach m_server again.
    QVERIFY(VersionServer::writeSource(m_server.host(), m_server.caFile()));
}

// A host that sends header lines without end, or one endless line, is cut off at the header
// limit, long before the time limit, and the check fails as any other.
void TestUpdateCheck::endlessHeadersAreCutOff()
{
    // Run once with endless short header lines and once with a single 300 KB line. Both exceed the
    // 64 KB header limit.
    for (const bool oneLine : { false, true }) {
        m_server.setReply(200, QStringLiteral("040500300"), 0, !oneLine, oneLine);
        WindowWatch watch;
        m_window->update().CheckForUpdate(false);
        QCOMPARE(watch.seen.shown, 0);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(debugMessages().last(),
            QStringLiteral("Update check failed: the reply's headers are longer than 64 KB"));
    }
    // Resets the reply flags so later slots get a normal answer.
    m_server.setReply(200, QStringLiteral("040500300"));
}

void TestUpdateCheck::stallEndsWithinTheTimeLimit()
{
    // A 30-second delay is longer than the check's time limit, so the check must give up by
    // itself.
    m_server.setReply(200, QStringLiteral("040500300"), 30);
    // The wait keeps serving events.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(100);
    WindowWatch watch;
    QElapsedTimer clock;
    clock.start();
    // Each check call returns only after its wait ends. restart() returns the manual check's time
    // and starts timing the automatic one.
    m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.CheckForUpdates"));
    const qint64 manual = clock.restart();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).message, kFailure);
    m_window->update().CheckForUpdate(false);
    const qint64 automatic = clock.elapsed();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(watch.seen.shown, 0);
    // The bounds accept a time limit of about 5 to 15 seconds. Less than 4.5 s would mean the
    // check gave up early instead of waiting.
    QVERIFY2(manual >= 4500 && manual < 15000, qPrintable(QString::number(manual)));
    QVERIFY2(automatic >= 4500 && automatic < 15000, qPrintable(QString::number(automatic)));
    // At 100 ms per tick and at least about 9 s spent waiting, 20 ticks shows the wait kept
    // serving events and did not block the thread.
    QVERIFY(ticks >= 20);
    QVERIFY(debugMessages().last().startsWith(QStringLiteral("Update check failed: no answer within")));
}

// Overwrites the whole prefs file with only the last-checked date and the automatic-check setting
// turned on, so Open() decides from these two values.
void TestUpdateCheck::writeSettings(const QString& lastChecked)
{
    QVERIFY(!Globals::prefsFile.isEmpty());
    QFile f(Globals::prefsFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[Software Information]\nLastCheckedForUpdate=" + lastChecked
        + "\n[General Settings]\nCheckForUpdate=True\n")
                .toUtf8());
}

void TestUpdateCheck::startupCheckOncePerDay()
{
    m_server.setReply(200, QStringLiteral("040500300,040600105"));
    // A date long past, so the once-a-day rule allows a check at start-up.
    writeSettings(QStringLiteral("2000-01-01"));
    // Cleared so the date can only come from the file or the check itself.
    Globals::gDateLastChecked.clear();
    int before = m_server.requests().size();
    {
        WindowWatch watch;
        openWindow();
        // Today's date was stored before the check, while its window was open.
        QCOMPARE(watch.seen.shown, 1);
        QCOMPARE(watch.seen.dateDuringCheck, today());
        QCOMPARE(watch.seen.release, QStringLiteral("4.5.0"));
        // The pre-release code 040600105 reads as 4.6.0, stage 1, number 05.
        QCOMPARE(watch.seen.beta, QStringLiteral("4.6.0 (Alpha 5)"));
    }
    QVERIFY(Globals::gAllOpen);
    QCOMPARE(m_server.requests().size(), before + 1);
    const QStringList messages = debugMessages();
    // lastIndexOf finds this start's lines, so log lines from earlier slots do not interfere.
    const int start = messages.lastIndexOf(QStringLiteral("Checking for Update"));
    QVERIFY(start >= 0);
    // The result line must come directly after the start marker and before the completion line.
    QCOMPARE(messages.mid(start + 1, 2),
        QStringList({ QStringLiteral(
                          "Update check: a newer version is available: 4.5.0, pre-release 4.6.0 (Alpha 5)"),
            QStringLiteral("Checking for Update...Complete") }));
    m_window->close(); // saves the settings with today's date

    // The next start the same day asks nothing.
    Globals::gDateLastChecked.clear();
    before = m_server.requests().size();
    {
        WindowWatch watch;
        openWindow();
        QCOMPARE(watch.seen.shown, 0);
    }
    // Reading today's date from the file is what lets Open() skip the check.
    QCOMPARE(Globals::gDateLastChecked, today());
    QCOMPARE(m_server.requests().size(), before);
    const QStringList again = debugMessages();
    // Only log lines after the last "Prefs are loaded" belong to this start, and none of them may
    // announce a check.
    QVERIFY(!again.mid(again.lastIndexOf(QStringLiteral("Prefs are loaded")))
                 .contains(QStringLiteral("Checking for Update")));
    for (const Box& box : m_boxes)
        QVERIFY(box.title != kTitle);
}

void TestUpdateCheck::silentRunShowsNoWindow()
{
    m_server.setReply(200, QStringLiteral("040500300"));
    writeSettings(QStringLiteral("2000-01-01"));
    Globals::gDateLastChecked.clear();
    // A silent run still performs the start-up check but must not show its result.
    Globals::gSilent = true;
    const int before = m_server.requests().size();
    {
        WindowWatch watch;
        openWindow();
        QCOMPARE(watch.seen.shown, 0);
    }
    // Gone before the start-up timer could start the run's test.
    delete m_window;
    m_window = nullptr;
    Globals::gSilent = false;
    // One request proves the check ran even though no window appeared.
    QCOMPARE(m_server.requests().size(), before + 1);
    // With no pre-release in the reply, the log line ends at the release text.
    QVERIFY(debugMessages().contains(QStringLiteral("Update check: a newer version is available: 4.5.0")));
    for (const Box& box : m_boxes)
        QVERIFY(box.title != kTitle);
}

// Creates a QApplication, which the main window and message windows need.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
