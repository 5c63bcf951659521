// The help shipped with the program held against the window it describes: each statement checked
// here is what the window, driven by mouse and keys as a user drives it, really does; the
// statements about unattended runs and Kavo Server are held against those programs, run for real.
#include "ProgramRun.h"
#include "update/VersionServer.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/DetailTable.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "mainwindow/Window_Main.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/LinkLabel.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/TextRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// One topic of the help page: from its anchor to the next one, blanks and line breaks folded.
QString helpTopic(const QString& key)
{
    QFile file(QStringLiteral(PELVANE_BUNDLE_DIR "/SharedSupport/index.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString page = QString::fromUtf8(file.readAll());
    const QString anchor = QStringLiteral("<a name=\"%1\">").arg(key);
    const qsizetype start = page.indexOf(anchor);
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(QLatin1String("<a name=\""), start + anchor.size());
    QString topic = page.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return topic.replace(blanks, QStringLiteral(" "));
}

// The README beside the sources, blanks and line breaks folded.
QString readmeText()
{
    QFile file(QStringLiteral(PELVANE_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(file.readAll()).replace(blanks, QStringLiteral(" "));
}

// The help's table row that starts with `caption`.
QString helpRow(const QString& topic, const QString& caption)
{
    const QString start = QStringLiteral("<tr><td>") + caption + QStringLiteral("</td>");
    const qsizetype at = topic.indexOf(start);
    if (at < 0)
        return {};
    return topic.mid(at, topic.indexOf(QLatin1String("</tr>"), at) - at);
}

QPoint buttonCentre(const widgets::TBCanvas* bar, const QString& caption)
{
    for (int i = 0; i < bar->count(); ++i)
        if (bar->buttonCaption(i) == caption)
            return bar->entryRect(i).center();
    return { -1, -1 };
}

void clickToolbar(Window_Main* w, const QString& caption)
{
    QTest::mouseClick(w->TBCanvas1, Qt::LeftButton, {}, buttonCentre(w->TBCanvas1, caption));
}

void typeInto(QLineEdit* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// The last block of rows a test left on the Details page, as title and value.
QList<QPair<QString, QString>> lastTestRows(const widgets::TextRows* rows)
{
    QList<QPair<QString, QString>> block;
    for (int r = 0; r < rows->count(); ++r) {
        const QStringList segments = core::boldSegments(rows->text(r, 0));
        const QString title = segments.value(1).trimmed();
        if (title == QLatin1String("Folder or Server IP:"))
            block.clear();
        if (!title.isEmpty())
            block.append({ title, segments.value(2).trimmed() });
    }
    return block;
}

QString valueOf(const QList<QPair<QString, QString>>& rows, const QString& title)
{
    for (const auto& row : rows)
        if (row.first == title)
            return row.second;
    return QStringLiteral("(no row)");
}

QStringList testFiles(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("Kavo_*") }, QDir::Files | QDir::Hidden | QDir::System);
}

// A real Kavo_Server on 127.0.0.1, on a port the system chooses; `openFiles` > 0 limits the files
// it may open (it keeps 16 descriptors for itself, so 17 leaves it one place).
class ServerRun {
public:
    explicit ServerRun(rlim_t openFiles = 0)
    {
        if (openFiles > 0)
            process.setChildProcessModifier([openFiles] {
                const rlimit files { openFiles, openFiles };
                ::setrlimit(RLIMIT_NOFILE, &files);
            });
        process.start(QStringLiteral(KAVO_SERVER_PATH),
            { QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QStringLiteral("0") });
    }
    ~ServerRun()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The first line the server printed that holds `text`, waiting for it a while.
    QString lineWith(const QString& text)
    {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(process.readAllStandardOutput());
                for (const QString& line : output.split(QLatin1Char('\n')))
                    if (found.isEmpty() && line.contains(text))
                        found = line;
                return !found.isEmpty();
            },
            60000);
        return found;
    }

    QProcess process;
    QString output;
};

} // namespace

class TestHelpStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void toolbarHintIsATooltip();
    void loadLogButtonAfterALoad();
    void detailsRowsAreTheOnesNamed();
    void typedLogFolderThatDoesNotExist();
    void cancelledTestAddsALogRow();
    void endedTestShowsItsTotalTestTime_data();
    void endedTestShowsItsTotalTestTime();
    void secondsHaveOneRange_data();
    void secondsHaveOneRange();
    void chunkSizeRange();
    void testFileHoldsOnePacket();
    void unattendedRunExitCodes_data();
    void unattendedRunExitCodes();
    void kavoServerPrintsEveryConnection_data();
    void kavoServerPrintsEveryConnection();
    void kavoServerLineForAConnectionWithoutATest();

private:
    // A folder test of `packets` packets set up on the Home page with mouse and keys.
    void setUpFolderTest(int packets);
    void startTest();
    bool waitIdle();
    void turnLogResultsOn();
    void typeLogFolder(const QString& folder);

    QTemporaryDir m_dir;
    Window_Main* m_window = nullptr;
    QStringList m_messages;
};

