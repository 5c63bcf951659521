/*
 * Builds the About dialog at fixed positions and keeps at most one open through g_box, a guarded
 * pointer. instance creates the dialog on demand; WA_DeleteOnClose destroys it once it closes, and
 * closeEvent clears the pointer first. The constructor places the controls, then runs their open
 * handlers, which fill in the version text and the logo. Escape is swallowed, so the Ok button or
 * the window's close closes the box. The "Check for update" link only raises
 * checkForUpdateRequested for the owner.
 */
#include "windows/Window_About.h"

#include "app/Connect.h"
#include "app/ImagesX.h"
#include "app/Services.h"
#include "widgets/LinkLabel.h"
#include "widgets/Rectangle.h"
#include "windows/HelpPictures.h"
#include "windows/MakerSite.h"
#include "windows/PlainLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

// QPointer turns null when the dialog is destroyed, so instance never returns a deleted window.
QPointer<Window_About> g_box;

using windows::makeLabel;

void setTextColour(QLabel* label, QRgb colour)
{
    // Only the WindowText role changes; the label's other colours stay as inherited.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(p);
}

LinkLabel* makeLink(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
    const QString& url, Qt::Alignment align)
{
    auto* link = new LinkLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setGeometry(geometry);
    link->setText(text);
    link->setAlignment(align | Qt::AlignVCenter);
    link->URL = url;
    // Every link gets the same blue colour and underline; only the text, URL and alignment differ.
    link->LinkColor = QColor(0x00, 0x00, 0xFF);
    link->HighlightColor = QColor(0x00, 0x00, 0xA0);
    link->UnderlineLink = true;
    return link;
}

} // namespace

void AboutCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (!Backdrop.isNull())
        g.drawPixmap(0, 0, Backdrop);
    emit Paint(&g);
}

Window_About::Window_About(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Window_About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Pelvane"));
    // The controls are placed at absolute positions, so the size is fixed to match them.
    setFixedSize(410, 221);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);

    PushButton_Ok = new QPushButton(QStringLiteral("Ok"), this);
    PushButton_Ok->setObjectName(QStringLiteral("PushButton_Ok"));
    PushButton_Ok->setGeometry(310, 189, 80, 22);
    // As the default button, Ok is triggered by Enter.
    PushButton_Ok->setDefault(true);
    PushButton_Ok->setAutoDefault(true);
    app::connectHandler(PushButton_Ok, &QPushButton::clicked, this, "PushButton_Ok_Action",
        &Window_About::PushButton_Ok_Action);

    Label7 = makeLabel(
        this, "Label7", { 11, 191, 268, 20 }, QStringLiteral("\u00A9 Brenmoor. All rights reserved."));
    setTextColour(Label7, 0xADADAD);
    QFont small = Label7->font();
    small.setPointSize(11);
    Label7->setFont(small);

    Rectangle2 = new widgets::Rectangle(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setGeometry(0, 0, 410, 55);
    Rectangle2->setFillColor(QColor(0xF5, 0xF5, 0xF5));
    Rectangle2->setBorderWidth(1);
    Rectangle2->setTopLeftColor(QColor(0xF5, 0xF5, 0xF5));
    Rectangle2->setBottomRightColor(QColor(0xF0, 0xF0, 0xF0));

    // The header's controls lie inside the rectangle; their positions are given in the window.
    LinkLabel1 = makeLink(Rectangle2, "LinkLabel1", { 274, 10, 124, 20 }, QStringLiteral("Check for update"),
        QString(), Qt::AlignRight);
    app::connectHandler(LinkLabel1, &LinkLabel::MouseDown, this, "LinkLabel1_MouseDown",
        [this](int x, int y) { LinkLabel1_MouseDown(x, y); });

    Label2 = makeLabel(Rectangle2, "Label2", { 54, 27, 172, 20 }, QStringLiteral("Version"));
    setTextColour(Label2, 0xFF0000);

    Label1 = makeLabel(Rectangle2, "Label1", { 54, 8, 160, 22 }, QStringLiteral("Pelvane"));
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSize(18);
    Label1->setFont(title);
    // With a 26-pixel line, the 22-pixel label grows by 4: it moves up 2 and gains 2 below,
    // becoming y 6 with height 26.
    windows::fitLineHeight(Label1);
    setTextColour(Label1, 0x0000FF);

    Canvas1 = new AboutCanvas(Rectangle2);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(10, 10, 32, 32);
    // Lets the rectangle's fill show through the logo's transparent pixels.
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);
    app::connectHandler(Canvas1, &AboutCanvas::Paint, this, "Canvas1_Paint", &Window_About::Canvas1_Paint);

    LinkLabel3 = makeLink(this, "LinkLabel3", { 342, 62, 55, 20 }, QStringLiteral("F.A.Q."),
        windows::makerSiteAddress(QStringLiteral("/faq")), Qt::AlignRight);
    const QString site = windows::makerSiteAddress(QString());
    // Wider than the 156 pixels the address takes in a 13-point system face: the platform's face
    // here needs more, and the row is free up to the F.A.Q. link.
    LinkLabel2 = makeLink(this, "LinkLabel2", { 52, 62, 200, 20 }, site, site, Qt::AlignLeft);

    Label3 = makeLabel(this, "Label3", { 11, 62, 39, 20 }, QStringLiteral("Web:"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);

    // The open handlers, as the controls open.
    LinkLabel1->Event_Open();
    app::guarded("Label2_Open", [this] { Label2_Open(); });
    app::guarded("Canvas1_Open", [this] { Canvas1_Open(); });
    LinkLabel3->Event_Open();
    LinkLabel2->Event_Open();
    // Focus on Ok, so a key press acts on it from the start.
    PushButton_Ok->setFocus();
}

Window_About* Window_About::instance()
{
    // The parent is whatever window is active at the first call; with none, the dialog becomes a
    // top-level window.
    if (!g_box)
        g_box = new Window_About(QApplication::activeWindow());
    return g_box;
}

Window_About* Window_About::existing()
{
    return g_box;
}

void Window_About::PushButton_Ok_Action()
{
    close();
}

bool Window_About::LinkLabel1_MouseDown(qint64, qint64)
{
    emit checkForUpdateRequested();
    return false;
}

void Window_About::Label2_Open()
{
    Label2->setText(QStringLiteral("Version ") + Globals::Vq_Version(true));
}

// The canvas shows its backdrop (the logo) by itself; there is nothing more to draw.
void Window_About::Canvas1_Paint(QPainter*) { }

void Window_About::Canvas1_Open()
{
    // The Latin-1 Base64 text is decoded into the pixmap that AboutCanvas::paintEvent draws at
    // 0,0.
    Canvas1->Backdrop = ImagesX::PictureFromString(QString::fromLatin1(windows::HelpPictures::kLogo));
}

void Window_About::keyPressEvent(QKeyEvent* event)
{
    // Accepting Escape here keeps QDialog from rejecting, and so from closing, the box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Window_About::closeEvent(QCloseEvent* event)
{
    // The pointer is cleared before the deferred deletion, so an instance call made meanwhile
    // builds a fresh dialog instead of returning the closing one.
    if (g_box == this)
        g_box = nullptr;
    QDialog::closeEvent(event);
}
