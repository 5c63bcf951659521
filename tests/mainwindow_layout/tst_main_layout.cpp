// The main window's page controls against the layout tables (tests/fixtures/main_controls.tsv):
// kind, page, geometry, caption, help tag, range, value, visibility, enabled state, anchoring,
// font; geometry after a resize; keyboard order; the default buttons; the settings sliders'
// labels; the printer chart's picture.
#include "TestFaces.h"
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "settingspanel/TestSettingsPanel.h"
#include "widgets/AnchorLayout.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// One line of main_controls.tsv. Fields follow columns 0 to 17 in order. min, max and value stay
// text because their meaning depends on the kind.
struct Row {
    QString name, kind, parent, page;
    QRect geo;
    QString text, tooltip;
    QString min, max, value;
    bool visible = true, enabled = true;
    int anchors = 0;
    QString font, color;
};

// A lone "-" marks an empty cell and becomes a null QString, so it compares equal to an empty
// caption or tooltip.
QString cell(const QString& s)
{
    return s == QLatin1String("-") ? QString() : s;
}

// Joins anchor words given with '+', so "left+right" gives AnchorLeft | AnchorRight. Unknown words
// are ignored, and an empty cell gives 0.
int parseAnchors(const QString& s)
{
    int a = 0;
    for (const QString& part : s.split(QLatin1Char('+'))) {
        if (part == QLatin1String("left"))
            a |= widgets::AnchorLeft;
        else if (part == QLatin1String("top"))
            a |= widgets::AnchorTop;
        else if (part == QLatin1String("right"))
            a |= widgets::AnchorRight;
        else if (part == QLatin1String("bottom"))
            a |= widgets::AnchorBottom;
    }
    return a;
}

// Skips the header line (i starts at 1) and any line with fewer than 18 tab-separated cells. A
// file that cannot be opened yields an empty list, which the count of 192 in fixtureIsComplete
// then catches.
QList<Row> loadFixture()
{
    QList<Row> rows;
    QFile f(QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/main_controls.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    // SkipEmptyParts drops blank lines, including the one after a trailing newline.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList c = lines[i].split(QLatin1Char('\t'));
        if (c.size() < 18)
            continue;
        Row r;
        r.name = c[0];
        r.kind = c[1];
        r.parent = c[2];
        r.page = c[3];
        r.geo = QRect(c[4].toInt(), c[5].toInt(), c[6].toInt(), c[7].toInt());
        r.text = cell(c[8]);
        r.tooltip = cell(c[9]);
        r.min = cell(c[10]);
        r.max = cell(c[11]);
        r.value = cell(c[12]);
        // A control counts as visible or enabled only when its cell is exactly "1".
        r.visible = c[13] == QLatin1String("1");
        r.enabled = c[14] == QLatin1String("1");
        r.anchors = parseAnchors(c[15]);
        r.font = cell(c[16]);
        r.color = cell(c[17]);
        rows.append(r);
    }
    return rows;
}

// The table is parsed once, on first use. fixtureRow returns pointers into this static list, which
// lives until the process ends.
const QList<Row>& fixture()
{
    static const QList<Row> rows = loadFixture();
    return rows;
}

// Linear search that returns the first row with that name, or null when no row has it.
const Row* fixtureRow(const QString& name)
{
    for (const Row& r : fixture())
        if (r.name == name)
            return &r;
    return nullptr;
}

// Pairs widgets::windowPos with the control's size. This is the rectangle that the table's
// geometry columns are compared against.
QRect windowRect(const QWidget* w)
{
    return QRect(widgets::windowPos(w), w->size());
}

// "PagePanel_Main:1": the nearest page panel up the chain and the page that holds the control.
QString pageOf(const QWidget* w)
{
    // Walks up from w. For each ancestor c whose parent is a PagePanel, it looks for c among that
    // panel's pages and returns the first match as "name:index". "?" means no page holds the
    // control.
    for (const QWidget* c = w; c && c->parentWidget(); c = c->parentWidget()) {
        if (auto* panel = qobject_cast<const widgets::PagePanel*>(c->parentWidget())) {
            for (int i = 0; i < panel->pageCount(); ++i)
                if (panel->page(i) == c)
                    return panel->objectName() + QLatin1Char(':') + QString::number(i);
        }
    }
    return QStringLiteral("?");
}