void TestHelpStatements::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(PELVANE_BUNDLE_DIR "/SharedSupport/index.html")));
    Globals::setMsgBoxSeam([this](const QString& m, const QString&) { m_messages << m; });
    LinkLabel::setUrlOpener([](const QString&) {});
    // An update check, if one ran, would meet a closed loopback port.
    QVERIFY(VersionServer::writeSource(QStringLiteral("127.0.0.1:9"), QString()));
    auto* app = qobject_cast<App*>(qApp);
    QVERIFY(app);
    app->Event_Open({});
    m_window = Window_Main::instance();
    QVERIFY(m_window && m_window->isVisible());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("log"))));
    Globals::LogFolder = m_dir.filePath(QStringLiteral("log"));
    Globals::LogFile = Globals::LogFolder + QStringLiteral("/Kavox_Log.csv");
}

void TestHelpStatements::cleanupTestCase()
{
    delete m_window;
    Globals::setMsgBoxSeam(nullptr);
    LinkLabel::setUrlOpener(nullptr);
}

void TestHelpStatements::init()
{
    m_messages.clear();
}

void TestHelpStatements::setUpFolderTest(int packets)
{
    const QString folder = m_dir.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    clickToolbar(m_window, QStringLiteral("Home"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 0);
    QCOMPARE(m_window->CheckBox_KavoServer->isChecked(), false);
    typeInto(m_window->ComboBox_FolderKavoServer->lineEdit(), folder);
    typeInto(m_window->TextField_Packets, QString::number(packets));
    QCOMPARE(m_window->ComboBox_FolderKavoServer->currentText(), folder);
}

void TestHelpStatements::startTest()
{
    QTest::mouseClick(m_window->PushButton_Start0, Qt::LeftButton);
}

bool TestHelpStatements::waitIdle()
{
    // The button reads Start Test again the moment a cancel is asked for; the test ends later.
    return QTest::qWaitFor([this] { return !m_window->testRun().testUnderWay(); }, 120000);
}

// Types a full path into Log Location: and leaves the field, as a user does.
void TestHelpStatements::typeLogFolder(const QString& folder)
{
    QLineEdit* field = m_window->TextField_LogFolder;
    QTRY_VERIFY(field->isVisible());
    typeInto(field, folder);
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(Globals::LogFolder, folder);
}

void TestHelpStatements::turnLogResultsOn()
{
    clickToolbar(m_window, QStringLiteral("Options"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 4);
    QTest::mouseClick(m_window->BevelButton_GeneralSettings, Qt::LeftButton);
    QCheckBox* log = m_window->CheckBox_LogResults;
    QTRY_VERIFY(log->isVisible());
    if (!log->isChecked())
        QTest::mouseClick(log, Qt::LeftButton, {}, QPoint(8, log->height() / 2));
    QVERIFY(log->isChecked());
}

// "Using Pelvane": the hint of a toolbar button is a tooltip by the pointer; the lower right of
// the window does not show it.
void TestHelpStatements::toolbarHintIsATooltip()
{
    widgets::TBCanvas* bar = m_window->TBCanvas1;
    const QPoint at = buttonCentre(bar, QStringLiteral("View Log"));
    QTest::mouseMove(bar, at - QPoint(3, 0));
    QTest::mouseMove(bar, at);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 15000);
    const QString hint = QToolTip::text();
    QCOMPARE(hint, QStringLiteral("View Log File"));
    QWidget* tip = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    QVERIFY(tip);
    // Beside the pointer: well within a button's reach of it, not at the window's corner.
    const QPoint pointer = bar->mapToGlobal(at);
    QVERIFY2((tip->geometry().center() - pointer).manhattanLength() < 150,
        qPrintable(QStringLiteral("tip at %1,%2, pointer at %3,%4")
                       .arg(tip->x())
                       .arg(tip->y())
                       .arg(pointer.x())
                       .arg(pointer.y())));
    QVERIFY(!(m_window->Label_Help->isVisible() && m_window->Label_Help->text() == hint));

    const QString topic = helpTopic(QStringLiteral("Instructions"));
    QVERIFY(!topic.isEmpty());
    QVERIFY2(topic.contains(QLatin1Char('"') + hint + QLatin1Char('"')), qPrintable(topic));
    QVERIFY2(topic.contains(QLatin1String("tooltip beside the pointer")), qPrintable(topic));
    QVERIFY2(!topic.contains(QLatin1String("lower right")), qPrintable(topic));
    QTest::mouseMove(m_window->PagePanel_Main);
}

// "The results log": the button the help names for reading the log again is the one the page
// shows once a log has been read.
void TestHelpStatements::loadLogButtonAfterALoad()
{
    QStringList fields;
    for (int f = 0; f < core::kResultsLogFieldCount; ++f)
        fields << QStringLiteral("f%1").arg(f);
    QFile log(Globals::LogFile);
    QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
    log.write((core::quotedFieldLine(core::resultsLogHeader()) + "\n" + core::quotedFieldLine(fields) + "\n")
                  .toUtf8());
    log.close();

    const QString before = m_window->PushButton_LoadLog->text();
    clickToolbar(m_window, QStringLiteral("View Log"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 3);
    QTest::mouseClick(m_window->PushButton_LoadLog, Qt::LeftButton);
    QTRY_COMPARE(m_window->Listbox_Log->model()->rowCount(), 1);
    const QString after = m_window->PushButton_LoadLog->text();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));

    const QString topic = helpTopic(QStringLiteral("LogPage"));
    QVERIFY(!topic.isEmpty());
    for (const QString& caption : { before, after })
        QVERIFY2(topic.contains(QStringLiteral("<b>%1</b>").arg(caption)), qPrintable(caption));
    QVERIFY(QFile::remove(Globals::LogFile));
}

