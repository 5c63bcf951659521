// E-mail from the window, through a real SMTP server on 127.0.0.1: the test e-mail, the encryption
// choices with their failures, the results e-mail after a real folder test (exact body, per-packet
// table, chart picture), the subject rules, and the threshold labels.
#include "SmtpServer.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "app/Window_PleaseWait.h"
#include "email/EmailController.h"
#include "email/Kavo_SMTP.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "testrun/TestRunFixture.h"
#include "widgets/BevelButton.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace Globals;

namespace {

// Upper bound for outcome(): how long a send may take before it counts as hanging.
const int kMailLimitMs = 60000;

// Same row layout as the program's settings rows, rebuilt here so the expected body does not come
// from the code under test.
QString settingsRow(const QString& label, const QString& value)
{
    return "<tr><td><strong>" + label + "</strong></td><td>&nbsp; &nbsp;" + value + "</td></tr>";
}

// Reads both cells from the window's labels at call time, so the expected row follows whatever the
// finished test shows.
QString resultsRow(const QString& label, const QLabel* write, const QLabel* read)
{
    return "<tr><td><strong>" + label + "</strong></td><td>&nbsp; &nbsp;" + write->text()
        + "</td><td>&nbsp; &nbsp;" + read->text() + "</td></tr>";
}

// Reads the program's debug log from the preferences folder; if the file is missing it returns an
// empty string, so a contains() check on it fails.
QString debugLog()
{
    QFile f(prefsFolder + "/Kavox_Debug.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// All test functions share one main window; init() puts the e-mail options back before each one,
// and cleanup() makes sure no send outlives its test.
class TstEmailSend : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    // Receives the messages the window would show, through the fixture's window; init() clears it
    // so each test sees only its own.
    QStringList messages;
    // Scratch space for the folders that the real folder tests write into; it is removed with the
    // test object.
    QTemporaryDir work;
    // One server object for every test; each start stops the server that was running and reads
    // mail from a fresh numbered folder, so mails() never returns an earlier test's messages.
    SmtpServer smtp;

    // Starts the server and then makes the program trust the test authority, overwriting the CA
    // setting each time; a test that wants another authority writes its own after this.
    void startServer(const QString& mode)
    {
        QString error;
        QVERIFY2(smtp.start(mode, &error), qPrintable(error));
        QVERIFY(SmtpServer::writeCaSetting(smtp.caFile()));
    }

    // Fills the window's e-mail fields; choice is the index picked in the connection encryption
    // dropdown, and the From address is always the same.
    void settings(int port, int choice, const QString& user, const QString& password, const QString& to)
    {
        w->TextField_EmailSMTPserver->setText("127.0.0.1");
        w->TextField_EmailPort->setText(QString::number(port));
        w->Vq_Dropdown_EmailConnEncrypt->setSelected(choice);
        w->TextField_EmailUserName->setText(user);
        w->TextField_EmailPassword->setText(password);
        w->TextField_EmailFrom->setText("pelvane@x.test");
        w->TextField_EmailTo->setText(to);
    }

    // Waits for every send to report; true when it did within the limit.
    bool outcome()
    {
        // Runs events that are already queued first, so an outcome that was posted but not yet
        // delivered lowers the counter before the loop checks it.
        QTest::qWait(0);
        QElapsedTimer t;
        t.start();
        // Polls the global connection counter every 20 ms; each sender raises it when created and
        // lowers it with its first outcome.
        while (gEmailConnections > 0 && t.elapsed() < kMailLimitMs)
            QTest::qWait(20);
        // False means a send was still pending when the limit ran out.
        return gEmailConnections == 0;
    }

    // The info window's rows as text, from column 0, in display order.
    QStringList infoRows() const
    {
        QStringList rows;
        for (int i = 0; i < w->Listbox_InfoWindow->model()->rowCount(); ++i)
            rows << w->Listbox_InfoWindow->model()->index(i, 0).data().toString();
        return rows;
    }

    // The tables as the window shows them now, composed independently of the program.
    QString expectedTables() const
    {
        // Must be called after the run has finished, because every value comes from the window's
        // labels and fields at the time of the call.
        QString b = "<html><head><meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">"
                    "<title></title></head><body><strong>Pelvane Results ("
            + w->Label_Date->text() + ")</strong><br><br><table>";
        b += settingsRow("Computer Name:", Vq_ComputerName());
        b += settingsRow("IP Address:", w->Label_IPv4Address->text());
        b += settingsRow("MAC Address:", w->Vq_Dropdown_MAC->Caption());
        b += settingsRow("Packet Size (Min):", w->Label_PacketSizeMin->text());
        b += settingsRow("Packet Size (Max):", w->Label_PacketSizeMax->text());
        b += settingsRow("Packets:", w->TextField_Packets->text());
        b += settingsRow("Folder:", w->ComboBox_FolderKavoServer->currentText());
        b += settingsRow("Status:", w->Label_Status->text());
        b += settingsRow("Log Notes:", w->TextField_LogNotes->text());
        b += "</table><hr><table><tr><td></td><td><strong>&nbsp; &nbsp;<u>Writing (Upload)</u></strong></td>"
             "<td><strong>&nbsp; &nbsp;<u>Reading (Download)</u></strong></td></tr>";
        b += resultsRow("Packet Size (Bytes): ", w->Label_Write1, w->Label_Read1);
        b += resultsRow("Time / Packet:", w->Label_Write2, w->Label_Read2);
        b += resultsRow("Time to complete:", w->Label_Write3, w->Label_Read3);
        b += resultsRow("Bytes per second:", w->Label_Write4, w->Label_Read4);
        b += resultsRow("Bits per second:", w->Label_Write5, w->Label_Read5);
        b += "<tr><td></td><td><strong>&nbsp; &nbsp;-------------------------</strong></td>"
             "<td><strong>&nbsp; &nbsp;-------------------------</strong></td></tr>";
        // Hard-coded "Mbps (Average)" depends on initTestCase picking index 1 under Calculate As
        // and the Average button; changing either breaks every results comparison.
        b += "<tr><td><strong>Mbps (Average)</strong></td><td><strong>&nbsp; &nbsp;"
            + w->Label_WriteSpeed->text() + "</strong></td><td><strong>&nbsp; &nbsp;"
            + w->Label_ReadSpeed->text() + "</strong></td></tr></table>";
        return b;
    }

    QString expectedPacketTable() const
    {
        // Builds the expected per-packet table from the details list; column 0 of the model is
        // skipped, because the mail numbers rows itself from 1.
        const QAbstractItemModel* m = w->Listbox_Details->model();
        QString t = "<hr><table><tr><td><strong><u> Pack </u></strong></td>";
        for (const char* h : { "Length", "Write Speed", "Read Speed", "Write Time", "Read Time" })
            t += QStringLiteral("<td><strong>&nbsp; &nbsp;<u>") + h + "</u></strong></td>";
        t += "</tr>";
        for (int r = 0; r < m->rowCount(); ++r) {
            t += "<tr><td><strong>" + QString::number(r + 1) + "</strong> </td>";
            for (int k = 1; k <= 5; ++k)
                t += "<td>&nbsp; &nbsp;" + m->index(r, k).data().toString() + (k == 2 ? " </td> " : " </td>");
            t += "</tr>";
        }
        return t + "</table>";
    }

private slots:
    // Opens the shared window once; the unit and statistic chosen here hold for all tests.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        w = fixture::openWindow(messages);
        w->Vq_Dropdown_CalculateAs->setSelected(1);
        w->RadioButton_Average->setChecked(true);
    }

    void cleanupTestCase() { delete w; }

    // Manual mode keeps a finished test run from sending on its own; only the tests that choose
    // Always or Below send automatically.
    void init()
    {
        messages.clear();
        w->CheckBox_EmailEnable->setChecked(true);
        w->RadioButton_EmailManual->setChecked(true);
        w->TextField_EmailSubject->clear();
        w->TextField_LogNotes->clear();
        w->CheckBox_PrintDetails->setChecked(false);
        w->CheckBox_PrintChart->setChecked(false);
    }

    // Every send must report before the next test starts; a send that hangs fails the test that
    // started it.
    void cleanup() { QVERIFY(outcome()); }

    // One test e-mail to two addresses: one message, two envelope recipients, the fixed subject
    // and body; the success message names the To text as typed.
    void testEmailToTwo()
    {
        // The plain server asks for no login, so the password here is never checked.
        startServer("plain");
        settings(smtp.port(), 0, "mailer", "unused", "a@x.test, b@x.test");
        // A custom subject is set only to show that the test e-mail ignores it; the subject
        // asserted below is fixed.
        w->TextField_EmailSubject->setText("Custom subject plays no part");
        QTest::mouseClick(w->PushButton_SendTestEmail, Qt::LeftButton);
        // Clicking creates the sender at once, so the counter is already 1 before any event has
        // run.
        QCOMPARE(gEmailConnections, 1);
        QVERIFY(Window_PleaseWait::openInstance());
        QCOMPARE(Window_PleaseWait::openInstance()->windowTitle(), QStringLiteral("Sending Test Email"));
        QVERIFY(outcome());
        QCOMPARE(messages, QStringList { "Email sent successfully to a@x.test, b@x.test" });
        QVERIFY(!Window_PleaseWait::openInstance());
        const QList<QJsonObject> mails = smtp.mails();
        QCOMPARE(mails.size(), 1);
        const QJsonObject m = mails[0];
        // One typed To text gives two envelope recipients in a single message.
        QCOMPARE(m["rcpt_tos"].toArray(), (QJsonArray { "a@x.test", "b@x.test" }));
        QCOMPARE(m["mail_from"].toString(), QStringLiteral("pelvane@x.test"));
        QCOMPARE(m["subject"].toString(), QStringLiteral("Test email from Pelvane"));
        QCOMPARE(m["html"].toString(),
            QStringLiteral(
                "<html><head><meta content=\"text/html; charset=ISO-8859-1\" "
                "http-equiv=\"content-type\"><title></title></head><body>This is a test email sent "
                "from Pelvane.<br><br>If you received this message, then your email server is set "
                "up correctly.</body></html>"));
        QCOMPARE(m["html_charset"].toString(), QStringLiteral("iso-8859-1"));
        QVERIFY(m["attachments"].toArray().isEmpty());
        // The plain server offers no STARTTLS, so choice 0 stays unencrypted here, whereas against
        // the STARTTLS server it upgrades.
        QCOMPARE(m["tls"].toBool(), false);
        const QJsonObject headers = m["headers"].toObject();
        // The To header carries the text as it was typed, not the split list.
        QCOMPARE(headers["To"].toString(), QStringLiteral("a@x.test, b@x.test"));
        QCOMPARE(headers["From"].toString(), QStringLiteral("pelvane@x.test"));
        QVERIFY(headers.contains("Date"));
        QVERIFY(headers.contains("Mime-Version"));
    }

    // Each required field left empty stops the test e-mail before anything is sent or counted.
    void testEmailMissingField_data()
    {
        // Each row names one line edit by its object name, found with findChild in the test.
        QTest::addColumn<QString>("field");
        for (const char* f : { "TextField_EmailSMTPserver", "TextField_EmailUserName",
                 "TextField_EmailPassword", "TextField_EmailPort", "TextField_EmailTo" })
            QTest::newRow(f) << f;
    }
    void testEmailMissingField()
    {
        QFETCH(QString, field);
        startServer("plain");
        settings(smtp.port(), 0, "mailer", "pw", "a@x.test");
        w->findChild<QLineEdit*>(field)->clear();
        // Calls the action directly, without a click, to avoid mouse handling.
        w->email().PushButton_SendTestEmail_Action();
        // Zero shows that no sender was even created, so the check ran before any connection was
        // attempted.
        QCOMPARE(gEmailConnections, 0);
        QCOMPARE(messages,
            QStringList { "Missing information.\n\nPlease make sure that all email options are filled in." });
        QVERIFY(!Window_PleaseWait::openInstance());
        // Gives a stray send time to reach the server before the mailbox is checked as empty.
        QTest::qWait(300);
        QVERIFY(smtp.mails().isEmpty());
    }

    // The encryption choices against the three servers: what arrives, and what fails with the
    // error message (never sending after a failed or refused upgrade).
    void encryptionChoices_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("password");
        // "closed" sends to a port where nothing listens, while the CA setting stays the test one.
        QTest::addColumn<QString>("caFile"); // "test", "other" or "closed" (no server listening)
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<int>("code");
        // The code column is the number the error message and the debug log must show; 0 is
        // ignored for delivered rows.
        QTest::newRow("2 STARTTLS with login")
            << "starttls" << 2 << SmtpServer::kPassword << "test" << true << 0;
        QTest::newRow("4 STARTTLS with login")
            << "starttls" << 4 << SmtpServer::kPassword << "test" << true << 0;
        QTest::newRow("0 upgrades when offered")
            << "starttls" << 0 << SmtpServer::kPassword << "test" << true << 0;
        QTest::newRow("1 TLS from the start") << "tls" << 1 << SmtpServer::kPassword << "test" << true << 0;
        QTest::newRow("3 TLS from the start") << "tls" << 3 << SmtpServer::kPassword << "test" << true << 0;
        // The server's certificate does not chain to the other authority, so the handshake fails
        // with 60 whether the upgrade comes through STARTTLS or TLS begins at once.
        QTest::newRow("untrusted certificate")
            << "starttls" << 4 << SmtpServer::kPassword << "other" << false << 60;
        QTest::newRow("untrusted, TLS at once")
            << "tls" << 1 << SmtpServer::kPassword << "other" << false << 60;
        QTest::newRow("wrong password") << "starttls" << 2 << "wrong-one"
                                        << "test" << false << 67;
        // Choice 4 insists on the upgrade, so a server without STARTTLS gives 64 instead of a send
        // in clear text.
        QTest::newRow("no STARTTLS offered")
            << "plain" << 4 << SmtpServer::kPassword << "test" << false << 64;
        QTest::newRow("closed port") << "plain" << 0 << SmtpServer::kPassword << "closed" << false << 7;
    }
    void encryptionChoices()
    {
        QFETCH(QString, mode);
        QFETCH(int, choice);
        QFETCH(QString, password);
        QFETCH(QString, caFile);
        QFETCH(bool, delivered);
        QFETCH(int, code);
        startServer(mode);
        // Replaces the CA setting that startServer has just written.
        if (caFile == "other")
            QVERIFY(SmtpServer::writeCaSetting(smtp.otherCaFile()));
        // A port with no listener, taken from the server class rather than from this run's server.
        const int port = caFile == "closed" ? SmtpServer::closedPort() : smtp.port();
        settings(port, choice, SmtpServer::kUser, password, "a@x.test");
        w->email().PushButton_SendTestEmail_Action();
        QVERIFY(outcome());
        if (delivered) {
            QCOMPARE(messages, QStringList { "Email sent successfully to a@x.test" });
            const QList<QJsonObject> mails = smtp.mails();
            QCOMPARE(mails.size(), 1);
            // Every delivered row ran over TLS and logged in as the test user, choice 0 included,
            // because that row uses the STARTTLS server.
            QCOMPARE(mails[0]["tls"].toBool(), true);
            QCOMPARE(mails[0]["login"].toString(), QString::fromLatin1(SmtpServer::kUser));
        } else {
            QCOMPARE(messages,
                QStringList { QStringLiteral("Error sending message (%1).  Please check your connection or "
                                             "email settings.")
                                  .arg(code) });
            QVERIFY(smtp.mails().isEmpty());
            // The failure and its code are in the debug log; the password never is.
            const QString log = debugLog();
            QVERIFY2(log.contains(QStringLiteral("error %1").arg(code)), qPrintable(log));
            // Also covers the wrong-password row, where the password under test is "wrong-one".
            QVERIFY(!log.contains(password));
        }
        QVERIFY(!Window_PleaseWait::openInstance());
        // No sender is left counted, whatever the outcome was.
        QCOMPARE(gEmailConnections, 0);
    }

