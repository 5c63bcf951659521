// What a screen reader meets in the main window as the program opens it: everything is found by
// walking the accessibility tree down from the top-level window, as an assistive tool walks it.
#include "update/VersionServer.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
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
#include "widgets/Vq_Dropdown.h"
#include "windows/Window_About.h"
#include "windows/Window_Help.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Every interface below `root`, depth first, in the order the tree gives its children.
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& out, int depth = 0)
{
    if (!root || depth > 40)
        return;
    out.append(root);
    for (int i = 0; i < root->childCount(); ++i)
        walk(root->child(i), out, depth + 1);
}

QList<QAccessibleInterface*> treeOf(QWidget* window)
{
    QList<QAccessibleInterface*> all;
    walk(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

// The toolbar's buttons as the tree offers them: the children of the node with the toolbar role.
QList<QAccessibleInterface*> toolbarButtons(QWidget* window)
{
    for (QAccessibleInterface* face : treeOf(window))
        if (face->role() == QAccessible::ToolBar && face->object()
            && face->object()->objectName() == QLatin1String("TBCanvas1")) {
            QList<QAccessibleInterface*> buttons;
            for (int i = 0; i < face->childCount(); ++i)
                buttons.append(face->child(i));
            return buttons;
        }
    return {};
}

QAccessibleInterface* toolbarButton(QWidget* window, const QString& name)
{
    for (QAccessibleInterface* b : toolbarButtons(window))
        if (b && b->text(QAccessible::Name) == name)
            return b;
    return nullptr;
}

// The node the tree reaches for `object`, or none when the walk from the window never meets it.
QAccessibleInterface* reached(QWidget* window, const QObject* object)
{
    for (QAccessibleInterface* face : treeOf(window))
        if (face->object() == object)
            return face;
    return nullptr;
}

} // namespace

class TestWindowAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void toolbarOffersItsButtons();
    void pressingAButtonTurnsThePage_data();
    void pressingAButtonTurnsThePage();
    void controlsCarryTheirCaptions_data();
    void controlsCarryTheirCaptions();
    void everyFieldAndDropDownIsNamed();
    void pressingADropDownOffersItsChoices();
    void folderFieldFollowsItsCaption();
    void infoRowsReadAsDrawn();
    void helpMenuHangsUnderItsButton();
    void pressingAHelpItem_data();
    void pressingAHelpItem();
    void pressingATabTurnsItsPage_data();
    void pressingATabTurnsItsPage();
    void startButtonSaysWhatAPressDoes_data();
    void startButtonSaysWhatAPressDoes();
    void bevelButtonsTellWhatTheyAre_data();
    void bevelButtonsTellWhatTheyAre();
    void tabTellsFocusAndMouse();

private:
    // Presses a toolbar button as a tool does, and waits for its page.
    void turnTo(const QString& button, int page);

    QTemporaryDir m_dir;
    Window_Main* m_window = nullptr;
    QStringList m_messages;
};

void TestWindowAccessible::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Globals::setMsgBoxSeam([this](const QString& m, const QString&) { m_messages << m; });
    LinkLabel::setUrlOpener([](const QString&) {});
    // An update check, if one ran, would meet a closed loopback port.
    QVERIFY(VersionServer::writeSource(QStringLiteral("127.0.0.1:9"), QString()));
    auto* app = qobject_cast<App*>(qApp);
    QVERIFY(app);
    app->Event_Open({});
    m_window = Window_Main::instance();
    QVERIFY(m_window && m_window->isVisible());
    TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    // A log of one row, so that View Log has something to read.
    Globals::LogFolder = m_dir.path();
    Globals::LogFile = m_dir.filePath(QStringLiteral("Kavox_Log.csv"));
    QStringList fields;
    for (int f = 0; f < core::kResultsLogFieldCount; ++f)
        fields << QStringLiteral("f%1").arg(f);
    QFile log(Globals::LogFile);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write((core::quotedFieldLine(core::resultsLogHeader()) + "\n" + core::quotedFieldLine(fields) + "\n")
                  .toUtf8());
}

void TestWindowAccessible::cleanupTestCase()
{
    delete m_window;
    Globals::setMsgBoxSeam(nullptr);
    LinkLabel::setUrlOpener(nullptr);
}

