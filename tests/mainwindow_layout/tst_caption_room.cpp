// No caption, label or link text is cut: every labelled control of every page of the main window
// (built as the program builds it, menu bar included) and of every secondary window has the room
// its text needs under its own font, at the windows' default sizes. The room is where the control
// draws its text (a label's contents, a check box's caption area beside its indicator, a button's
// inside, a drop-down's caption area before its arrow), and that place must lie inside the control
// and inside every parent up to the window. The cells and column headings of lists, whose widths
// the layout sets, and the contents of text fields are not captions.
#include "ProgramWindow.h"
#include "TestFaces.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "app/Window_PleaseWait.h"
#include "logview/Window_LogNoteEditor.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "results/ResultsController.h"
#include "widgets/BevelButton.h"
#include "widgets/LinkLabel.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"
#include "windows/Window_About.h"
#include "windows/Window_Help.h"
#include "windows/Window_MultipleTests.h"
#include "windows/Window_UpdateAvailable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <set>

namespace {

// A control, by the names of its parents up to its window.
QString pathOf(const QWidget* w)
{
    QStringList names;
    for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        names.prepend(
            p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(QLatin1Char('/'));
}

// Where a text of `advance` pixels lands in `area` under `align`, as wide as it is and as tall as
// its ink.
QRect textPlace(
    const QRect& area, Qt::Alignment align, const QFontMetrics& fm, int advance, const QString& text)
{
    int x = area.left();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - advance;
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - advance) / 2;
    int baseline = area.top() + (area.height() - fm.height()) / 2 + fm.ascent();
    if (align & Qt::AlignTop)
        baseline = area.top() + fm.ascent();
    else if (align & Qt::AlignBottom)
        baseline = area.bottom() + 1 - fm.descent();
    const QRect ink = fm.tightBoundingRect(text);
    return QRect(x, baseline + ink.top(), advance, ink.height());
}

class Checker {
public:
    // Each finding once: the same control may be seen on several passes.
    QStringList cuts;
    int checked = 0;

    // `place` is where the text is drawn, `room` the part of the control it may take, both in
    // the control's coordinates.
    void report(const QWidget* w, const QString& text, const QRect& place, const QRect& room)
    {
        ++checked;
        QString why;
        if (place.width() > room.width())
            why = QStringLiteral("needs %1 px, has %2").arg(place.width()).arg(room.width());
        else if (!room.contains(place) || !w->rect().contains(place))
            why = QStringLiteral("drawn at %1,%2 %3x%4 outside its room %5,%6 %7x%8")
                      .arg(place.x())
                      .arg(place.y())
                      .arg(place.width())
                      .arg(place.height())
                      .arg(room.x())
                      .arg(room.y())
                      .arg(room.width())
                      .arg(room.height());
        else
            why = outsideParents(w, place);
        if (why.isEmpty())
            return;
        const QString line = pathOf(w) + QStringLiteral(" \"") + text + QStringLiteral("\": ") + why;
        if (!seen.count(line)) {
            seen.insert(line);
            cuts << line;
        }
    }

    void check(QWidget* w)
    {
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            checkIndicatorButton(static_cast<QAbstractButton*>(w));
        else if (auto* b = qobject_cast<QPushButton*>(w))
            checkPushButton(b);
        else if (auto* b = qobject_cast<widgets::BevelButton*>(w))
            checkBevelButton(b);
        else if (auto* d = qobject_cast<Vq_Dropdown*>(w))
            checkDropdown(d);
        else if (auto* t = qobject_cast<widgets::TBCanvas*>(w))
            checkToolbar(t);
    }

    // Every shown control of the window, as it stands now.
    void checkWindow(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isVisible() && w->window() == window)
                check(w);
        }
    }