// "The Details page": every row title the page shows after a test is one the help names.
void TestHelpStatements::detailsRowsAreTheOnesNamed()
{
    setUpFolderTest(2);
    startTest();
    QVERIFY(waitIdle());
    QVERIFY2(m_window->Label_Status->text().startsWith(QLatin1String("Finished")),
        qPrintable(m_window->Label_Status->text()));

    const auto* rows = dynamic_cast<const widgets::TextRows*>(m_window->Listbox_InfoWindow->model());
    QVERIFY(rows);
    QStringList titles;
    for (int r = 0; r < rows->count(); ++r) {
        const QStringList segments = core::boldSegments(rows->text(r, 0));
        for (int s = 1; s < segments.size(); s += 2)
            if (!titles.contains(segments.at(s).trimmed()))
                titles << segments.at(s).trimmed();
    }
    // The computer's rows and the test's rows both.
    QVERIFY2(titles.contains(QLatin1String("Version:")) && titles.contains(QLatin1String("Packet Size Avg:"))
            && titles.contains(QLatin1String("Write Cache:")),
        qPrintable(titles.join('|')));

    const QString topic = helpTopic(QStringLiteral("DetailsPage"));
    QVERIFY(!topic.isEmpty());
    for (const QString& title : titles)
        QVERIFY2(topic.contains(QStringLiteral("<b>%1</b>").arg(title)), qPrintable(title));
    // Nor does it promise what no row shows.
    for (const char* absent : { "each step and its timing", "the network interface, each step" })
        QVERIFY2(!topic.contains(QLatin1String(absent)), absent);
}

// "General settings": a typed log folder that does not exist is taken without a word; the test
// that then writes its row says the results could not be added to the log. The help says both.
void TestHelpStatements::typedLogFolderThatDoesNotExist()
{
    turnLogResultsOn();
    const QString missing = m_dir.filePath(QStringLiteral("no-such-folder"));
    typeLogFolder(missing);
    QCOMPARE(m_window->TextField_LogFolder->text(), missing);
    QCOMPARE(Globals::LogFolder, missing);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));

    setUpFolderTest(1);
    startTest();
    QVERIFY(waitIdle());
    QTRY_VERIFY(!m_messages.isEmpty());
    const QString shown = m_messages.first().section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(shown, QStringLiteral("The results could not be added to the log."));

    const QString row = helpRow(helpTopic(QStringLiteral("General")), QStringLiteral("Log Location:"));
    QVERIFY(!row.isEmpty());
    QVERIFY2(row.contains(QLatin1Char('"') + shown + QLatin1Char('"')), qPrintable(row));
    QVERIFY2(row.contains(QLatin1String("does not exist")), qPrintable(row));
    QVERIFY2(!row.contains(QLatin1String("is not used")), qPrintable(row));
}

// "The results log": a cancelled test adds its row too.
void TestHelpStatements::cancelledTestAddsALogRow()
{
    turnLogResultsOn();
    typeLogFolder(m_dir.filePath(QStringLiteral("log")));
    QFile::remove(Globals::LogFile);
    setUpFolderTest(1000);
    startTest();
    QTRY_COMPARE(m_window->PushButton_Start->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(m_window->PushButton_Start, Qt::LeftButton);
    QVERIFY(waitIdle());

    QFile log(Globals::LogFile);
    QVERIFY2(log.open(QIODevice::ReadOnly), "a cancelled test wrote no log");
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2); // the heading and the test's row
    const QStringList fields = core::splitQuotedFieldLine(lines.at(1));
    const qsizetype status = core::resultsLogHeader().indexOf(QStringLiteral("Status"));
    QVERIFY(status >= 0 && status < fields.size());
    QVERIFY2(fields.at(status).startsWith(QLatin1String("Cancelled...")), qPrintable(fields.at(status)));

    const QString topic = helpTopic(QStringLiteral("LogPage"));
    QVERIFY2(topic.contains(QLatin1String("\"Cancelled...\"")), qPrintable(topic));
    QVERIFY2(!topic.contains(QLatin1String("every finished test adds")), qPrintable(topic));
    // The setting itself says so too.
    const QString setting = helpRow(helpTopic(QStringLiteral("General")), QStringLiteral("Log Results"));
    QVERIFY(!setting.isEmpty());
    QVERIFY2(setting.contains(QLatin1String("cancelled")), qPrintable(setting));
    QVERIFY2(!setting.contains(QLatin1String("every finished test")), qPrintable(setting));
}

// "The Details page": a test that failed or was cancelled leaves no packet figures there, but its
// Total Test Time is shown, and the help says so.
void TestHelpStatements::endedTestShowsItsTotalTestTime_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("status");
    QTest::newRow("cancelled") << true << QStringLiteral("Cancelled...");
    QTest::newRow("failed") << false << QStringLiteral("Error accessing the test folder");
}