void TestWindowAccessible::toolbarOffersItsButtons()
{
    const QList<QAccessibleInterface*> buttons = toolbarButtons(m_window);
    QStringList names, descriptions;
    for (QAccessibleInterface* b : buttons) {
        QVERIFY(b && b->isValid());
        QCOMPARE(b->role(), QAccessible::Button);
        names << b->text(QAccessible::Name);
        descriptions << b->text(QAccessible::Description);
        QVERIFY2(!b->state().invisible, qPrintable(names.last()));
        QVERIFY2(!b->state().disabled, qPrintable(names.last()));
        // Where the button is drawn, so that a tool can point at it.
        const QRect r = b->rect();
        QVERIFY2(!r.isEmpty(), qPrintable(names.last()));
        QVERIFY(m_window->TBCanvas1->rect().contains(m_window->TBCanvas1->mapFromGlobal(r.center())));
        QCOMPARE(b->parent()->object(), m_window->TBCanvas1);
        QCOMPARE(b->parent()->indexOfChild(b), names.size() - 1);
        // A tool pointing at the button meets the button.
        QCOMPARE(b->parent()->childAt(r.center().x(), r.center().y()), b);
        QVERIFY(b->actionInterface());
        // A page button stays down while its page shows; Help drops its menu down.
        const bool menu = names.last() == QLatin1String("Help");
        QCOMPARE(bool(b->state().checkable), !menu);
        const QStringList actions = menu ? QStringList { QAccessibleActionInterface::showMenuAction(),
            QAccessibleActionInterface::pressAction() }
                                         : QStringList { QAccessibleActionInterface::pressAction() };
        QCOMPARE(b->actionInterface()->actionNames(), actions);
    }
    // In the toolbar's own order; separators are not buttons.
    QCOMPARE(
        names, (QStringList { "Home", "Results", "Details", "View Log", "Options", "Network Scan", "Help" }));
    // The help tag the toolbar shows for the button under the mouse.
    QCOMPARE(descriptions,
        (QStringList { "Start Here", "View the results here",
            "Show Information Window with details about the test", "View Log File",
            "Additional Settings and Options", "View all devices on your network",
            "Click here for help options" }));
    QVERIFY(toolbarButton(m_window, QStringLiteral("Help"))->state().hasPopup);
    // The toolbar still takes no keyboard focus: the pages' keyboard orders stay as they are.
    QCOMPARE(m_window->TBCanvas1->focusPolicy(), Qt::NoFocus);
}

void TestWindowAccessible::pressingAButtonTurnsThePage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::newRow("Results") << "Results" << 1;
    QTest::newRow("Details") << "Details" << 2;
    QTest::newRow("View Log") << "View Log" << 3;
    QTest::newRow("Options") << "Options" << 4;
    QTest::newRow("Network Scan") << "Network Scan" << 5;
    QTest::newRow("Home") << "Home" << 0;
}

void TestWindowAccessible::pressingAButtonTurnsThePage()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    // Each row turns away from the page the row before left on view.
    QVERIFY(m_window->PagePanel_Main->value() != page);
    QAccessibleInterface* face = toolbarButton(m_window, button);
    QVERIFY(face);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_window->PagePanel_Main->value(), page);
    // The pressed button is the only one shown down, as after a click.
    for (QAccessibleInterface* b : toolbarButtons(m_window))
        QCOMPARE(b->state().checked, b->text(QAccessible::Name) == button);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
}

