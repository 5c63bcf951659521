// The results log page: load, sorting, notes, commands, save and clear on the real window.
#include "../core/MountNamespace.h"
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "app/Window_PleaseWait.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"
#include "logview/LogRows.h"
#include "logview/LogViewController.h"
#include "logview/Window_LogNoteEditor.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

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

QByteArray line(const QStringList& fields)
{
    return core::quotedFieldLine(fields).toUtf8() + "\n";
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Records the titles the please-wait window is shown with.
class ShowWatcher : public QObject {
public:
    QStringList titles;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("Window_PleaseWait"))
            titles << static_cast<QWidget*>(o)->windowTitle();
        return false;
    }
};

QKeyEvent keyPress(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
{
    return QKeyEvent(QEvent::KeyPress, key, mods, text);
}

} // namespace

class TestLogView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsRecordsUnderTheHeadings();
    void pleaseWaitFromTheFortiethLine_data();
    void pleaseWaitFromTheFortiethLine();
    void noLogFolder();
    void columnSetsAndAutoFit();
    void evenRowsShaded();
    void sortKeys_data();
    void sortKeys();
    void sortFollowsChangedCells();
    void noteEditedInPlaceAndSaved();
    void loadWithUnsavedEditsAsksFirst();
    void failedSaveInsideLoadKeepsTheEdits();
    void copyCutDeleteAndKeys();
    void deleteScatteredRows();
    void contextMenu();
    void noteEditorWritesSelectedRows();
    void clearLog();
    void clearFailsInReadOnlyFolder();
    void clearFailsInReadOnlyFolderChild();

private:
    void open();
    void load(const QByteArray& bytes);
    QTreeView* list() { return m_window->Listbox_Log; }
    int rowCount() { return log().rows().count(); }
    QString cell(int row, int column) { return log().rows().text(row, column); }
    void select(int row)
    {
        list()->selectionModel()->select(
            log().rows().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    bool isSelected(int row) { return list()->selectionModel()->isRowSelected(row); }
    qsizetype selectedCount() { return list()->selectionModel()->selectedRows().size(); }
    logview::Controller& log() { return m_window->logView(); }

    QTemporaryDir m_dir;
    Window_Main* m_window = nullptr;
    QStringList m_messages;
    QStringList m_questions;
    bool m_answer = true;
};

void TestLogView::init()
{
    m_messages.clear();
    m_questions.clear();
    m_answer = true;
    Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_messages << t + u'|' + m; });
    Globals::setYesNoSeam([this](const QString& m, const QString& t) {
        m_questions << t + u'|' + m;
        return m_answer;
    });
    Globals::LogFolder = m_dir.path();
    Globals::LogFile = m_dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QFile::remove(Globals::LogFile);
    open();
}

void TestLogView::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestLogView::open()
{
    m_window = new Window_Main;
    m_window->logView().Listbox_Log_Open();
}

void TestLogView::load(const QByteArray& bytes)
{
    writeFile(Globals::LogFile, bytes);
    m_window->PushButton_LoadLog->click();
}

void TestLogView::loadsRecordsUnderTheHeadings()
{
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
    QCOMPARE(m_window->PushButton_LoadLog->text(), QStringLiteral("Refresh Log"));
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
    QVERIFY(!log().SaveLog);
    QVERIFY(m_messages.isEmpty());
}

void TestLogView::pleaseWaitFromTheFortiethLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shown");
    QTest::newRow("39 lines") << 39 << false;
    QTest::newRow("40 lines") << 40 << true;
}

void TestLogView::pleaseWaitFromTheFortiethLine()
{
    QFETCH(int, lines);
    QFETCH(bool, shown);
    QByteArray bytes = line(core::resultsLogHeader());
    for (int i = 1; i < lines; ++i)
        bytes += line(record(QString::number(i), ""));
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    load(bytes);
    qApp->removeEventFilter(&watcher);
    QCOMPARE(rowCount(), lines - 1);
    QCOMPARE(watcher.titles, shown ? QStringList { "Loading Log File" } : QStringList());
    QCOMPARE(Window_PleaseWait::openInstance(), nullptr);
}

void TestLogView::noLogFolder()
{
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
    QCOMPARE(list()->header()->sectionSize(0), qRound(150.0 / 1300.0 * viewport));
    QVERIFY(list()->header()->isSectionHidden(3));
    QCOMPARE(list()->header()->sectionResizeMode(0), QHeaderView::Fixed);
    m_window->CheckBox_AutoFitColumns->setChecked(false);
    QCOMPARE(widths(), user);
    QCOMPARE(list()->header()->sectionResizeMode(0), QHeaderView::Interactive);

    // The user widens a column; the toggle shows every column and brings the user's widths back.
    list()->header()->resizeSection(0, 170);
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
    Globals::ListboxLogColWidthsUser = Globals::kListboxLogColWidthsUserDefault;
    Globals::ListboxLogColWidthsAll = all;
}

