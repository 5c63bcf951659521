// The help window: its tree from "toc.inc", the pages of "index.html", the toolbar's and the e-mail
// page's ways in, and a bundle that lies in a folder whose name needs escaping.
#include "app/ImagesX.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "widgets/TreeView.h"
#include "windows/HelpFiles.h"
#include "windows/HelpPictures.h"
#include "windows/Window_Help.h"
#include "windows/WindowsController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using widgets::TreeView;
using windows::Window_Help;

namespace {

// Help folder inside the built bundle. init points the help window at it before each test and
// cleanup clears it, so a test that sets another folder changes only its own run.
const QString kBundleHelp = QStringLiteral(PELVANE_BUNDLE_DIR "/SharedSupport");

// Decodes one of the HelpPictures strings through ImagesX and converts the result to ARGB32.
// QImage equality compares the format as well as the pixels, so both sides of an icon check must
// end in the same format.
QImage pictureImage(const char* base64)
{
    return ImagesX::PictureFromString(QString::fromLatin1(base64))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Renders the node's column-0 icon at 16×16 and converts it to ARGB32, so it can be compared
// directly with pictureImage.
QImage iconImage(const QTreeWidgetItem* node)
{
    return node->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Anchor names the viewer found in its document, and the in-page links ("#name") it holds.
QSet<QString> documentAnchors(const QTextDocument* doc, QStringList* links = nullptr)
{
    // Names are gathered from each block's own char format and from every fragment's format,
    // because an anchor can sit on either one. Passing no list skips collecting the links.
    QSet<QString> names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (const QString& n : b.charFormat().anchorNames())
            names.insert(n);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            for (const QString& n : f.anchorNames())
                names.insert(n);
            // Only hrefs that start with '#' count as in-page links. The '#' is dropped, so each
            // entry can be looked up directly in the returned names.
            if (links && f.isAnchor() && f.anchorHref().startsWith(QLatin1Char('#')))
                links->append(f.anchorHref().mid(1));
        }
    }
    return names;
}

// Keys of the rows the tree shows now, in display order. Children of collapsed folders are absent,
// so the result depends on what has been expanded.
QStringList rowKeys(const TreeView* tree)
{
    QStringList keys;
    for (QTreeWidgetItem* n : tree->visibleNodes())
        keys << TreeView::Key(n);
    return keys;
}

// Scrolls first so the row has an on-screen rectangle. The click lands 4 pixels inside the row's
// right edge, away from the indentation at the left.
void clickRow(TreeView* tree, QTreeWidgetItem* node)
{
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
}

// Closes any help window, then delivers pending deferred deletions, so an object queued by
// deleteLater is gone before the next test starts. opensWithTreeAndStartPage depends on this when
// it expects Window_Help::existing() to be null.
void closeHelp()
{
    if (Window_Help* w = Window_Help::existing())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QVERIFY and QCOMPARE in a void helper only return from the helper. A failed write is recorded,
// but the calling test keeps running.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Sends press, move and release straight to the bar with sendEvent, so the drag is handled at once
// without a real pointer. The move carries LeftButton as a held button, so the bar sees it as a
// drag. Large dx values push the bar past its limits.
void dragBar(windows::HelpSplitterBar* bar, int dx)
{
    const QPoint start = bar->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, start, bar->mapToGlobal(start), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    const QPoint end = start + QPoint(dx, 0);
    QMouseEvent move(
        QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, end, bar->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

} // namespace

// QTest runs the private slots in declared order, with init before each test slot and cleanup
// after it. A test that opens the help window relies on cleanup to close it again.
class TestWindowHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensWithTreeAndStartPage();
    void headerAndSplitterAppearance();
    void emailHelpButton();
    void helpTopicsKeepsAndRenews();
    void everyTopicHasItsAnchor();
    void clicksAndIcons();
    void splitterKeepsBothPanes();
    void fixtureContents();
    void malformedAndMissingContents_data();
    void malformedAndMissingContents();
    void pageAddress_data();
    void pageAddress();
    void bundleInAnAwkwardFolder();
};

void TestWindowHelp::initTestCase()
{
    // Every test needs the bundled help, and a failure in initTestCase stops the whole run before
    // any test slot.
    QVERIFY2(QFile::exists(kBundleHelp + QStringLiteral("/toc.inc")), "help files are not in the bundle");
    QVERIFY(QFile::exists(kBundleHelp + QStringLiteral("/index.html")));
    // Message boxes and yes/no questions are replaced, so no modal prompt can block the run. Every
    // yes/no question is answered false.
    Globals::setMsgBoxSeam([](const QString&, const QString&) {});
    Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
}

void TestWindowHelp::init()
{
    windows::setHelpFolder(kBundleHelp);
}

void TestWindowHelp::cleanup()
{
    closeHelp();
    // The folder is cleared only after the window has closed, so no later test inherits a
    // temporary directory that has already been removed.
    windows::setHelpFolder(QString());
}

void TestWindowHelp::opensWithTreeAndStartPage()
{
    // No window may exist yet. instance() creates and shows one, and a second call returns the
    // same pointer.
    QCOMPARE(Window_Help::existing(), nullptr);
    Window_Help* w = Window_Help::instance();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Pelvane Help"));
    QCOMPARE(w->size(), QSize(800, 500));
    QCOMPARE(Window_Help::instance(), w);

    TreeView* tree = w->treeVIEW1;
    // The tree always has exactly one top-level node, the root, with an empty tag.
    // everyTopicHasItsAnchor skips empty tags, so the root is never treated as a topic.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(TreeView::Key(root), QStringLiteral("Root"));
    QCOMPARE(root->text(0), QStringLiteral("Pelvane Help"));
    QCOMPARE(TreeView::Tag(root), QString());
    QVERIFY(root->isExpanded());
    QCOMPARE(iconImage(root), pictureImage(windows::HelpPictures::kOpenBook));

    // The root shows its first-level entries; every folder is closed.
    const QStringList rows = rowKeys(tree);
    // Only the root and its direct children are visible, which holds only while every first-level
    // folder is closed.
    QCOMPARE(rows.size(), 1 + root->childCount());
    QCOMPARE(rows.value(1), QStringLiteral("Welcome"));
    QVERIFY(rows.contains(QStringLiteral("Instructions")));
    QVERIFY(!rows.contains(QStringLiteral("Email")));
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* entry = root->child(i);
        QVERIFY(!entry->isExpanded());
        QCOMPARE(TreeView::Tag(entry), TreeView::Key(entry));
        // An entry with children shows the closed book, and one without shows the page picture.
        const char* picture
            = entry->childCount() > 0 ? windows::HelpPictures::kClosedBook : windows::HelpPictures::kPage;
        QCOMPARE(iconImage(entry), pictureImage(picture));
    }

    // Row 1 is chosen, yet the viewer shows the start page from its top.
    QCOMPARE(tree->ListIndex(), 1);
    // Row 1 (row 0 is the root) is selected, yet the source has no fragment and the scroll bar is
    // at 0, so the start page is shown from its top rather than at Welcome's anchor.
    QCOMPARE(w->HTMLViewer1->source(), windows::helpStartPage());
    QVERIFY(!w->HTMLViewer1->source().hasFragment());
    QVERIFY(w->HTMLViewer1->toPlainText().contains(QStringLiteral("Welcome to Pelvane")));
    QCOMPARE(w->HTMLViewer1->verticalScrollBar()->value(), 0);
}

void TestWindowHelp::headerAndSplitterAppearance()
{
    Window_Help* w = Window_Help::instance();
    QCOMPARE(w->Label7->text(), QStringLiteral("Pelvane Help"));
    // The header keeps a fixed 49-pixel height across the window's full width.
    // splitterKeepsBothPanes checks the height again after a resize.
    QCOMPARE(w->Canvas_Header->height(), 49);
    QCOMPARE(w->Canvas_Header->width(), w->width());
    // grab() paints the header together with its child widgets, so the logo's pixels are in this
    // image.
    const QImage header = w->Canvas_Header->grab().toImage();
    // The gradient runs from &h2B2C2E at the top to near &h414345 at the bottom (away from the logo).
    QCOMPARE(QColor(header.pixel(700, 0)), QColor(0x2B, 0x2C, 0x2E));
    // Only red and blue are checked, each within 1, which allows for rounding in the gradient's
    // last row.
    const QColor bottom(header.pixel(700, header.height() - 1));
    QVERIFY(qAbs(bottom.red() - 0x41) <= 1 && qAbs(bottom.blue() - 0x45) <= 1);
    // The logo is drawn into its canvas: there, a good part of each row differs from the
    // gradient, which is the same all along a row.
    const QRect logoArea = w->Canvas_Logo->geometry().intersected(header.rect());
    // The logo must overlap the grabbed header image, or the pixel count below would say nothing.
    QVERIFY(!logoArea.isEmpty());
    int differing = 0;
    for (int y = logoArea.top(); y <= logoArea.bottom(); ++y) {
        for (int x = logoArea.left(); x <= logoArea.right(); ++x)
            differing += header.pixel(x, y) != header.pixel(700, y);
    }
    // More than a tenth of the logo area must differ from the gradient. For a 40×40 area of 1600
    // pixels, differing*10 > 1600 needs at least 161 differing pixels.
    QVERIFY2(differing * 10 > logoArea.width() * logoArea.height(),
        qPrintable(
            QString::number(differing) + " of " + QString::number(logoArea.width() * logoArea.height())));

    // The splitter's style follows the appearance at the window's next paint.
    QCOMPARE(w->GraffitiSplitter1->Style(), 0);
    // A dark window colour must switch the splitter to style 1. grab() forces the paint at which
    // the style is updated.
    QPalette dark = w->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
    w->setPalette(dark);
    w->grab();
    QCOMPARE(w->GraffitiSplitter1->Style(), 1);
    QPalette light = w->palette();
    light.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    w->setPalette(light);
    w->grab();
    QCOMPARE(w->GraffitiSplitter1->Style(), 0);
}

void TestWindowHelp::emailHelpButton()
{
    // A real main window, so the e-mail button and the toolbar go through the same paths as for
    // the user. It is destroyed when the test ends.
    Window_Main main;
    for (int round = 0; round < 2; ++round) {
        // First with the help closed, then with it open on another page.
        if (round == 1) {
            Window_Help* open = Window_Help::existing();
            QVERIFY(open);
            // In round 1 the open help is moved to Welcome, so the button must select and load
            // Email in a window that already exists.
            open->treeVIEW1->setListIndex(1);
            open->LoadURL(windows::helpPageAddress(QStringLiteral("Welcome")));
        }
        main.PushButton_HelpEmail->click();
        Window_Help* w = Window_Help::existing();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        TreeView* tree = w->treeVIEW1;
        QVERIFY(tree->node(QStringLiteral("Instructions"))->isExpanded());
        QVERIFY(tree->node(QStringLiteral("OptionsTab"))->isExpanded());
        // ListIndex counts visible rows with the root at 0. Email can be row 13 only after
        // Instructions and OptionsTab above it have been expanded.
        QCOMPARE(tree->ListIndex(), 13);
        QCOMPARE(TreeView::Key(tree->selectedItems().value(0)), QStringLiteral("Email"));
        const QUrl shown = w->HTMLViewer1->source();
        QCOMPARE(shown, windows::helpPageAddress(QStringLiteral("Email")));
        QVERIFY(shown.toString().endsWith(QStringLiteral("index.html#Email")));
        // The source's local file is index.html itself. The topic lives only in the fragment.
        QCOMPARE(shown.toLocalFile(), kBundleHelp + QStringLiteral("/index.html"));
        QVERIFY(documentAnchors(w->HTMLViewer1->document()).contains(QStringLiteral("Email")));
    }
}

void TestWindowHelp::helpTopicsKeepsAndRenews()
{
    Window_Main main;
    main.TBCanvas1_Action(QStringLiteral("HelpBtn.HelpTopics"));
    Window_Help* w = Window_Help::existing();
    QVERIFY(w);
    // Leaves the window in a state that differs from the defaults: CommandLine expanded, row 4
    // selected and the ExitCodes page loaded.
    w->treeVIEW1->ExpandNode(QStringLiteral("CommandLine"));
    w->treeVIEW1->setListIndex(4);
    const QUrl page = windows::helpPageAddress(QStringLiteral("ExitCodes"));
    w->LoadURL(page);

    // Chosen again while open: the same window, as the user left it.
    main.TBCanvas1_Action(QStringLiteral("HelpBtn.HelpTopics"));
    // A second toolbar action reuses the window without resetting the tree, the selection or the
    // page.
    QCOMPARE(Window_Help::existing(), w);
    QVERIFY(w->treeVIEW1->node(QStringLiteral("CommandLine"))->isExpanded());
    QCOMPARE(w->treeVIEW1->ListIndex(), 4);
    QCOMPARE(w->HTMLViewer1->source(), page);

    // Closed (as the main window's close sequence does), then chosen again: a fresh window.
    main.windows().Window_Help_Close();
    // existing() is null right after Window_Help_Close, without any deferred deletions being
    // delivered.
    QCOMPARE(Window_Help::existing(), nullptr);
    main.windows().Window_Help_Close(); // nothing open: nothing happens
    main.TBCanvas1_Action(QStringLiteral("HelpBtn.HelpTopics"));
    Window_Help* fresh = Window_Help::existing();
    QVERIFY(fresh);
    // A new window starts from the defaults: folders collapsed, row 1 selected and the start page
    // without a fragment.
    QVERIFY(!fresh->treeVIEW1->node(QStringLiteral("CommandLine"))->isExpanded());
    QCOMPARE(fresh->treeVIEW1->ListIndex(), 1);
    QCOMPARE(fresh->HTMLViewer1->source(), windows::helpStartPage());
}

void TestWindowHelp::everyTopicHasItsAnchor()
{
    Window_Help* w = Window_Help::instance();
    TreeView* tree = w->treeVIEW1;
    // Open every folder so every entry has a row to click.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() > 0)
            tree->ExpandNode(TreeView::Key(*it));

    // Counts the rows clicked. keys catches a tag that appears on two rows, which would map two
    // topics to the same anchor.
    int topics = 0;
    QSet<QString> keys;
    for (QTreeWidgetItem* node : tree->visibleNodes()) {
        const QString tag = TreeView::Tag(node);
        // The root's empty tag is skipped; every other visible row is clicked.
        if (tag.isEmpty())
            continue;
        QVERIFY2(!keys.contains(tag), qPrintable(QStringLiteral("key used twice: ") + tag));
        keys.insert(tag);
        // Clicking must load the page address for the tag and a document that really has that
        // anchor, not only set the URL.
        clickRow(tree, node);
        QCOMPARE(w->HTMLViewer1->source(), windows::helpPageAddress(tag));
        const QSet<QString> anchors = documentAnchors(w->HTMLViewer1->document());
        QVERIFY2(anchors.contains(tag), qPrintable(QStringLiteral("no anchor for ") + tag));
        ++topics;
    }
    QVERIFY(topics >= 30);
    // Every visible row except the root has a tag, since the count must equal the row count minus
    // one.
    QCOMPARE(topics, int(rowKeys(tree).size()) - 1);

    // The page's own links lead to anchors that exist.
    QStringList links;
    // The document is the last one loaded. Every topic address points at the same index.html, so
    // its own links are checked against its own anchors.
    const QSet<QString> anchors = documentAnchors(w->HTMLViewer1->document(), &links);
    QVERIFY(!links.isEmpty());
    for (const QString& link : links)
        QVERIFY2(anchors.contains(link), qPrintable(QStringLiteral("broken link #") + link));
}

void TestWindowHelp::clicksAndIcons()
{
    Window_Help* w = Window_Help::instance();
    TreeView* tree = w->treeVIEW1;
    const QUrl start = w->HTMLViewer1->source();

    // The root shows nothing new.
    clickRow(tree, tree->topLevelItem(0));
    // Clicking the root leaves the viewer's source unchanged.
    QCOMPARE(w->HTMLViewer1->source(), start);

    // A folder is a topic of its own; expanding and collapsing swap its book.
    QTreeWidgetItem* folder = tree->node(QStringLiteral("KavoServer"));
    // Clicking a folder loads its own topic but does not expand it.
    clickRow(tree, folder);
    QCOMPARE(w->HTMLViewer1->source().fragment(), QStringLiteral("KavoServer"));
    QVERIFY(!folder->isExpanded());
    // The book follows the expanded state however it changes: through ExpandNode here, and through
    // setExpanded(false) just below.
    tree->ExpandNode(QStringLiteral("KavoServer"));
    QVERIFY(folder->isExpanded());
    QCOMPARE(iconImage(folder), pictureImage(windows::HelpPictures::kOpenBook));
    folder->setExpanded(false);
    QCOMPARE(iconImage(folder), pictureImage(windows::HelpPictures::kClosedBook));
    // A double click opens it as well.
    const QRect r = tree->visualItemRect(folder);
    // Double-clicks at the same point that clickRow uses, which must expand the folder and show
    // the open book.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    QVERIFY(folder->isExpanded());
    QCOMPARE(iconImage(folder), pictureImage(windows::HelpPictures::kOpenBook));
    // Its pages keep the page picture.
    QCOMPARE(iconImage(folder->child(0)), pictureImage(windows::HelpPictures::kPage));
}

void TestWindowHelp::splitterKeepsBothPanes()
{
    Window_Help* w = Window_Help::instance();
    // Starting widths: a 240-pixel tree and a 12-pixel bar.
    QCOMPARE(w->treeVIEW1->width(), 240);
    QCOMPARE(w->GraffitiSplitter1->width(), 12);
    w->treeVIEW1->setListIndex(3);

    // A drag far past either side stops each pane at 50 pixels. The selected row is not affected.
    dragBar(w->GraffitiSplitter1, -1000);
    QCOMPARE(w->treeVIEW1->width(), 50);
    QCOMPARE(w->treeVIEW1->ListIndex(), 3);
    dragBar(w->GraffitiSplitter1, 2000);
    QCOMPARE(w->HTMLViewer1->width(), 50);
    QCOMPARE(w->treeVIEW1->ListIndex(), 3);

    // Resizing the window keeps the tree's width; the viewer takes the rest.
    dragBar(w->GraffitiSplitter1, -2000);
    // From the 50-pixel minimum, +190 would give 50 + 190 = 240. The width is read back afterwards
    // rather than assumed.
    dragBar(w->GraffitiSplitter1, 190);
    const int tree = w->treeVIEW1->width();
    // After the resize the tree keeps its width and the header keeps its height, so any change in
    // size goes to the viewer.
    w->resize(1000, 600);
    QCOMPARE(w->treeVIEW1->width(), tree);
    QCOMPARE(w->Canvas_Header->height(), 49);
}

void TestWindowHelp::fixtureContents()
{
    // Three levels, an empty first-level title, CR-only line ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The records end in CR only, and the last record has no line end. The assertions below need
    // the empty-titled "Skip" to be absent, and Leaf1 to have no children despite its trailing 7.
    writeFile(dir.filePath(QStringLiteral("toc.inc")),
        "One~First~~0\rSkip~~~1\rTwo~Second~free text~1\rSub~Sub folder~~2\rLeaf1~Leaf one~~7\r"
        "Leaf2~Leaf two~~0\rThree~Third~~0");
    // The page holds only the anchors One and Leaf2, enough for the click on Leaf2 below.
    writeFile(dir.filePath(QStringLiteral("index.html")),
        "<html><body><h1><a name=\"One\">First</a></h1><h1><a name=\"Leaf2\">Leaf "
        "two</a></h1></body></html>");
    // Set before instance() creates the window, since the tree and page are read from the folder
    // the window finds when it opens.
    windows::setHelpFolder(dir.path());

    Window_Help* w = Window_Help::instance();
    TreeView* tree = w->treeVIEW1;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("First"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("Second"));
    QCOMPARE(root->child(2)->text(0), QStringLiteral("Third"));
    QTreeWidgetItem* sub = root->child(1)->child(0);
    QCOMPARE(TreeView::Key(sub), QStringLiteral("Sub"));
    QCOMPARE(sub->childCount(), 2);
    QCOMPARE(TreeView::Tag(sub->child(0)), QStringLiteral("Leaf1"));
    QCOMPARE(sub->child(0)->childCount(), 0);
    QCOMPARE(iconImage(sub->child(0)), pictureImage(windows::HelpPictures::kPage));
    QCOMPARE(TreeView::Tag(sub->child(1)), QStringLiteral("Leaf2"));
    QCOMPARE(tree->node(QStringLiteral("Skip")), nullptr);

    tree->ExpandNode(QStringLiteral("Two"));
    tree->ExpandNode(QStringLiteral("Sub"));
    // Once Two and Sub are expanded, the rows run depth-first: Sub's leaves come before the
    // first-level entry Three.
    QCOMPARE(rowKeys(tree), (QStringList { "Root", "One", "Two", "Sub", "Leaf1", "Leaf2", "Three" }));
    clickRow(tree, sub->child(1));
    QCOMPARE(w->HTMLViewer1->source().fragment(), QStringLiteral("Leaf2"));
    QVERIFY(w->HTMLViewer1->toPlainText().contains(QStringLiteral("Leaf two")));
}

void TestWindowHelp::malformedAndMissingContents_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QByteArray>("toc");
    QTest::addColumn<QStringList>("keys"); // every node, depth first
    // Counts far beyond the records left still yield A, B and C as siblings of the root and
    // nothing more. These records end in '\n', unlike the CR fixture.
    QTest::newRow("huge count") << true << QByteArray("A~A~~999999999\nB~B~~999999999\nC~C~~0\n")
                                << QStringList { "Root", "A", "B", "C" };
    QTest::newRow("empty file") << true << QByteArray() << QStringList { "Root" };
    // "-" marks the case where the folder exists but no toc.inc is written. An empty byte array
    // still writes an empty file.
    QTest::newRow("no toc.inc") << true << QByteArray("-") << QStringList { "Root" };
    QTest::newRow("no help folder") << false << QByteArray() << QStringList { "Root" };
}