void TestHelpStatements::endedTestShowsItsTotalTestTime()
{
    QFETCH(bool, cancel);
    QFETCH(QString, status);
    setUpFolderTest(1000);
    if (!cancel)
        typeInto(m_window->ComboBox_FolderKavoServer->lineEdit(),
            m_dir.filePath(QStringLiteral("no-such-target")));
    startTest();
    if (cancel) {
        QTRY_COMPARE(m_window->PushButton_Start->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(m_window->PushButton_Start, Qt::LeftButton);
    }
    QVERIFY(waitIdle());
    QVERIFY2(m_window->Label_Status->text().startsWith(status), qPrintable(m_window->Label_Status->text()));

    clickToolbar(m_window, QStringLiteral("Details"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 2);
    const auto* list = dynamic_cast<const widgets::TextRows*>(m_window->Listbox_InfoWindow->model());
    QVERIFY(list);
    const auto rows = lastTestRows(list);
    QVERIFY2(
        valueOf(rows, QStringLiteral("Status:")).startsWith(status), qPrintable(valueOf(rows, "Status:")));
    // No figures of packets ...
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const char* title : { "Packet Size Avg:", "Write:", "Read:", "Write Speed:", "Read Speed:" })
        QVERIFY2(!valueOf(rows, QLatin1String(title)).contains(digit),
            qPrintable(QLatin1String(title) + valueOf(rows, QLatin1String(title))));
    // ... but the time the test took.
    const QString total = valueOf(rows, QStringLiteral("Total Test Time:"));
    bool number = false;
    const double seconds = total.section(QLatin1Char(' '), 0, 0).toDouble(&number);
    QVERIFY2(number && seconds > 0 && total.endsWith(QLatin1String(" sec")), qPrintable(total));

    const QString topic = helpTopic(QStringLiteral("DetailsPage"));
    const qsizetype at = topic.indexOf(QLatin1String("A test that failed or was cancelled"));
    QVERIFY2(at >= 0, qPrintable(topic));
    const QString sentence = topic.mid(at, topic.indexOf(QLatin1String("</li>"), at) - at);
    QVERIFY2(sentence.contains(QLatin1String("<b>Total Test Time:</b>")), qPrintable(sentence));
    QVERIFY2(!sentence.contains(QLatin1String("shows no figures")), qPrintable(sentence));
}

// "The Home page", "Packets, packet sizes and seconds", "The options", "Messages": the seconds of
// an automatic packet size, typed into their field, start a test from 1 to 1000 and no further, a
// fraction counting by its whole part, and every statement of the help gives that one range.
void TestHelpStatements::secondsHaveOneRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("starts");
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("1000") << QStringLiteral("1000") << true;
    QTest::newRow("1000.5") << QStringLiteral("1000.5") << true;
    QTest::newRow("0.5") << QStringLiteral("0.5") << false;
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("1001") << QStringLiteral("1001") << false;
    QTest::newRow("3599") << QStringLiteral("3599") << false;
    QTest::newRow("3600") << QStringLiteral("3600") << false;
}

