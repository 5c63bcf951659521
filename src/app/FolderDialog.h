#pragma once
// The program's folder chooser, as every area shows it.
#include <QString>

namespace app {

// Shows the folder dialog with these captions; returns the chosen folder, or an empty text when
// cancelled.
QString runFolderDialog(
    const QString& title, const QString& prompt, const QString& actionCaption, const QString& initialFolder);

} // namespace app
