// Empty bodies of the secondary windows that are not built yet. Each window built removes its
// lines here.
#include "windows/WindowsController.h"

namespace windows {

void Controller::Window_About_ShowModal() { }

} // namespace windows
