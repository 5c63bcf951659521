// The results log page: load, sorting, notes, commands, save and clear on the window as the
// program opens it (menu bar included), driven by key and mouse events where the input is the point.
#include "../core/MountNamespace.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "app/Window_PleaseWait.h"
#include "core/FileLock.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"
#include "logview/LogRows.h"
#include "logview/LogViewController.h"
#include "logview/Window_LogNoteEditor.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds one record with the log's field count, each field "fN" for its index N, so any unset cell
// is recognisable in a comparison. Only the computer, IP, RTT and note are set, at indexes 1, 2,
// 11 and 22. The RTT "0.00123" is what the list shows as "1.23 ms", as
// loadsRecordsUnderTheHeadings checks.
QStringList record(
    const QString& computer, const QString& note, const QString& ip = QStringLiteral("10.0.0.1"))
{
    QStringList f;
    for (int i = 0; i < core::kResultsLogFieldCount; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[1] = computer;
    f[2] = ip;
    f[11] = QStringLiteral("0.00123");
    f[22] = note;
    return f;
}

// One log line: the fields joined by core::quotedFieldLine, encoded as UTF-8 and ended by a
// newline. The same helper builds both the files the tests load and the bytes they expect back, so
// both sides quote alike.
QByteArray line(const QStringList& fields)
{
    return core::quotedFieldLine(fields).toUtf8() + "\n";
}

// An unreadable or missing file reads as an empty array, so a comparison fails on its contents
// rather than stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate, so a second load in the same test replaces the earlier bytes instead of keeping a
// longer tail after the new ones.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // Grows by one for each paint event of the watched object; loadWaitsForTheLockAndKeepsDrawing
    // compares it before and after asking for a repaint.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        // The event is never consumed, so the widget still paints normally while being counted.
        return false;
    }
};

// Records the titles the please-wait window is shown with.
class ShowWatcher : public QObject {
public:
    // One entry per showing of the please-wait window, so an empty list means the window never
    // appeared.
    QStringList titles;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Installed on the application, the filter sees every object's events; only Show events of
        // the object named "Window_PleaseWait" are recorded.
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("Window_PleaseWait"))
            titles << static_cast<QWidget*>(o)->windowTitle();
        return false;
    }
};

} // namespace

// Each test function gets the program's own window, opened in init and deleted in cleanup. The
// message-box and yes/no seams feed m_messages and m_questions, so the checks read what the user
// would have been told or asked.
class TestLogView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsRecordsUnderTheHeadings();
    void headerlessLogKeepsItsFirstRecord();
    void loadWaitsForTheLockAndKeepsDrawing();
    void pleaseWaitFromTheFortiethLine_data();
    void pleaseWaitFromTheFortiethLine();
    void noLogFolder();
    void columnSetsAndAutoFit();
    void autoFitFollowsTheWindow_data();
    void autoFitFollowsTheWindow();
    void evenRowsShaded();
    void sortKeys_data();
    void sortKeys();
    void headingClicksSortThenReverse_data();
    void headingClicksSortThenReverse();
    void sortFollowsChangedCells();
    void noteEditedInPlaceAndSaved();
    void loadWithUnsavedEditsAsksFirst();
    void failedSaveInsideLoadKeepsTheEdits();
    void menuKeysRunTheListCommands();
    void listKeys_data();
    void listKeys();
    void deleteScatteredRows();
    void contextMenu();
    void noteEditorWritesSelectedRows();
    void clearLog();
    void clearLinkedLog_data();
    void clearLinkedLog();
    void clearFailsInReadOnlyFolder();
    void clearFailsInReadOnlyFolderChild();

private:
    void open();
    void load(const QByteArray& bytes);
    // The log page in front, its window active and the list holding the keyboard focus.
    void focusList();
    // A click on a row's first cell, as the user selects rows.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::ControlModifier);
    // A click on the middle of a column's heading.
    void clickHeading(int column);
    QStringList columnTexts(int column);
    QTreeView* list() { return m_window->Listbox_Log; }
    // Rows and cells are read from the controller's row model, not the view, so a check sees
    // exactly what a save or copy would use.
    int rowCount() { return log().rows().count(); }
    QString cell(int row, int column) { return log().rows().text(row, column); }
    // Selects a whole row through the selection model without any mouse event, for tests where the
    // input itself is not what is being tested.
    void select(int row)
    {
        list()->selectionModel()->select(
            log().rows().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    bool isSelected(int row) { return list()->selectionModel()->isRowSelected(row); }
    qsizetype selectedCount() { return list()->selectionModel()->selectedRows().size(); }
    logview::Controller& log() { return m_window->logView(); }

    // One temporary folder serves every test; init removes the log file in it, so no test sees an
    // earlier test's file.
    QTemporaryDir m_dir;
    // Owned here: each test's window is deleted in cleanup, and the next init opens a new one.
    Window_Main* m_window = nullptr;
    // Each message box as "title|message", in the order shown.
    QStringList m_messages;
    // Each yes/no question as "title|message"; every one of them is answered with m_answer.
    QStringList m_questions;
    // Reset to yes in init, so only a test that sets it to no sees the refusing path.
    bool m_answer = true;
};

void TestLogView::init()
{
    m_messages.clear();
    m_questions.clear();
    m_answer = true;
    // The seams go in before the start-up runs, so any box shown while the window opens is also
    // recorded rather than shown.
    Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_messages << t + u'|' + m; });
    Globals::setYesNoSeam([this](const QString& m, const QString& t) {
        m_questions << t + u'|' + m;
        return m_answer;
    });
    open();
    // After the settings are read: the log of this test.
    Globals::LogFolder = m_dir.path();
    Globals::LogFile = m_dir.filePath(QStringLiteral("Kavox_Log.csv"));
    // The folder is shared by every test, so a log left by an earlier test is deleted here before
    // this one runs.
    QFile::remove(Globals::LogFile);
}

