// The own drop-down and link label, gradient drawing, pictures from text and the menu bar.
#include "app/ImagesX.h"
#include "app/MainMenuBar.h"
#include "widgets/LinkLabel.h"
#include "widgets/Vq_Dropdown.h"

#include <QtTest>
#include <QtWidgets>

namespace {
// A drop-down whose popup is answered by the test: the item at `answer`, or none for -1.
class TestDropdown : public Vq_Dropdown {
public:
    // Index of the menu item that execPopup returns; -1 acts as a dismissed popup.
    int answer = -1;
    int popups = 0;
    // The point the popup was asked to open at, compared with the control's bottom-left corner.
    QPoint lastPos;

protected:
    // Stands in for the real popup so that no modal menu blocks the test. It returns the chosen
    // action straight from Vq_Menu and counts each call.
    QAction* execPopup(const QPoint& pos) override
    {
        ++popups;
        lastPos = pos;
        return answer >= 0 ? Vq_Menu->actions().at(answer) : nullptr;
    }
};

// Number of checked actions in the menu. It is used to check that at most one item shows a check,
// and none when ShowChecks is off.
int checkedCount(const Vq_Dropdown& d)
{
    int n = 0;
    for (QAction* a : d.Vq_Menu->actions())
        n += a->isChecked() ? 1 : 0;
    return n;
}

// A left release at p in widget coordinates; a release alone is enough to open the drop-down's
// popup.
void release(QWidget* w, QPoint p)
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}
} // namespace

class TstAppControls : public QObject {
    Q_OBJECT
private slots:
    void dropdownSelection()
    {
        TestDropdown d;
        QSignalSpy change(&d, &Vq_Dropdown::Change);
        d.setSelected(0); // before opening there is no menu: ignored
        QCOMPARE(d.Selected(), -1);
        QCOMPARE(change.count(), 0);

        QSignalSpy open(&d, &Vq_Dropdown::Open);
        // Items exist only once this Open handler has run. The check inside it shows that
        // Event_Open has made the menu before it emits Open.
        connect(&d, &Vq_Dropdown::Open, &d, [&d] {
            QVERIFY(d.Vq_Menu != nullptr);
            d.Append("Gbps");
            d.Append("Mbps");
            d.Append("Kbps");
        });
        d.Event_Open();
        QCOMPARE(open.count(), 1);
        QCOMPARE(d.Count(), 3);
        QCOMPARE(change.count(), 0); // appending selects nothing
        QCOMPARE(d.Caption(), QString());

        d.setSelected(1);
        QCOMPARE(d.Caption(), QString("Mbps"));
        QCOMPARE(checkedCount(d), 1);
        QVERIFY(d.Vq_Menu->actions().at(1)->isChecked());
        QCOMPARE(change.count(), 1);

        // Indexes 3 and -2 lie outside the three items, so both are ignored: the selection stays
        // at 1 and no Change is emitted.
        d.setSelected(3);
        d.setSelected(-2);
        QCOMPARE(d.Selected(), 1);
        QCOMPARE(change.count(), 1);

        // Choosing the already chosen index 1 again still emits Change (count 1 → 2) and keeps a
        // single check.
        d.setSelected(1);
        QCOMPARE(change.count(), 2);
        QCOMPARE(checkedCount(d), 1);

        // With ShowChecks off, selecting 2 leaves no item checked, while the caption still follows
        // the selection.
        d.ShowChecks = false;
        d.setSelected(2);
        QCOMPARE(checkedCount(d), 0);
        QCOMPARE(d.Caption(), QString("Kbps"));

        d.SetItemTag(2, "record");
        QCOMPARE(d.ItemTag(2).toString(), QString("record"));
        // ItemText past the end (index 5 of 3 items) gives an empty string.
        QCOMPARE(d.ItemText(5), QString());

        int countDuringChange = -1;
        // Records Count from inside the Change handler, to show that Clear emits before it empties
        // the list.
        connect(&d, &Vq_Dropdown::Change, &d, [&] { countDuringChange = d.Count(); });
        d.Clear();
        // Clear emits Change once more (3 → 4) while all three items are still there. Afterwards
        // the selection is -1 and the list and caption are empty.
        QCOMPARE(change.count(), 4);
        QCOMPARE(countDuringChange, 3);
        QCOMPARE(d.Selected(), -1);
        QCOMPARE(d.Count(), 0);
        QCOMPARE(d.Caption(), QString());
    }

