// List-box events routed to handlers (sorting through the row comparison, clicks, keys, edits,
// context menus), focus loss of text fields and combo boxes, and the chart class.
#include "app/ControlHooks.h"
#include "widgets/ChartView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QTreeWidget* makeList(QWidget* parent, const QStringList& rows)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({ QStringLiteral("Address"), QStringLiteral("Name") });
    list->setGeometry(0, 0, 300, 200);
    for (const QString& r : rows)
        new QTreeWidgetItem(list, r.split(QLatin1Char('|')));
    return list;
}

// Reads column c of every top-level row from top to bottom, so that a sort result can be compared
// as one string list.
QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

} // namespace

// Each slot builds its own host widget on the stack, so the widgets and the locals that the hooks
// capture by reference both end with the slot.
class TestControlHooks : public QObject {
    Q_OBJECT

private slots:
    // A heading click sorts through the comparison handler; rows it leaves alone fall back to text
    // order; a second click reverses; the selection stays with its rows.
    void headingClickSortsThroughHandler()
    {
        QWidget host;
        QTreeWidget* list = makeList(&host,
            { QStringLiteral("10.0.0.20|b"), QStringLiteral("10.0.0.3|a"), QStringLiteral("10.0.0.100|c") });
        // Counts the comparison handler's calls, which proves that the sort consulted it instead
        // of using only text order.
        int calls = 0;
        app::ListboxHooks hooks;
        // The handler receives two row indices and a column and writes the order into result.
        // Returning false leaves that pair to the default text order.
        hooks.compareRows = [&](int r1, int r2, int col, int& result) {
            ++calls;
            // Only the address column is handled, which is why the later click on column 1 falls
            // back to text order and gives a, b, c.
            if (col != 0)
                return false;
            // By the last octet, as numbers.
            const int a = list->topLevelItem(r1)->text(0).section(QLatin1Char('.'), 3).toInt();
            const int b = list->topLevelItem(r2)->text(0).section(QLatin1Char('.'), 3).toInt();
            result = a < b ? -1 : (a > b ? 1 : 0);
            return true;
        };
        app::installListboxHooks(list, hooks);
        list->topLevelItem(1)->setSelected(true); // 10.0.0.3

        // The first click on column 0 sorts ascending by last octet, giving the order 3, 20, 100.
        emit list->header()->sectionClicked(0);
        QCOMPARE(column(list, 0), QStringList({ "10.0.0.3", "10.0.0.20", "10.0.0.100" }));
        QVERIFY(calls > 0);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("10.0.0.3"));

        // A second click on the same column reverses the order, and the header's sort indicator
        // reports descending.
        emit list->header()->sectionClicked(0);
        QCOMPARE(column(list, 0), QStringList({ "10.0.0.100", "10.0.0.20", "10.0.0.3" }));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

        emit list->header()->sectionClicked(1);
        QCOMPARE(column(list, 1), QStringList({ "a", "b", "c" }));

