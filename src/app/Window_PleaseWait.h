#pragma once
// The small floating "Please Wait..." window shown while the main window is busy (loading or
// saving the results log, sending an e-mail on demand). One instance serves every caller.
#include <QWidget>

class QLabel;

class Window_PleaseWait : public QWidget {
    Q_OBJECT
public:
    // The open instance, created (and shown) when none exists.
    static Window_PleaseWait* instance();
    // The open instance, or null.
    static Window_PleaseWait* openInstance();

    // Sets the title, shows the window and paints it at once, before the caller's long work.
    static void showBusy(const QString& title);
    // Closes (and destroys) the open instance; nothing when none is open.
    static void closeBusy();

    QLabel* Label1 = nullptr;

private:
    static Window_PleaseWait* create();
    explicit Window_PleaseWait(QWidget* parent);
};
