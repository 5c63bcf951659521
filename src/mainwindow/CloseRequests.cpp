#include "mainwindow/CloseRequests.h"

#include "core/FileLock.h"
#include "core/ProgramStop.h"
#include "mainwindow/Window_Main.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace {

// What a user does to the program's windows; dropped while a wait runs.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

CloseRequests::CloseRequests(Window_Main& window)
    : QObject(&window)
    , window_(window)
{
    later_.setInterval(20);
    connect(&later_, &QTimer::timeout, this, [this] { carryOut(); });
    qApp->installEventFilter(this);
    core::FileLock::inputHeldByWindows = true;
}

CloseRequests::~CloseRequests()
{
    core::FileLock::inputHeldByWindows = false;
}

bool CloseRequests::isWindow(const QObject* receiver) const
{
    return receiver == &window_ || (receiver && receiver == window_.windowHandle());
}

bool CloseRequests::eventFilter(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && isWindow(receiver)) {
        if (window_.closing()) {
            event->ignore();
            return true;
        }
        if (core::FileLock::pausing()) {
            requestLater(Request::Close);
            event->ignore();
            return true;
        }
        return false;
    }
    // Every event of the program passes here: the cheap tests first.
    if (type != QEvent::Shortcut && !(event->spontaneous() && isUserInput(type)))
        return false;
    if (!core::FileLock::pausing())
        return false;
    // The shortcut of Quit (the menu bar's File > Quit) asks; no other shortcut acts meanwhile.
    if (type == QEvent::Shortcut && receiver->objectName() == QLatin1String("FileQuit")
        && qobject_cast<QAction*>(receiver) && !window_.closing())
        requestLater(Request::Quit);
    return true;
}

void CloseRequests::requestLater(Request request)
{
    // The program ends from now on: the wait under way lasts no longer than it does for a stop.
    core::ProgramStop::advance(core::ProgramStop::State::Closing);
    const int waitingWork = loopLevel() - 1;
    resumeLevel_ = pending_ == Request::None ? waitingWork : std::min(resumeLevel_, waitingWork);
    pending_ = std::max(pending_, request);
    later_.start();
}

void CloseRequests::carryOut()
{
    // The work that waited (and the boxes it shows) runs in deeper loops.
    if (loopLevel() > resumeLevel_)
        return;
    later_.stop();
    const Request request = std::exchange(pending_, Request::None);
    if (request == Request::Quit)
        QApplication::closeAllWindows();
    else if (request == Request::Close)
        window_.close();
}