    void dropdownPopup()
    {
        QWidget window;
        auto* d = new TestDropdown;
        d->setParent(&window);
        // A 22-high control, so the popup is expected at its bottom-left corner,
        // mapToGlobal(QPoint(0, 22)).
        d->setGeometry(10, 20, 120, 22);
        d->Event_Open();
        for (const char* t : { "None", "SSL", "ssl", "TLS" })
            d->Append(t);
        window.show();
        QSignalSpy change(d, &Vq_Dropdown::Change);

        d->answer = 2; // the later of two texts equal but for case: the first one is chosen
        release(d, QPoint(5, 5));
        QCOMPARE(d->popups, 1);
        QCOMPARE(d->lastPos, d->mapToGlobal(QPoint(0, 22)));
        // The answer was 2, but Selected is 1 because "SSL" and "ssl" differ only in case.
        // Vq_MenuResult still holds the action actually picked.
        QCOMPARE(d->Selected(), 1);
        QCOMPARE(d->Vq_MenuResult, d->Vq_Menu->actions().at(2));
        QCOMPARE(change.count(), 1);

        d->answer = -1; // dismissed: nothing changes
        release(d, QPoint(5, 5));
        QCOMPARE(d->Selected(), 1);
        QCOMPARE(d->Vq_MenuResult, nullptr);
        QCOMPARE(change.count(), 1);

        // Releases on the edge coordinates 0, 120 and 22, or beyond the control, open no popup, so
        // the count stays at 2.
        for (QPoint p : { QPoint(0, 5), QPoint(5, 0), QPoint(120, 5), QPoint(5, 22), QPoint(-3, 40) })
            release(d, p);
        QCOMPARE(d->popups, 2);
    }

    void dropdownPainting()
    {
        Vq_Dropdown d;
        d.resize(100, 22);
        d.Event_Open();
        // Grabs the control anew on each call and drops the alpha byte, so colours compare as
        // 0xRRGGBB.
        auto px = [&d](int x, int y) { return d.grab().toImage().pixel(x, y) & 0xFFFFFF; };
        QCOMPARE(px(50, 5), 0xFFFFFFu); // normal background
        QCOMPARE(px(0, 0), 0xAEAEAEu); // frame
        QCOMPARE(px(99, 21), 0xAEAEAEu);
        QCOMPARE(px(89, 10), 0x0000FFu); // triangle: rows 9..15 for a 22 high control, apex at W-11
        QCOMPARE(px(89, 17), 0xFFFFFFu);

        // Sent straight to the control, this sets the hover state without moving the real mouse.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&d, &enter);
        QVERIFY(d.isHighlighted());
        QCOMPARE(px(50, 5), 0xF0F0FFu);
        QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(px(50, 5), 0xE6E6FFu); // pressed wins over hover

        // When disabled, the background is white again, the frame turns lighter (0xE8E8E8) and the
        // triangle is no longer full blue.
        d.setEnabled(false);
        QCOMPARE(px(50, 5), 0xFFFFFFu);
        QCOMPARE(px(0, 0), 0xE8E8E8u);
        QVERIFY(px(89, 10) != 0x0000FFu);
    }