void TestLogView::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestLogView::open()
{
    // The start-up of the program itself: the window with its menu bar, opened and shown.
    auto* app = qobject_cast<App*>(qApp);
    // Only an App can run the program's start-up; main builds one, so this check fails only if the
    // test is run some other way.
    QVERIFY(app);
    app->Event_Open({});
    m_window = Window_Main::instance();
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    // The Edit menu has to exist for menuKeysRunTheListCommands, whose shortcuts would otherwise
    // never compete with the list's keys.
    QVERIFY(m_window->menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu")));
}

void TestLogView::focusList()
{
    // Page 3 of the main panel is the log page; the list is checked as visible before it is given
    // the focus.
    m_window->PagePanel_Main->setValue(3);
    QVERIFY(list()->isVisible());
    m_window->activateWindow();
    // Keyboard focus only settles in an active window, and the focus change itself arrives through
    // the event loop, hence the wait and the QTRY.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    list()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list());
}

void TestLogView::clickRow(int row, Qt::KeyboardModifiers mods)
{
    // Scrolling first keeps the row inside the viewport. The check that the cell's centre is
    // visible makes sure the click lands on this row and not on empty space. With the default Ctrl
    // the click adds to the selection; with no modifier it replaces it.
    const QModelIndex index = log().rows().index(row, 0);
    list()->scrollTo(index);
    const QRect cell = list()->visualRect(index);
    QVERIFY(list()->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, mods, cell.center());
}

void TestLogView::clickHeading(int column)
{
    // The list is scrolled sideways to the column first, so its heading section lies within the
    // header's viewport before its centre is clicked.
    QHeaderView* header = list()->header();
    list()->scrollTo(log().rows().index(0, column));
    const QRect section(
        header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    QVERIFY(header->viewport()->rect().contains(section.center()));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section.center());
}

QStringList TestLogView::columnTexts(int column)
{
    QStringList got;
    for (int i = 0; i < rowCount(); ++i)
        got << cell(i, column);
    return got;
}

void TestLogView::load(const QByteArray& bytes)
{
    // The file is written first, then Load Log is clicked as the user would; the button reads
    // whatever Globals::LogFile names.
    writeFile(Globals::LogFile, bytes);
    m_window->PushButton_LoadLog->click();
}

void TestLogView::loadsRecordsUnderTheHeadings()
{
    // The record has one field too few. Four records are written, and the three rows loaded show
    // it is skipped; "c" at row 2 shows the remaining order is kept.
    QStringList broken = record("x", "broken");
    broken.removeLast();
    QCOMPARE(m_window->PushButton_LoadLog->text(), QStringLiteral("Load Log"));
    load(line(core::resultsLogHeader()) + line(record("a", "1")) + line(broken) + line(record("b", "2"))
        + line(record("c", "3")));
    QCOMPARE(rowCount(), 3);
    const QStringList headings { "Date & Time", "Computer", "IP Address", "MAC Address",
        "Folder or Server IP", "Packet Size (Min)", "Packet Size (Max)", "Write Packet Size",
        "Read Packet Size", "Packets", "Streams", "RTT (Kavo Server)", "Write - Time To Complete",
        "Read - Time To Complete", "Write Speed", "Units", "Read Speed", "Units", "Write Time", "Read Time",
        "Aggregate", "Status", "Notes" };
    QCOMPARE(list()->model()->columnCount(), 23);
    for (int c = 0; c < 23; ++c)
        QCOMPARE(list()->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    QCOMPARE(cell(0, 11), QStringLiteral("1.23 ms"));
    QCOMPARE(cell(2, 1), QStringLiteral("c"));
    // A completed load renames the button, leaves Save disabled and clears SaveLog, since nothing
    // has been edited yet.
    QCOMPARE(m_window->PushButton_LoadLog->text(), QStringLiteral("Refresh Log"));
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
    QVERIFY(!log().SaveLog);
    QVERIFY(m_messages.isEmpty());
}

// A log begun without a header (rows copied from another log): its first line is a record like
// the others, shown, and kept by a save.
void TestLogView::headerlessLogKeepsItsFirstRecord()
{
    load(line(record("a", "1")) + line(record("b", "2")) + line(record("c", "3")));
    QCOMPARE(columnTexts(1), (QStringList { "a", "b", "c" }));
    focusList();
    clickRow(1, Qt::NoModifier);
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(columnTexts(1), (QStringList { "a", "c" }));
    QTest::mouseClick(m_window->PushButton_SaveLog, Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    // The save puts the list headings in front of the kept rows, so a log begun without a header
    // gains one.
    QCOMPARE(readFile(Globals::LogFile),
        line(core::resultsLogListHeadings()) + line(record("a", "1")) + line(record("c", "3")));
}

// Another program holds the log locked as Load Log is clicked: the load waits for it, and the
// window goes on drawing meanwhile; once the lock is given up the load completes.
void TestLogView::loadWaitsForTheLockAndKeepsDrawing()
{
    writeFile(
        Globals::LogFile, line(core::resultsLogHeader()) + line(record("a", "1")) + line(record("b", "2")));
    // An exclusive flock on a separate descriptor stands for the other program holding the log.
    int holder = ::open(QFile::encodeName(Globals::LogFile).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX), 0);
    const int waitBefore = core::FileLock::waitMs;
    // The lock wait is set to one minute, longer than the 30 s fallback below, so the load cannot
    // give up before the test releases the lock. The guard restores the wait and closes the
    // descriptor even if a check fails first.
    core::FileLock::waitMs = 60000;
    auto restore = qScopeGuard([&] {
        core::FileLock::waitMs = waitBefore;
        if (holder >= 0)
            ::close(holder);
    });
    m_window->PagePanel_Main->setValue(3);
    QVERIFY(list()->isVisible());
    PaintCounter counter;
    list()->viewport()->installEventFilter(&counter);

    QObject timers;
    int paintsBefore = -1;
    int paintsWhileWaiting = -1;
    // While the load waits, a repaint is asked for; the lock is given up once the list has drawn,
    // or after 30 s without (a busy machine may draw late).
    QTimer::singleShot(300, &timers, [&] {
        paintsBefore = counter.paints;
        list()->viewport()->update();
        auto* drawn = new QTimer(&timers);
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        // The lambda holds copies of drawn and of the already started sinceAsked. It polls every
        // 20 ms and releases the lock once a paint has arrived, or after 30 s.
        QObject::connect(drawn, &QTimer::timeout, &timers, [&, drawn, sinceAsked] {
            if (counter.paints == paintsBefore && sinceAsked.elapsed() < 30000)
                return;
            drawn->stop();
            paintsWhileWaiting = counter.paints - paintsBefore;
            ::close(holder);
            // Set to -1 so the scope guard does not close the descriptor a second time.
            holder = -1;
        });
        drawn->start(20);
    });
    QTest::mouseClick(m_window->PushButton_LoadLog, Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QVERIFY(paintsBefore >= 0 && paintsWhileWaiting > 0);
    QCOMPARE(columnTexts(1), (QStringList { "a", "b" }));
}

void TestLogView::pleaseWaitFromTheFortiethLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shown");
    // The count includes the header, so 39 lines hold 38 records and 40 lines hold 39. The window
    // first appears at 40 lines.
    QTest::newRow("39 lines") << 39 << false;
    QTest::newRow("40 lines") << 40 << true;
}

void TestLogView::pleaseWaitFromTheFortiethLine()
{
    QFETCH(int, lines);
    QFETCH(bool, shown);
    QByteArray bytes = line(core::resultsLogHeader());
    // Starts at 1 because the header is line one: for lines = 40 this writes 39 records, and the
    // check expects 39 rows.
    for (int i = 1; i < lines; ++i)
        bytes += line(record(QString::number(i), ""));
    ShowWatcher watcher;
    // The please-wait window is a top-level created inside the load, so the watcher has to sit on
    // the application to see its Show event.
    qApp->installEventFilter(&watcher);
    load(bytes);
    qApp->removeEventFilter(&watcher);
    QCOMPARE(rowCount(), lines - 1);
    QCOMPARE(watcher.titles, shown ? QStringList { "Loading Log File" } : QStringList());
    // After the load returns, no please-wait window is left open.
    QCOMPARE(Window_PleaseWait::openInstance(), nullptr);
}

void TestLogView::noLogFolder()
{
    // With only the file name cleared, the message still names the folder; with the folder cleared
    // as well, it names none. Both clicks show one box each, in that order.
    Globals::LogFile.clear();
    m_window->PushButton_LoadLog->click();
    Globals::LogFolder.clear();
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_messages,
        QStringList({ Globals::DefaultTitle() + "|Error - Log folder " + m_dir.path()
                + " is invalid.\n\nPlease fix this in options.",
            Globals::DefaultTitle() + "|Error - Log folder is invalid.\n\nPlease fix this in options." }));
}

void TestLogView::columnSetsAndAutoFit()
{
    // Widths in the same comma-separated form as the stored sets, with 0 for a hidden column, so a
    // result compares directly with a set string.
    auto widths = [this] {
        QStringList out;
        for (int i = 0; i < 23; ++i)
            out << QString::number(
                list()->header()->isSectionHidden(i) ? 0 : list()->header()->sectionSize(i));
        return out.join(u',');
    };
    const QString user = Globals::kListboxLogColWidthsUserDefault;
    const QString all = Globals::ListboxLogColWidthsAll;
    QCOMPARE(widths(), user);

    m_window->CheckBox_AutoFitColumns->setChecked(true);
    const int viewport = list()->viewport()->width();
    // The fitted width is the column's share of the whole set. The expected 150/1300 implies that
    // column 0 is 150 in the user set and the set totals 1300; at a 1040 px viewport that gives
    // 120. The hidden column 3 is a 0 in that set.
    QCOMPARE(list()->header()->sectionSize(0), qRound(150.0 / 1300.0 * viewport));
    QVERIFY(list()->header()->isSectionHidden(3));
    QCOMPARE(list()->header()->sectionResizeMode(0), QHeaderView::Fixed);
    m_window->CheckBox_AutoFitColumns->setChecked(false);
    QCOMPARE(widths(), user);
    QCOMPARE(list()->header()->sectionResizeMode(0), QHeaderView::Interactive);

    // The user widens a column; the toggle shows every column and brings the user's widths back.
    list()->header()->resizeSection(0, 170);
    // The user set begins with 150, so replacing its first three characters gives the set as it
    // should read after column 0 is dragged to 170. The new total of 1320 is used in the fitted
    // check below.
    QString widened = user;
    widened.replace(0, 3, QStringLiteral("170"));
    m_window->PushButton_LogShowAll->click();
    QCOMPARE(m_window->PushButton_LogShowAll->text(), QStringLiteral("Your Columns"));
    QCOMPARE(widths(), all);
    m_window->CheckBox_AutoFitColumns->setChecked(true);
    m_window->PushButton_LogShowAll->click(); // Auto Fit stays on, fitted to the user's set
    QVERIFY(m_window->CheckBox_AutoFitColumns->isChecked());
    QCOMPARE(list()->header()->sectionSize(0), qRound(170.0 / 1320.0 * viewport));
    m_window->CheckBox_AutoFitColumns->setChecked(false);
    QCOMPARE(m_window->PushButton_LogShowAll->text(), QStringLiteral("All Columns"));
    QCOMPARE(widths(), widened);
    // The Globals outlive each test, and this test's drag and toggles may have changed both sets,
    // so they are put back.
    Globals::ListboxLogColWidthsUser = Globals::kListboxLogColWidthsUserDefault;
    Globals::ListboxLogColWidthsAll = all;
}

void TestLogView::autoFitFollowsTheWindow_data()
{
    QTest::addColumn<bool>("allColumns");
    QTest::newRow("the user's columns") << false;
    QTest::newRow("all columns") << true;
}

void TestLogView::autoFitFollowsTheWindow()
{
    QFETCH(bool, allColumns);
    const QString user = Globals::ListboxLogColWidthsUser;
    const QString all = Globals::ListboxLogColWidthsAll;
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "two")));
    focusList();
    if (allColumns)
        QTest::mouseClick(m_window->PushButton_LogShowAll, Qt::LeftButton);
    QCOMPARE(m_window->PushButton_LogShowAll->text(), allColumns ? "Your Columns" : "All Columns");
    // The stored set of whichever columns are shown; its entries give each column's share below.
    const QStringList set = (allColumns ? all : user).split(u',');
    QTest::mouseClick(m_window->CheckBox_AutoFitColumns, Qt::LeftButton);
    QVERIFY(m_window->CheckBox_AutoFitColumns->isChecked());

    // Every shown column takes its share of the table's width, and together they fill it.
    auto checkFilled = [&](int width) {
        QHeaderView* header = list()->header();
        double sum = 0;
        for (const QString& entry : set)
            sum += entry.toDouble();
        int shown = 0;
        for (int i = 0; i < 23; ++i) {
            // A column's share of the width is its entry over the sum of entries. For example, 150
            // of 1300 at a width of 1300 is 150 px. An entry of 0 must be a hidden column.
            const double share = set[i].toDouble() / sum * width;
            if (set[i].toDouble() == 0) {
                QVERIFY2(header->isSectionHidden(i), qPrintable(QString::number(i)));
                continue;
            }
            QVERIFY2(!header->isSectionHidden(i), qPrintable(QString::number(i)));
            // Each column may be off by one pixel from rounding, but the shown columns together
            // must fill the width exactly.
            QVERIFY2(qAbs(header->sectionSize(i) - share) <= 1.0,
                qPrintable(QStringLiteral("column %1: %2 px for a share of %3 px")
                               .arg(i)
                               .arg(header->sectionSize(i))
                               .arg(share)));
            shown += header->sectionSize(i);
        }
        QCOMPARE(shown, width);
        // The list lays out its scroll bars after the columns changed.
        QTRY_VERIFY(!list()->horizontalScrollBar()->isVisible());
    };
    const int before = list()->viewport()->width();
    checkFilled(before);

    m_window->resize(m_window->width() + 300, m_window->height());
    // The resize reaches the viewport through layout events, hence QTRY rather than a single read.
    QTRY_COMPARE(list()->viewport()->width(), before + 300);
    checkFilled(before + 300);
    m_window->resize(m_window->width() - 300, m_window->height());
    QTRY_COMPARE(list()->viewport()->width(), before);
    checkFilled(before);

    // Off again: the set's own widths, whatever the window did meanwhile.
    QTest::mouseClick(m_window->CheckBox_AutoFitColumns, Qt::LeftButton);
    QVERIFY(!m_window->CheckBox_AutoFitColumns->isChecked());
    m_window->resize(m_window->width() + 300, m_window->height());
    QTRY_COMPARE(list()->viewport()->width(), before + 300);
    // With auto fit off, the widths are the set's own numbers, whatever the window's size.
    for (int i = 0; i < 23; ++i)
        QCOMPARE(list()->header()->isSectionHidden(i) ? 0 : list()->header()->sectionSize(i), set[i].toInt());
    Globals::ListboxLogColWidthsUser = user;
    Globals::ListboxLogColWidthsAll = all;
}

