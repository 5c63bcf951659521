#pragma once
// What every libcurl transfer of the program shares: the library set up once, TLS verified with
// libcurl's own checks, the authorities of a CA file handed over as bytes, and a progress check
// that ends a transfer once the program is being stopped. Transfers run on worker threads.
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>

namespace transfer {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A new handle: no signals (time limits work on any thread), the peer's certificate chain and its
// host name verified, and a progress check that aborts the transfer (CURLE_ABORTED_BY_CALLBACK)
// once core::ProgramStop::signalled() or, when given, *cancel is set; libcurl makes that check at least
// about once a second, also while the peer is silent. cancel must outlive the handle's transfers.
// Null when libcurl could not make one.
Handle newHandle(const std::atomic<bool>* cancel = nullptr);

// Trusts the authorities in pem (a CA file's bytes) instead of the system's.
void trustOnly(CURL* curl, const std::string& pem);

// libcurl's description of a failed transfer, with the error buffer's detail when it has one.
std::string describe(CURLcode code, const char* errors);

} // namespace transfer
