// The about box on the real main window: its texts, logo and links, the update check its first link
// runs (against an HTTPS server on 127.0.0.1), and a fresh box on every opening.
#include "update/VersionServer.h"

#include "app/ImagesX.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "widgets/LinkLabel.h"
#include "windows/HelpPictures.h"
#include "windows/Window_About.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// One message box raised through the seam: its text and its title.
struct Box {
    QString message;
    QString title;
};

// Only releases the button, so a test can read the link's state between its own press and this
// release.
void releaseAt(QWidget* w, QPoint p)
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void contentsAndLinks();
    void freshBoxEachTime();

private:
    // Opens the box from the Help menu and runs f on it while it is shown; then closes it with
    // Return (force-closed when Return does not, so the test never waits).
    template <typename F> bool withBox(F f);

    // m_boxes collects each message box raised through the seam, and m_opened each URL a link asks
    // to open.
    VersionServer m_server;
    Window_Main* m_window = nullptr;
    QList<Box> m_boxes;
    QStringList m_opened;
};

void TestAboutBox::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    // Each message box's text and title go to m_boxes, so tests can check what the user would
    // read.
    Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_boxes.append({ m, t }); });
    LinkLabel::setUrlOpener([this](const QString& url) { m_opened << url; });
    m_window = new Window_Main; // no host yet: the automatic check asks nothing
    m_window->Open();
    // The source is written only after the window has opened, so the manual check started later
    // reaches m_server.
    QVERIFY(VersionServer::writeSource(m_server.host(), m_server.caFile()));
    // Drops any boxes raised while the window opened, so tests count only their own.
    m_boxes.clear();
}

void TestAboutBox::cleanupTestCase()
{
    delete m_window;
    Globals::setMsgBoxSeam(nullptr);
    LinkLabel::setUrlOpener(nullptr);
}

// The 20 ms timer polls while the action call below runs the box. Once the box is visible, f runs
// exactly once, guarded by shown, and the box is then closed. The return value is read only after
// the action call has returned.
template <typename F> bool TestAboutBox::withBox(F f)
{
    bool shown = false;
    bool returnClosed = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        Window_About* box = Window_About::existing();
        if (!box || !box->isVisible() || shown)
            return;
        shown = true;
        f(box);
        QTest::keyClick(box, Qt::Key_Return);
        // Return counts as closing the box only if no box exists afterwards; otherwise done(0)
        // shuts it so the call can return.
        returnClosed = Window_About::existing() == nullptr;
        if (!returnClosed)
            box->done(0);
    });
    watch.start();
    // The string names the toolbar button and its menu item's data, joined by a dot, as the
    // toolbar emits it.
    m_window->TBCanvas1_Action(QStringLiteral("HelpBtn.About"));
    return shown && returnClosed;
}