void TestWindowAccessible::controlsCarryTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    const int combo = QAccessible::ComboBox;
    const int text = QAccessible::EditableText;
    QTest::newRow("interface") << "Vq_Dropdown_MAC"
                               << "MAC:" << combo;
    QTest::newRow("unit") << "Vq_Dropdown_CalculateAs"
                          << "Speed Unit" << combo;
    QTest::newRow("cache") << "Vq_Dropdown_Cache"
                           << "Advanced Cache Override" << combo;
    QTest::newRow("packet re-creation") << "Vq_Dropdown_PacketCreation"
                                        << "File (packet) re-creation" << combo;
    QTest::newRow("automatic start") << "Vq_Dropdown_Silent"
                                     << "Auto Start" << combo;
    QTest::newRow("encryption") << "Vq_Dropdown_EmailConnEncrypt"
                                << "Connection Encryption:" << combo;
    QTest::newRow("folder") << "ComboBox_FolderKavoServer"
                            << "Folder:" << combo;
    QTest::newRow("log notes") << "TextField_LogNotes"
                               << "Log Notes:" << text;
    QTest::newRow("UDP port") << "TextField_PortUDP"
                              << "UDP:" << text;
    QTest::newRow("command line") << "TextArea_CommandLineArgs"
                                  << "Command Line Arguments" << text;
    QTest::newRow("packets") << "TextField_Packets"
                             << "Packets (1-1000):" << text;
    QTest::newRow("log folder") << "TextField_LogFolder"
                                << "Log Location:" << text;
    QTest::newRow("SMTP server") << "TextField_EmailSMTPserver"
                                 << "SMTP Server Name:" << text;
    QTest::newRow("user name") << "TextField_EmailUserName"
                               << "User Name:" << text;
    QTest::newRow("password") << "TextField_EmailPassword"
                              << "Password:" << text;
    QTest::newRow("e-mail port") << "TextField_EmailPort"
                                 << "Port:" << text;
    QTest::newRow("from") << "TextField_EmailFrom"
                          << "Email From:" << text;
    QTest::newRow("to") << "TextField_EmailTo"
                        << "Email To:" << text;
    QTest::newRow("subject") << "TextField_EmailSubject"
                             << "Custom Email Subject:" << text;
}

void TestWindowAccessible::controlsCarryTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    auto* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* face = reached(m_window, widget);
    QVERIFY2(face, "not reached from the window");
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(int(face->role()), role);
    // A drop-down reads out the choice it shows.
    if (auto* box = qobject_cast<Vq_Dropdown*>(widget)) {
        QVERIFY(!box->Caption().isEmpty());
        QCOMPARE(face->text(QAccessible::Value), box->Caption());
        QVERIFY(face->state().hasPopup);
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

void TestWindowAccessible::everyFieldAndDropDownIsNamed()
{
    int checked = 0;
    for (QAccessibleInterface* face : treeOf(m_window)) {
        QObject* o = face->object();
        if (!qobject_cast<QLineEdit*>(o) && !qobject_cast<Vq_Dropdown*>(o) && !qobject_cast<QComboBox*>(o))
            continue;
        ++checked;
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(o->objectName()));
    }
    // Every text field and drop-down of the pages, not a walk that met none of them.
    QCOMPARE(checked,
        int(m_window->findChildren<QLineEdit*>().size() + m_window->findChildren<Vq_Dropdown*>().size()
            + m_window->findChildren<QComboBox*>().size()));
}

// The press a tool sends opens the choices as a click does; the one taken is then read out.
void TestWindowAccessible::pressingADropDownOffersItsChoices()
{
    toolbarButton(m_window, QStringLiteral("Options"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 4);
    QTest::mouseClick(m_window->BevelButton_AdvancedSettings, Qt::LeftButton);
    Vq_Dropdown* box = m_window->Vq_Dropdown_PacketCreation;
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->Count(), 2);
    const int other = 1 - box->Selected();
    QAccessibleInterface* face = reached(m_window, box);
    QVERIFY(face && face->actionInterface());

    // The popup waits for its choice: the choice is made by keys once it shows.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        answer.stop();
        menu->setActiveAction(menu->actions().at(other));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    answer.start();
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(box->Selected(), other);
    QCOMPARE(face->text(QAccessible::Value), box->ItemText(other));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
}

