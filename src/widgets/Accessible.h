#pragma once
// What assistive tools are told about the program's own painted controls: the toolbar's buttons
// with the menu a button drops down, the drop-down selector and the bevel buttons, which Qt cannot
// describe by itself (a tab's press must be the click its page turns on).

namespace widgets {

// Registers the interfaces with Qt's accessibility once; the controls call it when created.
void installAccessibleFactory();

} // namespace widgets