private:
    std::set<QString> seen;

    // The part of `place` that a parent up to the window would clip away, described.
    static QString outsideParents(const QWidget* w, const QRect& place)
    {
        QRect r = place;
        for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
            r.translate(p->pos());
            const QWidget* parent = p->parentWidget();
            if (!parent->rect().contains(r))
                return QStringLiteral("cut by its parent %1").arg(pathOf(parent));
        }
        return {};
    }

    void checkLabel(QLabel* l)
    {
        const QString text = l->text();
        if (text.isEmpty())
            return;
        const QFontMetrics fm(l->font());
        const int m = l->margin();
        QRect area = l->contentsRect().adjusted(m, m, -m, -m);
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - m;
        const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                area.setLeft(area.left() + indent);
            if (align & Qt::AlignRight)
                area.setRight(area.right() - indent);
        }
        if (l->wordWrap()) {
            // Wrapped at the label's width: as tall as its lines, as wide as its longest line.
            const QRect need = fm.boundingRect(
                QRect(area.left(), area.top(), area.width(), 100000), int(align) | Qt::TextWordWrap, text);
            QRect place = need;
            if (!(align & Qt::AlignTop))
                place.moveTop(area.top() + (area.height() - need.height()) / 2);
            report(l, text, place, area);
            return;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() == 1) {
            report(l, text, textPlace(area, align, fm, fm.horizontalAdvance(text), text), area);
            return;
        }
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        QRect place(area.left(), area.top(), widest, fm.lineSpacing() * int(lines.size()));
        report(l, text, place, area);
    }

    void checkIndicatorButton(QAbstractButton* b)
    {
        const QString text = b->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
        const QRect area = b->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
        const QFontMetrics fm(b->font());
        report(b, text,
            textPlace(area, Qt::AlignLeft | Qt::AlignVCenter, fm, fm.horizontalAdvance(text), text), area);
    }

    void checkPushButton(QPushButton* b)
    {
        const QString text = b->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm(b->font());
        report(b, text, textPlace(area, Qt::AlignCenter, fm, fm.horizontalAdvance(text), text), area);
    }

    // The button's bevel takes two pixels on each side.
    void checkBevelButton(widgets::BevelButton* b)
    {
        const QString text = b->text();
        if (text.isEmpty())
            return;
        const QRect area = b->rect().adjusted(2, 2, -2, -2);
        const QFontMetrics fm(b->font());
        report(b, text, textPlace(area, Qt::AlignCenter, fm, fm.horizontalAdvance(text), text), area);
    }

    // The caption starts at the text offset and must end before the arrow, 16 px from the right;
    // every item of the list may become the caption.
    void checkDropdown(Vq_Dropdown* d)
    {
        QFont f = d->font();
        f.setBold(d->Bold);
        const QFontMetrics fm(f);
        const QRect area(d->TextOffsetX, 0, d->width() - 17 - d->TextOffsetX, d->height());
        QStringList texts { d->Caption() };
        for (int i = 0; i < d->Count(); ++i)
            texts << d->ItemText(i);
        for (const QString& text : texts) {
            if (!text.isEmpty())
                report(d, text,
                    textPlace(area, Qt::AlignLeft | Qt::AlignVCenter, fm, fm.horizontalAdvance(text), text),
                    area);
        }
    }

    // Each button takes the room its caption needs; all of them must lie inside the toolbar.
    void checkToolbar(widgets::TBCanvas* t)
    {
        const QFontMetrics fm(t->font());
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->entryRect(i);
            if (t->isSeparator(i) || r.isEmpty())
                continue;
            const QString text = t->buttonCaption(i);
            const int advance = fm.horizontalAdvance(text);
            report(t, text, QRect(r.left() + (r.width() - advance) / 2, r.top(), advance, r.height()), r);
        }
    }
};

// The shown page panel's page, through the controls a user presses.
void clickToolbar(Window_Main& w, const char* name)
{
    widgets::TBCanvas* bar = w.TBCanvas1;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->buttonName(i) == QLatin1String(name)) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->entryRect(i).center());
            return;
        }
    }
    QFAIL(name);
}

void click(QWidget* control)
{
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
}

class SeriesStub : public Window_MultipleTests::Series {
public:
    qint64 number = 1;
    double left = 0;
    qint64 testNumber() const override { return number; }
    double secondsToNextTest() const override { return left; }
    void stop() override { }
    void ended() override { }
};

} // namespace