    void dropdownCaptionDrawn()
    {
        Vq_Dropdown d;
        d.resize(100, 22);
        d.FontColor = QColor(QRgb(0xFF0000));
        d.Event_Open();
        d.Append("Mbps");
        d.setSelected(0);
        const QImage img = d.grab().toImage();
        // Looks for at least one pure red pixel in the caption area (x 5..59, y 1..20), which
        // shows the caption is drawn in FontColor.
        bool red = false;
        for (int x = 5; x < 60 && !red; ++x)
            for (int y = 1; y < 21 && !red; ++y)
                red = (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        QVERIFY(red);
    }

    void linkLabel()
    {
        QStringList opened;
        // Replaced by an opener that records addresses, so a click opens no browser. It is reset
        // to nullptr at the end of the test.
        LinkLabel::setUrlOpener([&](const QString& url) { opened << url; });
        QWidget window;
        auto* l = new LinkLabel(&window);
        l->setText("Web site");
        l->setGeometry(0, 0, 120, 20);
        l->URL = "https://example.invalid/faq";
        // The font set below asks for an underline. With UnderlineLink false, the check after
        // Event_Open shows the underline removed.
        l->UnderlineLink = false;
        l->setFont([] {
            QFont f;
            f.setUnderline(true);
            return f;
        }());
        QSignalSpy up(l, &LinkLabel::MouseUp);
        QSignalSpy down(l, &LinkLabel::MouseDown);
        l->Event_Open();
        window.show();
        QVERIFY(!l->font().underline());
        // The text is blue at rest, red while pressed and blue again after the release.
        QCOMPARE(l->textColor(), QColor(QRgb(0x0000FF)));

        QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(down.count(), 1);
        QCOMPARE(l->textColor(), QColor(QRgb(0xFF0000)));
        release(l, QPoint(10, 10));
        QCOMPARE(opened, QStringList { "https://example.invalid/faq" });
        QCOMPARE(l->textColor(), QColor(QRgb(0x0000FF)));

        // Releases on the edges or outside open nothing, but each one still emits MouseUp: 1 + 5 =
        // 6.
        for (QPoint p : { QPoint(0, 10), QPoint(10, 0), QPoint(120, 10), QPoint(10, 20), QPoint(300, 300) })
            release(l, p);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(up.count(), 6);
        // (1, 1) lies inside, so this release opens the address a second time.
        release(l, QPoint(1, 1));
        QCOMPARE(opened.size(), 2);

        // Without an address a release inside opens nothing, and the colour and event still follow.
        l->URL.clear();
        QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
        release(l, QPoint(10, 10));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(up.count(), 8);
        QCOMPARE(l->textColor(), QColor(QRgb(0x0000FF)));
        LinkLabel::setUrlOpener(nullptr);
    }

    void gradient()
    {
        QImage img(10, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter g(&img);
        // A vertical run from 0x2B2C2E to 0x414345 over 40 rows, one colour across each row. Row
        // 20 is halfway (red 43 + 22/2 = 54). Row 1 still has the start colour, and row 39 stops
        // short of the end colour (64, not 65), which is consistent with truncating 22 × 39 / 40.
        sbExtendsGraphics::DrawBackground(g, 10, 40, 0x2B2C2E, 0x414345, false, 0xFF0000, 0);
        g.end();
        const QList<QPair<int, QRgb>> rows { { 0, qRgb(43, 44, 46) }, { 1, qRgb(43, 44, 46) },
            { 20, qRgb(54, 55, 57) }, { 39, qRgb(64, 66, 68) } };
        for (const auto& [y, rgb] : rows) {
            QCOMPARE(img.pixel(0, y), rgb);
            QCOMPARE(img.pixel(9, y), rgb);
        }

        // Any direction but 0 runs left to right; colours differing only in alpha still take the gradient;
        // every gradient colour is opaque.
        QImage wide(40, 4, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        QPainter w(&wide);
        // The border is on here, with colour alpha 0 and direction -1. The middle column x 20
        // matches row 20 above, and the corners are opaque red.
        sbExtendsGraphics::DrawBackground(w, 40, 4, 0xFF2B2C2E, 0x7F414345, true, 0x00FF0000, -1);
        w.end();
        QCOMPARE(wide.pixel(20, 2), qRgb(54, 55, 57));
        QCOMPARE(wide.pixel(0, 0), qRgb(255, 0, 0)); // border
        QCOMPARE(wide.pixel(39, 3), qRgb(255, 0, 0));

        QImage solid(5, 5, QImage::Format_RGB32);
        QPainter s(&solid);
        // Equal start and end colours with the border off give one flat colour, corners included.
        sbExtendsGraphics::DrawBackground(s, 5, 5, 0x123456, 0x123456, false, 0, 0);
        s.end();
        QCOMPARE(solid.pixel(2, 2), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(solid.pixel(0, 0), qRgb(0x12, 0x34, 0x56)); // no frame

        QImage one(3, 1, QImage::Format_RGB32);
        QPainter o(&one);
        // On a 3×1 strip the single row takes the start colour 0x102030. The second call has zero
        // size and draws nothing.
        sbExtendsGraphics::GradientFill(o, 3, 1, 0, 0x102030, 0xFFFFFF);
        sbExtendsGraphics::GradientFill(o, 0, 0, 0, 0x102030, 0xFFFFFF); // nothing to draw, no fault
        o.end();
        QCOMPARE(one.pixel(2, 0), qRgb(0x10, 0x20, 0x30));
    }

    void pictureFromText()
    {
        // Empty text gives a null picture.
        QVERIFY(ImagesX::PictureFromString(QString()).isNull());
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(qRgb(1, 2, 3));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(icon.save(&buf, "PNG"));
        const QString b64 = QString::fromLatin1(png.toBase64());
        QString wrapped;
        // The base64 is cut into 76-character lines, each ended by "\r", so the decoder has to
        // read through the breaks.
        for (int i = 0; i < b64.size(); i += 76)
            wrapped += b64.mid(i, 76) + "\r";
        const QPixmap pic = ImagesX::PictureFromString(wrapped);
        QCOMPARE(pic.size(), QSize(16, 16));
        QCOMPARE(pic.toImage().pixel(3, 3) & 0xFFFFFF, 0x010203u);
        // Text that does not decode to an image gives a null picture.
        QVERIFY(ImagesX::PictureFromString("not an image").isNull());
    }

    void menuBar()
    {
        QMainWindow window;
        QMenuBar* bar = installMainMenuBar(&window);
        // A second install returns the same bar, which holds two top-level menus.
        QCOMPARE(installMainMenuBar(&window), bar); // installing twice adds nothing
        QCOMPARE(bar->actions().size(), 2);
        auto* edit = bar->findChild<QMenu*>("EditMenu");
        QVERIFY(edit);
        QStringList texts;
        // Separators show as "-" and other entries as text=shortcut. Delete has no shortcut, so it
        // reads "&Delete=".
        for (QAction* a : edit->actions())
            texts << (a->isSeparator() ? "-" : a->text() + "=" + a->shortcut().toString());
        QCOMPARE(texts,
            QStringList({ "&Undo=Ctrl+Z", "-", "Cu&t=Ctrl+X", "&Copy=Ctrl+C", "&Paste=Ctrl+V",
                "&Delete=", "-", "Select &All=Ctrl+A" }));
        auto action = [&](const char* name) { return bar->findChild<QAction*>(name); };
        QCOMPARE(action("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));

        auto* line = new QLineEdit("hello world");
        window.setCentralWidget(line);
        window.show();
        // The edit actions work on the focused line, so the window is made active first and QTRY
        // waits for the focus to arrive.
        QApplication::setActiveWindow(&window);
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), line);

        action("EditSelectAll")->trigger();
        QCOMPARE(line->selectedText(), QString("hello world"));
        action("EditCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("hello world"));
        // Clear removes the selected text, which leaves the line empty.
        action("EditClear")->trigger();
        QCOMPARE(line->text(), QString());
        // Pasting twice appends the clipboard text twice, and the single undo below removes only
        // the last paste.
        action("EditPaste")->trigger();
        action("EditPaste")->trigger();
        QCOMPARE(line->text(), QString("hello worldhello world"));
        action("EditUndo")->trigger();
        QCOMPARE(line->text(), QString("hello world"));
        // Selecting the first six characters, "hello ", and cutting them leaves "world" and puts
        // the cut text on the clipboard.
        line->setSelection(0, 6);
        action("EditCut")->trigger();
        QCOMPARE(line->text(), QString("world"));
        QCOMPARE(QApplication::clipboard()->text(), QString("hello "));

        // Quit closes the window, so it is no longer visible.
        action("FileQuit")->trigger();
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TstAppControls)
#include "tst_app_controls.moc"
