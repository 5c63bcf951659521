#include "testrun/TestRunController.h"

#include "testrun/HelperChannel.h"

#include <QProcess>
#include <QShortcut>

namespace TestRun {

Controller::Controller(MainControls& controls, settings::Controller& settings, results::Controller& results,
    email::Controller& email)
    : w(controls)
    , settings_(settings)
    , results_(results)
    , email_(email)
{
    setObjectName(QStringLiteral("testrun"));
}

Controller::~Controller()
{
    // The escape key's shortcut lives on the window but is of no use without this object.
    delete escape_.data();
}

bool Controller::testUnderWay() const
{
    HelperChannel* command = Kavo_Helper_CommandChannel1;
    if (!command || command->handle() < 1)
        return false;
    // A channel still listening after its helper was given up (never started or never connected)
    // holds nothing up.
    const Session& s = session_;
    return s.running || (shKavo_Helper && shKavo_Helper->state() != QProcess::NotRunning);
}

} // namespace TestRun
