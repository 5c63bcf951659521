// Stands in for the server test until src/helper/ServerTest.cpp defines runServerTest;
// delete this file then. Reports that the server test is not available.
#include "helper/TestRoutines.h"

namespace helper {

void runServerTest(const TestParameters&, TestResults&, TestReporter& reporter)
{
    reporter.status(QStringLiteral("Server Error - Could not connect with server"));
    reporter.error(1020);
}

} // namespace helper
