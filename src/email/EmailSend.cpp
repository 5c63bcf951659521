// The test e-mail and the results e-mail: composing the message and handing it to a new sender.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "app/Window_PleaseWait.h"
#include "core/EmailBody.h"
#include "core/NumberText.h"
#include "core/SpeedUnit.h"
#include "email/EmailController.h"
#include "email/Kavo_SMTP.h"
#include "widgets/ChartView.h"
#include "widgets/Vq_Dropdown.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace email {

namespace {

// A missing list or a list without a model counts as zero rows, so callers need no null checks of
// their own.
int modelRows(const QTreeView* list)
{
    return (list && list->model()) ? list->model()->rowCount() : 0;
}

// A missing label or field reads as empty text.
QString text(const QLabel* label)
{
    return label ? label->text() : QString();
}
QString text(const QLineEdit* field)
{
    return field ? field->text() : QString();
}

// The chart as a JPEG picture, or nothing when it cannot be made.
QByteArray chartJpeg(widgets::ChartView* chart)
{
    if (!chart)
        return {};
    // An export that gives a null image means no chart is attached; the caller takes an empty
    // array to mean that.
    const QImage picture = chart->exportAsPicture();
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel: the picture goes on white first.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The painter is scoped so that drawing has ended before the image is saved.
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
    }
    if (!opaque.save(&buffer, "JPEG"))
        return {};
    return bytes;
}

} // namespace

// The Nth entry of the encryption dropdown is case N here: entries 1 and 2 use ConnectionType 1
// and entries 3 and 4 use 4, with mode 1 for TLS from the start and 0 for STARTTLS. Any other
// index leaves the sender's fields as they were.
void Controller::setUpSender(Kavo_SMTP& sender, EmailMessage& message) const
{
    for (const QString& address : core::emailRecipients(w.TextField_EmailTo->text()))
        message.AddRecipient(address);
    sender.Address = w.TextField_EmailSMTPserver->text();
    switch (w.Vq_Dropdown_EmailConnEncrypt->Selected()) {
    case 0:
        sender.Secure = false;
        break;
    case 1:
        sender.Secure = true, sender.SMTPConnectionMode = 1, sender.ConnectionType = 1;
        break;
    case 2:
        sender.Secure = true, sender.SMTPConnectionMode = 0, sender.ConnectionType = 1;
        break;
    case 3:
        sender.Secure = true, sender.SMTPConnectionMode = 1, sender.ConnectionType = 4;
        break;
    case 4:
        sender.Secure = true, sender.SMTPConnectionMode = 0, sender.ConnectionType = 4;
        break;
    default:
        break;
    }
    // The number the text begins with, fraction dropped; anything outside the port range is
    // kept out of range so that the send reports it.
    const double port = core::leadingNumber(w.TextField_EmailPort->text().toStdString());
    // For example "587.9" gives 587, "70000" gives 65536 and "-5" gives -1; SendMail refuses the
    // last two because they fall outside 0..65535.
    sender.Port = qint64(std::clamp(port, -1.0, 65536.0));
    message.FromAddress = w.TextField_EmailFrom->text();
    sender.Username = w.TextField_EmailUserName->text();
    sender.Password = w.TextField_EmailPassword->text();
}

void Controller::PushButton_SendTestEmail_Action()
{
    // The From address is not checked here: an empty one still reaches the sender.
    for (const QLineEdit* required : { w.TextField_EmailSMTPserver, w.TextField_EmailUserName,
             w.TextField_EmailPassword, w.TextField_EmailPort, w.TextField_EmailTo }) {
        if (required->text().isEmpty()) {
            Globals::Vq_MsgBox(QStringLiteral(
                "Missing information.\n\nPlease make sure that all email options are filled in."));
            return;
        }
    }
    // The sender counts itself up on construction; should anything before release throw, the
    // unique_ptr destroys it and the count goes back down.
    auto sender = std::make_unique<Kavo_SMTP>();
    EmailMessage message;
    message.Subject = QStringLiteral("Test email from Pelvane");
    message.BodyHTML = core::testEmailBody();
    setUpSender(*sender, message);
    Window_PleaseWait::showBusy(QStringLiteral("Sending Test Email"));
    sender->Messages.append(message);
    // After release the sender owns itself and deletes itself once its outcome is handled.
    sender.release()->SendMail();
}