void TestLogView::evenRowsShaded()
{
    for (int row : { 0, 1, 2 }) {
        QImage cell(10, 10, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QPainter g(&cell);
        // The painted cell is 10×10 and starts white. Rows 0 and 2 must come out the gray (234,
        // 234, 234) and row 1 stays white, so shading begins with the first row. The handler
        // returns false each time.
        QVERIFY(!log().Listbox_Log_CellBackgroundPaint(g, cell.rect(), row, 4));
        g.end();
        QCOMPARE(cell.pixelColor(5, 5), row % 2 == 0 ? QColor(234, 234, 234) : QColor(Qt::white));
    }
}

void TestLogView::sortKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    // Expected orders: the IP column by its last number (3, 5, 20). The packet-size column puts
    // Auto first and 1 MiB between 1 MB and 2 MB, as a byte count would. Speeds are compared with
    // their thousands comma removed, so 1,234.56 comes last.
    QTest::newRow("IP address by last octet")
        << 2 << QStringList { "192.168.1.20", "10.0.0.3", "192.168.1.5" }
        << QStringList { "10.0.0.3", "192.168.1.5", "192.168.1.20" };
    QTest::newRow("packet size") << 5 << QStringList { "1 MiB", "2 MB", "Auto", "1 MB" }
                                 << QStringList { "Auto", "1 MB", "1 MiB", "2 MB" };
    QTest::newRow("speed") << 14 << QStringList { "1,234.56", "987.00", "15.5" }
                           << QStringList { "15.5", "987.00", "1,234.56" };
    // Text sorts without regard to case: "a", "b", "C". It also goes character by character, so
    // "pc-10" comes before "pc-2".
    QTest::newRow("text") << 21 << QStringList { "b", "C", "a" } << QStringList { "a", "b", "C" };
    QTest::newRow("text, not all ASCII")
        << 22 << QStringList { QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "b", "A" }
        << QStringList { "A", "b", QString::fromUtf8("\xc3\xa9t\xc3\xa9") };
    QTest::newRow("text, longer after equal start")
        << 1 << QStringList { "pc-10", "PC-1", "pc-2" } << QStringList { "PC-1", "pc-10", "pc-2" };
}

