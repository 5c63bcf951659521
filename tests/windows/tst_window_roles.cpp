// Every window of the program is a window or a dialog to assistive tools, never a panel inside
// one: each is opened the way the user opens it, and its accessible role is read while it shows.
#include "../testrun/TestRunFixture.h"
#include "update/VersionServer.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/Window_PleaseWait.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "logview/LogViewController.h"
#include "logview/Window_LogNoteEditor.h"
#include "mainwindow/Window_Main.h"
#include "testrun/TestRunController.h"
#include "widgets/LinkLabel.h"
#include "widgets/PagePanel.h"
#include "windows/Window_About.h"
#include "windows/Window_Help.h"
#include "windows/Window_MultipleTests.h"
#include "windows/Window_UpdateAvailable.h"
#include "windows/WindowsController.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The class and accessible role of every window shown; a modal dialog is answered at once
// (rejected), so that the way that opened it goes on.
class RoleWatch : public QObject {
public:
    // Class name and accessible role for every window shown, in show order. A class can appear
    // more than once.
    QList<QPair<QString, QAccessible::Role>> shown;

    QAccessible::Role roleOf(const QString& className) const
    {
        // Returns the first role recorded for the class. NoRole means the window has not been
        // shown yet, and roles() polls until this changes.
        for (const auto& [name, role] : shown)
            if (name == className)
                return role;
        return QAccessible::NoRole;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Always returns false, so every event goes on to its target unchanged.
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // Menus and tool tips are windows to the toolkit only.
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        // The interface is read at show time. A null interface is recorded as NoRole, which
        // roles() cannot tell apart from a window never shown, so that row fails on its timeout.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        shown.append(
            { QString::fromLatin1(w->metaObject()->className()), face ? face->role() : QAccessible::NoRole });
        // A zero timer ends a modal dialog once the event loop runs again, so the call that opened
        // it returns and openBy can go on. The dialog is the timer's context, so the call is
        // dropped if the dialog is deleted first.
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isModal())
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        return false;
    }
};

// One quoted CSV line of the results log, ending in "\n".
QByteArray logLine(const QStringList& fields)
{
    return core::quotedFieldLine(fields).toUtf8() + "\n";
}

// Uses the same meta-object class name that the filter records for a shown window.
template <typename T> QString nameOf()
{
    return QString::fromLatin1(T::staticMetaObject.className());
}

} // namespace

class TestWindowRoles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void roles_data();
    void roles();

private:
    void openBy(const QString& way);

    VersionServer m_server;
    QTemporaryDir m_dir;
    RoleWatch m_watch;
    Window_Main* m_window = nullptr;
    // Message-box texts build up over the whole run, so one message makes the check in roles()
    // fail for that row and for every later row.
    QStringList m_messages;
};

void TestWindowRoles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    Globals::setMsgBoxSeam([this](const QString& m, const QString&) { m_messages << m; });
    LinkLabel::setUrlOpener([](const QString&) {});
    // The filter is installed before Event_Open, so the main window's show at start-up is recorded
    // for the "start" row.
    qApp->installEventFilter(&m_watch);
    // The program's own start-up; its automatic update check has no host yet and asks nothing.
    auto* app = qobject_cast<App*>(qApp);
    QVERIFY(app);
    app->Event_Open({});
    m_window = Window_Main::instance();
    QVERIFY(m_window && m_window->isVisible());
    QVERIFY(VersionServer::writeSource(m_server.host(), m_server.caFile()));
    Globals::LogFolder = m_dir.path();
    Globals::LogFile = m_dir.filePath(QStringLiteral("Kavox_Log.csv"));
    TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
}

void TestWindowRoles::cleanupTestCase()
{
    qApp->removeEventFilter(&m_watch);
    if (windows::Window_Help* help = windows::Window_Help::existing())
        help->close();
    // The test owns the main window and deletes it after removing the filter.
    delete m_window;
    Globals::setMsgBoxSeam(nullptr);
    LinkLabel::setUrlOpener(nullptr);
}

