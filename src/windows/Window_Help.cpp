/*
 * Builds and runs the single help window: a painted dark header above a splitter that holds the
 * contents tree and a page browser. instance() creates the window on first use and parents it to
 * the main window when one exists. The constructor lays out the widgets and wires the tree's
 * click, expand and collapse signals. It then fills the tree from the contents file and loads the
 * start page. Clicking a tagged node loads that key's page, and the splitter bar follows the
 * window palette at each paint. Closing deletes the window and clears the shared pointer, so the
 * next use starts over.
 */
#include "windows/Window_Help.h"

#include "app/Connect.h"
#include "app/ImagesX.h"
#include "app/MainControls.h"
#include "core/CheckedFile.h"
#include "core/HelpContents.h"
#include "widgets/TreeView.h"
#include "windows/HelpFiles.h"
#include "windows/HelpPictures.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <functional>

namespace windows {

namespace {

// Shared by instance(), existing() and closeEvent(); the QPointer also turns null by itself once
// the window is deleted.
QPointer<Window_Help> g_window;

QPixmap picture(const char* base64)
{
    // The text goes in as Latin-1 and ImagesX turns it into the picture; each call decodes it
    // anew.
    return ImagesX::PictureFromString(QString::fromLatin1(base64));
}

// A transparent canvas that hands its painting to a handler.
class PaintedCanvas : public QWidget {
public:
    PaintedCanvas(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent)
        , paint_(std::move(paint))
    {
        // Translucent so the header's painted background shows through the logo canvas that sits
        // on it.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        app::guarded("Canvas_Paint", [&] { paint_(g); });
    }

private:
    std::function<void(QPainter&)> paint_;
};

} // namespace

HelpSplitterBar::HelpSplitterBar(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    setObjectName(QStringLiteral("GraffitiSplitter1"));
}

void HelpSplitterBar::setStyle(int style)
{
    // Repaints only on a real change: the window calls this at every one of its own paints, and an
    // unconditional update() would repaint the bar each time.
    if (style_ == style)
        return;
    style_ = style;
    update();
}

void HelpSplitterBar::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const QRect r = rect();
    // Style 1 is a dark fill with a lighter pen; any other value gives the light fill with a grey
    // pen.
    if (style_ == 1) {
        g.fillRect(r, QColor(0x2B, 0x2C, 0x2E));
        g.setPen(QColor(0x58, 0x59, 0x5C));
    } else {
        g.fillRect(r, QColor(0xE8, 0xE8, 0xE8));
        g.setPen(QColor(0xB0, 0xB0, 0xB0));
    }
    g.drawLine(r.left(), r.top(), r.left(), r.bottom());
    g.drawLine(r.right(), r.top(), r.right(), r.bottom());
    // Grip dots in the middle.
    const int cx = r.center().x();
    // Five dots 4 px apart, from 8 px above the centre to 8 px below it.
    for (int i = -2; i <= 2; ++i)
        g.drawPoint(cx, r.center().y() + i * 4);
}

HelpBody::HelpBody(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("Canvas_Body"));
    setHandleWidth(12);
    // Neither pane can be dragged shut; each keeps the 50 px minimum width the window constructor
    // gives it.
    setChildrenCollapsible(false);
}

QSplitterHandle* HelpBody::createHandle()
{
    // Every handle this splitter makes is a HelpSplitterBar, which is what makes the static_cast
    // in the window constructor valid.
    return new HelpSplitterBar(orientation(), this);
}