void TestWindowHelp::malformedAndMissingContents()
{
    QFETCH(bool, folderExists);
    QFETCH(QByteArray, toc);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The help folder lies inside the temporary directory and exists only when folderExists is
    // true.
    QString folder = dir.filePath(QStringLiteral("help"));
    if (folderExists) {
        QVERIFY(QDir().mkpath(folder));
        if (toc != "-")
            writeFile(folder + QStringLiteral("/toc.inc"), toc);
    }
    windows::setHelpFolder(folder);

    Window_Help* w = Window_Help::instance();
    QStringList keys;
    // The iterator visits every node depth-first, collapsed ones included, unlike visibleNodes.
    for (QTreeWidgetItemIterator it(w->treeVIEW1); *it; ++it)
        keys << TreeView::Key(*it);
    QTEST(keys, "keys");
    QVERIFY(w->isVisible());
    // Without a page the viewer shows nothing and the window still works.
    w->LoadURL(windows::helpPageAddress(QStringLiteral("A")));
    QCOMPARE(w->HTMLViewer1->source().fragment(), QStringLiteral("A"));
}

void TestWindowHelp::pageAddress_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("encoded");
    // '#' must become %23 so it is not read as a fragment. '%' becomes %25 so that a literal "%20"
    // stays distinct from a blank: "x#1 %20y" encodes as "x%231%20%2520y".
    QTest::newRow("plain") << "/opt/pelvane/SharedSupport"
                           << "Email"
                           << "file:///opt/pelvane/SharedSupport/index.html#Email";
    QTest::newRow("blank") << "/home/a b/SharedSupport"
                           << "Email"
                           << "file:///home/a%20b/SharedSupport/index.html#Email";
    QTest::newRow("hash and percent") << "/tmp/x#1 %20y/SharedSupport"
                                      << "Email"
                                      << "file:///tmp/x%231%20%2520y/SharedSupport/index.html#Email";
    QTest::newRow("key with a blank") << "/h"
                                      << "Two Words"
                                      << "file:///h/index.html#Two%20Words";
}

