// Saving the results on view to a results file and opening one again.
#include "resultsfiles/ResultsFilesController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "core/CheckedFile.h"
#include "core/DetailTable.h"
#include "core/NumberText.h"
#include "core/PacketSizeLabel.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsFile.h"
#include "core/SettingsFile.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/TextRows.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTreeView>

using namespace Globals;

namespace resultsfiles {

namespace {

const QString kPrompt = QStringLiteral("Filename for Kavo Results");
const QString kFileType = QStringLiteral("CSV File (*.csv)");

FileDialogSeam& fileDialogSeam()
{
    static FileDialogSeam seam;
    return seam;
}

QString chooseFile(FileDialogKind kind, const QString& title, const QString& folder)
{
    if (fileDialogSeam())
        return fileDialogSeam()(kind, title, kPrompt, folder, kFileType);
    QFileDialog dialog(nullptr, title, QString(), kFileType);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true); // so the prompt below applies
    dialog.setLabelText(QFileDialog::FileName, kPrompt);
    // Given as the directory only: a folder that does not exist (a missing Documents folder) would
    // otherwise be offered as the file's name. The dialog opens in its nearest existing parent.
    QString start = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    while (!start.isEmpty() && !QFileInfo(start).isDir() && start != QFileInfo(start).path())
        start = QFileInfo(start).path();
    dialog.setDirectory(start);
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets the file type's, so the Open dialog lists it.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The folder the next file dialog starts in, which the settings keep. A folder whose name holds
// a line break would be kept as another one: the last one stays instead.
void rememberFolder(const QString& folder)
{
    if (core::breaksSettingsLine(folder))
        return;
    gFolder = QDir::toNativeSeparators(folder);
}

void useDocumentsFolderIfUnset()
{
    if (gFolder.isEmpty())
        gFolder
            = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The whole file, refused when it is not a regular file or is too large to be a results file.
bool readWholeFile(const QString& path, QByteArray* bytes, QString* reason)
{
    return core::readRegularFile(path, core::kResultsFileMaxBytes, bytes, reason);
}

} // namespace

// The permission bits a new file gets from the user's file-creation mask, read where the system
// shows it so the mask is never changed, even for a moment.
int newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const int mask = line.mid(6).trimmed().toInt(&ok, 8);
                if (ok)
                    return 0666 & ~mask;
            }
        }
    }
    return 0644;
}

void setFileDialogSeam(FileDialogSeam seam)
{
    fileDialogSeam() = std::move(seam);
}

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("resultsfiles"));
}

const core::TestResults& Controller::resultsOnView() const
{
    static const core::TestResults none;
    return resultsOnView_ ? resultsOnView_() : none;
}