class TstCaptionRoom : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    Checker checker;

private slots:
    void initTestCase()
    {
        const QString faceProblem = testfaces::defaultFaceProblem();
        QVERIFY2(faceProblem.isEmpty(), qPrintable(faceProblem));
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        // Two interfaces, so the setup page's note about them shows in folder mode.
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", "02:00:00:00:00:01", "192.0.2.5" },
                { "eth1", "02:00:00:00:00:02", "" } };
        });
        w = programwindow::open().release(); // as the program's start-up builds and shows it
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void init() { checker.cuts.clear(); }

    void cleanupTestCase()
    {
        delete w;
        platform::setNetworkInterfaceProvider({});
    }

    void setupPage()
    {
        clickToolbar(*w, "HomeBtn");
        QCOMPARE(w->PagePanel_Main->value(), 0);
        QVERIFY(w->Label_xNICS->isVisible());
        checker.checkWindow(w);
        // Server mode shows its own caption and the port box.
        click(w->CheckBox_KavoServer);
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->Label_FolderKavoServer->text(), QStringLiteral("Kavo Server IP:"));
        checker.checkWindow(w);
        click(w->CheckBox_KavoServer);
        QVERIFY(!w->CheckBox_KavoServer->isChecked());
        // Time-based: the seconds field and the approximate time take the maximum slider's row.
        w->CheckBox_VaryPacketSize->setChecked(true);
        w->ScrollBar_Min->setValue(0);
        w->ScrollBar_Max->setValue(0);
        QVERIFY(w->TextField_Seconds->isVisible());
        checker.checkWindow(w);
        // Every size the sliders' labels can show, in decimal and in binary units.
        for (bool binary : { false, true }) {
            w->CheckBox_BinaryMode->setChecked(binary);
            for (QScrollBar* s : { w->ScrollBar_Max, w->ScrollBar_Min }) {
                for (int v = s->minimum(); v <= s->maximum(); ++v) {
                    s->setValue(v);
                    checker.check(w->Label_PacketSizeMin);
                    checker.check(w->Label_PacketSizeMax);
                    checker.check(w->Label9);
                }
            }
        }
        w->CheckBox_BinaryMode->setChecked(false);
        w->ScrollBar_Min->setValue(28);
        w->ScrollBar_Max->setValue(28);
        w->CheckBox_VaryPacketSize->setChecked(false);
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void resultsPages()
    {
        clickToolbar(*w, "ResultsBtn");
        QCOMPARE(w->PagePanel_Main->value(), 1);
        for (widgets::BevelButton* tab :
            { w->BevelButton_Chart, w->BevelButton_Details, w->BevelButton_Results }) {
            click(tab);
            checker.checkWindow(w);
        }
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    // The figures of a fast test in every unit and by every statistic: 1000 packets of 1 GB, each
    // taking a tenth of a second, both ways.
    void resultsFigures()
    {
        clickToolbar(*w, "ResultsBtn");
        click(w->BevelButton_Results);
        QList<quint64> sizes(1001, 1000000000ULL);
        QList<double> times(1001, 0.1);
        sizes[0] = 0;
        times[0] = 0;
        for (bool binary : { false, true }) {
            // The display mode's switch clears the results: they come after it.
            w->CheckBox_BinaryMode->setChecked(binary);
            core::TestResults measured;
            measured.wPS = measured.rPS = sizes;
            measured.wTPP = measured.rTPP = times;
            Globals::gTestWrite = Globals::gTestRead = true;
            w->results().show(measured);
            for (int unit = 0; unit < w->Vq_Dropdown_CalculateAs->Count(); ++unit) {
                w->Vq_Dropdown_CalculateAs->setSelected(unit);
                for (QRadioButton* statistic :
                    { w->RadioButton_Average, w->RadioButton_Maximum, w->RadioButton_Minimum }) {
                    click(statistic);
                    QVERIFY(!w->Label_WriteSpeed->text().isEmpty());
                    checker.checkWindow(w);
                }
            }
        }
        w->CheckBox_BinaryMode->setChecked(false);
        w->Vq_Dropdown_CalculateAs->setSelected(1);
        click(w->RadioButton_Average);
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void otherPages()
    {
        for (const char* name : { "InfoBtn", "LogBtn", "NetworkBtn" }) {
            clickToolbar(*w, name);
            checker.checkWindow(w);
        }
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void settingsPages()
    {
        clickToolbar(*w, "OptionsBtn");
        QCOMPARE(w->PagePanel_Main->value(), 4);
        for (widgets::BevelButton* tab : { w->BevelButton_EmailSettings, w->BevelButton_AdvancedSettings,
                 w->BevelButton_GeneralSettings }) {
            click(tab);
            checker.checkWindow(w);
        }
        // Every text the sliders' labels can show.
        for (bool binary : { false, true }) {
            w->CheckBox_BinaryMode->setChecked(binary);
            for (QScrollBar* s : { w->ScrollBar_mTestsQty, w->ScrollBar_mTestsDelay, w->ScrollBar_EmailBelow,
                     w->ScrollBar_ChunkSize }) {
                const int kept = s->value();
                for (int v = s->minimum(); v <= s->maximum(); ++v) {
                    s->setValue(v);
                    for (QWidget* page :
                        { w->PagePanel3->page(0), w->PagePanel3->page(1), w->PagePanel3->page(2) })
                        for (QLabel* l : page->findChildren<QLabel*>())
                            if (!l->isHidden())
                                checker.check(l);
                }
                s->setValue(kept);
            }
        }
        w->CheckBox_BinaryMode->setChecked(false);
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void aboutBox()
    {
        Window_About* box = Window_About::instance();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        checker.checkWindow(box);
        box->close();
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void helpWindow()
    {
        windows::Window_Help* help = windows::Window_Help::instance();
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        checker.checkWindow(help);
        help->close();
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void updateWindow()
    {
        Window_UpdateAvailable* box = Window_UpdateAvailable::instance();
        box->Label_AvailableVersion->setText(QStringLiteral("44.44.44 (Build 4444)"));
        box->Label_AvailableBeta->setText(QStringLiteral("44.44.44b4 (Build 4444)"));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        checker.checkWindow(box);
        box->close();
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void logNoteEditor()
    {
        logview::Window_LogNoteEditor editor(w, [](const QString&) {});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        checker.checkWindow(&editor);
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void multipleTestsWindow()
    {
        SeriesStub series;
        Window_MultipleTests* box = Window_MultipleTests::instance(series);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        checker.checkWindow(box);
        // The longest lines it shows: a long series between tests, a day to the next one; and the
        // last test of a series until stopped.
        w->ScrollBar_mTestsQty->setValue(120);
        series.number = 120;
        series.left = 86400;
        w->Timer_MultipleTests->setPeriod(86400 * 1000);
        w->Timer_MultipleTests->setEnabled(true);
        box->Timer1_Action();
        checker.checkWindow(box);
        w->ScrollBar_mTestsQty->setValue(w->ScrollBar_mTestsQty->maximum());
        series.number = 99999;
        box->Timer1_Action();
        checker.checkWindow(box);
        w->Timer_MultipleTests->setEnabled(false);
        w->ScrollBar_mTestsQty->setValue(0);
        box->close();
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    void pleaseWait()
    {
        Window_PleaseWait::showBusy(QStringLiteral("Loading Log File"));
        Window_PleaseWait* box = Window_PleaseWait::openInstance();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        checker.checkWindow(box);
        Window_PleaseWait::closeBusy();
        QVERIFY2(checker.cuts.isEmpty(), qPrintable(checker.cuts.join(QLatin1Char('\n'))));
    }

    // The walk saw the controls it was meant to see.
    void walkSawControls() { QVERIFY2(checker.checked > 150, qPrintable(QString::number(checker.checked))); }
};

QTEST_MAIN(TstCaptionRoom)
#include "tst_caption_room.moc"
