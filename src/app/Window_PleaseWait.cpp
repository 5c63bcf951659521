/*
 * Keeps at most one please-wait window, tracked by a QPointer that turns null when the widget is
 * destroyed. create builds the window, parents it to the top-level widget named Window_Main and
 * centres it there. instance and showBusy also show the window, openInstance only looks it up, and
 * closeBusy closes and deletes it.
 */
#include "app/Window_PleaseWait.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPointer>

namespace {
QPointer<Window_PleaseWait> gInstance;

// Finds the main window by its object name; when there is none, the wait window has no parent and
// create does not centre it.
QWidget* mainWindowOf()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Window_Main"))
            return top;
    return nullptr;
}
} // namespace

Window_PleaseWait::Window_PleaseWait(QWidget* parent)
    : QWidget(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Window_PleaseWait"));
    // Closing by any path destroys the widget, which sets gInstance back to null for the next
    // create.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Saving Changes"));
    setFixedSize(264, 64);
    QPalette pal = palette();
    // This Window colour only paints because auto-fill is turned on below.
    pal.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Please Wait..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(13, 14, 231, 30);
    Label1->setTextFormat(Qt::PlainText);
    QFont font = Label1->font();
    font.setPointSize(18);
    Label1->setFont(font);
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(labelPal);
}

Window_PleaseWait* Window_PleaseWait::create()
{
    if (!gInstance) {
        gInstance = new Window_PleaseWait(mainWindowOf());
        if (QWidget* parent = gInstance->parentWidget())
            gInstance->move(parent->geometry().center() - gInstance->rect().center());
    }
    return gInstance;
}

Window_PleaseWait* Window_PleaseWait::instance()
{
    Window_PleaseWait* w = create();
    w->show();
    return w;
}

Window_PleaseWait* Window_PleaseWait::openInstance()
{
    return gInstance;
}

void Window_PleaseWait::showBusy(const QString& title)
{
    // Titled before it first shows, so it never appears under another name.
    Window_PleaseWait* w = create();
    w->setWindowTitle(title);
    w->show();
    // repaint paints at once instead of waiting for the event loop, which the caller's long work
    // would otherwise hold up.
    w->repaint();
}

void Window_PleaseWait::closeBusy()
{
    if (gInstance) {
        gInstance->close();
        // Closed means gone: the next caller gets a fresh window at once.
        delete gInstance.data();
    }
}