void TestWindowAccessible::folderFieldFollowsItsCaption()
{
    QLineEdit* typed = m_window->ComboBox_FolderKavoServer->lineEdit();
    QCheckBox* server = m_window->CheckBox_KavoServer;
    m_window->PagePanel_Main->setValue(0);
    QTRY_VERIFY(server->isVisible());
    const bool wasServer = server->isChecked();
    for (const char* caption : { "Kavo Server IP:", "Folder:" }) {
        if (server->isChecked() != (QLatin1String(caption) == QLatin1String("Kavo Server IP:")))
            QTest::mouseClick(server, Qt::LeftButton, {}, QPoint(8, server->height() / 2));
        QCOMPARE(m_window->Label_FolderKavoServer->text(), QString::fromLatin1(caption));
        QAccessibleInterface* face = reached(m_window, typed);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QString::fromLatin1(caption));
        QCOMPARE(reached(m_window, m_window->ComboBox_FolderKavoServer)->text(QAccessible::Name),
            QString::fromLatin1(caption));
    }
    QCOMPARE(server->isChecked(), wasServer);
}

void TestWindowAccessible::infoRowsReadAsDrawn()
{
    QTreeView* list = m_window->Listbox_InfoWindow;
    const auto* rows = dynamic_cast<const widgets::TextRows*>(list->model());
    QVERIFY(rows);
    // The rows the start-up wrote: titles in bold, values plain.
    QTRY_VERIFY(rows->count() > 5);
    QAccessibleInterface* face = reached(m_window, list);
    QVERIFY(face);
    QAccessibleTableInterface* table = face->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), rows->count());
    int marked = 0;
    for (int r = 0; r < rows->count(); ++r) {
        const QString stored = rows->text(r, 0);
        if (stored.contains(QLatin1String("<B>")))
            ++marked;
        QString drawn = stored;
        drawn.remove(QLatin1String("<B>")).remove(QLatin1String("</B>"));
        QAccessibleInterface* cell = table->cellAt(r, 0);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), drawn);
    }
    QVERIFY(marked > 5);
}

// The Help button's menu, closed or open, is reached from the window through the button.
void TestWindowAccessible::helpMenuHangsUnderItsButton()
{
    QAccessibleInterface* help = toolbarButton(m_window, QStringLiteral("Help"));
    QVERIFY(help);
    QCOMPARE(help->childCount(), 1);
    QAccessibleInterface* menu = help->child(0);
    QVERIFY(menu && menu->isValid());
    QCOMPARE(menu->object(), m_window->Menu_Help);
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Help"));
    QCOMPARE(menu->parent(), help);
    QCOMPARE(help->indexOfChild(menu), 0);
    QCOMPARE(reached(m_window, m_window->Menu_Help), menu);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        QVERIFY(item && item->isValid());
        names << item->text(QAccessible::Name);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->parent(), menu);
        QCOMPARE(menu->indexOfChild(item), i);
        QVERIFY(!item->state().disabled);
        QVERIFY(item->actionInterface());
        QCOMPARE(item->actionInterface()->actionNames(),
            QStringList { QAccessibleActionInterface::pressAction() });
        // Nothing to point at while the menu is closed.
        QVERIFY(item->state().invisible);
        QVERIFY(item->rect().isEmpty());
    }
    QCOMPARE(names, (QStringList { "Help Topics", "Help Topics (Online)", "Check for Update", "About" }));
}

void TestWindowAccessible::pressingAHelpItem_data()
{
    QTest::addColumn<QString>("item");
    // The Help button's action that opens the menu first (a press, as a click opens it); none: closed.
    QTest::addColumn<QString>("openWith");
    const QString press = QAccessibleActionInterface::pressAction();
    QTest::newRow("About") << "About" << press;
    QTest::newRow("Help Topics") << "Help Topics" << press;
    QTest::newRow("Check for Update") << "Check for Update" << press;
    QTest::newRow("About, menu shown") << "About" << QAccessibleActionInterface::showMenuAction();
    QTest::newRow("About, menu closed") << "About" << QString();
}