// The control's container: a rectangle's name, or the page panel whose page holds it directly.
QString containerOf(const QWidget* w)
{
    // When the grandparent is a PagePanel, the parent is one of its pages and the panel's name is
    // returned. Otherwise the direct parent's name is returned, or an empty string if there is no
    // parent.
    const QWidget* parent = w->parentWidget();
    if (auto* panel = qobject_cast<const widgets::PagePanel*>(parent ? parent->parentWidget() : nullptr))
        return panel->objectName();
    return parent ? parent->objectName() : QString();
}

// Maps the table's kind words to class names for QObject::inherits, so subclasses also match. A
// kind missing from the map never matches.
bool kindMatches(const QWidget* w, const QString& kind)
{
    static const std::map<QString, const char*> classes = {
        { QStringLiteral("Rectangle"), "widgets::Rectangle" },
        { QStringLiteral("Label"), "QLabel" },
        { QStringLiteral("PushButton"), "QPushButton" },
        { QStringLiteral("BevelButton"), "widgets::BevelButton" },
        { QStringLiteral("CheckBox"), "QCheckBox" },
        { QStringLiteral("RadioButton"), "QRadioButton" },
        { QStringLiteral("ScrollBar"), "QScrollBar" },
        { QStringLiteral("TextField"), "QLineEdit" },
        { QStringLiteral("TextArea"), "QTextEdit" },
        { QStringLiteral("ComboBox"), "QComboBox" },
        { QStringLiteral("ListBox"), "QTreeView" }, // a QTreeWidget, or a view on text rows
        { QStringLiteral("ProgressBar"), "QProgressBar" },
        { QStringLiteral("Vq_Dropdown"), "Vq_Dropdown" },
        { QStringLiteral("ChartView"), "widgets::ChartView" },
        { QStringLiteral("PagePanel"), "widgets::PagePanel" },
    };
    const auto it = classes.find(kind);
    return it != classes.end() && w->inherits(it->second);
}

// Returns the caption a control of each kind shows. Any other kind yields an empty string, so its
// text cell must be "-".
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* d = qobject_cast<const Vq_Dropdown*>(w))
        return d->Caption();
    return QString();
}

// Expected window rectangle of a fixture control when the content area is (665 + dx) x (434 + dy).
QRect expectedRect(const QString& name, int dx, int dy)
{
    // The main page panel is the root of the recursion. It stays at y 79 and grows by the full dx
    // and dy from its base size of 665x335.
    if (name == QLatin1String("PagePanel_Main"))
        return QRect(0, 79, 665 + dx, 335 + dy);
    // Names that are not in the table give a null rectangle.
    const Row* r = fixtureRow(name);
    if (!r)
        return QRect();
    // The parent's rectangle at the base size, taken from the table or from the root panel's fixed
    // rectangle.
    const QRect parent0
        = r->parent == QLatin1String("PagePanel_Main") ? QRect(0, 79, 665, 335) : fixtureRow(r->parent)->geo;
    // Recursing up the parent chain gives the parent's rectangle after the resize. Each step ends
    // at PagePanel_Main.
    const QRect parent = expectedRect(r->parent, dx, dy);
    const QRect g = r->geo;
    // Margins to each parent edge at the base size. QRect's right() and bottom() are inclusive,
    // hence the +1 below.
    const int dl = g.left() - parent0.left(), dr = parent0.right() - g.right();
    const int dt = g.top() - parent0.top(), db = parent0.bottom() - g.bottom();
    int x, y, w = g.width(), h = g.height();
    // Left plus right keeps both margins and stretches the width. Right only keeps the right
    // margin: with the parent at 0..664, x 567 and width 80, dr is 18, and after dx 120 x becomes
    // 784 - 18 - 80 + 1 = 687, which is 567 + 120. No horizontal anchor behaves like left.
    if ((r->anchors & widgets::AnchorLeft) && (r->anchors & widgets::AnchorRight)) {
        x = parent.left() + dl;
        w = parent.width() - dl - dr;
    } else if (r->anchors & widgets::AnchorRight) {
        x = parent.right() - dr - w + 1;
    } else {
        x = parent.left() + dl;
    }
    if ((r->anchors & widgets::AnchorTop) && (r->anchors & widgets::AnchorBottom)) {
        y = parent.top() + dt;
        h = parent.height() - dt - db;
    } else if (r->anchors & widgets::AnchorBottom) {
        y = parent.bottom() - db - h + 1;
    } else {
        y = parent.top() + dt;
    }
    return QRect(x, y, w, h);
}

