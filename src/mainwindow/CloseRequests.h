#pragma once
// The user's requests to close the main window (its title bar's close button, Quit) while the
// window cannot act on them at once: while its close sequence runs, and while the window's thread
// waits for a file that another program holds (core::FileLock).
// - During the close sequence a further request is the same request: it is refused, so the window
//   stays (and so does the program) until the sequence, with any box it shows, is done.
// - During a wait the user's input from the window system is dropped: it is not acted on, then or
//   afterwards. Only a request to close (the title bar's button) or to quit (Quit's shortcut) is
//   kept: it ends the program's waits early (core::ProgramStop), and is carried out once the work
//   that waited is done, after the boxes it shows.
#include <QObject>
#include <QTimer>

class Window_Main;

class CloseRequests : public QObject {
public:
    explicit CloseRequests(Window_Main& window);
    ~CloseRequests() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    enum class Request { None, Close, Quit };

    bool isWindow(const QObject* receiver) const;
    void requestLater(Request request);
    void carryOut();

    Window_Main& window_;
    Request pending_ = Request::None;
    // The request is carried out once the event loops are back at this level.
    int resumeLevel_ = 0;
    QTimer later_;
};