// An item pressed by a tool does what the same choice does with the mouse.
void TestWindowAccessible::pressingAHelpItem()
{
    QFETCH(QString, item);
    QFETCH(QString, openWith);
    m_messages.clear();
    QVERIFY(!Window_About::existing());
    if (windows::Window_Help* old = windows::Window_Help::existing())
        old->close();
    const int page = m_window->PagePanel_Main->value();

    // Finds the item under the menu the walk from the window meets, notes where it is, presses it.
    QRect itemRect;
    auto pressItem = [&] {
        for (QAccessibleInterface* face : treeOf(m_window))
            if (face->object() == m_window->Menu_Help)
                for (int i = 0; i < face->childCount(); ++i)
                    if (QAccessibleInterface* entry = face->child(i);
                        entry && entry->text(QAccessible::Name) == item) {
                        itemRect = entry->rect();
                        // Where the menu draws the item, the tool meets the item.
                        if (!itemRect.isEmpty()
                            && face->childAt(itemRect.center().x(), itemRect.center().y()) != entry)
                            itemRect = QRect();
                        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                        return true;
                    }
        return false;
    };

    bool pressedInOpenMenu = false;
    int aboutShown = 0;
    int menuTicks = 0;
    bool closedByWatch = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (Window_About* box = Window_About::existing(); box && box->isVisible()) {
            ++aboutShown;
            box->done(0);
            return;
        }
        QMenu* menu = m_window->Menu_Help;
        if (!menu->isVisible())
            return;
        if (!pressedInOpenMenu)
            pressedInOpenMenu = pressItem();
        // A menu the tree never offers, or that stays open after the press, is closed so that
        // the test ends.
        if (++menuTicks > 250) {
            menu->close();
            closedByWatch = true;
        }
    });
    watch.start();
    QAccessibleInterface* help = toolbarButton(m_window, QStringLiteral("Help"));
    QVERIFY(help && help->actionInterface());
    if (!openWith.isEmpty()) {
        help->actionInterface()->doAction(openWith);
        QTRY_VERIFY_WITH_TIMEOUT(pressedInOpenMenu || closedByWatch, 20000);
        // While open, the items are where the menu draws them.
        QVERIFY(!itemRect.isEmpty());
        QVERIFY(m_window->Menu_Help->geometry().contains(itemRect.center()));
    } else {
        QVERIFY(pressItem());
    }
    if (item == QLatin1String("About")) {
        QTRY_COMPARE(aboutShown, 1);
        QVERIFY(m_messages.isEmpty());
    } else if (item == QLatin1String("Help Topics")) {
        QTRY_VERIFY(windows::Window_Help::existing() && windows::Window_Help::existing()->isVisible());
        windows::Window_Help::existing()->close();
        QVERIFY(m_messages.isEmpty());
    } else {
        // The update host is a closed loopback port: the check that ran says it failed.
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.at(0).startsWith(QLatin1String("Not able to communicate")),
            qPrintable(m_messages.at(0)));
    }
    QTRY_VERIFY(!m_window->Menu_Help->isVisible());
    // The press itself closed the menu.
    QVERIFY(!closedByWatch);
    QCOMPARE(m_window->PagePanel_Main->value(), page);
    QCOMPARE(aboutShown, item == QLatin1String("About") ? 1 : 0);
    // Pressed or not, Help is no button that stays down.
    QVERIFY(!help->state().checked);
    m_messages.clear();
}

void TestWindowAccessible::pressingATabTurnsItsPage_data()
{
    QTest::addColumn<int>("mainPage");
    QTest::addColumn<QString>("toolbarButton");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("subPage");
    // Each row turns away from the page the row before left on view.
    QTest::newRow("Email") << 4 << "Options"
                           << "Email" << 1;
    QTest::newRow("Adv") << 4 << "Options"
                         << "Adv" << 2;
    QTest::newRow("General") << 4 << "Options"
                             << "General" << 0;
    QTest::newRow("Chart") << 1 << "Results"
                           << "Chart" << 1;
    QTest::newRow("Details") << 1 << "Results"
                             << "Details" << 2;
    QTest::newRow("Results") << 1 << "Results"
                             << "Results" << 0;
}