// Counts strongly blue pixels (blue above 200, red and green below 80). The write series drawn in
// QColor(0, 0, 255) falls in this range.
int bluePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
                ++n;
        }
    return n;
}

} // namespace

// init and cleanup create and destroy a Window_Main around every test function and every data row,
// so no control state carries over between them.
class TestMainLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before all tests. The run fails when defaultFaceProblem reports anything, since the
        // caption and geometry checks depend on the face in use.
        const QString faceProblem = testfaces::defaultFaceProblem();
        QVERIFY2(faceProblem.isEmpty(), qPrintable(faceProblem));
    }

    void init() { m_window = std::make_unique<Window_Main>(); }
    void cleanup() { m_window.reset(); }

    void fixtureIsComplete()
    {
        // Also catches a missing or truncated table, because loadFixture then returns fewer rows.
        QCOMPARE(fixture().size(), 192);
        // Every control of the pages exists under its name, and nothing else is named twice.
        for (const Row& r : fixture())
            QCOMPARE(m_window->findChildren<QWidget*>(r.name).size(), 1);
    }

    // One data row per control, named after it, so a failure names the control.
    void controlMatchesTable_data()
    {
        QTest::addColumn<QString>("name");
        for (const Row& r : fixture())
            QTest::newRow(qPrintable(r.name)) << r.name;
    }

    // Right after creation, before any Open handler: every control as its row gives it.
    void controlMatchesTable()
    {
        QFETCH(QString, name);
        // name always comes from the table, so fixtureRow finds it.
        const Row& r = *fixtureRow(name);
        auto* w = m_window->findChild<QWidget*>(name);
        QVERIFY2(w, "control missing");
        QVERIFY2(kindMatches(w, r.kind),
            qPrintable(QStringLiteral("kind %1 is %2").arg(r.kind, w->metaObject()->className())));
        QCOMPARE(containerOf(w), r.parent);
        QCOMPARE(pageOf(w), r.page);
        // Geometry is checked at creation size, before any show or resize.
        QCOMPARE(windowRect(w), r.geo);
        QCOMPARE(textOf(w), r.text);
        QCOMPARE(w->toolTip(), r.tooltip);
        // isHidden is used because the window is never shown here, and isVisible would be false
        // for every control.
        QCOMPARE(!w->isHidden(), r.visible);
        // isEnabledTo(parent) reads the control's own enabled state and ignores any disabled
        // ancestor.
        QCOMPARE(w->isEnabledTo(w->parentWidget()), r.enabled);
        QCOMPARE(widgets::anchors(w), r.anchors);
        // Scroll bars carry their range and value as text in the table, and every one steps by 1
        // and is horizontal.
        if (auto* s = qobject_cast<QScrollBar*>(w)) {
            QCOMPARE(QString::number(s->minimum()), r.min);
            QCOMPARE(QString::number(s->maximum()), r.max);
            QCOMPARE(QString::number(s->value()), r.value);
            QCOMPARE(s->singleStep(), 1);
            QCOMPARE(s->pageStep(), 1);
            QCOMPARE(s->orientation(), Qt::Horizontal);
        } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
            QCOMPARE(QString::number(p->minimum()), r.min);
            QCOMPARE(QString::number(p->maximum()), r.max);
            QCOMPARE(QString::number(p->value()), r.value);
        } else if (auto* b = qobject_cast<widgets::BevelButton*>(w)) {
            // A bevel button's value is written in the table as "1" or "0".
            QCOMPARE(b->value() ? QStringLiteral("1") : QStringLiteral("0"), r.value);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w);
                   b && (b->inherits("QCheckBox") || b->inherits("QRadioButton"))) {
            QCOMPARE(b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), r.value);
        } else if (auto* l = qobject_cast<QTreeWidget*>(w)) {
            QCOMPARE(QString::number(l->columnCount()), r.value);
            QCOMPARE(l->topLevelItemCount(), 0);
        } else if (auto* d = qobject_cast<Vq_Dropdown*>(w)) {
            QCOMPARE(d->Selected(), -1);
            QCOMPARE(d->ArrowColor, QColor(Qt::black));
        }
        // The font cell is searched for the words "bold" and "italic", so one cell can ask for
        // both.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            QCOMPARE(w->font().bold(), r.font.contains(QLatin1String("bold")));
            QCOMPARE(w->font().italic(), r.font.contains(QLatin1String("italic")));
        } else if (auto* d = qobject_cast<Vq_Dropdown*>(w)) {
            QCOMPARE(d->Bold, r.font.contains(QLatin1String("bold")));
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // An empty colour cell means black text.
            const QColor expected = r.color.isEmpty() ? QColor(Qt::black) : QColor(r.color);
            QCOMPARE(l->palette().color(QPalette::Active, QPalette::WindowText), expected);
        }
    }

    // No caption is cut off at the layout's sizes with the face of this run.
    void captionsFit()
    {
        for (const Row& r : fixture()) {
            auto* w = m_window->findChild<QWidget*>(r.name);
            const QFontMetrics fm(w->font());
            QString text = textOf(w);
            int needed = 0;
            // For a word-wrapped label only the height of the wrapped block is checked. The 100000
            // bound only keeps boundingRect from clipping the text.
            if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) {
                const QRect b = fm.boundingRect(QRect(0, 0, w->width(), 100000), Qt::TextWordWrap, text);
                QVERIFY2(b.height() <= w->height(), qPrintable(r.name));
                continue;
            } else if (qobject_cast<QLabel*>(w)) {
                needed = fm.horizontalAdvance(text);
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                // Check boxes and radio buttons use their size hint, which includes the indicator
                // beside the caption.
                needed = w->sizeHint().width();
            } else if (qobject_cast<QAbstractButton*>(w)) {
                // Other buttons need their text advance plus 4 px.
                needed = fm.horizontalAdvance(text) + 4;
            } else {
                // Controls of any other kind have no caption check.
                continue;
            }
            if (text.isEmpty())
                continue;
            QVERIFY2(needed <= w->width(),
                qPrintable(QStringLiteral("%1 needs %2 of %3").arg(r.name).arg(needed).arg(w->width())));
            // The font's line height may exceed the control's height by at most 2 px.
            QVERIFY2(fm.height() <= w->height() + 2, qPrintable(r.name));
        }
    }

    void anchorsFollowResize_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("wider") << 120 << 0;
        QTest::newRow("taller") << 0 << 90;
        QTest::newRow("both") << 200 << 150;
    }

    void anchorsFollowResize()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QWidget* content = m_window->contentArea();
        // The content area's base size is 665x434. The window grows by dx and dy, and the content
        // area must follow exactly.
        m_window->resize(m_window->width() + dx, m_window->height() + dy);
        QTRY_COMPARE(content->size(), QSize(665 + dx, 434 + dy));
        // Controls on pages that were never shown follow too (the printer chart's picture relies
        // on it); and again after every page has been shown once.
        for (int round = 0; round < 2; ++round) {
            for (const Row& r : fixture()) {
                auto* w = m_window->findChild<QWidget*>(r.name);
                QCOMPARE(windowRect(w), expectedRect(r.name, dx, dy));
            }
            for (int page = 0; page < 6; ++page)
                m_window->PagePanel_Main->setValue(page);
        }
        // A few of the tables' own statements, to check the rule above.
        QCOMPARE(windowRect(m_window->Vq_Dropdown_MAC).width(), 240);
        QCOMPARE(windowRect(m_window->Rectangle17), QRect(351, 99, 289, 100));
        QCOMPARE(windowRect(m_window->PushButton_Start0).topLeft(), QPoint(567 + dx, 371 + dy));
        QCOMPARE(windowRect(m_window->Label_NetworkScan).topLeft(), QPoint(21, 390 + dy));
        QCOMPARE(windowRect(m_window->TextArea_CommandLineArgs).size(), QSize(585 + dx, 98 + dy));
    }

    void keyboardOrder_data()
    {
        QTest::addColumn<QStringList>("order");
        // Each line of main_taborder.tsv other than a '#' comment holds a row label followed by
        // tab-separated control names in their expected order.
        QFile f(QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/main_taborder.tsv"));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QString& line :
            QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            QStringList parts = line.split(QLatin1Char('\t'));
            const QString label = parts.takeFirst();
            QTest::newRow(qPrintable(label)) << parts;
        }
    }

    // The focus chain visits each container's controls in the order given, and only the
    // controls that the tables name as taking the focus take it among the page controls.
    void keyboardOrder()
    {
        QFETCH(QStringList, order);
        QList<QWidget*> chain;
        QWidget* start = m_window->contentArea();
        // Walks the whole focus chain once from the content area, keeping only the controls named
        // in this row, in chain order. The walk stops on returning to the start or at a null link.
        for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
            if (order.contains(w->objectName()))
                chain.append(w);
        QStringList seen;
        for (QWidget* w : chain)
            seen.append(w->objectName());
        // The filtered chain must equal the listed order exactly, so a control missing from the
        // chain also fails here.
        QCOMPARE(seen, order);
        for (QWidget* w : chain)
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
    }

    void controlsWithoutFocus()
    {
        // None of these six controls may accept Tab focus, while the chunk-size scroll bar, by
        // contrast, must.
        for (QWidget* w :
            { static_cast<QWidget*>(m_window->ScrollBar_Min), static_cast<QWidget*>(m_window->ScrollBar_Max),
                static_cast<QWidget*>(m_window->Vq_Dropdown_MAC),
                static_cast<QWidget*>(m_window->Vq_Dropdown_CalculateAs),
                static_cast<QWidget*>(m_window->ChartView1),
                static_cast<QWidget*>(m_window->ChartView_Printer) })
            QVERIFY2(!(w->focusPolicy() & Qt::TabFocus), qPrintable(w->objectName()));
        QVERIFY(m_window->ScrollBar_ChunkSize->focusPolicy() & Qt::TabFocus);
    }

    // The e-mail sub-page's port field comes right after the user name, although it stands in
    // the bottom row.
    void emailTabbing()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Page 4 of the main panel and sub-page 1 of PagePanel3 show the e-mail settings.
        m_window->PagePanel_Main->setValue(4);
        m_window->PagePanel3->setValue(1);
        // Disabled widgets never take the focus, so every control of the e-mail rectangle is
        // enabled before tabbing.
        for (QWidget* w : m_window->Rectangle_EmailSettings->findChildren<QWidget*>())
            w->setEnabled(true);
        m_window->activateWindow();
        m_window->TextField_EmailSMTPserver->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_window->TextField_EmailSMTPserver);
        const QList<QWidget*> expected = { m_window->TextField_EmailUserName, m_window->TextField_EmailPort,
            m_window->TextField_EmailPassword, m_window->TextField_EmailFrom, m_window->TextField_EmailTo,
            m_window->TextField_EmailSubject, m_window->PushButton_SendTestEmail,
            m_window->PushButton_HelpEmail };
        for (QWidget* next : expected) {
            // Each Tab goes to whichever widget has the focus now. A null focus widget compares as
            // an empty name, so the test fails instead of crashing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                next->objectName());
        }
    }

    void settingsLabelsAndRanges()
    {
        Window_Main& w = *m_window;
        QCOMPARE(w.Label_mTestsQty->text(), QStringLiteral("Off"));
        QCOMPARE(w.Label_mTestsDelay->text(), QStringLiteral("10 Minutes"));
        QCOMPARE(w.Label_EmailBelow->text(), QStringLiteral("1 Kbps"));
        QCOMPARE(w.Label_ChunkSize->text(), QStringLiteral("512 KB"));
        // Each slider's range, then values 5 beyond either end, which a QScrollBar clamps to the
        // range.
        const struct {
            QScrollBar* bar;
            int min, max;
        } ranges[] = { { w.ScrollBar_mTestsQty, 0, 121 }, { w.ScrollBar_mTestsDelay, 1, 142 },
            { w.ScrollBar_EmailBelow, 1, 55 }, { w.ScrollBar_ChunkSize, 1, 8 } };
        for (const auto& r : ranges) {
            QCOMPARE(r.bar->minimum(), r.min);
            QCOMPARE(r.bar->maximum(), r.max);
            r.bar->setValue(r.max + 5);
            QCOMPARE(r.bar->value(), r.max);
            r.bar->setValue(r.min - 5);
            QCOMPARE(r.bar->value(), r.min);
        }
    }

    // The labels beside the settings sliders follow every change of the slider's value.
    void sliderLabels_data()
    {
        // Rows give a slider, a value, the binary-mode state, the label to read and its expected
        // text. The delay rows map 1 to 59 to seconds, 60 to 118 to value minus 59 minutes, and
        // 119 to 142 to value minus 118 hours (142 gives 24 Hours).
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("tests 5") << "ScrollBar_mTestsQty" << 5 << false << "Label_mTestsQty"
                                 << "5 Tests";
        QTest::newRow("tests max") << "ScrollBar_mTestsQty" << 121 << false << "Label_mTestsQty"
                                   << "Until Stopped";
        QTest::newRow("tests 120") << "ScrollBar_mTestsQty" << 120 << false << "Label_mTestsQty"
                                   << "120 Tests";
        QTest::newRow("delay 1") << "ScrollBar_mTestsDelay" << 1 << false << "Label_mTestsDelay"
                                 << "1 Seconds";
        QTest::newRow("delay 59") << "ScrollBar_mTestsDelay" << 59 << false << "Label_mTestsDelay"
                                  << "59 Seconds";
        QTest::newRow("delay 60") << "ScrollBar_mTestsDelay" << 60 << false << "Label_mTestsDelay"
                                  << "1 Minutes";
        QTest::newRow("delay 118") << "ScrollBar_mTestsDelay" << 118 << false << "Label_mTestsDelay"
                                   << "59 Minutes";
        QTest::newRow("delay 119") << "ScrollBar_mTestsDelay" << 119 << false << "Label_mTestsDelay"
                                   << "1 Hours";
        QTest::newRow("delay 142") << "ScrollBar_mTestsDelay" << 142 << false << "Label_mTestsDelay"
                                   << "24 Hours";
        // Chunk sizes double per step starting at 8 KB, so 8 gives 8 * 2^7 = 1,024 KB.
        QTest::newRow("chunk 1") << "ScrollBar_ChunkSize" << 1 << false << "Label_ChunkSize"
                                 << "8 KB";
        QTest::newRow("chunk 8") << "ScrollBar_ChunkSize" << 8 << false << "Label_ChunkSize"
                                 << "1,024 KB";
        // In the e-mail threshold rows, each run of nine values covers one decade, so 10 to 18
        // give 10 to 90 Kbps, 27 gives 900 Kbps and 28 gives 1 Mbps.
        QTest::newRow("below 9") << "ScrollBar_EmailBelow" << 9 << false << "Label_EmailBelow"
                                 << "9 Kbps";
        QTest::newRow("below 10") << "ScrollBar_EmailBelow" << 10 << false << "Label_EmailBelow"
                                  << "10 Kbps";
        QTest::newRow("below 27") << "ScrollBar_EmailBelow" << 27 << false << "Label_EmailBelow"
                                  << "900 Kbps";
        QTest::newRow("below 28") << "ScrollBar_EmailBelow" << 28 << false << "Label_EmailBelow"
                                  << "1 Mbps";
        QTest::newRow("below 45") << "ScrollBar_EmailBelow" << 45 << false << "Label_EmailBelow"
                                  << "90 Mbps";
        QTest::newRow("below 55") << "ScrollBar_EmailBelow" << 55 << false << "Label_EmailBelow"
                                  << "1000 Mbps";
        QTest::newRow("below 2 binary") << "ScrollBar_EmailBelow" << 2 << true << "Label_EmailBelow"
                                        << "2 Kibps";
        QTest::newRow("below 37 binary") << "ScrollBar_EmailBelow" << 37 << true << "Label_EmailBelow"
                                         << "10 Mibps";
    }

    void sliderLabels()
    {
        QFETCH(QString, slider);
        QFETCH(int, value);
        QFETCH(bool, binary);
        QFETCH(QString, label);
        QFETCH(QString, text);
        // Blocks the check box's signals while it is set, so only the slider change below updates
        // the label, reading the box's new state.
        const QSignalBlocker block(m_window->CheckBox_BinaryMode);
        m_window->CheckBox_BinaryMode->setChecked(binary);
        m_window->findChild<QScrollBar*>(slider)->setValue(value);
        QCOMPARE(m_window->findChild<QLabel*>(label)->text(), text);
    }

    void sliderSideEffects()
    {
        Window_Main& w = *m_window;
        // Any nonzero test count enables the delay slider and its label. A count of 0 shows "Off"
        // and disables both.
        w.ScrollBar_mTestsQty->setValue(3);
        QVERIFY(w.ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(w.Label_mTestsDelay->isEnabled());
        w.ScrollBar_mTestsQty->setValue(0);
        QCOMPARE(w.Label_mTestsQty->text(), QStringLiteral("Off"));
        QVERIFY(!w.ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(!w.Label_mTestsDelay->isEnabled());

        // The chunk setting goes straight to the global, as 8 KB doubled per step: 3 gives 32 KB
        // and 7 gives 512 KB.
        w.ScrollBar_ChunkSize->setValue(3);
        QCOMPARE(Globals::gChunkSize, quint64(32 * 1024));
        w.ScrollBar_ChunkSize->setValue(7);
        QCOMPARE(Globals::gChunkSize, quint64(512 * 1024));

        // The e-mail threshold is kept in the global in bits per second, so 28 (1 Mbps) gives
        // 1,000,000 and 1 (1 Kbps) gives 1,000.
        w.ScrollBar_EmailBelow->setValue(28);
        QCOMPARE(Globals::gEmailBelow, quint64(1000000));
        w.ScrollBar_EmailBelow->setValue(1);
        QCOMPARE(Globals::gEmailBelow, quint64(1000));
    }

    void listColumns()
    {
        Window_Main& w = *m_window;
        const QList<int> details = { 39, 80, 109, 109, 89, 89 };
        for (int i = 0; i < details.size(); ++i)
            QCOMPARE(w.Listbox_Details->columnWidth(i), details[i]);
        const QList<int> scan = { 100, 150, 0, 150, 223 };
        for (int i = 0; i < scan.size(); ++i)
            QCOMPARE(w.Listbox_NetworkScan->columnWidth(i), scan[i]);
        QCOMPARE(w.Listbox_Log->model()->columnCount(), 23);
        QVERIFY(!w.Listbox_Log->isHeaderHidden());
        QCOMPARE(w.Listbox_Log->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(w.Listbox_InfoWindow->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(w.Listbox_InfoWindow->isHeaderHidden());
        QCOMPARE(w.Listbox_Details->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(w.Listbox_NetworkScan->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(w.Listbox_Chart->isHeaderHidden());
        QCOMPARE(w.Listbox_NetworkScan->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void textFields()
    {
        Window_Main& w = *m_window;
        QCOMPARE(w.TextField_EmailPassword->echoMode(), QLineEdit::Password);
        // Only digits are kept, and no more than five of them, so "12a3-4567" ends as "12345".
        QTest::keyClicks(w.TextField_PortTCP, QStringLiteral("12a3-4567"));
        QCOMPARE(w.TextField_PortTCP->text(), QStringLiteral("12345"));
        QVERIFY(w.ComboBox_FolderKavoServer->isEditable());
        QCOMPARE(w.ComboBox_FolderKavoServer->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(!w.ComboBox_FolderKavoServer->completer());
        QVERIFY(w.TextArea_CommandLineArgs->isReadOnly());
        // "&&" in a button caption shows one literal ampersand instead of marking a shortcut.
        QCOMPARE(w.CheckBox_LogAllThree->text(), QStringLiteral("Log all three (Avg, Max, && Min)"));
        QVERIFY(w.BevelButton_Results->isSticky() && w.BevelButton_Chart->isSticky());
    }

    // Return starts the test on the setup and the results page, from any control there that
    // does not use the key itself, and only while the Start button can be pressed.
    void returnStartsTest()
    {
        Window_Main& w = *m_window;
        // Start with no location asks for a folder: answer "cancelled" so no test begins.
        settings::setFolderDialogSeam(
            [](const QString&, const QString&, const QString&, const QString&) { return QString(); });
        // Clearing the location makes each Start ask for a folder, which the seam above answers
        // with an empty string.
        w.ComboBox_FolderKavoServer->setEditText(QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        // Spies count the clicks of both Start buttons: Start0 on the setup page and Start on the
        // results page.
        QSignalSpy start0(w.PushButton_Start0, &QPushButton::clicked);
        QSignalSpy start(w.PushButton_Start, &QPushButton::clicked);

        w.PagePanel_Main->setValue(0);
        w.TextField_Packets->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.TextField_Packets);
        QTest::keyClick(w.TextField_Packets, Qt::Key_Return);
        QCOMPARE(start0.count(), 1);
        w.CheckBox_TestRead->setFocus();
        // Keypad Enter starts the test as well, even from a check box.
        QTest::keyClick(w.CheckBox_TestRead, Qt::Key_Enter);
        QCOMPARE(start0.count(), 2);
        w.ComboBox_FolderKavoServer->setFocus();
        // The combo box's focus can rest on its own line edit, so the key is sent to whatever
        // widget holds the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(start0.count(), 3);
        // Once Start0 is disabled, Return from the same field starts nothing.
        w.PushButton_Start0->setEnabled(false);
        QTest::keyClick(w.TextField_Packets, Qt::Key_Return);
        QCOMPARE(start0.count(), 3);

        w.PagePanel_Main->setValue(1);
        w.PushButton_Print->setFocus();
        QTest::keyClick(w.PushButton_Print, Qt::Key_Return);
        QCOMPARE(start.count(), 1);
        QCOMPARE(start0.count(), 3);

        // While a test runs the Start button turns from default into cancel button.
        w.PushButton_Start->setDefault(false);
        app::setCancelButton(w.PushButton_Start, true);
        QTest::keyClick(w.PushButton_Print, Qt::Key_Return);
        QCOMPARE(start.count(), 1);
        QTest::keyClick(w.PushButton_Print, Qt::Key_Escape);
        QCOMPARE(start.count(), 2);
        w.PushButton_Start->setDefault(true);
        app::setCancelButton(w.PushButton_Start, false);
        QTest::keyClick(w.PushButton_Print, Qt::Key_Escape);
        QCOMPARE(start.count(), 2);

        // Other pages have no default button.
        w.PagePanel_Main->setValue(5);
        w.CheckBox_ActiveOnly->setFocus();
        QTest::keyClick(w.CheckBox_ActiveOnly, Qt::Key_Return);
        // On page 5, Return presses neither button, so the totals stay 2 + 3.
        QCOMPARE(start.count() + start0.count(), 5);
    }

    // The printer chart's page is never shown, yet its picture has the chart's own size with the
    // whole chart inside it.
    void printerChartPicture()
    {
        widgets::ChartView* chart = m_window->ChartView_Printer;
        // The printer chart's page was never shown, so the chart is not visible.
        QVERIFY(!chart->isVisible());
        chart->setType(200);
        chart->setBackgroundType(1);
        chart->appendBackgroundColor(Qt::white);
        chart->setCrossesBetweenTickMarks(true);
        chart->setLegendPosition(3);
        chart->setTitle(QStringLiteral("Pelvane Results (Mbps)"));
        chart->setFreeze(true);
        // The read series has no value for packet 02, given as nullopt.
        chart->loadData(
            { QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04") },
            { { 10.0, 40.0, 20.0, 35.0 }, { 5.0, std::nullopt, 15.0, 25.0 } });
        // The write series is pure blue, which is what bluePixels counts in the picture.
        chart->series(0) = { QStringLiteral("Write"), QColor(0, 0, 255), 2, 1 };
        chart->series(1) = { QStringLiteral("Read"), QColor(0, 128, 0), 2, 0 };
        chart->axis(0).title = QStringLiteral("Packet Number");
        chart->axis(1).title = QStringLiteral("Mbps");
        chart->setFreeze(false);
        chart->redisplay();

        const QImage picture = chart->exportAsPicture();
        // The chart's own size is 515x210, whatever the visibility of its page.
        QCOMPARE(picture.size(), QSize(515, 210));
        const QRectF plot = chart->plotArea();
        QVERIFY2(plot.width() > 100 && plot.height() > 50, "plot area laid out for the chart's size");
        QVERIFY(QRectF(0, 0, 515, 210).contains(plot));
        QVERIFY2(bluePixels(picture) > 50, "the write line is drawn");
        // The frame of the printer chart.
        QCOMPARE(picture.pixelColor(0, 0), QColor(QRgb(0xAEAEAE)));
        QCOMPARE(picture.pixelColor(514, 209), QColor(QRgb(0xAEAEAE)));

        // The picture follows the control's size.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->resize(m_window->width() + 100, m_window->height() + 40);
        // The window grew by 100 x 40, and the chart follows in both directions to 615x250.
        QTRY_COMPARE(chart->size(), QSize(615, 250));
        QCOMPARE(chart->exportAsPicture().size(), QSize(615, 250));
    }

private:
    // Created in init and destroyed in cleanup, so each test starts from a new window.
    std::unique_ptr<Window_Main> m_window;
};

QTEST_MAIN(TestMainLayout)
#include "tst_main_layout.moc"