Window_Help::Window_Help(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Window_Help"));
    // Closing deletes the window; the QPointer then reads null and the next instance() builds and
    // fills a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pelvane Help"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(800, 500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Canvas_Body = new HelpBody(this);
    treeVIEW1 = new widgets::TreeView(Canvas_Body);
    treeVIEW1->setObjectName(QStringLiteral("treeVIEW1"));
    // Kept off while the open handler fills the tree; treeVIEW1_Open turns it back on at its end.
    treeVIEW1->setAutoUpdate(false);
    treeVIEW1->setMinimumWidth(50);
    treeVIEW1->setStyleSheet(
        QStringLiteral("QTreeWidget { background: #FFFFE1; color: black; }"
                       "QTreeWidget::item:selected { background: #45A9FC; color: black; }"));
    HTMLViewer1 = new QTextBrowser(Canvas_Body);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    HTMLViewer1->setMinimumWidth(50);
    HTMLViewer1->setOpenLinks(true);
    HTMLViewer1->setOpenExternalLinks(false);
    Canvas_Body->addWidget(treeVIEW1);
    Canvas_Body->addWidget(HTMLViewer1);
    // On resize the tree keeps its width and the page takes the change.
    Canvas_Body->setStretchFactor(0, 0);
    Canvas_Body->setStretchFactor(1, 1);
    // 240 + 548 plus the 12 px handle fill the initial 800 px width exactly.
    Canvas_Body->setSizes({ 240, 548 });
    // Index 1 is the handle between tree and page; QSplitter's handle 0 sits before the first
    // widget and is hidden.
    GraffitiSplitter1 = static_cast<HelpSplitterBar*>(Canvas_Body->handle(1));

    Canvas_Header = new PaintedCanvas(this, [this](QPainter& g) { Canvas_Header_Paint(g); });
    Canvas_Header->setObjectName(QStringLiteral("Canvas_Header"));
    Canvas_Header->setFixedHeight(49);
    Canvas_Logo = new PaintedCanvas(Canvas_Header, [this](QPainter& g) { Canvas_Logo_Paint(g); });
    Canvas_Logo->setObjectName(QStringLiteral("Canvas_Logo"));
    // A 32 px square, 8 px down the 49 px header, so it sits near the middle: (49 - 32) / 2 = 8.5.
    Canvas_Logo->setGeometry(10, 8, 32, 32);
    Label7 = new QLabel(QStringLiteral("Pelvane Help"), Canvas_Header);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(54, 8, 266, 32);
    Label7->setTextFormat(Qt::PlainText);
    QFont bold = Label7->font();
    bold.setBold(true);
    bold.setPointSize(22);
    Label7->setFont(bold);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = Label7->palette();
    pal.setColor(QPalette::WindowText, QColor(0xD4, 0xD3, 0x6B));
    Label7->setPalette(pal);

    layout->addWidget(Canvas_Header);
    // Stretch 1 gives all extra height to the body; the header keeps its fixed 49 px.
    layout->addWidget(Canvas_Body, 1);

    app::connectHandler(treeVIEW1, &widgets::TreeView::NodeClick, this, "treeVIEW1_NodeClick",
        &Window_Help::treeVIEW1_NodeClick);
    app::connectHandler(treeVIEW1, &widgets::TreeView::NodeExpanded, this, "treeVIEW1_NodeExpanded",
        &Window_Help::treeVIEW1_NodeExpanded);
    app::connectHandler(treeVIEW1, &widgets::TreeView::NodeCollapsed, this, "treeVIEW1_NodeCollapsed",
        &Window_Help::treeVIEW1_NodeCollapsed);
    app::connectHandler(Canvas_Body, &QSplitter::splitterMoved, this, "GraffitiSplitter1_Moving",
        &Window_Help::GraffitiSplitter1_Moving);

    // The tree is filled before the start page loads, and both happen only here, once per window.
    app::guarded("treeVIEW1_Open", [this] { treeVIEW1_Open(); });
    app::guarded("HTMLViewer1_Open", [this] { HTMLViewer1_Open(); });
}

Window_Help* Window_Help::instance()
{
    if (!g_window) {
        MainControls* controls = MainControls::instance();
        g_window = new Window_Help(controls ? &controls->mainWindow() : nullptr);
        // Only a newly made window is shown here; an open one is returned as it is, possibly
        // behind others.
        g_window->show();
    }
    return g_window;
}

Window_Help* Window_Help::existing()
{
    return g_window;
}

