// Placeholder of the results files and printing, not built yet: the area's object and empty
// handlers. Each one built removes its line here.
#include "resultsfiles/ResultsFilesController.h"

namespace resultsfiles {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("resultsfiles"));
}

void Controller::PushButton_Open_Action() { }
void Controller::PushButton_Save_Action() { }
void Controller::PushButton_Print_Action() { }

} // namespace resultsfiles