void TestLogView::evenRowsShaded()
{
    for (int row : { 0, 1, 2 }) {
        QImage cell(10, 10, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QPainter g(&cell);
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
    QTest::newRow("IP address by last octet")
        << 2 << QStringList { "192.168.1.20", "10.0.0.3", "192.168.1.5" }
        << QStringList { "10.0.0.3", "192.168.1.5", "192.168.1.20" };
    QTest::newRow("packet size") << 5 << QStringList { "1 MiB", "2 MB", "Auto", "1 MB" }
                                 << QStringList { "Auto", "1 MB", "1 MiB", "2 MB" };
    QTest::newRow("speed") << 14 << QStringList { "1,234.56", "987.00", "15.5" }
                           << QStringList { "15.5", "987.00", "1,234.56" };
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
    app::sortListbox(list(), column, Qt::AscendingOrder);
    QStringList got;
    for (int i = 0; i < rowCount(); ++i)
        got << cell(i, column);
    QCOMPARE(got, ascending);
    // The compare-rows handler agrees: it orders the number columns and leaves text to the list.
    const bool textColumn = column == 1 || column >= 20;
    for (int i = 0; i + 1 < rowCount(); ++i) {
        int result = 2;
        QCOMPARE(log().Listbox_Log_CompareRows(i, i + 1, column, result), !textColumn);
        QCOMPARE(result, textColumn ? 2 : -1);
    }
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
    auto column = [this] {
        QStringList got;
        for (int i = 0; i < rowCount(); ++i)
            got << cell(i, 14);
        return got;
    };
    select(0); // 3.00: the selection follows its row
    app::sortListbox(list(), 14, Qt::AscendingOrder);
    QCOMPARE(column(), QStringList({ "1.00", "2.00", "3.00" }));
    QVERIFY(isSelected(2));
    QCOMPARE(selectedCount(), 1);
    list()->clearSelection();
    app::sortListbox(list(), 14, Qt::DescendingOrder);
    QCOMPARE(column(), QStringList({ "3.00", "2.00", "1.00" }));
    QVERIFY(list()->model()->setData(log().rows().index(0, 14), QStringLiteral("1,500.00")));
    select(2);
    log().deleteRows();
    app::sortListbox(list(), 14, Qt::AscendingOrder);
    QCOMPARE(column(), QStringList({ "2.00", "1,500.00" }));
}

void TestLogView::noteEditedInPlaceAndSaved()
{
    const QStringList broken { "only", "three", "fields" };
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!log().SaveLog); // a change of case only
    QVERIFY(log().Listbox_Log_CellClick(1, 22, 0, 0));
    editor = list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("edited"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits a Return through the event loop
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());

    m_window->PushButton_SaveLog->click();
    QVERIFY(!log().SaveLog);
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
    QVERIFY(m_messages.isEmpty());
    QStringList edited = record("b", "edited");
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
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_questions,
        QStringList {
            "Save Changes|There are unsaved changes to the log.  Do you wish to save changes first?" });
    QCOMPARE(rowCount(), 2); // No: the file as it was

    select(0);
    log().deleteRows();
    m_answer = true;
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
    QVERIFY(QDir().mkdir(Globals::LogFile));
    m_window->PushButton_LoadLog->click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(QStringLiteral("Save Changes|The results log")));
    QCOMPARE(rowCount(), 1);
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());
    QVERIFY(QDir().rmdir(Globals::LogFile));
}

void TestLogView::copyCutDeleteAndKeys()
{
    load(line(core::resultsLogHeader()) + line(record("a", "one")) + line(record("b", "tab\there"))
        + line(record("c", "three")) + line(record("d", "four")));
    QClipboard* clip = QGuiApplication::clipboard();
    const QByteArray header = line(core::resultsLogListHeadings());
    auto shown = [](QStringList r) {
        r[11] = QStringLiteral("1.23 ms");
        return r;
    };

    select(1);
    select(3);
    auto ctrlC = keyPress(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QVERIFY(log().Listbox_Log_KeyDown(ctrlC));
    QStringList withTab = shown(record("b", "tab here"));
    QCOMPARE(clip->text().toUtf8(), header + line(withTab) + line(shown(record("d", "four"))));
    const QStringList copied = clip->text().split(u'\n');
    QCOMPARE(core::splitQuotedFieldLine(copied[1]).size(), 23);

    auto ctrlD = keyPress(Qt::Key_D, Qt::ControlModifier, QStringLiteral("d"));
    QVERIFY(log().Listbox_Log_KeyDown(ctrlD));
    QCOMPARE(clip->text().toUtf8(), line(withTab) + line(shown(record("d", "four"))));
    QVERIFY(!log().SaveLog);

    // Delete with Ctrl held does nothing; without it deletes.
    auto ctrlDel = keyPress(Qt::Key_Delete, Qt::ControlModifier, QStringLiteral("\x7f"));
    QVERIFY(log().Listbox_Log_KeyDown(ctrlDel));
    QCOMPARE(rowCount(), 4);

    auto ctrlX = keyPress(Qt::Key_X, Qt::ControlModifier, QStringLiteral("X"));
    QVERIFY(log().Listbox_Log_KeyDown(ctrlX));
    QCOMPARE(clip->text().toUtf8(), header + line(withTab) + line(shown(record("d", "four"))));
    QCOMPARE(rowCount(), 2);
    QCOMPARE(cell(1, 1), QStringLiteral("c"));
    QVERIFY(log().SaveLog);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());

    // On the shown list: arrow keys are taken and move nothing; Ctrl+A then Delete empties it.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->PagePanel_Main->setValue(3);
    list()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list());
    list()->clearSelection();
    list()->selectionModel()->setCurrentIndex(log().rows().index(0, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(selectedCount(), 0);
    QCOMPARE(list()->currentIndex().row(), 0);
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedCount(), 2);
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(rowCount(), 0);
    QVERIFY(m_window->PushButton_SaveLog->isEnabled());
    m_window->PushButton_SaveLog->click();
    QCOMPARE(readFile(Globals::LogFile), header);
}

