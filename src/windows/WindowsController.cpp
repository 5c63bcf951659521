/*
 * Opens and closes the secondary windows through their single-instance accessors; the modal ones
 * block in exec() until they are closed.
 */
#include "windows/WindowsController.h"

#include "windows/Window_About.h"
#include "windows/Window_MultipleTests.h"
#include "windows/Window_UpdateAvailable.h"

#include <QLabel>

namespace windows {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("windows"));
}

void Controller::Window_MultipleTests_Close()
{
    if (Window_MultipleTests* window = Window_MultipleTests::existing())
        window->close();
}

void Controller::Window_About_ShowModal()
{
    Window_About* box = Window_About::instance();
    // UniqueConnection stops an already-open box that is shown again from forwarding one request
    // twice.
    connect(box, &Window_About::checkForUpdateRequested, this, &Controller::checkForUpdateRequested,
        Qt::UniqueConnection);
    box->exec();
}

void Controller::Window_UpdateAvailable_ShowModal(const QString& release, const QString& prerelease)
{
    Window_UpdateAvailable* window = Window_UpdateAvailable::instance();
    // Both labels are set before exec(), so the dialog never shows its "Untitled" placeholders.
    window->Label_AvailableVersion->setText(release);
    window->Label_AvailableBeta->setText(prerelease);
    window->exec();
}

} // namespace windows
