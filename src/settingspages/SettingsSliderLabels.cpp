// The settings pages' sliders and the labels that show their values.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/NumberText.h"
#include "settingspages/SettingsPagesController.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

namespace settingspages {

// Maps one slider onto three units: 0..59 are seconds as they stand, 60..118 minutes as v - 59,
// 119 and up hours as v - 118; the reset position 69 reads 10 Minutes.
void Controller::ScrollBar_mTestsDelay_ValueChanged()
{
    const int v = w.ScrollBar_mTestsDelay->value();
    if (v < 60)
        w.Label_mTestsDelay->setText(QString::number(v) + QStringLiteral(" Seconds"));
    else if (v < 119)
        w.Label_mTestsDelay->setText(QString::number(v - 59) + QStringLiteral(" Minutes"));
    else
        w.Label_mTestsDelay->setText(QString::number(v - 118) + QStringLiteral(" Hours"));
}

void Controller::ScrollBar_mTestsQty_ValueChanged()
{
    const int v = w.ScrollBar_mTestsQty->value();
    // Position 0 means repeated tests are off, so the delay slider and its label are disabled.
    if (v == 0) {
        w.Label_mTestsQty->setText(QStringLiteral("Off"));
        w.ScrollBar_mTestsDelay->setEnabled(false);
        w.Label_mTestsDelay->setEnabled(false);
        return;
    }
    // The top position stands for running until stopped, not for a count.
    if (v == w.ScrollBar_mTestsQty->maximum())
        w.Label_mTestsQty->setText(QStringLiteral("Until Stopped"));
    else
        w.Label_mTestsQty->setText(QString::number(v) + QStringLiteral(" Tests"));
    if (!w.ScrollBar_mTestsDelay->isEnabled()) {
        w.ScrollBar_mTestsDelay->setEnabled(true);
        w.Label_mTestsDelay->setEnabled(true);
    }
}

void Controller::ScrollBar_ChunkSize_ValueChanged()
{
    // 4 KB shifted left by the position: 8 KB to 1,024 KB over the range 1..8.
    const int p = qBound(0, w.ScrollBar_ChunkSize->value(), 20);
    // Position 7, the reset value, gives 4 << 7 = 512 KB; the bound of 20 keeps the shift within
    // 64 bits.
    const quint64 kb = quint64(4) << p;
    w.Label_ChunkSize->setText(
        QString::fromStdString(core::formatPicture(double(kb), "#,###")) + QStringLiteral(" KB"));
    // The label shows KB, while gChunkSize holds bytes: 512 KB becomes 524,288.
    Globals::gChunkSize = kb * 1024;
    // Regenerated so the command line follows the new chunk size.
    GenerateCommandLineArgs();
}

} // namespace settingspages