void Controller::PushButton_Save_Action()
{
    useDocumentsFolderIfUnset();
    const QString chosen
        = chooseFile(FileDialogKind::Save, QStringLiteral("Save Kavo Results as..."), gFolder);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    rememberFolder(info.absolutePath());

    const core::TestResults& results = resultsOnView();
    // The test's own settings; the note is the window's, as the user sees it now.
    core::ResultsFileData d;
    d.settings = SettingsOrSetupPage(results, w);
    d.dateTime = results.date;
    d.computerName = Vq_ComputerName();
    d.logNotes = w.TextField_LogNotes->text();
    d.status = results.gStatus;

    // The packet lines are the details table rebuilt now, in packet order.
    emit detailsWanted();
    const QStringList headings = core::detailHeadings();
    const int lengthColumn = int(headings.indexOf(QStringLiteral("Length")));
    const int writeColumn = int(headings.indexOf(QStringLiteral("Write Time")));
    const int readColumn = int(headings.indexOf(QStringLiteral("Read Time")));
    // The times come from the arrays the row was built from (row r is packet r + 1), in more
    // decimals than the table shows.
    auto time = [](const QString& cell, const QList<double>& times, int packet) {
        return cell.isEmpty() ? cell : core::resultsFileTime(times.value(packet));
    };
    if (const auto* rows = dynamic_cast<const widgets::TextRows*>(w.Listbox_Details->model())) {
        for (int r = 0; r < rows->count(); ++r)
            d.packetRows.append(
                { rows->text(r, lengthColumn), time(rows->text(r, writeColumn), results.wTPP, r + 1),
                    time(rows->text(r, readColumn), results.rTPP, r + 1) });
    }
    d.writeTimeToComplete = results.writeSummary.timeToComplete;
    d.readTimeToComplete = results.readSummary.timeToComplete;

    // Written whole beside the target and then put in its place: success is told only for a
    // complete file, and a failure leaves an existing file as it was.
    QString reason;
    if (!core::saveWholeFile(path, core::writeResultsFile(d), newFileMode(), false, &reason)) {
        AddToDebugFile(QStringLiteral("Results file ") + path + QStringLiteral(" not saved: ") + reason);
        // The reason is shown too: a file the user made read-only is kept on purpose.
        Vq_MsgBox(QStringLiteral("Error saving file ") + path + QStringLiteral(".")
            + QLatin1String(core::kLineEnd) + QLatin1String(core::kLineEnd) + reason
            + QLatin1String(core::kLineEnd) + QLatin1String(core::kLineEnd)
            + QStringLiteral("Results were not saved."));
        return;
    }
    Vq_MsgBox(QStringLiteral("File ") + path + QStringLiteral(" saved successfully"));
}

void Controller::PushButton_Open_Action()
{
    useDocumentsFolderIfUnset();
    const QString chosen
        = chooseFile(FileDialogKind::Open, QStringLiteral("Open Past Kavo Results..."), gFolder);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    if (!info.exists())
        return;
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    rememberFolder(info.absolutePath());

    // The whole file is read and taken apart before anything changes: a file that cannot be
    // read, or is too large to be a results file, leaves the results on view.
    QByteArray bytes;
    QString reason;
    QList<core::ResultsFileLine> lines;
    if (!readWholeFile(path, &bytes, &reason) || !core::readResultsFile(bytes, &lines, &reason)) {
        AddToDebugFile(QStringLiteral("Results file ") + path + QStringLiteral(" not opened: ") + reason);
        Vq_MsgBox(QStringLiteral("Error accessing file ") + path + QStringLiteral(".")
            + QLatin1String(core::kLineEnd) + QLatin1String(core::kLineEnd) + reason);
        return;
    }

    emit clearWanted();
    // The file's results are made of its lines alone, its settings too.
    core::TestResults results;
    results.settings.emplace();
    // A line given many times is applied once: each application runs the controls' handlers.
    for (const core::ResultsFileLine& line : core::withoutRepeatedLines(lines)) {
        w.TBCanvas1->push(1, false);
        apply(line, results);
    }
    emit opened(results);
    emit printerChartWanted();
    w.BevelButton_Results->setValue(true);
    w.BevelButton_Chart->setValue(false);
    w.BevelButton_Details->setValue(false);
    w.PagePanel2->setValue(0);
}