void TestHelpStatements::secondsHaveOneRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, starts);
    setUpFolderTest(1);
    QScrollBar* min = m_window->ScrollBar_Min;
    QTest::keyClick(min, Qt::Key_Home);
    QCOMPARE(min->value(), 0);
    const auto restore = qScopeGuard([min] {
        for (int i = 0; i < 28 && min->value() < 28; ++i)
            QTest::keyClick(min, Qt::Key_Right);
    });
    QLineEdit* seconds = m_window->TextField_Seconds;
    QTRY_VERIFY(seconds->isVisible());
    QCOMPARE(m_window->Label34->text(), QStringLiteral("Seconds (1-3600):"));
    typeInto(seconds, typed);
    QCOMPARE(seconds->text(), typed);

    const quint64 before = m_window->testRun().startedTests();
    startTest();
    if (starts) {
        QCOMPARE(m_window->testRun().startedTests(), before + 1);
        if (m_window->PushButton_Start->text() == QLatin1String("Cancel"))
            QTest::mouseClick(m_window->PushButton_Start, Qt::LeftButton);
        QVERIFY(waitIdle());
        QVERIFY2(!m_messages.contains(QStringLiteral("Number of seconds must be between 1 and 1000")),
            qPrintable(m_messages.join('\n')));
    } else {
        QCOMPARE(m_window->testRun().startedTests(), before);
        QCOMPARE(m_messages, QStringList { QStringLiteral("Number of seconds must be between 1 and 1000") });
        QVERIFY(seconds->hasFocus());
    }

    const QString setup = helpRow(helpTopic(QStringLiteral("SetupPage")), m_window->Label34->text());
    QVERIFY2(setup.contains(QLatin1String("from 1 to 1000 seconds")), qPrintable(setup));
    QVERIFY2(setup.contains(QLatin1String("a fraction counts by its whole part")), qPrintable(setup));
    QVERIFY2(!setup.contains(QLatin1String("accepts")), qPrintable(setup));
    const QString sizes = helpTopic(QStringLiteral("PacketSizes"));
    QVERIFY2(sizes.contains(QLatin1String("the number of seconds between 1 and 1000")), qPrintable(sizes));
    QVERIFY2(sizes.contains(
                 QLatin1String("A fraction counts by its whole part: 1000.5 counts as 1000, 0.5 as 0.")),
        qPrintable(sizes));
    const QString option
        = helpRow(helpTopic(QStringLiteral("CommandLineOptions")), QStringLiteral("/SECONDS-<i>n</i>"));
    QVERIFY2(option.contains(QLatin1String(", 1 to 1000.")), qPrintable(option));
    const QString message = helpRow(helpTopic(QStringLiteral("MessagesStart")),
        m_messages.value(0, QStringLiteral("Number of seconds must be between 1 and 1000")));
    QVERIFY2(message.contains(QLatin1String("from 1 to 1000")), qPrintable(message));
    // No other range anywhere: the caption is the window's, not a range the help gives, and the
    // option's row gives what the command line takes, not what a test accepts.
    QFile file(QStringLiteral(PELVANE_BUNDLE_DIR "/SharedSupport/index.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString page = QString::fromUtf8(file.readAll()).replace(blanks, QStringLiteral(" "));
    page.remove(m_window->Label34->text());
    QVERIFY(page.contains(option));
    page.remove(option);
    for (const char* other : { "3599", "3600" })
        QVERIFY2(!page.contains(QLatin1String(other)), other);
}

// "Advanced settings", "The options": the chunk size runs from the slider's first label to its last.
void TestHelpStatements::chunkSizeRange()
{
    clickToolbar(m_window, QStringLiteral("Options"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 4);
    QTest::mouseClick(m_window->BevelButton_AdvancedSettings, Qt::LeftButton);
    QScrollBar* chunk = m_window->ScrollBar_ChunkSize;
    QTRY_VERIFY(chunk->isVisible());
    const int before = chunk->value();
    QTest::keyClick(chunk, Qt::Key_Home);
    const QString smallest = m_window->Label_ChunkSize->text();
    QTest::keyClick(chunk, Qt::Key_End);
    const QString largest = m_window->Label_ChunkSize->text();
    while (chunk->value() > before)
        QTest::keyClick(chunk, Qt::Key_Left);
    QCOMPARE(smallest, QStringLiteral("8 KB"));
    QCOMPARE(Globals::gChunkSize, quint64(512 * 1024));

    const QString row = helpRow(helpTopic(QStringLiteral("Advanced")), QStringLiteral("Chunk Size"));
    QVERIFY2(row.contains(QStringLiteral("from %1 to %2 (%3 by default)")
                              .arg(smallest, largest, m_window->Label_ChunkSize->text())),
        qPrintable(largest + row));
    const QString option
        = helpRow(helpTopic(QStringLiteral("CommandLineOptions")), QStringLiteral("/CHUNK-<i>n</i>"));
    QVERIFY2(option.contains(QStringLiteral("(%1 to %2)").arg(smallest, largest)), qPrintable(option));
}

// "Testing to a folder", "Messages during a test": each packet is written over the one before, so
// the test file left behind holds one packet however many the test had.
void TestHelpStatements::testFileHoldsOnePacket()
{
    clickToolbar(m_window, QStringLiteral("Options"));
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 4);
    QTest::mouseClick(m_window->BevelButton_GeneralSettings, Qt::LeftButton);
    QCheckBox* keep = m_window->CheckBox_DeleteFile;
    QTRY_VERIFY(keep->isVisible());
    const QPoint box(8, keep->height() / 2);
    if (keep->isChecked())
        QTest::mouseClick(keep, Qt::LeftButton, {}, box);
    QVERIFY(!keep->isChecked());
    const auto deleteAgain = qScopeGuard([keep, box] {
        if (!keep->isChecked())
            QTest::mouseClick(keep, Qt::LeftButton, {}, box);
    });

    const QString target = m_dir.filePath(QStringLiteral("target"));
    setUpFolderTest(3);
    QCOMPARE(testFiles(target), QStringList());
    QCOMPARE(m_window->Label_PacketSizeMin->text(), QStringLiteral("1 MB"));
    startTest();
    QVERIFY(waitIdle());
    QVERIFY2(m_window->Label_Status->text().startsWith(QLatin1String("Finished")),
        qPrintable(m_window->Label_Status->text()));
    const QStringList left = testFiles(target);
    QCOMPARE(left.size(), 1);
    const QString file = target + QLatin1Char('/') + left.first();
    const qint64 size = QFileInfo(file).size();
    QVERIFY(QFile::remove(file));
    QCOMPARE(size, qint64(1000000)); // one packet of 1 MB, not three

    const QString topic = helpTopic(QStringLiteral("FolderTest"));
    QVERIFY2(topic.contains(QLatin1String("room for the largest packet")), qPrintable(topic));
    QVERIFY2(!topic.contains(QLatin1String("packets &times; packet size")), qPrintable(topic));
    const QString message = helpRow(helpTopic(QStringLiteral("MessagesTest")),
        QStringLiteral("Error writing test file...Please check the free space or permissions"));
    QVERIFY(!message.isEmpty());
    QVERIFY2(!message.contains(QLatin1String("number")), qPrintable(message));
}

// "Exit codes and stopping a run", "The options", the README: an unattended run, started as a
// scheduled job starts it, ends with the code the help and the README give for what happened, says
// why on standard error, and leaves no test file behind. An option out of its range is skipped, and
// the test runs with the stored setting. A number counts by the whole part of the number its value
// begins with. A test that would write for 1000 s is stopped by a signal once it runs.
void TestHelpStatements::unattendedRunExitCodes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("logFolder"); // "folder", "missing" or "file"
    QTest::addColumn<int>("signal"); // sent once the test file is there; 0 for none
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason"); // on standard error
    QTest::addColumn<QString>("skipped"); // the option the debug log says was skipped
    QTest::addColumn<QString>("packets"); // the log row's Packets, or empty for no row
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("row"); // the topic's table row with this caption, or the whole topic
    QTest::addColumn<QString>("stated");
    QTest::addColumn<QString>("readme"); // what the README says of it, or empty
    const QStringList two { QStringLiteral("/PACKETS-2") };
    const QStringList many { QStringLiteral("/PACKETS-1000") };
    const QStringList automatic { QStringLiteral("/MIN-0"), QStringLiteral("/MAX-0") };
    const QString codes = QStringLiteral("ExitCodes");
    const QString options = QStringLiteral("CommandLineOptions");
    const QString secondsRow = QStringLiteral("/SECONDS-<i>n</i>");
    const QString notLogged = QStringLiteral("1: it failed, was cancelled or lost its helper, or its results "
                                             "could not be added to the log;");
    const QString ignored
        = QStringLiteral("an option whose value is out of its range is not bad input, it is "
                         "ignored and the stored setting is used");
    QTest::newRow("finished and logged")
        << two << "folder" << 0 << 0 << QString() << QString() << "2" << codes << "0"
        << "was added to the log"
        << "(0: the test finished;";
    QTest::newRow("results not logged")
        << two << "missing" << 0 << 1 << "The results could not be added to the log" << QString() << QString()
        << codes << "1"
        << "could not be added to the log" << notLogged;
    QTest::newRow("log folder is a file")
        << two << "file" << 0 << 1 << "The results could not be added to the log" << QString() << QString()
        << codes << "1"
        << "could not be added to the log" << notLogged;
    QTest::newRow("packets out of range")
        << QStringList { QStringLiteral("/PACKETS-0") } << "folder" << 0 << 0 << QString() << "PACKETS-0"
        << "10" << codes << "2"
        << "An option whose value is out of its range is not bad input: it "
           "is ignored, and the run goes on with the stored setting."
        << ignored;
    QTest::newRow("packets that count as 0")
        << QStringList { QStringLiteral("/PACKETS-0.5") } << "folder" << 0 << 2
        << "Number of packets must be between 1 and 1000" << QString() << QString() << options
        << "/PACKETS-<i>n</i>"
        << "/PACKETS-0.5 is taken but counts as 0: the test does not start, and an unattended run ends with "
           "exit code 2."
        << "2: bad input";
    QTest::newRow("seconds above 1000")
        << automatic + QStringList { QStringLiteral("/SECONDS-1001") } << "folder" << 0 << 2
        << "Number of seconds must be between 1 and 1000" << QString() << QString() << options << secondsRow
        << "A number it takes that counts as 0 or as 1001 or more keeps a test with an automatic packet "
           "size from starting, and an unattended run then ends with exit code 2."
        << "2: bad input";
    QTest::newRow("seconds that count as 0")
        << automatic + QStringList { QStringLiteral("/SECONDS-0.5") } << "folder" << 0 << 2
        << "Number of seconds must be between 1 and 1000" << QString() << QString() << options << secondsRow
        << "while /SECONDS-0.5 is taken but counts as 0."
        << "2: bad input";
    QTest::newRow("seconds 1000") << automatic + QStringList { QStringLiteral("/SECONDS-1000") } << "folder"
                                  << SIGTERM << 1 << "Stopped by SIGTERM during a test" << QString()
                                  << QString() << options << secondsRow
                                  << "Seconds for an automatic packet size, 1 to 1000." << QString();
    QTest::newRow("seconds 1000.5")
        << automatic + QStringList { QStringLiteral("/SECONDS-1000.5") } << "folder" << SIGTERM << 1
        << "Stopped by SIGTERM during a test" << QString() << QString() << options << secondsRow
        << "A fraction counts by its whole part, so /SECONDS-1000.5 counts as 1000 and the test runs,"
        << QString();
    QTest::newRow("seconds 3599") << automatic + QStringList { QStringLiteral("/SECONDS-3599") } << "folder"
                                  << 0 << 2 << "Number of seconds must be between 1 and 1000" << QString()
                                  << QString() << options << secondsRow
                                  << "takes a number above 0 and below 3600;"
                                  << "2: bad input";
    QTest::newRow("packets 1e1") << QStringList { QStringLiteral("/PACKETS-1e1") } << "folder" << 0 << 0
                                 << QString() << QString() << "1" << QStringLiteral("CommandLineFormat")
                                 << QString() << "so /PACKETS-1e1 is read as 1 and runs one packet;"
                                 << QString();
    QTest::newRow("seconds out of range")
        << automatic + QStringList { QStringLiteral("/SECONDS-3600") } << "folder" << 0 << 0 << QString()
        << "SECONDS-3600"
        << "10" << options << secondsRow
        << "0 or less and 3600 or more are ignored and the stored number stays." << ignored;
    QTest::newRow("SIGTERM") << many << "folder" << SIGTERM << 1 << "SIGTERM" << QString() << QString()
                             << codes << QString() << "SIGTERM"
                             << "SIGTERM, SIGINT or SIGHUP";
    QTest::newRow("SIGINT") << many << "folder" << SIGINT << 1 << "SIGINT" << QString() << QString() << codes
                            << QString() << "SIGINT" << QString();
    QTest::newRow("SIGHUP") << many << "folder" << SIGHUP << 1 << "SIGHUP" << QString() << QString() << codes
                            << QString() << "SIGHUP" << QString();
}

