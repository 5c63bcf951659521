// Empty bodies of the e-mail handlers that are not built yet. Each one built removes its line here.
#include "email/EmailController.h"

namespace email {

void Controller::PushButton_SendTestEmail_Action() { }
void Controller::EmailPacketResults(bool, bool, bool) { }

} // namespace email