void TestLogView::deleteScatteredRows()
{
    // Every other row of 200: far more separate blocks than are removed one by one.
    QByteArray bytes = line(core::resultsLogHeader());
    for (int i = 0; i < 200; ++i)
        bytes += line(record(QString::number(i), ""));
    load(bytes);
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
    QVERIFY(!log().Listbox_Log_MouseDown(0, 0));
    QCOMPARE(log().Listbox_logSelected, QList<bool>({ true, false, true }));
    // The right click selects row 1 alone; building the menu restores the earlier selection.
    list()->clearSelection();
    select(1);
    QMenu menu;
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
        QTimer::singleShot(0, [text, ok] {
            auto* editor = qobject_cast<logview::Window_LogNoteEditor*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Log Note Editor"));
            QCOMPARE(editor->TextField1->text(), QString()); // empty at every opening
            editor->TextField1->setText(text);
            QTest::keyClick(editor->TextField1, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    answer(QStringLiteral("cancelled"), false);
    log().editNotes();
    QVERIFY(!log().SaveLog);
    QCOMPARE(cell(1, 22), QStringLiteral("x"));

    answer(QStringLiteral("with \"quote\""), true);
    auto ctrlN = keyPress(Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QVERIFY(log().Listbox_Log_KeyDown(ctrlN));
    QVERIFY(log().SaveLog);
    QCOMPARE(cell(0, 22), QStringLiteral("keep"));
    QCOMPARE(cell(1, 22), QStringLiteral("with \"quote\""));
    QCOMPARE(cell(2, 22), QStringLiteral("with \"quote\""));

    // The note's quote never breaks its record: the saved file loads with all three rows.
    m_window->PushButton_SaveLog->click();
    m_window->PushButton_LoadLog->click();
    QCOMPARE(rowCount(), 3);
    QCOMPARE(cell(2, 22), QStringLiteral("with 'quote'"));
}

void TestLogView::clearLog()
{
    const QString question = "Clear Log File|Are you sure you wish to clear the log file?\nCAUTION! This "
                             "will delete your current log file.";
    load(line(core::resultsLogHeader()) + line(record("a", "")));
    m_answer = false;
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_questions, QStringList { question });
    QVERIFY(QFile::exists(Globals::LogFile));

    load(line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", "")));
    QVERIFY(QFile::remove(Globals::LogFile));
    m_answer = true;
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages, QStringList { "Clear Log File|There is no file to delete." });
    QCOMPARE(rowCount(), 2);

    load(line(core::resultsLogHeader()) + line(record("a", "")));
    log().deleteRows();
    m_messages.clear();
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages, QStringList { "Clear Log File|Log File has been cleared." });
    QVERIFY(!QFile::exists(Globals::LogFile));
    QCOMPARE(rowCount(), 0);
    QVERIFY(!log().SaveLog);
    QVERIFY(!m_window->PushButton_SaveLog->isEnabled());
}

void TestLogView::clearFailsInReadOnlyFolder()
{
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
    if (folder.isEmpty())
        QSKIP("runs inside clearFailsInReadOnlyFolder");
    Globals::LogFile = folder + "/Kavox_Log.csv";
    load(line(core::resultsLogHeader()) + line(record("a", "")) + line(record("b", "")));
    QCOMPARE(rowCount(), 2);
    if (!mountns::makeReadOnly(folder))
        QSKIP("cannot make the folder read-only here");
    m_window->PushButton_ClearLog->click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(
                 "Clear Log File|The log file " + Globals::LogFile + " could not be deleted: "),
        qPrintable(m_messages[0]));
    QVERIFY(QFile::exists(Globals::LogFile));
    QCOMPARE(rowCount(), 2);
}

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