void TestLogView::sortKeys()
{
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    QByteArray bytes = line(core::resultsLogHeader());
    for (const QString& cell : cells) {
        QStringList r = record("pc", "");
        r[column] = cell;
        bytes += line(r);
    }
    load(bytes);
    focusList();
    clickHeading(column);
    QCOMPARE(columnTexts(column), ascending);
    // The compare-rows handler agrees: it orders the number columns and leaves text to the list.
    const bool textColumn = column == 1 || column >= 20;
    for (int i = 0; i + 1 < rowCount(); ++i) {
        int result = 2;
        QCOMPARE(log().Listbox_Log_CompareRows(i, i + 1, column, result), !textColumn);
        QCOMPARE(result, textColumn ? 2 : -1);
    }
}

void TestLogView::headingClicksSortThenReverse_data()
{
    QTest::addColumn<QList<int>>("before");
    // Whatever sort came before, whether none, the same column or a reversed other column, a new
    // click on Write Speed starts ascending. Later clicks on it alternate.
    QTest::newRow("not sorted before") << QList<int> {};
    QTest::newRow("after Computer, ascending") << QList<int> { 1 };
    QTest::newRow("after Computer, descending") << QList<int> { 1, 1 };
    QTest::newRow("after Read Speed, descending") << QList<int> { 16, 16 };
    QTest::newRow("after Write Speed, descending, then Computer") << QList<int> { 14, 14, 1 };
}

