#pragma once
// What assistive tools are told about the program's own painted controls: the toolbar's buttons
// and the drop-down selector, which Qt cannot describe by itself.

namespace widgets {

// Registers the interfaces with Qt's accessibility once; the controls call it when created.
void installAccessibleFactory();

} // namespace widgets
