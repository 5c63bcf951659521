// The settings pages' sliders and the labels that show their values.
#include "app/Globals.h"
#include "core/NumberText.h"
#include "mainwindow/Window_Main.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

// A single value maps onto three units on one label.
void Window_Main::ScrollBar_mTestsDelay_ValueChanged()
{
    const int v = ScrollBar_mTestsDelay->value();
    // 0 to 59 show seconds. 60 to 118 show v − 59 minutes, so 60 shows 1 Minutes and 118 shows 59
    // Minutes. From 119 it shows v − 118 hours, so 119 shows 1 Hours.
    if (v < 60)
        Label_mTestsDelay->setText(QString::number(v) + QStringLiteral(" Seconds"));
    else if (v < 119)
        Label_mTestsDelay->setText(QString::number(v - 59) + QStringLiteral(" Minutes"));
    else
        Label_mTestsDelay->setText(QString::number(v - 118) + QStringLiteral(" Hours"));
}

void Window_Main::ScrollBar_mTestsQty_ValueChanged()
{
    const int v = ScrollBar_mTestsQty->value();
    // No repeated tests means no delay between them, so the delay slider and its label are
    // disabled.
    if (v == 0) {
        Label_mTestsQty->setText(QStringLiteral("Off"));
        ScrollBar_mTestsDelay->setEnabled(false);
        Label_mTestsDelay->setEnabled(false);
        return;
    }
    // The slider's top position means no fixed count.
    if (v == ScrollBar_mTestsQty->maximum())
        Label_mTestsQty->setText(QStringLiteral("Until Stopped"));
    else
        Label_mTestsQty->setText(QString::number(v) + QStringLiteral(" Tests"));
    // The delay controls are re-enabled only when a move away from 0 left them disabled.
    if (!ScrollBar_mTestsDelay->isEnabled()) {
        ScrollBar_mTestsDelay->setEnabled(true);
        Label_mTestsDelay->setEnabled(true);
    }
}

void Window_Main::ScrollBar_ChunkSize_ValueChanged()
{
    // 4 KB shifted left by the position: 8 KB to 1,024 KB over the range 1..8.
    const int p = qBound(0, ScrollBar_ChunkSize->value(), 20);
    // The position is clamped to 0..20 so the shift stays small. Position 3 gives 4 << 3 = 32 KB,
    // and gChunkSize becomes 32 × 1024 = 32,768 bytes.
    const quint64 kb = quint64(4) << p;
    Label_ChunkSize->setText(
        QString::fromStdString(core::formatPicture(double(kb), "#,###")) + QStringLiteral(" KB"));
    Globals::gChunkSize = kb * 1024;
    // Called after gChunkSize is updated.
    GenerateCommandLineArgs();
}

void Window_Main::ScrollBar_EmailBelow_ValueChanged()
{
    const int v = ScrollBar_EmailBelow->value();
    // Without a binary-mode checkbox the decimal unit names are used.
    const bool binary = CheckBox_BinaryMode && CheckBox_BinaryMode->isChecked();
    int amount = 0;
    bool mega = false;
    // Six bands of 1–9, 10s and 100s, first in kilo units and then in mega units. Position 40
    // gives (40 − 36) × 10 = 40 Mbps, and 55 gives 1000. A position of 0 or above 55 leaves the
    // amount at 0.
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
    // Binary mode changes only the unit's name, never the number shown.
    QString unit = mega ? (binary ? QStringLiteral(" Mibps") : QStringLiteral(" Mbps"))
                        : (binary ? QStringLiteral(" Kibps") : QStringLiteral(" Kbps"));
    Label_EmailBelow->setText(QString::number(amount) + unit);
    // The stored threshold comes from GetEmailBelowSize, not from the amount computed here.
    Globals::gEmailBelow = Globals::GetEmailBelowSize();
}