// The tabs under the Options and Results pages: a press turns the page as a click does.
void TestWindowAccessible::pressingATabTurnsItsPage()
{
    QFETCH(int, mainPage);
    QFETCH(QString, toolbarButton);
    QFETCH(QString, name);
    QFETCH(int, subPage);
    if (m_window->PagePanel_Main->value() != mainPage) {
        ::toolbarButton(m_window, toolbarButton)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_window->PagePanel_Main->value(), mainPage);
    }
    widgets::PagePanel* panel = mainPage == 4 ? m_window->PagePanel3 : m_window->PagePanel2;
    const QList<widgets::BevelButton*> tabs = mainPage == 4
        ? QList<widgets::BevelButton*> { m_window->BevelButton_GeneralSettings,
              m_window->BevelButton_EmailSettings, m_window->BevelButton_AdvancedSettings }
        : QList<widgets::BevelButton*> { m_window->BevelButton_Results, m_window->BevelButton_Chart,
              m_window->BevelButton_Details };
    QVERIFY(panel->value() != subPage);
    QAccessibleInterface* face = nullptr;
    for (QAccessibleInterface* f : treeOf(m_window))
        if (tabs.contains(f->object()) && f->text(QAccessible::Name) == name)
            face = f;
    QVERIFY2(face, "not reached from the window");
    QCOMPARE(face->object(), tabs.at(subPage));
    QCOMPARE(face->role(), QAccessible::Button);
    QVERIFY(face->state().checkable);
    QVERIFY(!face->state().checked);
    QVERIFY(face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click comes on the event loop: the tool's call does not wait for what a click starts.
    QVERIFY(panel->value() != subPage);
    QTRY_COMPARE(panel->value(), subPage);
    QTRY_VERIFY(panel->page(subPage)->isVisible());
    // Only the pressed tab stays down, as after a click.
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(tabs.at(i)->value(), i == subPage);
        QCOMPARE(reached(m_window, tabs.at(i))->state().checked, i == subPage);
    }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
}

void TestWindowAccessible::startButtonSaysWhatAPressDoes_data()
{
    QTest::addColumn<bool>("cancel"); // else the server hangs up and the test ends by itself
    QTest::newRow("cancelled") << true;
    QTest::newRow("ended") << false;
}

// The Start button turns into Cancel while a test runs: what a tool reads of it follows, and is
// the Start text again once the test is over, whichever way it ended.
void TestWindowAccessible::startButtonSaysWhatAPressDoes()
{
    QFETCH(bool, cancel);
    // A server on loopback that takes the connection and keeps silent, so the test waits.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> clients;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* c = server.nextPendingConnection())
            clients << c;
    });

    ::toolbarButton(m_window, QStringLiteral("Home"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_window->PagePanel_Main->value(), 0);
    QCheckBox* serverTest = m_window->CheckBox_KavoServer;
    const QPoint box(8, serverTest->height() / 2);
    if (!serverTest->isChecked())
        QTest::mouseClick(serverTest, Qt::LeftButton, {}, box);
    QVERIFY(serverTest->isChecked());
    const auto folderAgain = qScopeGuard([serverTest, box] {
        if (serverTest->isChecked())
            QTest::mouseClick(serverTest, Qt::LeftButton, {}, box);
    });
    for (const auto& [field, text] :
        { std::pair<QLineEdit*, QString> {
              m_window->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("127.0.0.1") },
            { m_window->TextField_PortTCP, QString::number(server.serverPort()) } }) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
    }

    QPushButton* start = m_window->PushButton_Start;
    QAccessibleInterface* face = reached(m_window, start);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Start Test"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Start the test now"));
    QTest::mouseClick(m_window->PushButton_Start0, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(clients.size(), 1, 30000);
    QVERIFY(m_window->testRun().testUnderWay());
    face = reached(m_window, start);
    QVERIFY2(face, "the button is not reached while the test runs");
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Cancel"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Cancel the test now"));

    if (cancel)
        QTest::mouseClick(start, Qt::LeftButton);
    else
        clients.first()->abort();
    QVERIFY(QTest::qWaitFor([this] { return !m_window->testRun().testUnderWay(); }, 60000));
    QVERIFY2(m_window->Label_Status->text().startsWith(cancel ? "Cancelled" : "Server Error"),
        qPrintable(m_window->Label_Status->text()));
    face = reached(m_window, start);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Start Test"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Start the test now"));
    m_messages.clear();
}

void TestWindowAccessible::turnTo(const QString& button, int page)
{
    if (m_window->PagePanel_Main->value() == page)
        return;
    QAccessibleInterface* face = toolbarButton(m_window, button);
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_window->PagePanel_Main->value(), page);
}

