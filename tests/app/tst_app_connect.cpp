// The one guarded way handlers are connected: arguments reach the handler, a failing handler is
// reported (warning and debug log) while the program and the other handlers go on, a radio button
// raises its Action only when chosen, and list-box and focus callbacks are guarded the same way.
#include "app/Connect.h"
#include "app/ControlHooks.h"
#include "app/Globals.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <vector>

#include <stdexcept>

namespace {

// Signal source with an int and a string argument, so the tests can check that both arguments
// reach a handler and that handlers taking fewer parameters are still accepted.
class Sender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed(int value, const QString& text);
};

// Receiver with three kinds of handler: Take records the value, Plain counts calls and ignores
// every argument, and Fails always throws a std::runtime_error so the guard's report can be
// checked.
class Area : public QObject {
public:
    QList<int> values;
    int plain = 0;
    void Take(int value, const QString&) { values << value; }
    void Plain() { ++plain; }
    void Fails() { throw std::runtime_error("disk full"); }
};

// Reads the debug log from the preferences folder that initTestCase points at the temporary
// folder. It is empty when the file cannot be opened, so a contains() check then fails instead of
// erroring.
QString debugLog()
{
    QFile f(Globals::prefsFolder + "/Kavox_Debug.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstAppConnect : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Runs before every test, so the debug log and settings file each test checks are written into
    // a fresh temporary folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Globals::prefsFolder = dir.path();
        Globals::prefsFile = dir.filePath("Kavox_Settings.ini");
    }

    void argumentsAndFailures()
    {
        Sender sender;
        Area area;
        // The handlers are connected in this order, so Fails sits between Take and the others. The
        // checks after the emit depend on that order to show that a throw does not cut off the
        // handlers after it.
        app::connectHandler(&sender, &Sender::changed, &area, "Area_Take", &Area::Take);
        app::connectHandler(&sender, &Sender::changed, &area, "Area_Fails", &Area::Fails);
        app::connectHandler(&sender, &Sender::changed, &area, "Area_Plain", &Area::Plain);
        int lambdaSeen = 0;
        // With 7 and "abc" this stores 7 + 3 = 10, which proves both arguments reached the lambda.
        app::connectHandler(&sender, &Sender::changed, &area, "lambda",
            [&](int v, const QString& t) { lambdaSeen = v + t.size(); });

        // Registered before the emit: it silences the expected warning, and the test fails if that
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "Handler Area_Fails failed: disk full");
        emit sender.changed(7, QStringLiteral("abc"));
        // The failure stopped neither the emit nor the handlers connected after it.
        QCOMPARE(area.values, QList<int> { 7 });
        QCOMPARE(area.plain, 1);
        QCOMPARE(lambdaSeen, 10);
        // The leading tab and trailing newline make the message match as a whole log field; on
        // failure the full log is printed.
        QVERIFY2(debugLog().contains("\tHandler Area_Fails failed: disk full\n"), qPrintable(debugLog()));
    }

    void unknownFailureIsReportedToo()
    {
        Sender sender;
        Area area;
        // The handler takes no arguments and throws an int, which is not an exception type, so the
        // report reads "unknown failure".
        app::connectHandler(&sender, &Sender::changed, &area, "Odd", [] { throw 42; });
        QTest::ignoreMessage(QtWarningMsg, "Handler Odd failed: unknown failure");
        emit sender.changed(1, QString());
        QVERIFY(debugLog().contains("\tHandler Odd failed: unknown failure\n"));
    }

    // A handler that runs out of memory is reported, and the next signal is handled as usual.
    void allocationFailureIsReported()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the address sanitizer ends the program on an allocation it cannot make");
