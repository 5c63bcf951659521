/*
 * Shows a modal Qt folder chooser with the caller's captions and returns the first folder chosen,
 * or an empty text.
 */
#include "app/FolderDialog.h"

#include <QFileDialog>

namespace app {

QString runFolderDialog(
    const QString& title, const QString& prompt, const QString& actionCaption, const QString& initialFolder)
{
    QFileDialog dialog(nullptr, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true); // so the captions below apply
    dialog.setLabelText(QFileDialog::Accept, actionCaption);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    // Cancelling, or accepting with nothing selected, both give the empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace app
