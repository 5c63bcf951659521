#pragma once
// What a test of Kavo_Helper1 gets to work with.
//
// Interface note (folder test and server test share it):
//  - TestParameters: everything "110" or "115" carried, under the helper's property names.
//    A test reads it; nobody changes it once the test thread runs.
//  - TestResults: the per-packet arrays wPS/wTPP/rPS/rTPP (index 0 unused, stays 0) and ping.
//    The test sizes them with resize(n) and fills them.
//  - TestReporter: the only way a test talks to Pelvane. Call it from the test thread only.
//      status(text)        "900" text (waits for the previous display message's "901" first)
//      writeResults(r)     "910" + "920" from r.ping/wPS/wTPP;  readResults(r): "930" + "940"
//      error(code)         "997" code, waits for its "901". Send the explaining status first.
//                          It does NOT send "200".
//      writeProgress(p)    "p|" on the write-progress channel (never waits); readProgress likewise
//      debugLog(text)      "905" text, a line for Pelvane's debug log: why a connection failed
//                          (waits for the previous display message's "901" first, as status does)
//      cancelled()         "998" has arrived (also before "130")
//      finish()            waits for the last "901", then "200" - once per run; the runner
//                          calls it after the test routine returns, so a test calls it itself
//                          only when it must do more after "200" (server test closing)
//      waitResultsTexts()  blocks until "210" arrived; gives its write and read texts
//      sendCommand(msg)    a raw message on the command channel (e.g. "220The End")
//      setQuitGrace(ms)    let "999" or a lost channel wait up to ms for the test to return
//      setStopCleanup(f)   f runs (on another thread) if the helper ends while the test
//                          runs, e.g. to remove the test file; an empty f clears it
//  - Test routines: void runFolderTest(...) / void runServerTest(...) in TestRoutines.h, both
//    (const TestParameters&, TestResults&, TestReporter&). The runner dispatches on
//    TestParameters::testToKavoServer ("115" sets it) and then calls finish().
//  - Status texts and error codes given for the tests live in StatusTexts.h.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace helper {

struct TestParameters {
    bool testToKavoServer = false; // "115" sets it, "110" clears it
    QString testLocation; // folder test: path of the test file; server test: server address
    QString macAddress; // server test: interface to bind
    std::int64_t port = 0;
    std::int64_t packetMemorySize = 1000000; // bytes of the test-data block
    std::int64_t chunkSize = 0; // bytes per write or read call
    std::int64_t packetSizeL = 1000000; // 0 = choose the size from seconds
    std::int64_t packetSizeH = 1000000;
    std::int64_t seconds = 2;
    std::int64_t packets = 10;
    bool testWrite = false; // server test only; the folder test always writes
    bool testRead = false;
    bool cacheWrite = true;
    bool cacheRead = false;
    bool flushBuffers = false; // carried, not acted on
    bool deleteFile = true;
    std::int64_t packetOverwrite = 0; // 0: create the file anew per packet
};

struct TestResults {
    double ping = 0; // round-trip time in seconds (server test)
    std::vector<std::uint64_t> wPS, rPS; // bytes per packet
    std::vector<double> wTPP, rTPP; // seconds per packet
    // Indexes 0..packets, all 0.
    void resize(std::int64_t packets)
    {
        const size_t n = packets > 0 ? size_t(packets) + 1 : 1;
        wPS.assign(n, 0);
        rPS.assign(n, 0);
        wTPP.assign(n, 0.0);
        rTPP.assign(n, 0.0);
    }
};

// The limits a test accepts (packets, block, chunk, sizes, seconds); false: fail with code 1.
bool parametersValid(const TestParameters& p);

class TestReporter {
public:
    virtual ~TestReporter() = default;
    virtual void status(const QString& text) = 0;
    virtual void writeResults(const TestResults& results) = 0;
    virtual void readResults(const TestResults& results) = 0;
    virtual void error(std::int64_t code) = 0;
    virtual void writeProgress(std::int64_t percent) = 0;
    virtual void readProgress(std::int64_t percent) = 0;
    virtual void debug(const QString& /*text*/) { }
    virtual void debugLog(const QString& /*text*/) { }
    virtual bool cancelled() const = 0;
    virtual void finish() = 0;
    virtual bool waitResultsTexts(QString* writeText, QString* readText) = 0;
    virtual void sendCommand(const QByteArray& message) = 0;
    virtual void setQuitGrace(int milliseconds) = 0;
    virtual void setStopCleanup(std::function<void()> /*cleanup*/) { }
};

// Progress of a transfer: ((i-1)*H + (H-remaining)) / (H*n) * 100, truncated; i counts from 1.
inline std::int64_t progressPercent(std::int64_t i, std::int64_t high, std::int64_t remaining, std::int64_t n)
{
    if (high <= 0 || n <= 0)
        return 0;
    const std::int64_t done = (i - 1) * high + (high - remaining);
    return static_cast<std::int64_t>(double(done) / double(high * n) * 100.0);
}

} // namespace helper
