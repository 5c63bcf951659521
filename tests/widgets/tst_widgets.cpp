// The window's own controls: anchoring, page panels, bevel buttons, timers and the toolbar.
#include "widgets/AnchorLayout.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace widgets;

// Each private slot is one test function, run in the order declared; a slot ending in _data
// supplies the rows for the slot of the same name without it.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void anchorsFollowParentWhileHidden_data();
    void anchorsFollowParentWhileHidden();
    void nestedContainersFollow();
    void placeInWindowConvertsCoordinates();
    void pagePanelShowsOnePage();
    void stickyBevelButtonStaysDown();
    void timerModes();
    void toolbarEntriesAndDisplayTypes();
    void toolbarMenuAndHelpTags();
    void disabledToolbarButtonTellsTools();
};

void TestWidgets::anchorsFollowParentWhileHidden_data()
{
    QTest::addColumn<int>("anchors");
    // The child starts at (10, 20, 30, 40) in a 200 x 100 parent, and the parent then becomes 300
    // x 160.
    QTest::addColumn<QRect>("expected"); // after the parent grows by 100 x 60
    QTest::newRow("left+top") << (AnchorLeft | AnchorTop) << QRect(10, 20, 30, 40);
    // Anchored left and right, the child keeps both margins, so its width takes the whole growth:
    // 30 + 100 = 130.
    QTest::newRow("left+right") << (AnchorLeft | AnchorTop | AnchorRight) << QRect(10, 20, 130, 40);
    // Anchored right only, the child keeps its width and its right margin, so x moves by the
    // growth: 10 + 100 = 110.
    QTest::newRow("right") << (AnchorRight | AnchorTop) << QRect(110, 20, 30, 40);
    // Anchored bottom only, the child keeps its height and its bottom margin, so y moves by the
    // growth: 20 + 60 = 80.
    QTest::newRow("bottom") << (AnchorLeft | AnchorBottom) << QRect(10, 80, 30, 40);
    // Anchored on all four sides, both sizes grow: the width to 30 + 100 = 130 and the height to
    // 40 + 60 = 100.
    QTest::newRow("all") << AnchorAll << QRect(10, 20, 130, 100);
    QTest::newRow("right+bottom") << (AnchorRight | AnchorBottom) << QRect(110, 80, 30, 40);
}

void TestWidgets::anchorsFollowParentWhileHidden()
{
    QFETCH(int, anchors);
    QFETCH(QRect, expected);
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 20, 30, 40);
    setAnchors(child, anchors);
    parent.resize(300, 160);
    applyAnchors(&parent); // hidden: no resize event, so applied explicitly
    QCOMPARE(child->geometry(), expected);

    // Shown, a resize event alone keeps them (and re-applying changes nothing).
    parent.show();
    // Shrinking back by the same 100 x 60 must return every row to the starting rectangle. The
    // margins stay those recorded when the anchors were set.
    parent.resize(200, 100);
    // Lets the resize event reach the shown parent, so the anchors act without an explicit call.
    QCoreApplication::processEvents();
    // A second explicit apply after the event must not move the child again. Anchors are worked
    // out from the recorded margins, so they do not pile up from call to call.
    applyAnchors(&parent);
    QCOMPARE(child->geometry(), QRect(10, 20, 30, 40));
}

// One applyAnchors call on the outer parent also reaches a grandchild. The box is anchored all
// round and grows from 200 to 250. The inner widget keeps its right margin of 200 - 150 - 20 = 30,
// so its x becomes 250 - 30 - 20 = 200.
void TestWidgets::nestedContainersFollow()
{
    QWidget parent;
    parent.resize(200, 100);
    auto* box = new QWidget(&parent);
    box->setGeometry(0, 0, 200, 100);
    setAnchors(box, AnchorAll);
    auto* inner = new QWidget(box);
    inner->setGeometry(150, 10, 20, 20);
    setAnchors(inner, AnchorRight | AnchorTop);
    parent.resize(250, 100);
    applyAnchors(&parent);
    QCOMPARE(box->width(), 250);
    QCOMPARE(inner->x(), 200);
}

void TestWidgets::placeInWindowConvertsCoordinates()
{
    QWidget root;
    root.resize(665, 434);
    // The content root is the origin that placeInWindow and windowPos measure window coordinates
    // from, so it is set before any placement.
    setContentRoot(&root);
    auto* panel = new QWidget(&root);
    placeInWindow(panel, 0, 79, 665, 335);
    auto* box = new QWidget(panel);
    // placeInWindow takes window coordinates and subtracts the parent's window position. The panel
    // sits at (0, 79), so the box at window (20, 99) lands at (20, 20) inside the panel.
    placeInWindow(box, 20, 99, 324, 100);
    auto* label = new QWidget(box);
    // The label's window position (95, 135) minus the box's window position (20, 99) gives (75,
    // 36) inside the box. windowPos turns this back into (95, 135).
    placeInWindow(label, 95, 135, 235, 20);
    QCOMPARE(box->geometry(), QRect(20, 20, 324, 100));
    QCOMPARE(label->geometry(), QRect(75, 36, 235, 20));
    QCOMPARE(windowPos(label), QPoint(95, 135));
}