void TestAboutBox::contentsAndLinks()
{
    // Values are gathered inside the lambda and compared afterwards. A failing QCOMPARE would
    // return from the lambda only and skip the closing of the box.
    struct Seen {
        QString title, name, version, check, web, faq, webLabel, notice;
        QSize size;
        bool modal = false, closeButton = true, escapeKeptOpen = false;
        QImage logo;
        QColor pressed, released;
        QList<Box> boxesAfterPress;
        int requestsAfterPress = 0;
        QStringList openedByCheck, openedByWeb, openedByFaq, openedOutside;
    } s;
    // The reply is set before the box opens, so the check run by the link's press receives it.
    m_server.setReply(200, QStringLiteral("040400300,"));
    // Requests already served are counted first, so the difference shows that the press alone made
    // exactly one request.
    const int before = m_server.requests().size();
    QVERIFY(withBox([&](Window_About* box) {
        s.title = box->windowTitle();
        s.size = box->size();
        s.modal = QApplication::activeModalWidget() == box;
        s.closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        s.name = box->Label1->text();
        s.version = box->Label2->text();
        s.check = box->LinkLabel1->text();
        s.web = box->LinkLabel2->text();
        s.faq = box->LinkLabel3->text();
        s.webLabel = box->Label3->text();
        s.notice = box->Label7->text();
        s.logo = box->Canvas1->Backdrop.toImage();

        // "Check for update": the press runs the manual check; the release opens nothing.
        QTest::mousePress(box->LinkLabel1, Qt::LeftButton, {}, QPoint(100, 10));
        s.pressed = box->LinkLabel1->textColor();
        s.boxesAfterPress = m_boxes;
        s.requestsAfterPress = m_server.requests().size() - before;
        // Cleared just before the release, so whatever the release opens shows up alone.
        m_opened.clear();
        releaseAt(box->LinkLabel1, QPoint(100, 10));
        s.released = box->LinkLabel1->textColor();
        s.openedByCheck = m_opened;

        QTest::mousePress(box->LinkLabel2, Qt::LeftButton, {}, QPoint(10, 10));
        releaseAt(box->LinkLabel2, QPoint(10, 10));
        // m_opened was not cleared after the check, so the check's own entries are skipped and
        // only the web link's openings are kept.
        s.openedByWeb = m_opened.mid(s.openedByCheck.size());
        m_opened.clear();
        QTest::mousePress(box->LinkLabel3, Qt::LeftButton, {}, QPoint(10, 10));
        releaseAt(box->LinkLabel3, QPoint(10, 10));
        s.openedByFaq = m_opened;
        m_opened.clear();
        // Pressed inside, released outside: nothing opens.
        QTest::mousePress(box->LinkLabel3, Qt::LeftButton, {}, QPoint(10, 10));
        releaseAt(box->LinkLabel3, QPoint(80, 10));
        s.openedOutside = m_opened;

        // Escape leaves the box open; with no close button either, Return is the way it closes.
        QTest::keyClick(box, Qt::Key_Escape);
        s.escapeKeptOpen = Window_About::existing() == box && box->isVisible();
    }));

    QCOMPARE(s.title, QStringLiteral("About Pelvane"));
    // The box has a fixed 410 x 221 size and no close button in its frame.
    QCOMPARE(s.size, QSize(410, 221));
    QVERIFY(s.modal);
    QVERIFY(!s.closeButton);
    QCOMPARE(s.name, QStringLiteral("Pelvane"));
    QCOMPARE(s.version, QStringLiteral("Version 4.4.0"));
    QCOMPARE(s.check, QStringLiteral("Check for update"));
    QCOMPARE(s.web, QStringLiteral("https://www.brenmoor.com"));
    QCOMPARE(s.faq, QStringLiteral("F.A.Q."));
    QCOMPARE(s.webLabel, QStringLiteral("Web:"));
    QVERIFY(!s.notice.isEmpty());
    QCOMPARE(s.logo.size(), QSize(32, 32));
    QVERIFY(s.logo.hasAlphaChannel());
    // The same picture as the help window's header.
    QCOMPARE(s.logo.convertToFormat(QImage::Format_ARGB32),
        ImagesX::ImageFromString(QString::fromLatin1(windows::HelpPictures::kLogo))
            .convertToFormat(QImage::Format_ARGB32));

    QCOMPARE(s.requestsAfterPress, 1);
    QCOMPARE(s.boxesAfterPress.size(), 1);
    QCOMPARE(s.boxesAfterPress.at(0).message, QStringLiteral("You have the latest update!"));
    QCOMPARE(s.boxesAfterPress.at(0).title, QStringLiteral("Pelvane Online Update"));
    // The link shows a darker blue while pressed and full blue once released.
    QCOMPARE(s.pressed, QColor(0x00, 0x00, 0xA0));
    QCOMPARE(s.released, QColor(0x00, 0x00, 0xFF));
    QVERIFY(s.openedByCheck.isEmpty());
    QCOMPARE(s.openedByWeb, QStringList { QStringLiteral("https://www.brenmoor.com") });
    QCOMPARE(s.openedByFaq, QStringList { QStringLiteral("https://www.brenmoor.com/faq") });
    QVERIFY(s.openedOutside.isEmpty());
    QVERIFY(s.escapeKeptOpen);
}

void TestAboutBox::freshBoxEachTime()
{
    // Changes a label in the first opening. After that box closes none exists, and the second
    // opening shows the original text, so each opening builds a new box.
    QVERIFY(withBox([&](Window_About* box) { box->Label2->setText(QStringLiteral("changed")); }));
    QVERIFY(Window_About::existing() == nullptr);
    QString version;
    QVERIFY(withBox([&](Window_About* box) { version = box->Label2->text(); }));
    QCOMPARE(version, QStringLiteral("Version 4.4.0"));
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
