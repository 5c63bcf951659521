#pragma once
// E-mail reports: the e-mail settings sub-page, the test e-mail, the summary's e-mail button and
// the results e-mail.
#include <QObject>
#include <QStringList>

struct MainControls;

namespace email {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Settings sub-page.
    void CheckBox_EmailEnable_Action();
    void RadioButton_EmailManual_Action();
    void RadioButton_EmailAlways_Action();
    void RadioButton_EmailBelow_Action();
    void ScrollBar_EmailBelow_ValueChanged();
    void Vq_Dropdown_EmailConnEncrypt_Open();
    void PushButton_SendTestEmail_Action();
    void PushButton_HelpEmail_Action();

    // The summary's e-mail button.
    void BevelButton_Email_Open();
    void BevelButton_Email_Action();

    // Sends the results of the last test: after a test (automatic), as an alert when a speed is below
    // the threshold, or when asked for.
    void EmailPacketResults(bool automatic, bool belowAlert, bool onDemand);

signals:
    // The help window is to show a topic: these folders expanded in turn, that row selected, the
    // key's page shown.
    void helpTopicWanted(const QStringList& folders, int row, const QString& key);

private:
    MainControls& w;
};

} // namespace email
