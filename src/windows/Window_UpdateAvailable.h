#pragma once
// Tells the user that a newer version of Pelvane exists: the running version, the newest release
// and pre-release, links to the maker's pages about them, and OK. Only the update check opens it,
// after filling the two available-version labels, and shows it modally.
#include <QDialog>

class LinkLabel;
class QLabel;
class QPushButton;

class Window_UpdateAvailable : public QDialog {
    Q_OBJECT
public:
    // The one window: the open one, or a new one, laid out and with its open handlers run.
    static Window_UpdateAvailable* instance();
    // The open window, or null.
    static Window_UpdateAvailable* existing();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label_CurrentVersion = nullptr;
    QLabel* Label_AvailableVersion = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    LinkLabel* LinkLabel1 = nullptr;
    LinkLabel* LinkLabel2 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* Label_AvailableBeta = nullptr;
    QLabel* Label8 = nullptr;

    void Label_CurrentVersion_Open();
    void PushButton1_Action();
    void Event_Open();

protected:
    // No cancel button: Escape does not close the window.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Window_UpdateAvailable(QWidget* parent);
};
