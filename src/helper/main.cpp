// Kavo_Helper1: runs one folder or server test for Pelvane over four local channels.
// Command-line arguments are not used.
#include "helper/HelperApp.h"

#include <csignal>

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    return helper::HelperApp().run();
}
