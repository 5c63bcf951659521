#include "transfer/CurlTransfer.h"

#include "core/ProgramStop.h"

#include <mutex>

namespace transfer {

namespace {

// A nonzero answer makes libcurl end the transfer.
int stopCheck(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return (core::ProgramStop::signalled() || (flag && flag->load())) ? 1 : 0;
}

} // namespace

Handle newHandle(const std::atomic<bool>* cancel)
{
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Handle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return curl;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopCheck);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    return curl;
}

void trustOnly(CURL* curl, const std::string& pem)
{
    // The built-in bundle file gives way to a blob by itself; the built-in folder of certificates
    // does not, and would trust the system's authorities beside the file's.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_blob blob { const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY };
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
}

std::string describe(CURLcode code, const char* errors)
{
    return std::string(curl_easy_strerror(code)) + (errors && errors[0] ? std::string(": ") + errors : "");
}

} // namespace transfer
