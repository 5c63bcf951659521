#pragma once
// E-mail reports: the e-mail settings sub-page, the test e-mail, the summary's e-mail button and
// the results e-mail.
#include "core/TestResults.h"

#include <QObject>
#include <QStringList>

#include <functional>

struct MainControls;

namespace email {

class Kavo_SMTP;
struct EmailMessage;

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

    // Sends a test's results: after a test (automatic), as an alert when a speed is below the
    // threshold, or when asked for.
    void EmailPacketResults(const core::TestResults& results, bool automatic, bool belowAlert, bool onDemand);
    // Where the e-mail button finds the results on view.
    using ResultsSource = std::function<const core::TestResults&()>;
    void setResultsOnView(ResultsSource source) { resultsOnView_ = std::move(source); }

signals:
    // The help window is to show a topic: these folders expanded in turn, that row selected, the
    // key's page shown.
    void helpTopicWanted(const QStringList& folders, int row, const QString& key);
    // A row for the info window: appended when row is -1, else inserted at that index.
    void infoRowWanted(const QString& text, qint64 row);
    // The per-packet table is to be filled again from the per-packet results, in the chosen unit.
    void detailTableRefreshWanted();

private:
    // The sender and its message set up from the e-mail settings as they stand: recipients,
    // server, encryption, port, sender address and login.
    void setUpSender(Kavo_SMTP& sender, EmailMessage& message) const;

    MainControls& w;
    ResultsSource resultsOnView_;
};

} // namespace email