void TestWindowAccessible::bevelButtonsTellWhatTheyAre_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolbarButton");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("description"); // the help tag
    QTest::addColumn<bool>("tab"); // stays down while its page shows
    QTest::addColumn<bool>("enabled");
    QTest::newRow("General") << "BevelButton_GeneralSettings"
                             << "Options" << 4 << "Select this tab for General settings" << true << true;
    QTest::newRow("Email") << "BevelButton_EmailSettings"
                           << "Options" << 4 << "Select this tab for Email settings" << true << true;
    QTest::newRow("Adv") << "BevelButton_AdvancedSettings"
                         << "Options" << 4 << "Select this tab for Advanced settings" << true << true;
    QTest::newRow("Results") << "BevelButton_Results"
                             << "Results" << 1 << "Overall Results of previous test" << true << true;
    QTest::newRow("Chart") << "BevelButton_Chart"
                           << "Results" << 1 << "Display each packet results using a graphical chart" << true
                           << true;
    QTest::newRow("Details") << "BevelButton_Details"
                             << "Results" << 1 << "Detail Results of each packet" << true << true;
    // The icon buttons beside the summary; no results to e-mail yet.
    QTest::newRow("add to the log") << "BevelButton_Log"
                                    << "Results" << 1 << "Add these results to the log" << false << true;
    QTest::newRow("e-mail the results") << "BevelButton_Email"
                                        << "Results" << 1 << "Email results now" << false << false;
}

// What a tool reads of a bevel button, before and after its page comes on view.
void TestWindowAccessible::bevelButtonsTellWhatTheyAre()
{
    QFETCH(QString, button);
    QFETCH(QString, toolbarButton);
    QFETCH(int, page);
    QFETCH(QString, description);
    QFETCH(bool, tab);
    QFETCH(bool, enabled);
    auto* widget = m_window->findChild<widgets::BevelButton*>(button);
    QVERIFY(widget);
    turnTo(QStringLiteral("Home"), 0);
    QAccessibleInterface* face = reached(m_window, widget);
    QVERIFY2(face, "not reached from the window");
    QVERIFY(face->state().invisible);
    turnTo(toolbarButton, page);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Description), description);
    const QAccessible::State state = face->state();
    QVERIFY(!state.invisible);
    QCOMPARE(bool(state.checkable), tab);
    QCOMPARE(bool(state.disabled), !enabled);
    // Reached with Tab, as the pages' keyboard orders have it.
    QVERIFY(state.focusable);
    QVERIFY(face->actionInterface());
    const QStringList actions = enabled ? QStringList { QAccessibleActionInterface::pressAction(),
        QAccessibleActionInterface::setFocusAction() }
                                        : QStringList();
    QCOMPARE(face->actionInterface()->actionNames(), actions);
}

// A tab that shows its page is down but not pressed; a tool moves the keyboard focus to a tab; a
// tab held down by the mouse reads as pressed until it is let go.
void TestWindowAccessible::tabTellsFocusAndMouse()
{
    turnTo(QStringLiteral("Options"), 4);
    widgets::BevelButton* general = m_window->BevelButton_GeneralSettings;
    widgets::BevelButton* adv = m_window->BevelButton_AdvancedSettings;
    QTest::mouseClick(general, Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3->value(), 0);
    QAccessibleInterface* shown = reached(m_window, general);
    QAccessibleInterface* face = reached(m_window, adv);
    QVERIFY(shown && face && face->actionInterface());
    QVERIFY(shown->state().checked);
    QVERIFY(!shown->state().pressed);

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QVERIFY(!face->state().focused);
    face->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(adv->hasFocus());
    QVERIFY(face->state().focused);

    QTest::mousePress(adv, Qt::LeftButton);
    QVERIFY(face->state().pressed);
    QVERIFY(!face->state().checked);
    QTest::mouseRelease(adv, Qt::LeftButton);
    QVERIFY(!face->state().pressed);
    QVERIFY(face->state().checked);
    QCOMPARE(m_window->PagePanel3->value(), 2);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
}

// The program's application object, as in the program.
int main(int argc, char** argv)
{
    App app(argc, argv);
    TestWindowAccessible test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_accessible.moc"