#endif
        Sender sender;
        Area area;
        app::connectHandler(&sender, &Sender::changed, &area, "Greedy", [](int v, const QString&) {
            // An allocation of 2^62 bytes cannot be supplied, so the vector constructor throws and
            // the guard reports "not enough memory".
            std::vector<char> huge(size_t(1) << 62);
            huge[size_t(v)] = 1;
        });
        app::connectHandler(&sender, &Sender::changed, &area, "Area_Take", &Area::Take);
        QTest::ignoreMessage(QtWarningMsg, "Handler Greedy failed: not enough memory");
        emit sender.changed(1, QString());
        QVERIFY(debugLog().contains("\tHandler Greedy failed: not enough memory\n"));
        // A second emit shows the guard still works: Greedy fails again and Take still runs after
        // it, leaving the values 1 and 2.
        QTest::ignoreMessage(QtWarningMsg, "Handler Greedy failed: not enough memory");
        emit sender.changed(2, QString());
        QCOMPARE(area.values, (QList<int> { 1, 2 }));
    }

    void connectionEndsWithTheReceiver()
    {
        Sender sender;
        // Made on the heap so it can be deleted while the sender lives on.
        auto* area = new Area;
        app::connectHandler(&sender, &Sender::changed, area, "Area_Plain", &Area::Plain);
        emit sender.changed(1, QString());
        QCOMPARE(area->plain, 1);
        delete area;
        emit sender.changed(2, QString()); // no call into the deleted object
    }

    void radioButtonRaisesItsActionWhenChosen()
    {
        QWidget host;
        // Both radio buttons share the parent host, so checking b automatically unchecks a.
        auto* a = new QRadioButton(&host);
        auto* b = new QRadioButton(&host);
        a->setChecked(true);
        Area area;
        app::connectChosen(a, &area, "RadioButton_A_Action", &Area::Plain);
        b->setChecked(true); // a is no longer chosen
        // Still 0: the Action ran neither when it was connected while a was checked, nor when a
        // lost its check.
        QCOMPARE(area.plain, 0);
        a->setChecked(true);
        // Checking a again raises the Action exactly once.
        QCOMPARE(area.plain, 1);
    }

    void listCallbacksAreGuarded()
    {
        QWidget host;
        auto* list = new QTreeWidget(&host);
        list->setObjectName(QStringLiteral("Listbox_Test"));
        list->setColumnCount(1);
        // The rows are added as b, c, a, so a working sort has to move them.
        for (const char* text : { "b", "c", "a" })
            new QTreeWidgetItem(list, { QString::fromLatin1(text) });
        app::ListboxHooks hooks;
        // The compare hook throws for every pair of rows and never sets its int& result.
        hooks.compareRows = [](int, int, int, int&) -> bool { throw std::runtime_error("bad row"); };
        app::installListboxHooks(list, hooks);
        // The failing comparison counts as not handled: the list falls back to its text order.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Handler Listbox_Test_CompareRows failed: bad row$"));
        // Sorting column 0 calls the failing hook. The rows still end up a, b, c, which the checks
        // on the first and last rows confirm.
        app::sortListbox(list, 0, Qt::AscendingOrder);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("a"));
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("c"));
        QVERIFY(debugLog().contains("\tHandler Listbox_Test_CompareRows failed: bad row\n"));
    }

    void focusCallbackIsGuarded()
    {
        QWidget host;
        // The layout gives field and other to host, which deletes them.
        auto* layout = new QVBoxLayout(&host);
        auto* field = new QLineEdit;
        auto* other = new QPushButton(QStringLiteral("x"));
        layout->addWidget(field);
        layout->addWidget(other);
        int calls = 0;
        // The callback counts, then throws. A count of exactly 1 after focus moves shows that it
        // ran once and that the throw was caught.
        app::onFocusOut(field, "TextField_Test_LostFocus", [&] {
            ++calls;
            throw std::runtime_error("no folder");
        });
        host.show();
        // The window must be exposed and active before setFocus takes effect. The QTRY checks wait
        // because focus changes arrive through the event loop.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::ignoreMessage(QtWarningMsg, "Handler TextField_Test_LostFocus failed: no folder");
        // Moving focus to the button is what fires the field's focus-out callback.
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TstAppConnect)
#include "tst_app_connect.moc"
