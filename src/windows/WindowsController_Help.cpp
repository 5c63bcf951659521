// The help window as the toolbar, the e-mail page and the close sequence use it.
#include "widgets/TreeView.h"
#include "windows/HelpFiles.h"
#include "windows/Window_Help.h"
#include "windows/WindowsController.h"

namespace windows {

void Controller::Window_Help_Show()
{
    Window_Help::instance()->Show();
}

void Controller::Window_Help_Close()
{
    if (Window_Help* window = Window_Help::existing())
        window->close();
}

void Controller::Window_Help_ShowTopic(const QStringList& folders, int row, const QString& key)
{
    Window_Help* window = Window_Help::instance();
    window->Show();
    for (const QString& folder : folders)
        window->treeVIEW1->ExpandNode(folder);
    window->treeVIEW1->setListIndex(row);
    window->LoadURL(helpPageAddress(key));
}

} // namespace windows
