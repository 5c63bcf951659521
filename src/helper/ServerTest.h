#pragma once
// The server test: the client side of the conversation with Kavo Server. The routine
// itself is declared with the other tests in TestRoutines.h (runServerTest).
#include <chrono>

namespace helper::servertest {

// How long the end of the conversation with the server may take (notes, "<CLOS>", the
// server closing its side), also when the main program's quit request comes first.
inline constexpr std::chrono::milliseconds kClosingBound { 5000 };
// Environment variable, read only by the helper, that shortens the connect time-out in
// milliseconds (tests); without it the connect waits 10 s.
inline constexpr char kConnectTimeoutVariable[] = "PELVANE_HELPER_CONNECT_TIMEOUT_MS";
// Likewise for the time a server that stops answering is given (tests); without it 30 s.
inline constexpr char kStallTimeoutVariable[] = "PELVANE_HELPER_STALL_TIMEOUT_MS";

} // namespace helper::servertest