void TestWidgets::pagePanelShowsOnePage()
{
    // Four pages take indexes 0 to 3, so page(4) is out of range and yields nullptr. Page 0 is the
    // one shown at the start.
    PagePanel panel(4);
    panel.resize(300, 200);
    QSignalSpy spy(&panel, &PagePanel::changed);
    QCOMPARE(panel.pageCount(), 4);
    QCOMPARE(panel.value(), 0);
    QVERIFY(!panel.page(0)->isHidden());
    QVERIFY(panel.page(2)->isHidden());
    QCOMPARE(panel.page(4), nullptr);
    QCOMPARE(panel.page(3)->size(), QSize(300, 200)); // pages cover the panel

    // Choosing page 2 hides the old page, shows the new one and emits changed exactly once.
    panel.setValue(2);
    QCOMPARE(spy.count(), 1);
    QVERIFY(panel.page(0)->isHidden());
    QVERIFY(!panel.page(2)->isHidden());
    panel.setValue(2); // no change, no event
    // Neither 7 nor -1 lies in 0..3. The count of changed signals stays at 1 and the value stays
    // at 2.
    panel.setValue(7); // out of range: ignored
    panel.setValue(-1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel.value(), 2);
}

void TestWidgets::stickyBevelButtonStaysDown()
{
    // A sticky button goes down on its first click and stays down on later clicks, yet clicked is
    // still emitted every time. Only setValue(false) raises it again.
    BevelButton tab;
    tab.setSticky(true);
    tab.resize(60, 22);
    QSignalSpy clicks(&tab, &QAbstractButton::clicked);
    tab.click();
    QVERIFY(tab.value());
    tab.click();
    QVERIFY(tab.value()); // a second click leaves it down
    QCOMPARE(clicks.count(), 2);
    tab.setValue(false);
    QVERIFY(!tab.value());

    // A button left non-sticky reports no down value after a click.
    BevelButton plain;
    plain.click();
    QVERIFY(!plain.value());
}

void TestWidgets::timerModes()
{
    Timer t;
    QSignalSpy spy(&t, &Timer::action);
    // A period alone does not start the timer while its mode is off.
    t.setPeriod(10);
    QVERIFY(!t.isRunning()); // mode off: never fires
    t.setMode(Timer::ModeSingle);
    QVERIFY(t.isRunning());
    // In single mode, one action fires within the 1000 ms wait. Firing switches the mode back to
    // off, which also stops the timer.
    QVERIFY(spy.wait(1000));
    QCOMPARE(t.mode(), int(Timer::ModeOff));
    QVERIFY(!t.isRunning());

    t.setMode(Timer::ModeMultiple);
    // Multiple mode keeps firing. At a 10 ms period, three actions well within 2000 ms show that
    // it repeats.
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 3, 2000);
    // Disabling stops the timer outright: during 50 ms, about five periods, not one more action
    // arrives.
    t.setEnabled(false);
    QVERIFY(!t.isRunning());
    const int n = spy.count();
    QTest::qWait(50);
    QCOMPARE(spy.count(), n);
}

void TestWidgets::toolbarEntriesAndDisplayTypes()
{
    TBCanvas tb;
    tb.resize(665, 55);
    QSignalSpy actions(&tb, &TBCanvas::action);
    QSignalSpy changes(&tb, &TBCanvas::displayChanged);
    // The arguments run caption, name, help tag, two pixmaps, two flags, menu and a number. The
    // later tests pass false in the sixth place for the button shown as disabled.
    tb.createButton(QStringLiteral("Home"), QStringLiteral("HomeBtn"), QStringLiteral("Start Here"),
        QPixmap(), QPixmap(), true, true, nullptr, 0);
    // The separator takes index 1, so the second button gets index 2.
    tb.createTextSeparator();
    tb.createButton(
        QStringLiteral("Same"), QString(), QString(), QPixmap(), QPixmap(), true, true, nullptr, 7);
    QCOMPARE(tb.count(), 3);
    QVERIFY(tb.isSeparator(1));
    QCOMPARE(tb.buttonName(2), QStringLiteral("Same")); // empty name: the caption
    // Entries are laid out left to right in the order they were created.
    QVERIFY(tb.entryRect(2).left() >= tb.entryRect(1).right());

    QCOMPARE(tb.selectedIndex(), -1);
    // Pushing entry 2 selects it and emits action with its name, which falls back to the caption
    // "Same".
    tb.push(2, false);
    QCOMPARE(tb.selectedIndex(), 2);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("Same"));

    tb.setDisplayType(0); // current: nothing
    tb.setDisplayType(9); // out of range: nothing
    QCOMPARE(changes.count(), 0);
    // Type 6 emits displayChanged once, carrying the new minimum height. That height is smaller
    // than type 0's.
    tb.setDisplayType(6);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), tb.minHeight());
    QVERIFY(tb.minHeight() < TBCanvas::heightForDisplayType(0));
    // The right-click menu's check mark follows the display type: item 6 becomes checked and item
    // 0 is cleared.
    QVERIFY(tb.rightClickMenu()->actions().at(6)->isChecked());
    QVERIFY(!tb.rightClickMenu()->actions().at(0)->isChecked());

    // The right-click menu's items choose the type; item n is type n.
    tb.rightClickMenu()->actions().at(1)->trigger();
    QCOMPARE(tb.displayType(), 1);
    QCOMPARE(changes.count(), 2);
}

