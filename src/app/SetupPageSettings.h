#pragma once
// The test settings on the setup page: what Start fixes for a test, and what the outputs print for
// results that are no test's.
#include "core/TestResults.h"

struct MainControls;

namespace Globals {

// The settings as the setup page and the shared test parameters hold them now.
core::TestSettings SetupPageSettings(const MainControls& w);

// The settings the outputs print for r: the test's own, or the setup page's as they stand when r
// has none (no results on view, or cleared).
core::TestSettings SettingsOrSetupPage(const core::TestResults& r, const MainControls& w);

} // namespace Globals
