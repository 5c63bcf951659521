#include "cmdline/StartupAction.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "cmdline/CommandLineController.h"
#include "core/ProgramStop.h"
#include "core/Rc4Scramble.h"
#include "core/SecretMask.h"
#include "core/SettingsFile.h"
#include "core/TextBool.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <exception>
#include <optional>

using core::CommandOption;
using core::OptionKey;

namespace cmdline {

namespace {

void skipped(const QString& why, const QString& what)
{
    Globals::AddToDebugFile(
        QStringLiteral("Command line option skipped - ") + why + QStringLiteral(": ") + what);
}

// The option as a debug line may show it: the key, and the value except for the e-mail keys (an
// e-mail password, or a piece of one, must never reach the log, whatever shape it has).
QString shown(const CommandOption& o)
{
    if (o.secret || core::isPasswordArgument(o.key))
        return QStringLiteral("SMTP3-********");
    return o.id != OptionKey::Unknown && !o.isEmail() ? o.key + QLatin1Char('-') + o.value : o.key;
}

// A folder or server whose text holds a line break would be saved as another one: the option
// is refused with its reason, in a box, or as the end of a silent run (bad input).
bool refusedForLineBreak(const CommandOption& o)
{
    const char* what = o.id == OptionKey::LogLoc ? "The log folder"
        : o.id == OptionKey::Folder              ? "The test folder"
        : o.id == OptionKey::Server              ? "The server address"
                                                 : nullptr;
    if (!what || !core::breaksSettingsLine(o.value))
        return false;
    const QString why = core::lineBreakRefusal(QString::fromLatin1(what), o.value);
    if (Globals::gSilent)
        TestRun::quit(2, why);
    else
        Globals::Vq_MsgBox(why);
    return true;
}

void selectInterface(MainControls& w, const QString& mac)
{
    // Every row that shows the address is chosen in turn; the last one stays chosen.
    bool found = false;
    const int rows = w.Vq_Dropdown_MAC->Count();
    for (int i = 0; i < rows; ++i) {
        if (core::equalsNoCase(w.Vq_Dropdown_MAC->ItemText(i).toStdString(), mac.toStdString())) {
            w.Vq_Dropdown_MAC->setSelected(i);
            found = true;
        }
    }
    if (!found)
        skipped(QStringLiteral("no network interface shows it"), QStringLiteral("MAC-") + mac);
}

void setLocation(MainControls& w, bool server, const QString& location)
{
    // The mode first: its handler refills the location list, which the given location then replaces.
    w.CheckBox_KavoServer->setChecked(server);
    w.ComboBox_FolderKavoServer->setEditText(location);
}

void setSlider(MainControls& w, QScrollBar* slider, const CommandOption& o)
{
    // With the vary box on, the other slider does not simply follow this one.
    w.CheckBox_VaryPacketSize->setChecked(true);
    slider->setValue(o.position);
}

void setLog(MainControls& w, const QString& value)
{
    if (value == QLatin1String("FALSE")) {
        w.CheckBox_LogResults->setChecked(false);
        return;
    }
    // "TRUE" keeps the all-three choice as stored; only "ALL" turns it on.
    w.CheckBox_LogResults->setChecked(true);
    if (value.toUpper() == QLatin1String("ALL"))
        w.CheckBox_LogAllThree->setChecked(true);
}

void setLogFolder(MainControls& w, const CommandOption& o)
{
    // A folder that cannot take the log changes nothing, not even the field: the settings store
    // saves the field, and the next start would log to a folder that does not work.
    const QString path = QDir::fromNativeSeparators(o.value);
    const QFileInfo folder(path);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !folder.isDir() || !folder.isWritable()) {
        skipped(QStringLiteral("the log folder cannot be written"), shown(o));
        return;
    }
    w.TextField_LogFolder->setText(o.value);
    Globals::LogFolder = QDir::cleanPath(folder.absoluteFilePath());
    Globals::LogFile = Globals::LogFolder + QStringLiteral("/Kavox_Log.csv");
}

void setRepetition(MainControls& w, const CommandOption& o)
{
    if (o.quantityAccepted)
        w.ScrollBar_mTestsQty->setValue(o.quantity);
    else
        skipped(QStringLiteral("quantity out of range"), shown(o));
    // The delay is set also while its slider is disabled.
    if (o.delayAccepted)
        w.ScrollBar_mTestsDelay->setValue(o.delay);
    else if (o.value.contains(QLatin1Char('-'))) // a quantity alone leaves the delay as it is
        skipped(QStringLiteral("delay out of range"), shown(o));
}

void setStatistic(MainControls& w, int statistic)
{
    QRadioButton* const buttons[] = { w.RadioButton_Average, w.RadioButton_Maximum, w.RadioButton_Minimum };
    buttons[qBound(0, statistic, 2)]->setChecked(true);
}

void setEmail(MainControls& w, const CommandOption& o)
{
    if (o.number == 0) {
        // Off; the mode and the threshold stay as they are.
        w.CheckBox_EmailEnable->setChecked(false);
        return;
    }
    w.CheckBox_EmailEnable->setChecked(true);
    if (o.number == 56) {
        w.RadioButton_EmailAlways->setChecked(true);
        return;
    }
    w.RadioButton_EmailBelow->setChecked(true);
    w.ScrollBar_EmailBelow->setValue(o.position);
}

void setPassword(MainControls& w, const CommandOption& o, const PassPhrase& passPhrase)
{
    const QByteArray phrase = passPhrase ? passPhrase() : core::builtInPassPhrase();
    w.TextField_EmailPassword->setText(core::restorePassword(o.value, phrase));
}

void prepareControls(MainControls& w)
{
    QWidget* const controls[] = { w.TextField_Packets, w.TextField_LogNotes, w.CheckBox_LogResults,
        w.CheckBox_BinaryMode, w.CheckBox_EmailEnable, w.CheckBox_SharedSettings,
        w.PushButton_CopyCommandLineArgs, w.PushButton_Open, w.PushButton_LoadLog, w.PushButton_NetworkScan,
        w.CheckBox_ActiveOnly, w.ScrollBar_mTestsQty, w.Label_mTestsQty };
    for (QWidget* c : controls) {
        if (c)
            c->setEnabled(true);
    }
    if (w.Label_Help)
        w.Label_Help->setVisible(true);
}

} // namespace