void TestWindowHelp::pageAddress()
{
    QFETCH(QString, folder);
    QFETCH(QString, key);
    windows::setHelpFolder(folder);
    const QUrl url = windows::helpPageAddress(key);
    QTEST(url.toString(QUrl::FullyEncoded), "encoded");
    // Decoding must round-trip: the local file is the folder plus /index.html, and the fragment is
    // the key with its blank.
    QCOMPARE(url.toLocalFile(), folder + QStringLiteral("/index.html"));
    QCOMPARE(url.fragment(), key);
    // The start page is the same file with no fragment.
    QCOMPARE(windows::helpStartPage().toLocalFile(), folder + QStringLiteral("/index.html"));
    QVERIFY(!windows::helpStartPage().hasFragment());
}

// Run as a copy of this program inside a bundle-like folder: the help is found beside the program.
static int bundleChild()
{
    // Runs in the child process with no help folder set, so the window must find SharedSupport
    // beside the program itself. Each failed check returns its own code, which the parent's
    // exit-code comparison reports.
    Window_Help* w = Window_Help::instance();
    const QString expected
        = QCoreApplication::applicationDirPath() + QStringLiteral("/SharedSupport/index.html");
    if (w->HTMLViewer1->source().toLocalFile() != expected)
        return 3;
    if (!w->HTMLViewer1->toPlainText().contains(QStringLiteral("Welcome to Pelvane")))
        return 4;
    // At least 5 first-level entries show that toc.inc was read from the copied folder.
    if (w->treeVIEW1->topLevelItem(0)->childCount() < 5)
        return 5;
    w->LoadURL(windows::helpPageAddress(QStringLiteral("Email")));
    if (w->HTMLViewer1->source().toLocalFile() != expected
        || w->HTMLViewer1->source().fragment() != QLatin1String("Email")
        || !documentAnchors(w->HTMLViewer1->document()).contains(QStringLiteral("Email")))
        return 6;
    return 0;
}

void TestWindowHelp::bundleInAnAwkwardFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The bundle's name holds a blank, a '#' and a literal "%20", the same characters that
    // pageAddress checks as strings.
    const QString bundle = dir.filePath(QStringLiteral("My Tests #1 %20 bundle"));
    QVERIFY(QDir().mkpath(bundle + QStringLiteral("/SharedSupport")));
    const QString program = bundle + QStringLiteral("/help_child");
    // The child is a copy of this very test binary. main sends it to bundleChild through the
    // --bundle-child argument.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    // The copy is given owner execute permission, so it can be started as a program.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const char* name : { "toc.inc", "index.html" })
        QVERIFY(QFile::copy(kBundleHelp + QLatin1Char('/') + QLatin1String(name),
            bundle + QStringLiteral("/SharedSupport/") + QLatin1String(name)));

    QProcess child;
    // The child's output appears in this test's log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, { QStringLiteral("--bundle-child") });
    // Waits up to 60 seconds for the child to finish, then requires a normal exit with code 0.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The argument is checked before qExec, so QTest never parses it.
    if (argc > 1 && qstrcmp(argv[1], "--bundle-child") == 0)
        return bundleChild();
    TestWindowHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_help.moc"