        // sortListbox sorts by a given column and order without any header click.
        app::sortListbox(list, 1, Qt::DescendingOrder);
        QCOMPARE(column(list, 1), QStringList({ "c", "b", "a" }));
    }

    void clicksKeysAndEdits()
    {
        QWidget host;
        host.resize(300, 200);
        QTreeWidget* list = makeList(&host, { QStringLiteral("1|one"), QStringLiteral("2|two") });
        QList<QList<int>> clicks;
        QList<QList<int>> actions;
        QList<int> keys;
        // The click hook returns this flag. While it is true the press is consumed and the view
        // must not select; after it is switched to false the same click selects row 1.
        bool consumeClick = true;
        app::ListboxHooks hooks;
        // x and y are reported relative to the cell, so a click 5 px into column 1 and 3 px below
        // the top of row 1 arrives as (1, 1, 5, 3).
        hooks.cellClick = [&](int row, int col, int x, int y) {
            clicks.append({ row, col, x, y });
            return consumeClick;
        };
        hooks.cellAction = [&](int row, int col) { actions.append({ row, col }); };
        hooks.keyDown = [&](const QKeyEvent& key) {
            keys << key.key();
            // Only Delete is claimed as handled, yet both keys are still recorded, so the hook is
            // called for every key whatever it returns.
            return key.key() == Qt::Key_Delete;
        };
        app::installListboxHooks(list, hooks);
        // The host is shown so that the mouse clicks land on a laid-out viewport.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const QRect cell = list->visualItemRect(list->topLevelItem(1));
        const QPoint at(list->header()->sectionPosition(1) + 5, cell.top() + 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0], QList<int>({ 1, 1, 5, 3 }));
        QVERIFY2(list->selectedItems().isEmpty(), "a consumed click does not select");
        consumeClick = false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list->selectedItems().size(), 1);

        // An edit that the user completes is reported with its cell.
        QTreeWidgetItem* item = list->topLevelItem(0);
        // editItem opens an editor only on an editable item, so the flag must be added first.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        list->editItem(item, 1);
        // While the edit is open, the editor is a QLineEdit child of the viewport.
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("uno"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(item->text(1), QStringLiteral("uno")); // the view commits on its next turn
        // cellAction fires exactly once, for row 0 and column 1.
        QCOMPARE(actions, QList<QList<int>>({ { 0, 1 } }));
        // Setting a cell from code is no edit.
        item->setText(1, QStringLiteral("one"));
        QCOMPARE(actions.size(), 1);

        list->setFocus();
        QTest::keyClick(list, Qt::Key_A);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(keys, QList<int>({ Qt::Key_A, Qt::Key_Delete }));
    }

    void contextMenuAndPainting()
    {
        QWidget host;
        host.resize(300, 200);
        QTreeWidget* list = makeList(&host, { QStringLiteral("1|one"), QStringLiteral("2|two") });
        QAction* chosen = nullptr;
        QList<int> paintedRows;
        app::ListboxHooks hooks;
        // The hook fills the menu it is given and returns true so that the menu is shown. The two
        // ints are ignored here.
        hooks.constructContextualMenu = [&](QMenu& menu, int, int) {
            menu.addAction(QStringLiteral("Copy"));
            menu.addAction(QStringLiteral("Delete"));
            // Choose the second item as soon as the menu shows.
            QTimer::singleShot(0, &menu, [&menu] {
                menu.setActiveAction(menu.actions().at(1));
                QTest::keyClick(&menu, Qt::Key_Return);
            });
            return true;
        };
        hooks.contextualMenuAction = [&](QAction* a) {
            chosen = a;
            return true;
        };
        // The hook receives a painter, the cell rectangle, the row and the column. It fills odd
        // rows grey and even rows white and returns true.
        hooks.cellBackgroundPaint = [&](QPainter& g, const QRect& cell, int row, int) {
            paintedRows << row;
            g.fillRect(cell, row % 2 ? QColor(0xF0, 0xF0, 0xF0) : Qt::white);
            return true;
        };
        app::installListboxHooks(list, hooks);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // grab() forces the list to paint, which must call the background hook for both rows.
        QVERIFY(!list->grab().isNull());
        QVERIFY(paintedRows.contains(0) && paintedRows.contains(1));

        emit list->customContextMenuRequested(QPoint(10, 10));
        QVERIFY(chosen);
        QCOMPARE(chosen->text(), QStringLiteral("Delete"));
    }

    // Losing the focus to another control raises the handler once; the combo box's own line edit
    // and its popup do not count.
    void focusOut()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* field = new QLineEdit;
        auto* combo = new QComboBox;
        // An editable combo box holds its own line edit, which can take the focus without the
        // combo box counting as left.
        combo->setEditable(true);
        combo->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        auto* other = new QPushButton(QStringLiteral("x"));
        layout->addWidget(field);
        layout->addWidget(combo);
        layout->addWidget(other);
        int fieldLost = 0, comboLost = 0;
        // onFocusOut takes the control, a name string and the callback to run when the focus
        // leaves.
        app::onFocusOut(field, "field", [&] { ++fieldLost; });
        app::onFocusOut(combo, "combo", [&] { ++comboLost; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The window is activated so that setFocus really moves the application focus. The QTRY
        // checks wait for that to happen.
        host.activateWindow();

        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());
        QCOMPARE(fieldLost, 1);
        QCOMPARE(comboLost, 0);
        // Moving the focus into the combo box's own line edit must not count as losing it.
        combo->lineEdit()->setFocus();
        QCOMPARE(comboLost, 0);
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);
        // Only leaving for a control outside the combo box raises its handler, and the field's
        // count stays at its one earlier loss.
        QCOMPARE(comboLost, 1);
        QCOMPARE(fieldLost, 1);
    }

    void chartLoadsRowsAndExports()
    {
        widgets::ChartView chart;
        chart.resize(400, 200);
        chart.setLegendPosition(3);
        QTreeWidget data;
        data.setColumnCount(3);
        // One packet in both directions gives two equal rows, both labelled 01; a direction that
        // was not tested leaves its cells empty.
        new QTreeWidgetItem(&data, { QStringLiteral("01"), QStringLiteral("1,250.50"), QString() });
        new QTreeWidgetItem(&data, { QStringLiteral("01"), QStringLiteral("1,250.50"), QString() });
        chart.setFreeze(true);
        // With three columns, the two rows come back as two points and the two value columns as
        // two series. The grouped text "1,250.50" and the empty third cells are part of the input.
        chart.loadFromListbox(&data, false, true);
        QCOMPARE(chart.seriesCount(), 2);
        QCOMPARE(chart.pointCount(), 2);
        chart.series(0).title = QStringLiteral("Write");
        chart.series(0).fillColor = QColor(0, 0, 255);
        chart.series(0).lineWeight = 2;
        chart.series(0).markerType = 1;
        chart.setFreeze(false);
        const QImage picture = chart.exportAsPicture();
        // The picture has the control's 400x200 size even though the chart was never shown.
        QCOMPARE(picture.size(), QSize(400, 200));
        QVERIFY(chart.plotArea().width() > 50);

        // Many packets: still one picture at the control's size.
        QList<std::optional<double>> values;
        QStringList labels;
        // 500 labels, with values cycling from 0 to 16 through i % 17.
        for (int i = 1; i <= 500; ++i) {
            labels << QString::number(i);
            values << double(i % 17);
        }
        // The second series is an empty list, yet the point count follows the 500 labels.
        chart.loadData(labels, { values, {} });
        QCOMPARE(chart.pointCount(), 500);
        QCOMPARE(chart.exportAsPicture().size(), QSize(400, 200));

        // An empty list yields an empty chart, not a failure.
        QTreeWidget empty;
        empty.setColumnCount(3);
        // A list with columns but no rows must load as zero points and still export at the
        // control's size.
        chart.loadFromListbox(&empty, true, true);
        QCOMPARE(chart.pointCount(), 0);
        QCOMPARE(chart.exportAsPicture().size(), QSize(400, 200));
    }
};

QTEST_MAIN(TestControlHooks)
#include "tst_control_hooks.moc"
