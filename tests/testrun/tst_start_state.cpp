// Start decides from the state of the test, not from its caption: a click while a cancelled test
// is still ending starts no second test; clearing the results leaves that state alone.
#include "TestRunFixture.h"

#include "testrun/TestRunController.h"
#include "widgets/Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TstStartState : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QStringList boxes;
    QTemporaryDir work;
    QString helperLog;

    bool logged(const QString& line) const { return fixture::readLines(helperLog).contains(line); }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        w = fixture::openWindow(boxes);
        QTRY_VERIFY(!w->TimerMain->isEnabled());
        helperLog = fixture::useScriptedHelper(work.path());
        QVERIFY(!helperLog.isEmpty());
        const QString folder = work.filePath(QStringLiteral("target"));
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
    }

    void cleanupTestCase() { delete w; }

    void clickWhileEndingStartsNothing()
    {
        const QString hold = work.filePath(QStringLiteral("hold"));
        qputenv("SCRIPT_MODE", "cancel");
        qputenv("SCRIPT_HOLD", hold.toUtf8());
        TestRun::Controller& run = w->testRun();
        const quint64 before = run.startedTests();

        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QCOMPARE(run.startedTests(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("waiting")), 30000);
        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton); // Cancel
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("cancel 998")), 30000);
        // The button reads "Start Test" again, but the helper has not ended its test.
        QVERIFY(fixture::idle(*w));
        QVERIFY(run.session().gCancel && run.session().busy());

        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QTest::keyClick(w->PushButton_Start, Qt::Key_Space);
        QCOMPARE(run.startedTests(), before + 1);
        QVERIFY(run.session().gCancel);

        // Clearing the results clears results only: the cancel under way stays one.
        QTest::mouseClick(w->PushButton_Clear, Qt::LeftButton);
        QVERIFY(run.session().gCancel && run.session().busy());

        QFile flag(hold);
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.close();
        QTRY_VERIFY_WITH_TIMEOUT(!run.session().busy(), 30000);
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Cancelled..."));
        QVERIFY(!run.session().gCancel);
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("quit 999")), 30000);

        // Once it has ended, a click starts the next test.
        qunsetenv("SCRIPT_HOLD");
        qputenv("SCRIPT_MODE", "finish");
        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QCOMPARE(run.startedTests(), before + 2);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w) && !run.session().busy(), 30000);
        QCOMPARE(run.session().gStatus, QStringLiteral("Finished..."));
    }
};

QTEST_MAIN(TstStartState)
#include "tst_start_state.moc"