void TestLogView::headingClicksSortThenReverse()
{
    QFETCH(QList<int>, before);
    QByteArray bytes = line(core::resultsLogHeader());
    // Each row is a computer, a write speed (column 14) and a read speed (column 16). The read
    // speeds order the rows differently from the write speeds, so an earlier sort on column 16
    // leaves a different starting order.
    const char* rows[][3] = { { "b", "3.00", "20" }, { "c", "1.00", "30" }, { "a", "2.00", "10" } };
    for (const auto& row : rows) {
        QStringList r = record(QString::fromLatin1(row[0]), "");
        r[14] = QString::fromLatin1(row[1]);
        r[16] = QString::fromLatin1(row[2]);
        bytes += line(r);
    }
    load(bytes);
    focusList();
    for (int column : before)
        clickHeading(column);

    QHeaderView* header = list()->header();
    const QStringList ascending { "1.00", "2.00", "3.00" };
    const QStringList descending { "3.00", "2.00", "1.00" };
    clickHeading(14);
    QCOMPARE(columnTexts(14), ascending);
    QCOMPARE(header->sortIndicatorSection(), 14);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeading(14);
    QCOMPARE(columnTexts(14), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeading(14);
    QCOMPARE(columnTexts(14), ascending);
}

void TestLogView::sortFollowsChangedCells()
{
    QByteArray bytes = line(core::resultsLogHeader());
    for (const char* speed : { "3.00", "1.00", "2.00" }) {
        QStringList r = record("pc", "");
        r[14] = QString::fromLatin1(speed);
        bytes += line(r);
    }
    load(bytes);
    focusList();
    // Row 0 holds 3.00. After the ascending sort it is at row 2 and still the only selected row.
    clickRow(0, {}); // 3.00: the selection follows its row
    clickHeading(14);
    QCOMPARE(columnTexts(14), QStringList({ "1.00", "2.00", "3.00" }));
    QVERIFY(isSelected(2));
    QCOMPARE(selectedCount(), 1);
    list()->clearSelection();
    clickHeading(14);
    QCOMPARE(columnTexts(14), QStringList({ "3.00", "2.00", "1.00" }));
    // The 3.00 cell becomes 1,500.00 and the 1.00 row is then deleted. The next heading click
    // sorts ascending and must place 1,500.00 after 2.00, which is numeric order rather than text
    // order.
    QVERIFY(list()->model()->setData(log().rows().index(0, 14), QStringLiteral("1,500.00")));
    clickRow(2, {});
    QTest::keyClick(list(), Qt::Key_Delete);
    clickHeading(14);
    QCOMPARE(columnTexts(14), QStringList({ "2.00", "1,500.00" }));
}

void TestLogView::noteEditedInPlaceAndSaved()
{
    const QStringList broken { "only", "three", "fields" };
    // A three-field line sits between the appended records and is skipped by the load, giving 3
    // rows. The record appended after the load is not in the list either.
    QVERIFY(core::appendResultsLog(Globals::LogFile, { record("a", "one"), record("b", "two") }));
    writeFile(Globals::LogFile, readFile(Globals::LogFile) + line(broken));
    QVERIFY(core::appendResultsLog(Globals::LogFile, { record("c", "three") }));
    m_window->PushButton_LoadLog->click();
    QCOMPARE(rowCount(), 3);
    // A test finishes while the page shows the load.
    const QStringList later = record("later", "appended");
    QVERIFY(core::appendResultsLog(Globals::LogFile, { later }));

    // A click on the Notes cell opens it for editing; a click elsewhere does not.
    QVERIFY(!log().Listbox_Log_CellClick(1, 21, 0, 0));
    QVERIFY(log().Listbox_Log_CellClick(1, 22, 0, 0));
    auto* editor = list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("TWO"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits a Return through the event loop
    QCOMPARE(cell(1, 22), QStringLiteral("TWO"));
    // Deleting the first editor now makes findChild below find the second editor, not the closed
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!log().SaveLog); // a change of case only
    QVERIFY(log().Listbox_Log_CellClick(1, 22, 0, 0));
    editor = list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("edited"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits a Return through the event loop
    // Changing "two" to "TWO" earlier did not set SaveLog; changing it to "edited" does, and it
    // enables Save.
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());

    m_window->PushButton_SaveLog->click();
    QVERIFY(!log().SaveLog);
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
    QVERIFY(m_messages.isEmpty());
    QStringList edited = record("b", "edited");
    // The save writes the headings, then the list's rows, then the lines the list did not hold:
    // the skipped three-field line and the record appended after the load.
    const QByteArray expected = line(core::resultsLogListHeadings()) + line(record("a", "one")) + line(edited)
        + line(record("c", "three")) + line(broken) + line(later);
    QCOMPARE(readFile(Globals::LogFile), expected);
    QVERIFY(expected.startsWith(
        "\"Date & Time\",\"Computer\",\"IP Address\",\"MAC Address\",\"Folder or Server IP\",\"Packet Size "
        "(Min)\",\"Packet Size (Max)\",\"Write Packet Size\",\"Read Packet "
        "Size\",\"Packets\",\"Streams\",\"RTT "
        "(Kavo Server)\",\"Write - Time To Complete\",\"Read - Time To Complete\",\"Write "
        "Speed\",\"Units\",\"Read "
        "Speed\",\"Units\",\"Write Time\",\"Read Time\",\"Aggregate\",\"Status\",\"Notes\"\n\"f0\""));
    // The saved RTT keeps the raw "0.00123", not the "1.23 ms" the list shows.
    QVERIFY(expected.contains("\"0.00123\""));
}

void TestLogView::loadWithUnsavedEditsAsksFirst()
{
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "two")));
    log().deleteRows(); // nothing selected: no row goes, but the log counts as changed
    QVERIFY(log().SaveLog);
    select(0);
    log().deleteRows();
    m_answer = false;
    // With unsaved edits the load asks first. No discards the edits and reloads the file
    // unchanged, 2 rows.
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_questions,
        QStringList {
            "Save Changes|There are unsaved changes to the log.  Do you wish to save changes first?" });
    QCOMPARE(rowCount(), 2); // No: the file as it was

    select(0);
    log().deleteRows();
    m_answer = true;
    // Yes saves the deletion and then reloads, so only "b" is left. The question count rises to 2,
    // one for each click.
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_questions.size(), 2);
    QCOMPARE(rowCount(), 1); // Yes: saved, then reloaded
    QCOMPARE(cell(0, 1), QStringLiteral("b"));
}

