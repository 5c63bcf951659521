/*
 * Builds the modal update-available dialog from fixed-position labels and two links, and keeps a
 * single instance in a shared pointer. The constructor lays out the widgets, chains the tab order,
 * fills in the running version and runs the open handlers. The two available-version labels keep
 * "Untitled" until the caller sets them before exec(). OK or Return closes the dialog and Escape
 * is swallowed. Closing deletes the dialog and clears the pointer.
 */
#include "windows/Window_UpdateAvailable.h"

#include "app/Connect.h"
#include "app/Services.h"
#include "widgets/LinkLabel.h"
#include "windows/MakerSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<Window_UpdateAvailable> g_window;

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
    Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // Plain text, so version strings are never read as markup; the given alignment is always
    // combined with vertical centring.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

LinkLabel* makeLink(
    QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QString& url)
{
    auto* link = new LinkLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setGeometry(geometry);
    link->setText(text);
    link->URL = url;
    link->LinkColor = QColor(0x00, 0x00, 0xFF);
    link->HighlightColor = QColor(0x00, 0x00, 0x00);
    link->UnderlineLink = true;
    return link;
}

} // namespace

// Custom hints with only the title hint ask for a title bar without its buttons, leaving OK as the
// way out.
Window_UpdateAvailable::Window_UpdateAvailable(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Window_UpdateAvailable"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pelvane Online Update"));
    setFixedSize(427, 280);
    setModal(true);

    // Placeholder for the three value labels; the current one is replaced at once, the other two
    // by the caller.
    const QString untitled = QStringLiteral("Untitled");
    Label1 = makeLabel(
        this, "Label1", { 20, 20, 367, 20 }, QStringLiteral("A new version of Pelvane has been released!"));
    // Captions are right-aligned within x 20..180 and values left-aligned from x 190, so each pair
    // reads across a 10 px gap.
    Label2
        = makeLabel(this, "Label2", { 20, 40, 160, 20 }, QStringLiteral("Current Version:"), Qt::AlignRight);
    Label_CurrentVersion
        = makeLabel(this, "Label_CurrentVersion", { 190, 40, 163, 20 }, untitled, Qt::AlignLeft, true);
    Label_AvailableVersion
        = makeLabel(this, "Label_AvailableVersion", { 190, 60, 163, 20 }, untitled, Qt::AlignLeft, true);
    Label5 = makeLabel(
        this, "Label5", { 20, 60, 160, 20 }, QStringLiteral("Latest Stable Version:"), Qt::AlignRight);
    Label6 = makeLabel(this, "Label6", { 20, 120, 348, 20 },
        QStringLiteral("Learn more about the latest stable version here:"));
    const QString stablePage = windows::makerSiteAddress(QStringLiteral("/pelvane"));
    LinkLabel1 = makeLink(this, "LinkLabel1", { 20, 140, 387, 20 }, stablePage, stablePage);
    // The beta link shows its address with the plain scheme and opens it over HTTPS.
    const QString betaPage = windows::makerSiteAddress(QStringLiteral("/pelvane4"));
    QString betaText = betaPage;
    betaText.replace(0, 5, QStringLiteral("http"));
    LinkLabel2 = makeLink(this, "LinkLabel2", { 20, 200, 387, 20 }, betaText, betaPage);
    Label7 = makeLabel(this, "Label7", { 20, 180, 348, 20 },
        QStringLiteral("Learn more about the latest beta version here:"));
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(173, 240, 80, 22);
    // Default button: Return clicks OK and closes the dialog.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    app::connectHandler(PushButton1, &QPushButton::clicked, this, "PushButton1_Action",
        &Window_UpdateAvailable::PushButton1_Action);
    Label_AvailableBeta
        = makeLabel(this, "Label_AvailableBeta", { 190, 80, 163, 20 }, untitled, Qt::AlignLeft, true);
    Label8 = makeLabel(
        this, "Label8", { 20, 80, 160, 20 }, QStringLiteral("Latest Beta Version:"), Qt::AlignRight);

    QWidget* order[] = { Label1, Label2, Label_CurrentVersion, Label_AvailableVersion, Label5, Label6,
        LinkLabel1, LinkLabel2, Label7, PushButton1, Label_AvailableBeta, Label8 };
    // Chains the tab order in array order: twelve widgets take eleven setTabOrder calls, from
    // order[0]→order[1] to order[10]→order[11].
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The running version is filled in before the links' and the window's own open handlers run.
    app::guarded("Label_CurrentVersion_Open", [this] { Label_CurrentVersion_Open(); });
    LinkLabel1->Event_Open();
    LinkLabel2->Event_Open();
    app::guarded("Event_Open", [this] { Event_Open(); });
}

Window_UpdateAvailable* Window_UpdateAvailable::instance()
{
    // Parented to whichever window is active when the dialog is first made; there may be none.
    if (!g_window)
        g_window = new Window_UpdateAvailable(QApplication::activeWindow());
    return g_window;
}

Window_UpdateAvailable* Window_UpdateAvailable::existing()
{
    return g_window;
}

void Window_UpdateAvailable::Label_CurrentVersion_Open()
{
    Label_CurrentVersion->setText(Globals::Vq_Version());
}

void Window_UpdateAvailable::Event_Open()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(pal);
    setAutoFillBackground(true);
}

void Window_UpdateAvailable::PushButton1_Action()
{
    close();
}

void Window_UpdateAvailable::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped so QDialog never rejects; every other key, Return included,
    // goes on to QDialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// existing() returns null from the moment of closing, before the deferred delete clears the
// QPointer.
void Window_UpdateAvailable::closeEvent(QCloseEvent* event)
{
    // A closed window is gone for the accessor at once, even before it is deleted.
    if (g_window == this)
        g_window = nullptr;
    QDialog::closeEvent(event);
}