void Window_Help::Show()
{
    show();
    // show() alone leaves a minimized window minimized; showNormal restores it before raising.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void Window_Help::LoadURL(const QUrl& address)
{
    HTMLViewer1->setSource(address);
}

// The contents of the help files: a few kilobytes; far more is no contents file.
constexpr qint64 kMostContentsBytes = qint64(4) << 20;

void Window_Help::treeVIEW1_Open()
{
    treeVIEW1->setAutoUpdate(false);
    // The root goes in with an empty parent key and no tag, so clicking it loads nothing.
    treeVIEW1->Add(QString(), QStringLiteral("Root"), QStringLiteral("Pelvane Help"));

    // A missing or unreadable contents file leaves the root alone; so does one that is not a
    // regular file of a sensible size.
    QByteArray toc;
    // Reads at most 4 << 20 = 4,194,304 bytes; on any failure the tree keeps the root alone.
    if (core::readRegularFile(helpFolder() + QStringLiteral("/toc.inc"), kMostContentsBytes, &toc, nullptr)) {
        const QList<core::HelpEntry> entries = core::readHelpContents(core::helpContentsLines(toc));
        const QPixmap closedBook = picture(HelpPictures::kClosedBook);
        const QPixmap page = picture(HelpPictures::kPage);
        for (const core::HelpEntry& e : entries) {
            // Each entry hangs under the node with its parent key; folders get the closed book,
            // pages the page icon.
            treeVIEW1->Add(e.parentKey, e.key, e.title, e.folder ? closedBook : page);
            // The node CurrentNode returns after Add gets the entry key as its tag, which
            // treeVIEW1_NodeClick reads back to find the page.
            widgets::TreeView::setTag(treeVIEW1->CurrentNode(), e.key);
        }
    }

    // Everything is collapsed, then only Root opened, so just the first level of the contents
    // shows.
    treeVIEW1->CollapseAll();
    treeVIEW1->ExpandNode(QStringLiteral("Root"));
    treeVIEW1->setExpandStyle(2);
    treeVIEW1->setFullSelect(false);
    treeVIEW1->setIconSize16(16);
    treeVIEW1->setNodeIndent(16);
    treeVIEW1->setLineColor(QColor(0xC0, 0xC0, 0xC0));
    treeVIEW1->setAutoUpdate(true);
    treeVIEW1->setListIndex(1);
}

void Window_Help::treeVIEW1_NodeClick(QTreeWidgetItem* node)
{
    const QString tag = widgets::TreeView::Tag(node);
    // Nodes without a tag, such as the root, load no page.
    if (!tag.isEmpty())
        LoadURL(helpPageAddress(tag));
}

void Window_Help::treeVIEW1_NodeExpanded(QTreeWidgetItem* node)
{
    widgets::TreeView::setIcon(node, picture(HelpPictures::kOpenBook));
}

void Window_Help::treeVIEW1_NodeCollapsed(QTreeWidgetItem* node)
{
    widgets::TreeView::setIcon(node, picture(HelpPictures::kClosedBook));
}

void Window_Help::HTMLViewer1_Open()
{
    LoadURL(helpStartPage());
}

void Window_Help::GraffitiSplitter1_Moving()
{
    treeVIEW1->setListIndex(treeVIEW1->ListIndex());
}

void Window_Help::Canvas_Header_Paint(QPainter& g)
{
    sbExtendsGraphics::DrawBackground(
        g, Canvas_Header->width(), Canvas_Header->height(), 0x2B2C2E, 0x414345, false, 0x000000, 0);
}

void Window_Help::Canvas_Logo_Paint(QPainter& g)
{
    const QPixmap logo = picture(HelpPictures::kLogo);
    // No picture, nothing drawn; this also keeps the scale below from dividing by zero.
    if (logo.isNull())
        return;
    const double h = Canvas_Logo->height();
    // Scales the logo to 80% of the canvas height, keeping its aspect: on the 32 px canvas a 64 px
    // tall logo gets s = 0.4, is drawn 25.6 px high, at top int(6.4 / 2) = 3 and 4 px from the
    // left.
    const double s = h * 0.8 / logo.height();
    const double w = logo.width() * s;
    const double p = logo.height() * s;
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawPixmap(QRectF(4, int((h - p) / 2), w, p), logo, QRectF(logo.rect()));
}

// A window colour with lightness under 128 counts as dark and gets splitter style 1; otherwise
// style 0.
void Window_Help::paintEvent(QPaintEvent* event)
{
    // The splitter follows the appearance at each paint.
    if (GraffitiSplitter1)
        GraffitiSplitter1->setStyle(palette().color(QPalette::Window).lightness() < 128 ? 1 : 0);
    QWidget::paintEvent(event);
}

void Window_Help::closeEvent(QCloseEvent* event)
{
    // existing() returns null as soon as the window closes, before the deferred delete runs.
    if (g_window == this)
        g_window = nullptr;
    QWidget::closeEvent(event);
}

} // namespace windows
