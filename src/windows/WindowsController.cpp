#include "windows/WindowsController.h"

#include "windows/Window_MultipleTests.h"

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

} // namespace windows