void TestLogView::failedSaveInsideLoadKeepsTheEdits()
{
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "two")));
    select(0);
    log().deleteRows();
    // The log becomes a folder: it can be neither read back nor replaced.
    QVERIFY(QFile::remove(Globals::LogFile));
    // With a folder at the log's path the save inside the load fails. Its message starts with
    // "Save Changes", and the edited list and SaveLog stay as they were.
    QVERIFY(QDir().mkdir(Globals::LogFile));
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(QStringLiteral("Save Changes|The results log")));
    QCOMPARE(rowCount(), 1);
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());
    // The folder is removed because the next test's init only removes a file at this path.
    QVERIFY(QDir().rmdir(Globals::LogFile));
}

void TestLogView::menuKeysRunTheListCommands()
{
    // The window's Edit menu has Ctrl+A, Ctrl+C and Ctrl+X too: in the list the list's commands run.
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "two"))
        + line(record("c", "three")) + line(record("d", "four")));
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("before"));
    const QByteArray header = line(core::resultsLogListHeadings());
    // Copies carry the displayed RTT "1.23 ms", not the raw value the file holds.
    auto shown = [](const QString& computer, const QString& note) {
        QStringList r = record(computer, note);
        r[11] = QStringLiteral("1.23 ms");
        return line(r);
    };
    focusList();

    // Ctrl+A and Ctrl+C select and copy all four rows with the headings; copying leaves SaveLog
    // unset.
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedCount(), 4);
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text().toUtf8(),
        header + shown("a", "one") + shown("b", "two") + shown("c", "three") + shown("d", "four"));
    QVERIFY(!log().SaveLog);

    clickRow(1, {});
    clickRow(3);
    QCOMPARE(selectedCount(), 2);
    // Cut copies the two selected rows with the headings, removes them, and marks the log changed.
    QTest::keyClick(list(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clip->text().toUtf8(), header + shown("b", "two") + shown("d", "four"));
    QCOMPARE(columnTexts(1), QStringList({ "a", "c" }));
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());

    // In a text field the same keys, and the Edit menu's items, act on its text.
    m_window->PagePanel_Main->setValue(0);
    QLineEdit* field = m_window->TextField_Packets;
    QVERIFY(field->isVisible());
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->setText(QStringLiteral("12345"));
    field->setSelection(1, 3);
    // On page 0, in a text field, the same keys and the Edit menu's Copy act on the field's text.
    // The list keeps its two rows.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text(), QStringLiteral("234"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("12345"));
    auto* copy = m_window->menuBar()->findChild<QAction*>(QStringLiteral("EditCopy"));
    QVERIFY(copy);
    copy->trigger();
    QCOMPARE(clip->text(), QStringLiteral("12345"));
    QCOMPARE(rowCount(), 2);
}

void TestLogView::listKeys_data()
{
    // Rows a, b, c, d with b and d selected; what one key does to the clipboard ("" unchanged,
    // "header" the header line and the selected rows, "rows" the rows alone) and to the rows.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("rowsLeft");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("changed");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // Each row gives the key, the text the key event carries, the modifiers, what reaches the
    // clipboard, the computers left in order, the rows still selected, and whether the log counts
    // as changed.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "c" << ctrl << "header"
                            << "abcd" << 2 << false;
    QTest::newRow("Ctrl+C as a control character") << int(Qt::Key_C) << "\x03" << ctrl << "header"
                                                   << "abcd" << 2 << false;
    QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << "C" << (ctrl | shift) << "header"
                                  << "abcd" << 2 << false;
    QTest::newRow("Command+C") << int(Qt::Key_C) << "c" << int(Qt::MetaModifier) << "header"
                               << "abcd" << 2 << false;
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << "d" << ctrl << "rows"
                            << "abcd" << 2 << false;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << "x" << ctrl << "header"
                            << "ac" << 0 << true;
    QTest::newRow("Ctrl+Shift+X") << int(Qt::Key_X) << "X" << (ctrl | shift) << "header"
                                  << "ac" << 0 << true;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "a" << ctrl << ""
                            << "abcd" << 4 << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << 0 << ""
                            << "ac" << 0 << true;
    QTest::newRow("Ctrl+Delete does nothing") << int(Qt::Key_Delete) << "\x7f" << ctrl << ""
                                              << "abcd" << 2 << false;
    QTest::newRow("arrow key taken, moves nothing") << int(Qt::Key_Down) << "" << 0 << ""
                                                    << "abcd" << 2 << false;
    QTest::newRow("letter alone") << int(Qt::Key_C) << "c" << 0 << ""
                                  << "abcd" << 2 << false;
    QTest::newRow("Ctrl+V, no list command") << int(Qt::Key_V) << "v" << ctrl << ""
                                             << "abcd" << 2 << false;
}