void Controller::EmailPacketResults(
    const core::TestResults& results, bool automatic, bool belowAlert, bool onDemand)
{
    // The return comes before any sender is made, so a disabled e-mail leaves the connection count
    // untouched.
    if (!w.CheckBox_EmailEnable->isChecked())
        return;
    // Counted from here; should composing fail, the sender is dropped and counts itself down.
    auto sender = std::make_unique<Kavo_SMTP>();
    EmailMessage message;

    // The test's own settings; the note, the unit and the statistic are the window's, as the user
    // sees them now.
    const core::TestSettings s = Globals::SettingsOrSetupPage(results, w);
    core::ResultsEmailFields f;
    f.computerName = Globals::Vq_ComputerName();
    f.date = results.date;
    f.ipAddress = s.ipv4Address;
    f.macAddress = s.macAddress;
    f.sizedTest = s.sizedTest();
    f.packetSizeMin = s.packetSizeMinLabel;
    f.packetSizeMax = s.packetSizeMaxLabel;
    f.seconds = s.seconds;
    f.packets = s.packetsText;
    f.serverTest = s.kavoServer;
    f.location = s.location;
    f.tcpPort = s.tcpPort;
    f.status = results.gStatus;
    f.logNotes = text(w.TextField_LogNotes);
    // The five cells in the order the tables expect: size, time per packet, time to complete,
    // bytes and bits per second.
    const auto rows = [](const core::TestResults::Summary& s) {
        return std::array<QString, 5> { s.size, s.timePerPacket, s.timeToComplete, s.bytesPerSecond,
            s.bitsPerSecond };
    };
    f.write = rows(results.writeSummary);
    f.read = rows(results.readSummary);
    f.writeSpeed = results.writeSummary.speed;
    f.readSpeed = results.readSummary.speed;
    // Minimum is the fallback whenever neither Average nor Maximum is checked.
    f.statistic = w.RadioButton_Average->isChecked() ? QStringLiteral("Average")
        : w.RadioButton_Maximum->isChecked()         ? QStringLiteral("Maximum")
                                                     : QStringLiteral("Minimum");
    f.unitLabel = core::speedUnitLabel(w.Vq_Dropdown_CalculateAs->Caption());
    QString body = core::resultsEmailTables(f);

    if (w.CheckBox_PrintDetails->isChecked()) {
        // The refresh request goes out before the details model is read.
        emit detailTableRefreshWanted();
        QStringList headings;
        QList<QStringList> rows;
        const QAbstractItemModel* model = w.Listbox_Details->model();
        // Columns 1 to 5 only; column 0 of the details list is not sent.
        for (int k = 1; k <= 5; ++k)
            headings << model->headerData(k, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int k = 1; k <= 5; ++k)
                cells << model->index(r, k).data().toString();
            rows << cells;
        }
        body += core::packetEmailTable(headings, rows);
    }

    // A chart that cannot be made is logged, and the mail goes out without it rather than failing.
    if (w.CheckBox_PrintChart->isChecked() && modelRows(w.Listbox_Chart) > 0) {
        const QByteArray jpeg = chartJpeg(w.ChartView_Printer);
        if (jpeg.isEmpty()) {
            Globals::AddToDebugFile(
                QStringLiteral("Email - the chart picture could not be made; sent without it"));
        } else {
            body += QStringLiteral("<br>");
            message.Attachments.append({ QStringLiteral("image.jpeg"), QStringLiteral("image/jpeg"), jpeg });
        }
    }
    body += QStringLiteral("</body></html>");

    message.Subject
        = core::resultsEmailSubject(w.TextField_EmailSubject->text(), belowAlert, text(w.Label_EmailBelow));
    message.BodyHTML = body;
    setUpSender(*sender, message);

    const QString to = w.TextField_EmailTo->text();
    // Alerts and automatic results go in at two rows above the end, never below 0; for example, 5
    // rows give position 3 and 1 row gives 0. On-demand results pass -1, followed by an empty
    // line.
    const int infoRows = modelRows(w.Listbox_InfoWindow);
    if (belowAlert) {
        emit infoRowWanted(QStringLiteral("<B>Email Alert: </B>") + to, std::max(0, infoRows - 2));
    } else if (onDemand) {
        emit infoRowWanted(QStringLiteral("<B>Email Results: </B>") + to, -1);
        emit infoRowWanted(QString(), -1);
    } else {
        emit infoRowWanted(QStringLiteral("<B>Email Results: </B>") + to, std::max(0, infoRows - 2));
    }

    // A silent send shows no message box and no please-wait window; a manual send shows the busy
    // window, which the outcome handling closes.
    if (automatic || belowAlert)
        sender->Silent = true;
    else
        Window_PleaseWait::showBusy(QStringLiteral("Sending Results Email"));
    sender->Messages.append(message);
    sender.release()->SendMail();
}

} // namespace email