void applyOption(MainControls& w, const CommandOption& o, const PassPhrase& passPhrase)
{
    if (!o.accepted) {
        skipped(QStringLiteral("value out of range"), shown(o));
        return;
    }
    if (refusedForLineBreak(o))
        return;
    switch (o.id) {
    case OptionKey::Mac:
        selectInterface(w, o.value);
        break;
    case OptionKey::TcpPort:
        w.TextField_PortTCP->setText(o.value);
        break;
    case OptionKey::TestW:
        w.CheckBox_TestWrite->setChecked(o.truth);
        break;
    case OptionKey::TestR:
        w.CheckBox_TestRead->setChecked(o.truth);
        break;
    case OptionKey::Folder:
        setLocation(w, false, o.value);
        break;
    case OptionKey::Server:
        setLocation(w, true, o.value);
        break;
    case OptionKey::Min:
        setSlider(w, w.ScrollBar_Min, o);
        break;
    case OptionKey::Max:
        setSlider(w, w.ScrollBar_Max, o);
        break;
    case OptionKey::Packets:
        w.TextField_Packets->setText(o.value);
        break;
    case OptionKey::Seconds:
        w.TextField_Seconds->setText(o.value);
        break;
    case OptionKey::Note:
        w.TextField_LogNotes->setText(o.value);
        break;
    case OptionKey::CalcAs:
        w.Vq_Dropdown_CalculateAs->setSelected(o.position);
        break;
    case OptionKey::Thput:
        setStatistic(w, o.position);
        break;
    case OptionKey::Log:
        setLog(w, o.value);
        break;
    case OptionKey::LogLoc:
        setLogFolder(w, o);
        break;
    case OptionKey::Mult:
        setRepetition(w, o);
        break;
    case OptionKey::Bin:
        w.CheckBox_BinaryMode->setChecked(o.truth);
        break;
    case OptionKey::Del:
        w.CheckBox_DeleteFile->setChecked(o.truth);
        break;
    case OptionKey::ShowDetails:
        w.CheckBox_PrintDetails->setChecked(o.truth);
        break;
    case OptionKey::ShowChart:
        w.CheckBox_PrintChart->setChecked(o.truth);
        break;
    case OptionKey::Chunk:
        w.ScrollBar_ChunkSize->setValue(o.position);
        break;
    case OptionKey::PacketCreate:
        w.Vq_Dropdown_PacketCreation->setSelected(o.position);
        break;
    case OptionKey::Email:
        setEmail(w, o);
        break;
    case OptionKey::Smtp1:
        w.TextField_EmailSMTPserver->setText(o.value);
        break;
    case OptionKey::Smtp2:
        w.TextField_EmailUserName->setText(o.value);
        break;
    case OptionKey::Smtp3:
        setPassword(w, o, passPhrase);
        break;
    case OptionKey::Smtp4:
        w.TextField_EmailFrom->setText(o.value);
        break;
    case OptionKey::Smtp5:
        w.TextField_EmailTo->setText(o.value);
        break;
    case OptionKey::Smtp8:
        w.TextField_EmailSubject->setText(o.value);
        break;
    case OptionKey::Smtp6:
        w.Vq_Dropdown_EmailConnEncrypt->setSelected(o.position);
        break;
    case OptionKey::Smtp7:
        w.TextField_EmailPort->setText(o.value);
        break;
    case OptionKey::Unknown:
        // The start modes were taken from the command line before the window existed.
        if (o.key != QLatin1String("SILENT"))
            skipped(QStringLiteral("unknown key"), shown(o));
        break;
    }
}