void TestWidgets::toolbarMenuAndHelpTags()
{
    TBCanvas tb;
    tb.resize(665, 55);
    tb.show();
    // Hover and clicks need real mouse events, so the bar must be shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&tb));
    tb.createButton(QStringLiteral("Home"), QStringLiteral("HomeBtn"), QStringLiteral("Start Here"),
        QPixmap(), QPixmap(), true, true, nullptr, 0);
    // False in the sixth place makes this button disabled; the click on it further down selects
    // nothing and emits nothing.
    tb.createButton(QStringLiteral("Off"), QStringLiteral("OffBtn"), QStringLiteral("Disabled"), QPixmap(),
        QPixmap(), false, true, nullptr, 0);
    QSignalSpy tags(&tb, &TBCanvas::helpTagText);
    QSignalSpy actions(&tb, &TBCanvas::action);
    // Hovering over entry 0 emits its help tag "Start Here".
    QTest::mouseMove(&tb, tb.entryRect(0).center());
    QTRY_VERIFY(!tags.isEmpty());
    QCOMPARE(tags.last().at(0).toString(), QStringLiteral("Start Here"));
    // A point 5 pixels from the right edge lies past both buttons, where the tag emitted is empty.
    QTest::mouseMove(&tb, QPoint(tb.width() - 5, 20));
    QTRY_COMPARE(tags.last().at(0).toString(), QString());

    QTest::mouseClick(&tb, Qt::LeftButton, {}, tb.entryRect(0).center());
    QCOMPARE(actions.count(), 1);
    QCOMPARE(tb.selectedIndex(), 0);
    QTest::mouseClick(&tb, Qt::LeftButton, {}, tb.entryRect(1).center()); // disabled: nothing
    QCOMPARE(actions.count(), 1);
    QCOMPARE(tb.selectedIndex(), 0);
}

// What an assistive tool meets on a disabled button and in its menu, and that its presses do nothing
// until the button is enabled.
void TestWidgets::disabledToolbarButtonTellsTools()
{
    TBCanvas tb;
    tb.resize(665, 55);
    QMenu menu;
    // The accessible name drops the mnemonic ampersand, so it reads "Choice". The item's data
    // later forms the second half of the action string.
    menu.addAction(QStringLiteral("&Choice"))->setData(QStringLiteral("ChoiceTag"));
    tb.createButton(QStringLiteral("Home"), QStringLiteral("HomeBtn"), QString(), QPixmap(), QPixmap(), true,
        true, nullptr, 0);
    // The menu hangs on the disabled button, so its item inherits the disabled state.
    tb.createButton(QStringLiteral("Off"), QStringLiteral("OffBtn"), QString(), QPixmap(), QPixmap(), false,
        true, &menu, 0);
    tb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tb));
    QSignalSpy actions(&tb, &TBCanvas::action);

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&tb);
    QVERIFY(bar);
    QCOMPARE(bar->childCount(), 2);
    QAccessibleInterface* home = bar->child(0);
    QAccessibleInterface* off = bar->child(1);
    QVERIFY(home && off);
    QCOMPARE(off->text(QAccessible::Name), QStringLiteral("Off"));
    QVERIFY(!home->state().disabled);
    QVERIFY(off->state().disabled);
    QVERIFY(off->childCount() == 1 && off->child(0)->childCount() == 1);
    QAccessibleInterface* item = off->child(0)->child(0);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Choice"));
    QVERIFY(item->state().disabled);
    // A disabled item offers no actions to assistive tools.
    QVERIFY(item->actionInterface()->actionNames().isEmpty());

    // Presses made through accessibility on the disabled button and on its item must neither emit
    // an action nor open the menu.
    off->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Run twice, so that events posted while the first pass runs are handled too before the
    // checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(actions.count(), 0);
    QVERIFY(!menu.isVisible());
    // Nor by any other way of triggering the item while its button cannot be clicked.
    menu.actions().at(0)->trigger();
    QCOMPARE(actions.count(), 0);

    // Enabling the button clears the disabled state of both the button and its item, seen through
    // the same interfaces already queried.
    tb.setButtonEnabled(1, true);
    QVERIFY(!off->state().disabled);
    QVERIFY(!item->state().disabled);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(actions.count(), 1);
    // The action string joins the button's name and the item's data with a dot.
    QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("OffBtn.ChoiceTag"));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
