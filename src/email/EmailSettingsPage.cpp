// The e-mail settings sub-page, and the summary's e-mail button.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/ShellIcons.h"
#include "email/EmailController.h"
#include "widgets/BevelButton.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace email {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    // The object name is "email".
    setObjectName(QStringLiteral("email"));
}

void Controller::BevelButton_Email_Open()
{
    w.BevelButton_Email->setIcon(ShellIcons::picture(ShellIcons::Envelope));
    w.BevelButton_Email->setIconSize(QSize(16, 16));
}

void Controller::BevelButton_Email_Action()
{
    // The summary button sends the results on view as an on-demand send, neither automatic nor an
    // alert; with no results provider set it does nothing.
    if (resultsOnView_)
        EmailPacketResults(resultsOnView_(), false, false, true);
}

void Controller::CheckBox_EmailEnable_Action()
{
    const bool on = w.CheckBox_EmailEnable->isChecked();
    for (QWidget* choice :
        { static_cast<QWidget*>(w.RadioButton_EmailAlways), static_cast<QWidget*>(w.RadioButton_EmailBelow),
            static_cast<QWidget*>(w.RadioButton_EmailManual) })
        choice->setEnabled(on);
    // The threshold controls change only when turning off or when Below is chosen, so turning on
    // under Always or Manual leaves them disabled.
    if (!on || w.RadioButton_EmailBelow->isChecked()) {
        w.ScrollBar_EmailBelow->setEnabled(on);
        w.Label_EmailBelow->setEnabled(on);
    }
    const QList<QWidget*> rest { w.TextField_EmailSMTPserver, w.TextField_EmailUserName,
        w.TextField_EmailPassword, w.TextField_EmailFrom, w.TextField_EmailTo, w.TextField_EmailSubject,
        w.TextField_EmailPort, w.Vq_Dropdown_EmailConnEncrypt, w.PushButton_SendTestEmail,
        w.BevelButton_Email };
    for (QWidget* control : rest)
        control->setEnabled(on);
}

void Controller::RadioButton_EmailManual_Action()
{
    // The threshold is only used by the Below choice, so it is greyed out here.
    w.ScrollBar_EmailBelow->setEnabled(false);
    w.Label_EmailBelow->setEnabled(false);
}

void Controller::RadioButton_EmailAlways_Action()
{
    w.ScrollBar_EmailBelow->setEnabled(false);
    w.Label_EmailBelow->setEnabled(false);
}

void Controller::RadioButton_EmailBelow_Action()
{
    // Only this choice makes the threshold scrollbar and its label usable.
    w.ScrollBar_EmailBelow->setEnabled(true);
    w.Label_EmailBelow->setEnabled(true);
}

void Controller::Vq_Dropdown_EmailConnEncrypt_Open()
{
    // The caption order matches the case numbers in setUpSender; entry 0, None, is the one
    // selected.
    for (const char* caption : { "None", "SSL - SSLTLS", "SSL - STARTTLS", "TLS - SSLTLS", "TLS - STARTTLS" })
        w.Vq_Dropdown_EmailConnEncrypt->Append(QString::fromLatin1(caption));
    w.Vq_Dropdown_EmailConnEncrypt->setSelected(0);
}

void Controller::ScrollBar_EmailBelow_ValueChanged()
{
    const int v = w.ScrollBar_EmailBelow->value();
    // A missing binary-mode checkbox counts as decimal units.
    const bool binary = w.CheckBox_BinaryMode && w.CheckBox_BinaryMode->isChecked();
    int amount = 0;
    bool mega = false;
    // Each range of nine steps is one decade: for example, 12 gives 30 Kbps, 40 gives 40 Mbps, and
    // 55 (the last range has ten steps) gives 1000 Mbps. A value outside 1 to 55 gives 0.
    if (v >= 1 && v <= 9)
        amount = v;
    else if (v >= 10 && v <= 18)
        amount = (v - 9) * 10;
    else if (v >= 19 && v <= 27)
        amount = (v - 18) * 100;
    else if (v >= 28 && v <= 36)
        amount = v - 27, mega = true;
    else if (v >= 37 && v <= 45)
        amount = (v - 36) * 10, mega = true;
    else if (v >= 46 && v <= 55)
        amount = (v - 45) * 100, mega = true;
    QString unit = mega ? (binary ? QStringLiteral(" Mibps") : QStringLiteral(" Mbps"))
                        : (binary ? QStringLiteral(" Kibps") : QStringLiteral(" Kbps"));
    w.Label_EmailBelow->setText(QString::number(amount) + unit);
    // gEmailBelow is refreshed after the label text has been set.
    Globals::gEmailBelow = Globals::GetEmailBelowSize();
}

void Controller::PushButton_HelpEmail_Action()
{
    // The e-mail topic sits in the settings folder of the instructions.
    emit helpTopicWanted(
        { QStringLiteral("Instructions"), QStringLiteral("OptionsTab") }, 13, QStringLiteral("Email"));
}

} // namespace email