Controller::Controller(MainControls& controls, TestRun::Controller& testRun)
    : w(controls)
    , testRun_(testRun)
{
    setObjectName(QStringLiteral("cmdline"));
}

void Controller::pushStart(bool silent)
{
    if (core::ProgramStop::ending())
        return; // stopped before the test could start
    const quint64 before = testRun_.startedTests();
    w.PushButton_Start->click();
    // A silent run that did not get a test going would wait for ever; it ends as bad input instead.
    if (silent && testRun_.startedTests() == before && !TestRun::seriesRunning(w))
        TestRun::quit(2, QStringLiteral("The test did not start"));
}

void Controller::runStartupAction(const QStringList& arguments, bool silent, bool autoStart)
{
    prepareControls(w);

    // One option that fails must not keep the others (or the test) from running.
    const auto apply = [this](const CommandOption& o) {
        try {
            applyOption(w, o, passPhrase_);
        } catch (const std::exception& e) {
            skipped(
                QStringLiteral("failed (") + QString::fromLocal8Bit(e.what()) + QLatin1Char(')'), shown(o));
        } catch (...) {
            skipped(QStringLiteral("failed"), shown(o));
        }
    };
    // Choosing an interface loads its record into the setup controls, the location among them: a
    // location given before the interface would be lost, so the last one given is set again.
    std::optional<CommandOption> location;
    bool locationLoadedOver = false;
    for (const CommandOption& o : core::readCommandOptions(arguments)) {
        apply(o);
        if (o.accepted && (o.id == OptionKey::Folder || o.id == OptionKey::Server)
            && !core::breaksSettingsLine(o.value)) {
            location = o;
            locationLoadedOver = false;
        } else if (o.id == OptionKey::Mac && location) {
            locationLoadedOver = true;
        }
    }
    if (locationLoadedOver)
        apply(*location);

    // A folder test always writes: the read test reads the file the write test made.
    if (!w.CheckBox_KavoServer->isChecked() && !w.CheckBox_TestWrite->isChecked())
        w.CheckBox_TestWrite->setChecked(true);

    if (silent || autoStart)
        pushStart(silent);
}

void Controller::TimerMain_Action()
{
    // Once: the work starts at the first firing after the open sequence has ended.
    if (done_ || !Globals::gAllOpen)
        return;
    w.TimerMain->setEnabled(false);
    done_ = true;
    try {
        runStartupAction(App::CommandArgs, Globals::gSilent, App::AutoStart);
    } catch (const std::exception& e) {
        const QString why = QStringLiteral("Start-up action failed: ") + QString::fromLocal8Bit(e.what());
        Globals::AddToDebugFile(why);
        if (Globals::gSilent)
            TestRun::quit(2, why);
    }
}

} // namespace cmdline