    // The certificate names 127.0.0.1 only: reached as "localhost", the name does not match and
    // nothing is sent, although the authority is trusted.
    void hostNameIsVerified()
    {
        // Choice 3 starts TLS at once, so the certificate check happens before any SMTP command.
        startServer("tls");
        settings(smtp.port(), 3, SmtpServer::kUser, SmtpServer::kPassword, "a@x.test");
        w->TextField_EmailSMTPserver->setText("localhost");
        w->email().PushButton_SendTestEmail_Action();
        QVERIFY(outcome());
        QCOMPARE(messages,
            QStringList { "Error sending message (60).  Please check your connection or email settings." });
        QVERIFY(smtp.mails().isEmpty());
    }

    // A server address that is no host name, or a port out of range, never reaches a URL: the send
    // fails at once. A port text with letters after the digits uses the digits.
    void addressAndPort_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port"); // "%1" stands for the server's port
        QTest::addColumn<bool>("delivered");
        // Each rejected row must fail with code 3 and no mail; "%1" is replaced with the live
        // server's port in the test.
        QTest::newRow("path and user in the address") << "127.0.0.1/x?@evil.test"
                                                      << "%1" << false;
        QTest::newRow("line break in the address") << "127.0.0.1\r\nRCPT TO:<c@x.test>"
                                                   << "%1" << false;
        QTest::newRow("port above the range") << "127.0.0.1"
                                              << "70000" << false;
        QTest::newRow("negative port") << "127.0.0.1"
                                       << "-25" << false;
        // "<port>abc" still delivers: the leading digits are taken as the port and the letters
        // after them are ignored.
        QTest::newRow("digits then letters") << "127.0.0.1"
                                             << "%1abc" << true;
    }
    void addressAndPort()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(bool, delivered);
        startServer("plain");
        settings(smtp.port(), 0, "mailer", "pw", "a@x.test");
        w->TextField_EmailSMTPserver->setText(server);
        w->TextField_EmailPort->setText(port.contains("%1") ? port.arg(smtp.port()) : port);
        w->email().PushButton_SendTestEmail_Action();
        QVERIFY(outcome());
        // Exactly one outcome message for each send, whether it worked or not.
        QCOMPARE(messages.size(), 1);
        if (delivered) {
            QCOMPARE(messages[0], QStringLiteral("Email sent successfully to a@x.test"));
            QCOMPARE(smtp.mails().size(), 1);
        } else {
            QCOMPARE(messages[0],
                QStringLiteral(
                    "Error sending message (3).  Please check your connection or email settings."));
            QVERIFY(smtp.mails().isEmpty());
        }
    }

    // After a real folder test under "Always": one mail with the exact body, the per-packet table
    // and the chart picture; its info row lies above the status row.
    void resultsEmailAfterRealTest()
    {
        startServer("plain");
        // Empty user and password: the plain server accepts mail without a login.
        settings(smtp.port(), 0, "", "", "a@x.test");
        w->TextField_LogNotes->setText("nightly");
        w->CheckBox_PrintDetails->setChecked(true);
        w->CheckBox_PrintChart->setChecked(true);
        w->RadioButton_EmailAlways->setChecked(true);
        // The test run needs the bundled helper programs from this folder before it can start.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        // A folder test of three packets, which gives the three details rows checked below.
        fixture::setFolderTest(*w, folder, 3);
        w->testRun().PushButton_Start_Action();
        // The folder test runs for real, so this waits up to a minute for the window to go idle.
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 60000);
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Finished..."));
        QVERIFY(outcome());
        // Automatic sends put up neither a message nor a wait window; only manual sends do.
        QVERIFY(messages.isEmpty()); // an automatic send is silent
        const QList<QJsonObject> mails = smtp.mails();
        QCOMPARE(mails.size(), 1);
        const QJsonObject m = mails[0];
        QCOMPARE(m["subject"].toString(), QStringLiteral("Pelvane Results"));
        QCOMPARE(w->Listbox_Details->model()->rowCount(), 3);
        // With details on, the packet table and a line break come before the body end; compare the
        // manual send below, where the tables run straight into the end.
        QCOMPARE(m["html"].toString(), expectedTables() + expectedPacketTable() + "<br></body></html>");
        const QJsonArray attachments = m["attachments"].toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject a = attachments[0].toObject();
        QCOMPARE(a["filename"].toString(), QStringLiteral("image.jpeg"));
        QCOMPARE(a["encoding"].toString().toLower(), QStringLiteral("base64"));
        const QByteArray jpeg = SmtpServer::attachmentBytes(a);
        // FF D8 is the JPEG start-of-image marker; decoding the bytes checks that the picture is
        // whole.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QVERIFY(!QImage::fromData(jpeg, "JPEG").isNull());

        // The e-mail row lies third from the end, above the status row, which is second from the
        // end.
        const QStringList rows = infoRows();
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows[rows.size() - 3], QStringLiteral("<B>Email Results: </B>a@x.test"));
        QCOMPARE(rows[rows.size() - 2], QStringLiteral("<B>Status: </B> Finished..."));

        // On demand, details and chart off: the tables and the end, nothing else; two rows appended.
        messages.clear();
        w->RadioButton_EmailManual->setChecked(true);
        w->CheckBox_PrintDetails->setChecked(false);
        w->CheckBox_PrintChart->setChecked(false);
        // A manual send through the results e-mail button opens a wait window with its own title.
        QTest::mouseClick(w->BevelButton_Email, Qt::LeftButton);
        QVERIFY(Window_PleaseWait::openInstance());
        QCOMPARE(Window_PleaseWait::openInstance()->windowTitle(), QStringLiteral("Sending Results Email"));
        QVERIFY(outcome());
        QCOMPARE(messages, QStringList { "Email sent successfully to a@x.test" });
        QCOMPARE(smtp.mails().size(), 2);
        QCOMPARE(smtp.mails()[1]["html"].toString(), expectedTables() + "</body></html>");
        QVERIFY(smtp.mails()[1]["attachments"].toArray().isEmpty());
        const QStringList after = infoRows();
        // The manual send appends an e-mail row followed by an empty row.
        QCOMPARE(after.mid(after.size() - 2), (QStringList { "<B>Email Results: </B>a@x.test", "" }));
    }

    // "Below" after a real folder test: 1 KB packets written with the data synced to the disk
    // each time stay far under the highest threshold (1000 Mbps, 8 microseconds a packet) and far
    // over the lowest (1 Kbps); only the first sends the alert.
    void belowThresholdAfterRealTest_data()
    {
        // Position 55 sets the threshold to 1000 Mbps (1,000,000,000) and position 1 sets it to 1
        // Kbps (1000); see thresholdLabels.
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("alert");
        QTest::newRow("under 1000 Mbps") << 55 << true;
        QTest::newRow("over 1 Kbps") << 1 << false;
    }
    void belowThresholdAfterRealTest()
    {
        QFETCH(int, position);
        QFETCH(bool, alert);
        startServer("plain");
        settings(smtp.port(), 0, "", "", "a@x.test");
        w->RadioButton_EmailBelow->setChecked(true);
        // Moving the scrollbar updates the global threshold at once, as the next check shows.
        w->ScrollBar_EmailBelow->setValue(position);
        QCOMPARE(gEmailBelow, alert ? quint64(1000000000) : quint64(1000));
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        const QString folder = work.filePath("below");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        // Setting the minimum to 1 KB also moves the maximum there, which the label check
        // confirms.
        w->ScrollBar_Min->setValue(1); // 1 KB; the maximum follows
        QCOMPARE(w->Label_PacketSizeMax->text(), QStringLiteral("1 KB"));
        // Only rows added after this point are inspected, since the shared window keeps rows from
        // earlier tests.
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 60000);
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Finished..."));
        QVERIFY(outcome());
        QVERIFY(messages.isEmpty()); // an automatic send is silent
        const QList<QJsonObject> mails = smtp.mails();
        const QStringList rows = infoRows().mid(before);
        if (!alert) {
            QCOMPARE(mails.size(), 0);
            // When the results are above the threshold, no send is attempted and no e-mail row is
            // added.
            QVERIFY(!rows.join('\n').contains("Email"));
            return;
        }
        QCOMPARE(mails.size(), 1);
        QCOMPARE(
            mails[0]["subject"].toString(), QStringLiteral("Pelvane ALERT!!  Results are below 1000 Mbps"));
        // contains() is used because only the tables are fixed here, not how the body ends.
        QVERIFY(mails[0]["html"].toString().contains(expectedTables()));
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows[rows.size() - 3], QStringLiteral("<B>Email Alert: </B>a@x.test"));
    }

    // The subject by the call and the custom subject; inserted values escaped; empty recipients
    // skipped; line breaks kept out of the headers.
    void resultsSubjectsAndValues_data()
    {
        // Position 11, set in the test, gives the 20 Kbps threshold that the alert subjects quote.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("expected");
        QTest::newRow("results, empty") << "" << false << "Pelvane Results";
        QTest::newRow("results, custom") << "Nightly" << false << "Nightly";
        QTest::newRow("alert, empty") << "" << true << "Pelvane ALERT!!  Results are below 20 Kbps";
        QTest::newRow("alert, custom") << "Nightly" << true << "Nightly ALERT!!  Results are below 20 Kbps";
        QTest::newRow("line break") << "Nightly\r\nBcc: c@x.test" << false << "NightlyBcc: c@x.test";
        // Unlike body values, the subject keeps characters outside ASCII as they are.
        QTest::newRow("outside ASCII")
            << QStringLiteral("Gr\u00fc\u00dfe \u20ac") << false << QStringLiteral("Gr\u00fc\u00dfe \u20ac");
    }
    void resultsSubjectsAndValues()
    {
        QFETCH(QString, subject);
        QFETCH(bool, alert);
        QFETCH(QString, expected);
        startServer("plain");
        settings(smtp.port(), 0, "", "", "a@x.test,, b@x.test,");
        w->TextField_EmailSubject->setText(subject);
        w->TextField_LogNotes->setText(QStringLiteral("A&B <x> \u00e9"));
        w->ScrollBar_EmailBelow->setValue(11);
        // Called directly because setValue emits no change when the scrollbar already sits at 11,
        // and the label would then stay as it was.
        w->email().ScrollBar_EmailBelow_ValueChanged();
        // Sends straight from the currently shown results without a test run; the third argument
        // picks the alert subject.
        w->email().EmailPacketResults(w->results().shown(), true, alert, false);
        QVERIFY(outcome());
        QVERIFY(messages.isEmpty());
        const QList<QJsonObject> mails = smtp.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0]["subject"].toString(), expected);
        QVERIFY(!mails[0]["headers"].toObject().contains("Bcc"));
        // The empty entries in the To text are dropped from the envelope.
        QCOMPARE(mails[0]["rcpt_tos"].toArray(), (QJsonArray { "a@x.test", "b@x.test" }));
        QVERIFY(mails[0]["html"].toString().contains(settingsRow("Log Notes:", "A&amp;B &lt;x&gt; &#233;")));
        const QStringList rows = infoRows();
        // The info row quotes the To text as typed, empty entries included; value() gives an empty
        // string if there are too few rows.
        QCOMPARE(rows.value(rows.size() - 3),
            (alert ? QStringLiteral("<B>Email Alert: </B>") : QStringLiteral("<B>Email Results: </B>"))
                + "a@x.test,, b@x.test,");
    }

    // Closing the window waits for a send in flight and lets its outcome run.
    void closeWaitsForSendInFlight()
    {
        QString error;
        // The server holds back its reply to the message data for one second, so the send is still
        // in flight when close is called.
        QVERIFY2(smtp.start("plain", &error, 1.0), qPrintable(error));
        settings(smtp.port(), 0, "mailer", "pw", "a@x.test");
        w->email().PushButton_SendTestEmail_Action();
        QCOMPARE(gEmailConnections, 1);
        // Close returns only once the send has finished: the counter is 0 straight after, and the
        // success message has already been shown.
        w->Event_Close();
        QCOMPARE(gEmailConnections, 0);
        // The file replied-1 must already be in the server's mail folder when close returns.
        QVERIFY(QFileInfo::exists(smtp.mailFolder() + "/replied-1"));
        QCOMPARE(messages, QStringList { "Email sent successfully to a@x.test" });
    }

    // E-mail off: neither the automatic call nor the button sends, counts or notes anything.
    void nothingWhenOff()
    {
        w->CheckBox_EmailEnable->setChecked(false);
        const int rows = w->Listbox_InfoWindow->model()->rowCount();
        // Tries both entry points, the automatic call and the button.
        w->email().EmailPacketResults(w->results().shown(), true, false, false);
        w->email().BevelButton_Email_Action();
        QCOMPARE(gEmailConnections, 0);
        // No row was added to the info window.
        QCOMPARE(w->Listbox_InfoWindow->model()->rowCount(), rows);
        QVERIFY(!Window_PleaseWait::openInstance());
    }

    // The first outcome of a sender decides; later ones neither show nor count anything.
    void oneOutcomePerSend()
    {
        // Constructing a sender raises the global counter, as the check shows.
        auto* sender = new email::Kavo_SMTP;
        QCOMPARE(gEmailConnections, 1);
        sender->LastErrorCode = 56;
        // Fires three outcome events one after another; only the first one shows its message and
        // lowers the counter.
        sender->Event_ServerError();
        sender->Event_Error();
        sender->Event_MailSent();
        QCOMPARE(gEmailConnections, 0);
        QCOMPARE(messages,
            QStringList { "Error sending message (56).  Please check your connection or email settings." });
        // The state stays that of the first outcome: Error set and Finished never set.
        QVERIFY(sender->Error && !sender->Finished);
        // Deleting a sender that has already reported does not lower the counter a second time.
        delete sender;
        QCOMPARE(gEmailConnections, 0);
        // A sender dropped before it was started counts itself down.
        delete new email::Kavo_SMTP;
        QCOMPARE(gEmailConnections, 0);
    }

    // Switching the binary mode relabels the threshold at every position, the first one included.
    void binaryModeRelabelsThreshold()
    {
        // Positions 1 and 28 are the first steps of the Kbps and Mbps ranges.
        for (int position : { 1, 28 }) {
            w->ScrollBar_EmailBelow->setValue(position);
            // Toggling the checkbox alone relabels the threshold, without the scrollbar moving.
            w->CheckBox_BinaryMode->setChecked(true);
            QCOMPARE(w->Label_EmailBelow->text(),
                position == 1 ? QStringLiteral("1 Kibps") : QStringLiteral("1 Mibps"));
            QCOMPARE(gEmailBelow, position == 1 ? quint64(1024) : quint64(1048576));
            w->CheckBox_BinaryMode->setChecked(false);
            QCOMPARE(w->Label_EmailBelow->text(),
                position == 1 ? QStringLiteral("1 Kbps") : QStringLiteral("1 Mbps"));
            QCOMPARE(gEmailBelow, position == 1 ? quint64(1000) : quint64(1000000));
        }
    }

    void thresholdLabels_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint64>("threshold");
        // Decimal values are the shown number times 1000 or 1,000,000; binary ones use 1024 or
        // 1,048,576, for example 9 gives 9000 and 9216, while position 55 in binary gives 1024
        // cubed.
        const struct {
            int p;
            const char *dec, *bin;
            quint64 decValue, binValue;
        } cases[] = { { 1, "1 Kbps", "1 Kibps", 1000, 1024 }, { 9, "9 Kbps", "9 Kibps", 9000, 9216 },
            { 10, "10 Kbps", "10 Kibps", 10000, 10240 }, { 27, "900 Kbps", "900 Kibps", 900000, 921600 },
            { 28, "1 Mbps", "1 Mibps", 1000000, 1048576 },
            { 55, "1000 Mbps", "1000 Mibps", 1000000000, 1073741824 } };
        for (const auto& c : cases) {
            QTest::addRow("%d decimal", c.p) << false << c.p << c.dec << c.decValue;
            QTest::addRow("%d binary", c.p) << true << c.p << c.bin << c.binValue;
        }
    }
    void thresholdLabels()
    {
        QFETCH(bool, binary);
        QFETCH(int, position);
        QFETCH(QString, label);
        QFETCH(quint64, threshold);
        // The mode is set before the position, so the explicit update below sees both.
        w->CheckBox_BinaryMode->setChecked(binary);
        w->ScrollBar_EmailBelow->setValue(position);
        // Called directly because setValue emits nothing when the position is already the current
        // one.
        w->email().ScrollBar_EmailBelow_ValueChanged();
        QCOMPARE(w->Label_EmailBelow->text(), label);
        QCOMPARE(gEmailBelow, threshold);
        // Back to decimal, so later tests see decimal labels.
        w->CheckBox_BinaryMode->setChecked(false);
    }
};

QTEST_MAIN(TstEmailSend)
#include "tst_email_send.moc"
