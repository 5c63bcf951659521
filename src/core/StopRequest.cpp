#include "core/StopRequest.h"

#include <atomic>

namespace core {

namespace {
// Lock-free, so that a signal handler may set it.
std::atomic<bool> g_stop { false };
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void requestStop() noexcept
{
    g_stop.store(true);
}

bool stopRequested() noexcept
{
    return g_stop.load();
}

} // namespace core