void TestHelpStatements::unattendedRunExitCodes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, logFolder);
    QFETCH(int, signal);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, skipped);
    QFETCH(QString, packets);
    QFETCH(QString, topic);
    QFETCH(QString, row);
    QFETCH(QString, stated);
    QFETCH(QString, readme);
    const QString home
        = m_dir.filePath(QStringLiteral("run-") + QString::fromLatin1(QTest::currentDataTag()));
    const QProcessEnvironment env = programrun::freshHome(home);
    const QString target = home + QStringLiteral("/target");
    const QString logs = home + QStringLiteral("/logs-") + logFolder;
    QVERIFY(QDir().mkpath(target));
    if (logFolder == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(logs));
    else if (logFolder == QLatin1String("file"))
        testfiles::writeFile(logs, "not a folder\n"); // no folder below it, whoever runs the test
    testfiles::writeFile(home + QStringLiteral("/data/Brenmoor/Pelvane/Kavox_Settings.ini"),
        "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8() + "\nCheckForUpdate=False\n");

    QProcess run;
    run.setProcessEnvironment(env);
    // As from a terminal: a signal this test's own starter ignores is not ignored by the run.
    run.setChildProcessModifier([] {
        for (const int s : { SIGTERM, SIGINT, SIGHUP })
            ::signal(s, SIG_DFL);
    });
    run.start(QStringLiteral(PELVANE_BINARY),
        QStringList { QStringLiteral("/SILENT-TRUE"), "/FOLDER-" + target } + options);
    QVERIFY(run.waitForStarted(10000));
    const auto cleanUp = qScopeGuard([&run] {
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished(5000);
        }
    });
    if (signal != 0) {
        QTRY_VERIFY_WITH_TIMEOUT(!testFiles(target).isEmpty() || run.state() != QProcess::Running, 60000);
        QCOMPARE(run.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
    }
    QVERIFY(run.waitForFinished(120000));
    const QByteArray errors = run.readAllStandardError();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == code, errors.constData());
    if (code != 0) {
        QVERIFY2(
            errors.contains("Pelvane ends with exit code " + QByteArray::number(code)), errors.constData());
        QVERIFY2(errors.contains(reason.toUtf8()), errors.constData());
    }
    QCOMPARE(testFiles(target), QStringList());
    if (!skipped.isEmpty()) {
        const QByteArray debug
            = testfiles::readFile(home + QStringLiteral("/data/Brenmoor/Pelvane/Kavox_Debug.txt"));
        QVERIFY2(debug.contains("Command line option skipped - value out of range: " + skipped.toUtf8()),
            debug.constData());
    }
    const QStringList rows = QString::fromUtf8(testfiles::readFile(logs + QStringLiteral("/Kavox_Log.csv")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (packets.isEmpty()) {
        QVERIFY2(rows.size() <= 1 || signal != 0, qPrintable(rows.join('\n')));
    } else {
        // The header and the test's row, with the packets it ran.
        QCOMPARE(rows.size(), 2);
        const QStringList fields = core::splitQuotedFieldLine(rows.at(1));
        const qsizetype at = core::resultsLogHeader().indexOf(QStringLiteral("Packets"));
        QVERIFY2(fields.value(at) == packets, qPrintable(rows.at(1)));
    }

    const QString text = helpTopic(topic);
    const QString said = row.isEmpty() ? text : helpRow(text, row);
    QVERIFY2(said.contains(stated), qPrintable(said));
    if (!readme.isEmpty())
        QVERIFY2(readmeText().contains(readme), qPrintable(readme));
}

// "What Kavo Server prints": the real server prints a line for every test that ends, finished or
// cancelled, with what the help and the README name: a cancelled one says so, with the packets
// that ran, not the count it announced.
void TestHelpStatements::kavoServerPrintsEveryConnection_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("finished") << false << QStringList { "notes: Name: ", " | Write: ", " | Read: " };
    QTest::newRow("cancelled") << true << QStringList { "notes: Name: ", " | User Cancelled..." };
}