// One line of an opened file: the controls are set as a user would set them, so their own change
// handling runs (and keeps gPackets, gTestWrite and gTestRead) before the next line. The results'
// settings are taken from the line itself.
void Controller::apply(const core::ResultsFileLine& line, core::TestResults& results)
{
    using K = core::ResultsLineKind;
    core::TestSettings& s = *results.settings;
    switch (line.kind) {
    case K::Date:
        results.date = line.text;
        break;
    case K::Mac:
        s.macAddress = line.text;
        // Every matching item is chosen in turn: the last one wins.
        for (int i = 0; i < w.Vq_Dropdown_MAC->Count(); ++i)
            if (w.Vq_Dropdown_MAC->ItemText(i).compare(line.text, Qt::CaseInsensitive) == 0)
                w.Vq_Dropdown_MAC->setSelected(i);
        break;
    case K::IPv4:
        s.ipv4 = line.flag;
        s.ipv4Address = line.text;
        if (line.flag)
            w.RadioButton_IPv4->setChecked(true);
        break;
    case K::IPv6:
        s.ipv6 = line.flag;
        s.ipv6Address = line.text;
        if (line.flag)
            w.RadioButton_IPv6->setChecked(true);
        break;
    case K::Tcp:
        s.tcp = line.flag;
        s.tcpPort = line.text;
        if (line.flag)
            w.RadioButton_TCP->setChecked(true);
        w.TextField_PortTCP->setText(line.text);
        break;
    case K::Udp:
        s.udp = line.flag;
        s.udpPort = line.text;
        if (line.flag)
            w.RadioButton_UDP->setChecked(true);
        w.TextField_PortUDP->setText(line.text);
        break;
    case K::KavoServer:
        s.kavoServer = line.flag;
        w.CheckBox_KavoServer->setChecked(line.flag);
        break;
    case K::VaryPacketSizes:
        s.varyPacketSizes = line.flag;
        w.CheckBox_VaryPacketSize->setChecked(line.flag);
        break;
    case K::TestWrite:
        s.testWrite = line.flag;
        w.CheckBox_TestWrite->setChecked(line.flag);
        break;
    case K::TestRead:
        s.testRead = line.flag;
        w.CheckBox_TestRead->setChecked(line.flag);
        break;
    case K::Location:
        s.location = line.text;
        // Filed in the recent list as when the user leaves the field.
        w.ComboBox_FolderKavoServer->setEditText(line.text);
        emit locationLeft();
        w.PushButton_Open->setFocus();
        break;
    case K::SliderMin:
        s.packetSizeLow = line.length;
        s.sliderMin = int(line.number);
        s.packetSizeMinLabel = core::packetSizeLabel(s.sliderMin, w.CheckBox_BinaryMode->isChecked());
        w.ScrollBar_Min->setValue(int(line.number));
        break;
    case K::SliderMax:
        s.packetSizeHigh = line.length;
        s.sliderMax = int(line.number);
        s.packetSizeMaxLabel = core::packetSizeLabel(s.sliderMax, w.CheckBox_BinaryMode->isChecked());
        w.ScrollBar_Max->setValue(int(line.number));
        break;
    case K::Packets: {
        s.packetsText = line.text;
        s.packets = core::leadingInteger(line.text.toStdString());
        w.TextField_Packets->setText(line.text);
        // A count outside what a test can have sizes nothing, so no packet line is taken.
        const bool fits
            = gPackets >= core::kResultsFileMinPackets && gPackets <= core::kResultsFileMaxPackets;
        results.sizeArrays(gPackets, gTestWrite && fits, gTestRead && fits);
        break;
    }
    case K::Seconds:
        s.seconds = line.text;
        w.TextField_Seconds->setText(line.text);
        break;
    case K::LogNotes:
        w.TextField_LogNotes->setText(line.text);
        break;
    case K::CacheOverride:
        s.cacheOverride = line.text;
        break;
    case K::ChunkSize:
        // Beyond any chunk size the program offers, the size is not kept.
        s.chunkSize = line.number <= 1024 * 1024 ? quint64(line.number) * 1024 : 0;
        break;
    case K::Status:
        results.gStatus = line.text;
        break;
    case K::TimeToComplete:
        results.writeSummary.timeToComplete = line.text;
        results.readSummary.timeToComplete = line.text2;
        break;
    case K::Packet: {
        const qsizetype n = qsizetype(line.number);
        if (gTestWrite && n < results.wPS.size() && n < results.wTPP.size()) {
            results.wPS[n] = line.length;
            results.wTPP[n] = line.writeTime;
        }
        if (gTestRead && n < results.rPS.size() && n < results.rTPP.size()) {
            results.rPS[n] = line.length;
            results.rTPP[n] = line.readTime;
        }
        break;
    }
    case K::Other:
        break;
    }
}

} // namespace resultsfiles
