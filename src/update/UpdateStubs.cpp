// Placeholder of the update check, not built yet: the area's object and an empty check. Building
// the check removes its line here.
#include "update/UpdateController.h"

namespace update {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("update"));
}

void Controller::CheckForUpdate(bool) { }

} // namespace update