void TestHelpStatements::kavoServerPrintsEveryConnection()
{
    QFETCH(bool, cancel);
    QFETCH(QStringList, notes);
    ServerRun server;
    QVERIFY(server.process.waitForStarted(10000));
    const auto lineWith = [&server](const QString& text) { return server.lineWith(text); };
    const QString first = lineWith(QStringLiteral("listening on"));
    const auto port = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(first);
    QVERIFY2(port.hasMatch(), qPrintable(first));

    setUpFolderTest(cancel ? 1000 : 2);
    QCheckBox* serverTest = m_window->CheckBox_KavoServer;
    QTest::mouseClick(serverTest, Qt::LeftButton, {}, QPoint(8, serverTest->height() / 2));
    QVERIFY(serverTest->isChecked());
    const auto folderAgain = qScopeGuard([serverTest] {
        if (serverTest->isChecked())
            QTest::mouseClick(serverTest, Qt::LeftButton, {}, QPoint(8, serverTest->height() / 2));
    });
    typeInto(m_window->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("127.0.0.1"));
    typeInto(m_window->TextField_PortTCP, port.captured(1));
    QCOMPARE(m_window->TextField_PortTCP->text(), port.captured(1));
    startTest();
    if (cancel) {
        // Cancelled while its data moves, so the server has seen the test.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->ProgressBar_Write->value() > 0, 60000);
        QCOMPARE(m_window->PushButton_Start->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(m_window->PushButton_Start, Qt::LeftButton);
    }
    QVERIFY(waitIdle());
    QVERIFY2(m_window->Label_Status->text().startsWith(cancel ? "Cancelled..." : "Finished"),
        qPrintable(m_window->Label_Status->text()));

    const QString line = lineWith(QStringLiteral("notes:"));
    QVERIFY2(line.contains(QLatin1String("  127.0.0.1:")), qPrintable(line));
    if (cancel) {
        const auto ran
            = QRegularExpression(QStringLiteral("  client left before the end of the test, (\\d+) of "
                                                "1000 packets ran, "))
                  .match(line);
        QVERIFY2(ran.hasMatch() && ran.captured(1).toInt() >= 1 && ran.captured(1).toInt() < 1000,
            qPrintable(line));
    } else {
        QVERIFY2(line.contains(QLatin1String("  test finished, 2 packets,")), qPrintable(line));
    }
    for (const QString& note : notes)
        QVERIFY2(line.contains(note), qPrintable(line));

    const QString topic = helpTopic(QStringLiteral("KavoServerOutput"));
    QVERIFY2(topic.contains(QLatin1String("\"test finished\"")), qPrintable(topic));
    QVERIFY2(topic.contains(QLatin1String("\"client left before the end of the test\"")), qPrintable(topic));
    QVERIFY2(readmeText().contains(
                 QLatin1String("\"client left before the end of the test\" for a test that was cancelled or "
                               "closed early, with how many of its packets ran to their end")),
        qPrintable(readmeText()));
    // A test of one direction gives its blocks, in the words of the server's line.
    for (const QString& text : { readmeText(), topic })
        QVERIFY2(text.contains(
                     QLatin1String("\"test of 1000 packets, 2,957 blocks written\" or \"12 blocks read\"")),
            qPrintable(text));
    QVERIFY2(topic.contains(QLatin1String("\"User Cancelled...\"")), qPrintable(topic));
    QVERIFY2(!topic.contains(QLatin1String("one line per finished test")), qPrintable(topic));
}

// The README, "What Kavo Server prints": the real server prints a line for every connection that
// ends, one that never ran a test and one it turned away included. A limit of 17 open files leaves
// it one place (it keeps 16 descriptors for itself).
void TestHelpStatements::kavoServerLineForAConnectionWithoutATest()
{
    ServerRun server(17);
    QVERIFY(server.process.waitForStarted(10000));
    const auto lineWith = [&server](const QString& text) { return server.lineWith(text); };
    const QString first = lineWith(QStringLiteral("listening on"));
    QVERIFY2(first.contains(QLatin1String("(up to 1 clients at once")), qPrintable(first));
    const auto port = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(first);
    QVERIFY2(port.hasMatch(), qPrintable(first));

    // One client takes the place and leaves without a test; one more meanwhile is turned away.
    QTcpSocket held;
    held.connectToHost(QHostAddress::LocalHost, quint16(port.captured(1).toUInt()));
    QVERIFY(held.waitForConnected(10000));
    QVERIFY(held.waitForReadyRead(10000)); // greeted: it has its place
    QTcpSocket turned;
    turned.connectToHost(QHostAddress::LocalHost, quint16(port.captured(1).toUInt()));
    QVERIFY(turned.waitForConnected(10000));
    const QString refused = lineWith(QStringLiteral("127.0.0.1:%1  refused").arg(turned.localPort()));
    QVERIFY2(!refused.isEmpty(), qPrintable(server.output));
    const quint16 heldPort = held.localPort();
    held.disconnectFromHost();
    const QString left = lineWith(QStringLiteral("127.0.0.1:%1  connection closed by client").arg(heldPort));
    QVERIFY2(!left.isEmpty(), qPrintable(server.output));
    QVERIFY2(left.contains(QLatin1String("notes: none")), qPrintable(left));

    const QString readme = readmeText();
    QVERIFY2(
        readme.contains(QLatin1String("prints one line for every connection that ends, whether a test ran on "
                                      "it or not, refused ones included")),
        qPrintable(readme));
    QVERIFY2(!readme.contains(QLatin1String("one line per finished test")), qPrintable(readme));
    const QString topic = helpTopic(QStringLiteral("KavoServerOutput"));
    QVERIFY2(topic.contains(
                 QLatin1String("one line for every connection that ends, whether its test finished or not")),
        qPrintable(topic));
    QVERIFY2(topic.contains(QLatin1String("refused")), qPrintable(topic));
}

// The program's application object, as in the program.
int main(int argc, char** argv)
{
    App app(argc, argv);
    TestHelpStatements test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_help_statements.moc"
