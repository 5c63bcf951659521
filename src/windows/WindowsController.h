#pragma once
// The secondary windows: help, about box, update-available window, log-note editor, please-wait
// window and the repeated-tests countdown (Window_MultipleTests, which the repeated tests open).
#include <QObject>
#include <QString>
#include <QStringList>

struct MainControls;

namespace windows {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // The help window, shown without waiting.
    void Window_Help_Show();
    // Closes the help window; nothing when it is not open.
    void Window_Help_Close();
    // The help window at a topic: the folders expanded in turn, the row selected, the key's page shown.
    void Window_Help_ShowTopic(const QStringList& folders, int row, const QString& key);
    // The about box, shown modally; returns when it has closed.
    void Window_About_ShowModal();
    // The update-available window with the newest release and pre-release (empty: none), shown
    // modally; returns when OK has closed it.
    void Window_UpdateAvailable_ShowModal(const QString& release, const QString& prerelease);
    // Closes the repeated-tests window; nothing when it is not open.
    void Window_MultipleTests_Close();

signals:
    // The about box's "Check for update": the receiver runs the check before returning.
    void checkForUpdateRequested();

private:
    MainControls& w;
};

} // namespace windows