void TestLogView::listKeys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, clipboard);
    QFETCH(QString, rowsLeft);
    QFETCH(int, selected);
    QFETCH(bool, changed);

    // Row b's note holds a tab. In the copied text the tab is a space, so the copied line still
    // splits into 23 fields.
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "tab\there"))
        + line(record("c", "three")) + line(record("d", "four")));
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("before"));
    focusList();
    clickRow(1, {});
    clickRow(3);
    // The current row is recorded so that, when a key removes nothing, it can be checked as not
    // moved.
    const int current = list()->currentIndex().row();

    // A single key event with its own text, so the control-character, shifted and Meta variants
    // can each be sent as a keyboard would send them.
    QTest::sendKeyEvent(QTest::Click, list(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    auto shown = [](const QString& computer, const QString& note) {
        QStringList r = record(computer, note);
        r[11] = QStringLiteral("1.23 ms");
        return line(r);
    };
    const QByteArray rows = shown("b", "tab here") + shown("d", "four");
    if (clipboard.isEmpty())
        QCOMPARE(clip->text(), QStringLiteral("before"));
    else
        QCOMPARE(clip->text().toUtf8(),
            (clipboard == "header" ? line(core::resultsLogListHeadings()) : "") + rows);
    if (!clipboard.isEmpty())
        QCOMPARE(
            core::splitQuotedFieldLine(clip->text().split(u'\n').at(clipboard == "header" ? 1 : 0)).size(),
            23);
    QCOMPARE(columnTexts(1).join(QString()), rowsLeft);
    QCOMPARE(selectedCount(), selected);
    QCOMPARE(log().SaveLog, changed);
    QCOMPARE(m_window->PushButton_SaveLog->isEnabled(), changed);
    // Four rows left means nothing was deleted, and then the current row must be where it was.
    if (rowsLeft.size() == 4)
        QCOMPARE(list()->currentIndex().row(), current);

    // What the list shows is what a save writes.
    if (changed) {
        m_window->PushButton_SaveLog->click();
        QByteArray saved = line(core::resultsLogListHeadings());
        for (const char* computer : { "a", "c" })
            saved += line(record(computer, qstrcmp(computer, "a") == 0 ? "one" : "three"));
        QCOMPARE(readFile(Globals::LogFile), saved);
    }
}

void TestLogView::deleteScatteredRows()
{
    // Every other row of 200: far more separate blocks than are removed one by one.
    QByteArray bytes = line(core::resultsLogHeader());
    for (int i = 0; i < 200; ++i)
        bytes += line(record(QString::number(i), ""));
    load(bytes);
    // Selects rows 0, 2 … 198, 100 separate blocks. What remains is the odd rows, so row i holds
    // 2i+1: row 0 holds "1" and row 99 holds "199".
    for (int i = 0; i < 200; i += 2)
        select(i);
    log().deleteRows();
    QCOMPARE(rowCount(), 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(cell(i, 1), QString::number(2 * i + 1));
    QCOMPARE(selectedCount(), 0);
    QVERIFY(log().SaveLog);
}

void TestLogView::contextMenu()
{
    load(line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", ""))
        + line(record("c", "")));
    select(0);
    select(2);
    // The mouse-down returns false and keeps, for each row, whether it was selected: rows 0 and 2
    // here.
    QVERIFY(!log().Listbox_Log_MouseDown(0, 0));
    QCOMPARE(log().Listbox_logSelected, QList<bool>({ true, false, true }));
    // The right click selects row 1 alone; building the menu restores the earlier selection.
    list()->clearSelection();
    select(1);
    QMenu menu;
    // Building the menu puts back the selection kept at mouse-down, so it leaves rows 0 and 2
    // selected and row 1 not. Every item in the menu is enabled.
    QVERIFY(log().Listbox_Log_ConstructContextualMenu(menu, 0, 0));
    QStringList texts;
    for (QAction* a : menu.actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QVERIFY(a->isEnabled());
    }
    QCOMPARE(texts,
        QStringList({ "Select All (Ctrl+A)", "Clear Selection", "-", "Cut (Ctrl+X)",
            "Copy with headers (Ctrl+C)", "Copy without headers (Ctrl+D)", "Delete (Del)", "-",
            "Edit and copy notes to all selected (Ctrl+N)" }));
    QCOMPARE(selectedCount(), 2);
    QVERIFY(!isSelected(1));

    // The action indexes count the separators: 1 is Clear Selection, 0 is Select All, and 6 is
    // Delete. Together they leave no rows and a changed log.
    QVERIFY(!log().Listbox_Log_ContextualMenuAction(menu.actions().at(1)));
    QCOMPARE(selectedCount(), 0);
    QVERIFY(!log().Listbox_Log_ContextualMenuAction(menu.actions().at(0)));
    QCOMPARE(selectedCount(), 3);
    QVERIFY(!log().Listbox_Log_ContextualMenuAction(menu.actions().at(6)));
    QCOMPARE(rowCount(), 0);
    QVERIFY(log().SaveLog);
}

void TestLogView::noteEditorWritesSelectedRows()
{
    load(line(core::resultsLogHeader()) + line(record("a", "keep")) + line(record("b", "x"))
        + line(record("c", "y")));
    select(1);
    select(2);
    auto answer = [](const QString& text, bool ok) {
        // editNotes shows the editor modally, so this zero-delay timer runs inside that modal loop
        // and answers it. The editor has to be empty each time it opens.
        QTimer::singleShot(0, [text, ok] {
            auto* editor = qobject_cast<logview::Window_LogNoteEditor*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Log Note Editor"));
            QCOMPARE(editor->TextField1->text(), QString()); // empty at every opening
            // Typed as a keyboard does: the keys go to the window, and from it to its focus.
            QWindow* window = editor->windowHandle();
            QVERIFY(window);
            // The answers are ASCII, so toLatin1 gives each character's own key.
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
            QCOMPARE(editor->TextField1->text(), text);
            QTest::keyClick(window, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    // Escape cancels, so nothing is written and the row keeps "x".
    answer(QStringLiteral("cancelled"), false);
    log().editNotes();
    QVERIFY(!log().SaveLog);
    QCOMPARE(cell(1, 22), QStringLiteral("x"));

    focusList();
    answer(QStringLiteral("abc \"quote\""), true);
    // Ctrl+N in the focused list opens the same editor. Return writes the text to rows 1 and 2
    // only, the selected ones.
    QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(log().SaveLog);
    QCOMPARE(cell(0, 22), QStringLiteral("keep"));
    QCOMPARE(cell(1, 22), QStringLiteral("abc \"quote\""));
    QCOMPARE(cell(2, 22), QStringLiteral("abc \"quote\""));

    // The note's quote never breaks its record: the saved file loads with all three rows.
    m_window->PushButton_SaveLog->click();
    m_window->PushButton_LoadLog->click();
    QCOMPARE(rowCount(), 3);
    // In the list the note keeps its double quotes, but after the save and reload they read as
    // single quotes. The record still splits into its fields, so all three rows load.
    QCOMPARE(cell(2, 22), QStringLiteral("abc 'quote'"));
}

void TestLogView::clearLog()
{
    const QString question = "Clear Log File|Are you sure you wish to clear the log file?\nCAUTION! This "
                             "will delete your current log file.";
    load(line(core::resultsLogHeader()) + line(record("a", "")));
    m_answer = false;
    // Answering no leaves the file in place.
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_questions, QStringList { question });
    QVERIFY(QFile::exists(Globals::LogFile));

    load(line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", "")));
    // With the file gone and the answer yes, the user is told there is nothing to delete, and the
    // list keeps its 2 rows.
    QVERIFY(QFile::remove(Globals::LogFile));
    m_answer = true;
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages, QStringList { "Clear Log File|There is no file to delete." });
    QCOMPARE(rowCount(), 2);

    load(line(core::resultsLogHeader()) + line(record("a", "")));
    log().deleteRows();
    m_messages.clear();
    // A successful clear deletes the file, empties the list, and drops the pending edit made by
    // deleteRows, so Save is disabled again.
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages, QStringList { "Clear Log File|Log File has been cleared." });
    QVERIFY(!QFile::exists(Globals::LogFile));
    QCOMPARE(rowCount(), 0);
    QVERIFY(!log().SaveLog);
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
}

void TestLogView::clearLinkedLog_data()
{
    QTest::addColumn<QStringList>("links"); // each names the next; the last names the rows' file
    QTest::addColumn<QString>("end"); // what the last link names: "rows", "nothing" or "pipe"
    QTest::addColumn<QString>("message"); // %1: the path of what the last link names
    const QString cleared = "Clear Log File|Log File has been cleared.";
    QTest::newRow("a link") << QStringList { "real/rows.csv" } << "rows" << cleared;
    QTest::newRow("a chain of links") << QStringList { "middle.csv", "real/rows.csv" } << "rows" << cleared;
    QTest::newRow("a link to a file not there yet") << QStringList { "real/rows.csv" } << "nothing"
                                                    << "Clear Log File|There is no file to delete.";
    QTest::newRow("a link to a pipe")
        << QStringList { "real/rows.csv" } << "pipe"
        << "Clear Log File|The log file %1 could not be deleted: The file is not a regular file but a pipe, "
           "a device or a socket.";
}

// Clear Log on a log reached through links clears the file the rows are in, the one the log
// writer appends to; the links stay, so the next row starts the log there again. What is not a
// regular file there is refused and kept.
void TestLogView::clearLinkedLog()
{
    QFETCH(QStringList, links);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("real"));
    const QString rows = dir.filePath("real/rows.csv");
    QString at = dir.filePath("Kavox_Log.csv");
    // Each link is made at the current path and names the next entry, relative to dir. For the
    // chain this gives Kavox_Log.csv → middle.csv → real/rows.csv.
    for (const QString& next : links) {
        QVERIFY(QFile::link(next, at));
        at = dir.filePath(next);
    }
    Globals::LogFolder = dir.path();
    Globals::LogFile = dir.filePath("Kavox_Log.csv");
    const bool rowsThere = end == "rows";
    if (rowsThere)
        writeFile(rows, line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", "")));
    if (end == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(rows).constData(), 0600), 0);
    // The toolbar's log button: the page comes up and loads the log.
    QTest::mouseClick(m_window->TBCanvas1, Qt::LeftButton, {}, m_window->TBCanvas1->entryRect(4).center());
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 3);
    // A log behind the links loads its two rows. A missing file or a pipe gives an empty list.
    QCOMPARE(rowCount(), rowsThere ? 2 : 0);

    m_messages.clear(); // a pipe is refused by the load too
    QTest::mouseClick(m_window->PushButton_ClearLog, Qt::LeftButton);
    // The pipe's message names the file at the end of the chain, not the link the settings name.
    QCOMPARE(m_messages, QStringList { message.contains("%1") ? message.arg(rows) : message });
    if (end == "pipe")
        QVERIFY(QFileInfo(rows).exists() && !QFileInfo(rows).isFile());
    else
        QVERIFY(!QFileInfo::exists(rows));
    QCOMPARE(rowCount(), 0);
    // Every link stays a link: Kavox_Log.csv plus each link name except the last, which names the
    // file itself.
    QStringList chain { "Kavox_Log.csv" };
    chain << links.mid(0, links.size() - 1);
    for (const QString& link : chain)
        QVERIFY2(QFileInfo(dir.filePath(link)).isSymLink(), qPrintable(link));
}

void TestLogView::clearFailsInReadOnlyFolder()
{
    // The child test named here does the check in m_dir's "ro" folder. A setup that cannot run it
    // skips, a child that skipped passes its reason on, and a failure shows the child's output and
    // errors.
    const mountns::ChildRun run = mountns::runChild("clearFailsInReadOnlyFolderChild", m_dir.filePath("ro"));
    if (!run.cannotRun.isEmpty())
        QSKIP(qPrintable(run.cannotRun));
    if (run.skipped)
        QSKIP(run.output.constData());
    QVERIFY2(run.passed, (run.output + run.errors).constData());
}

// Runs inside clearFailsInReadOnlyFolder's mount namespace.
void TestLogView::clearFailsInReadOnlyFolderChild()
{
    const QString folder = mountns::childFolder();
    // Run directly by qExec, the child has no folder and skips.
    if (folder.isEmpty())
        QSKIP("runs inside clearFailsInReadOnlyFolder");
    // Only the file is moved into the child's folder; the two rows are loaded before the folder is
    // made read-only.
    Globals::LogFile = folder + "/Kavox_Log.csv";
    load(line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", "")));
    QCOMPARE(rowCount(), 2);
    if (!mountns::makeReadOnly(folder))
        QSKIP("cannot make the folder read-only here");
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages.size(), 1);
    // The clear fails with one message naming the file, and both the file and the list's two rows
    // stay.
    QVERIFY2(m_messages[0].startsWith(
                 "Clear Log File|The log file " + Globals::LogFile + " could not be deleted: "),
        qPrintable(m_messages[0]));
    QVERIFY(QFile::exists(Globals::LogFile));
    QCOMPARE(rowCount(), 2);
}

// The application object is the program's own: its start-up builds the window of each test.
int main(int argc, char** argv)
{
    // An App is built here so that open() can cast qApp to it and run the program's start-up for
    // each test.
    App app(argc, argv);
    TestLogView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logview.moc"
