// The help shipped with the program held against the window it describes: each statement checked
// here is what the window, driven by mouse and keys as a user drives it, really does.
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
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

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
}

// The program's application object, as in the program.
int main(int argc, char** argv)
{
    App app(argc, argv);
    TestHelpStatements test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_help_statements.moc"