void TestWindowRoles::openBy(const QString& way)
{
    if (way == "start") {
        return; // the main window, shown by the start-up
    } else if (way == "help") {
        m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.HelpTopics"));
    } else if (way == "about") {
        m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.About"));
    } else if (way == "update") {
        // The reply is set before the check is started. This row expects the update-available
        // window.
        m_server.setReply(200, QStringLiteral("990000300"));
        m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.CheckForUpdates"));
    } else if (way == "load log" || way == "note") {
        // 45 tests: a load that long shows the please-wait window.
        QByteArray bytes = logLine(core::resultsLogHeader());
        // A header line plus 45 rows, each with kResultsLogFieldCount fields named f0, f1 and so
        // on.
        for (int i = 0; i < 45; ++i) {
            QStringList fields;
            for (int f = 0; f < core::kResultsLogFieldCount; ++f)
                fields << QStringLiteral("f%1").arg(f);
            bytes += logLine(fields);
        }
        QFile file(Globals::LogFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        m_window->PagePanel_Main->setValue(3);
        QTest::mouseClick(m_window->PushButton_LoadLog, Qt::LeftButton);
        if (way == "note") {
            QTreeView* list = m_window->Listbox_Log;
            // Waits until all 45 rows have loaded before it selects rows 1 and 2 together.
            QTRY_COMPARE(list->model()->rowCount(), 45);
            for (int row : { 1, 2 })
                list->selectionModel()->select(
                    list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // The window must be active and the list must hold focus, so that Ctrl+N reaches the
            // list.
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window));
            list->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), list);
            QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
        }
    } else if (way == "series") {
        const QString folder = m_dir.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        fixture::setFolderTest(*m_window, folder, 1);
        m_window->ScrollBar_mTestsQty->setValue(2);
        m_window->ScrollBar_mTestsDelay->setValue(60);
        m_window->PagePanel_Main->setValue(0);
        QTest::mouseClick(m_window->PushButton_Start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Window_MultipleTests::existing(), 10000);
        // Closes the series window, sets the count to 0 and waits for the run to end, so that no
        // test is still under way after this row.
        m_window->windows().Window_MultipleTests_Close();
        m_window->ScrollBar_mTestsQty->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->testRun().testUnderWay(), 30000);
    } else {
        QFAIL(qPrintable("no way " + way));
    }
}

void TestWindowRoles::roles_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "start" << nameOf<Window_Main>();
    QTest::newRow("Help Topics") << "help" << nameOf<windows::Window_Help>();
    QTest::newRow("About") << "about" << nameOf<Window_About>();
    QTest::newRow("Check for Update, newer version") << "update" << nameOf<Window_UpdateAvailable>();
    QTest::newRow("Load Log of 45 tests") << "load log" << nameOf<Window_PleaseWait>();
    QTest::newRow("Ctrl+N on two log rows") << "note" << nameOf<logview::Window_LogNoteEditor>();
    QTest::newRow("Start of a series") << "series" << nameOf<Window_MultipleTests>();
}

void TestWindowRoles::roles()
{
    QFETCH(QString, way);
    QFETCH(QString, window);
    openBy(way);
    // Polls for up to 15 seconds, since some of these windows appear only after a load, a server
    // reply or a run has started.
    QTRY_VERIFY_WITH_TIMEOUT(m_watch.roleOf(window) != QAccessible::NoRole, 15000);
    const QAccessible::Role role = m_watch.roleOf(window);
    QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog,
        qPrintable(QStringLiteral("%1 reports role %2").arg(window).arg(int(role))));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
}

// The program's application object, as in the program.
int main(int argc, char** argv)
{
    // App rather than QApplication, because initTestCase casts qApp to App and starts up through
    // it.
    App app(argc, argv);
    TestWindowRoles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_roles.moc"
