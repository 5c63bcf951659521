#pragma once
// Stopping a test whose helper does not end it: the helper is killed, and the test file it was
// told to delete is removed by us, since the helper can no longer do it.
#include "testrun/TestRun.h"

namespace TestRun {

// Kills the session's helper when it still runs and waits for it to be gone; then, for a folder
// test with deletion on that has not completed, removes the test file named at Start.
void stopHelper(Session& s);

} // namespace TestRun
