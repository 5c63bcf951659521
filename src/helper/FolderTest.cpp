// The folder test: writes the test file packet by packet, optionally reads each packet back,
// and reports sizes, times, progress and errors through the reporter.
#include "helper/StatusTexts.h"
#include "helper/TestFile.h"
#include "helper/TestRoutines.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace helper {

namespace {

// Bounds of the accepted parameters: the block is held in memory (five times over by
// the size probe) and n*H must stay exact in 64 bits.
constexpr double kAutoSizeCap = 9000000000.0;
constexpr double kShortProbe = 0.016;
// How long a helper that ends mid-test waits for the test to let go of its file.
constexpr std::chrono::milliseconds kAbandonWait(1000);

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString sizeText(std::uint64_t bytes)
{
    return QString::fromStdString(core::formatPicture(double(bytes), texts::kSizePicture));
}

// Writes len bytes in calls of at most chunk bytes; counts what reached the file.
bool writeChunked(int fd, const char* data, std::uint64_t len, std::uint64_t chunk, std::uint64_t* written)
{
    std::uint64_t offset = 0;
    while (offset < len) {
        const std::uint64_t call = std::min(chunk, len - offset);
        std::uint64_t left = call;
        while (left > 0) {
            const ssize_t n = ::write(fd, data + offset, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            offset += std::uint64_t(n);
            left -= std::uint64_t(n);
            *written += std::uint64_t(n);
        }
    }
    return true;
}

// Reads a block of len bytes in one read call; a short read (a signal, a share that hands
// out less) is continued, so fewer bytes come back only at the end of the file; -1 on a
// failed read. One call per block matters on a share without a page cache, where every
// call costs a round trip.
std::int64_t readBlock(int fd, char* buffer, std::uint64_t len)
{
    std::uint64_t got = 0;
    while (got < len) {
        const ssize_t n = ::read(fd, buffer + got, len - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += std::uint64_t(n);
    }
    return std::int64_t(got);
}

void dropCache(int fd)
{
    if (fd >= 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

class FolderTest {
public:
    FolderTest(const TestParameters& p, TestResults& r, TestReporter& rep)
        : p_(p)
        , r_(r)
        , rep_(rep)
        , file_(std::make_shared<TestFile>(p.testLocation.toStdString()))
    {
    }

    void run();

private:
    bool stopped() const { return error_ != 0 || rep_.cancelled(); }
    void fail(const char* text, std::int64_t code)
    {
        rep_.status(QString::fromLatin1(text));
        error_ = code;
        rep_.error(code);
    }
    void chooseSize();
    bool probe(std::int64_t bytes, double* seconds);
    bool writePacket(std::int64_t i, std::uint64_t size);
    void readPacket(std::int64_t i);

    const TestParameters& p_;
    TestResults& r_;
    TestReporter& rep_;
    std::shared_ptr<TestFile> file_; // shared with the clean-up of a helper that ends mid-test
    std::int64_t n_ = 0;
    std::uint64_t low_ = 0, high_ = 0;
    std::int64_t error_ = 0;
    std::vector<char> block_;
};

void FolderTest::run()
{
    if (!parametersValid(p_)) {
        fail(texts::kBadParameters, codes::kWriteError);
        return;
    }
    n_ = p_.packets;
    r_.resize(n_);
    low_ = std::uint64_t(p_.packetSizeL);
    high_ = std::uint64_t(p_.packetSizeH);
    if (!file_->locationValid()) {
        fail(texts::kFolderMissing, codes::kWriteError);
        return;
    }
    // Should the helper end while the test runs (Pelvane gone or quitting), the file goes
    // with it when deletion is on.
    rep_.setStopCleanup([file = file_, remove = p_.deleteFile] { file->abandon(remove, kAbandonWait); });
    if (low_ == 0)
        chooseSize(); // a failed probe stops the test, but the end steps below still run

    for (std::int64_t i = 1; i <= n_ && !stopped(); ++i) {
        const std::uint64_t size = randomBetween(low_, high_);
        r_.wPS[i] = size;
        r_.rPS[i] = size;
        rep_.status(QString::fromLatin1(texts::kConnecting));
        if (!writePacket(i, size))
            break;
        if (p_.testRead && !stopped())
            readPacket(i);
    }

    // End steps; after a failure they still remove our own file when asked to.
    if (p_.deleteFile && !stopped())
        rep_.status(QString::fromLatin1(texts::kDeleting));
    if (p_.deleteFile)
        file_->removeIfOurs();
    if (!stopped())
        rep_.status(QString::fromLatin1(texts::kFinished));
    rep_.setStopCleanup({});
}

// Times one write of `bytes` of test data into a fresh file.
bool FolderTest::probe(std::int64_t bytes, double* seconds)
{
    fillTestData(block_, bytes);
    const int fd = file_->openForWrite(false);
    if (fd < 0) {
        fail(texts::kCreateFailed, codes::kWriteError);
        return false;
    }
    const int advice = p_.cacheWrite ? -1 : ::dup(fd);
    std::uint64_t written = 0;
    const auto start = Clock::now();
    bool ok = writeChunked(fd, block_.data(), block_.size(), block_.size(), &written);
    if (ok && !p_.cacheWrite)
        ok = ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    *seconds = secondsSince(start);
    dropCache(advice);
    if (advice >= 0)
        ::close(advice);
    if (!ok) {
        fail(texts::kWriteFailed, codes::kWriteError);
        return false;
    }
    return true;
}

// Packet size from a timed probe so that all packets take about `seconds`. A failed probe
// has reported its error and stopped the test.
void FolderTest::chooseSize()
{
    rep_.status(QString::fromLatin1(texts::kCalculating));
    double tm = 0;
    std::int64_t bytes = p_.packetMemorySize;
    if (!probe(bytes, &tm))
        return;
    if (tm < kShortProbe) {
        bytes = 5 * p_.packetMemorySize;
        if (!probe(bytes, &tm))
            return;
    }
    double size = tm > 0 ? double(p_.seconds) / (tm * double(n_)) * double(bytes) : kAutoSizeCap;
    size = std::clamp(size, 1.0, kAutoSizeCap);
    low_ = high_ = std::uint64_t(size);
    block_.clear();
    block_.shrink_to_fit();
    rep_.debug(
        QStringLiteral("AutoPacketSize = %1, gSeconds = %2, tm = %3, nPackets = %4, gPacketMemorySize = %5")
            .arg(low_)
            .arg(p_.seconds)
            .arg(tm)
            .arg(n_)
            .arg(p_.packetMemorySize));
}

bool FolderTest::writePacket(std::int64_t i, std::uint64_t size)
{
    std::uint64_t a = std::min<std::uint64_t>(std::uint64_t(p_.packetMemorySize), size);
    fillTestData(block_, std::int64_t(a));
    const int fd = file_->openForWrite(p_.packetOverwrite != 0);
    if (fd < 0) {
        fail(texts::kCreateFailed, codes::kWriteError);
        return false;
    }
    const int advice = p_.cacheWrite ? -1 : ::dup(fd);
    rep_.status(QStringLiteral("Writing Data (%1 Bytes)...").arg(sizeText(size)));

    const std::uint64_t chunk = std::uint64_t(p_.chunkSize);
    std::uint64_t remaining = size;
    std::uint64_t written = 0;
    bool ok = true;
    if (chunk < a) {
        // Calls follow the file offset, not the block: a call that reaches a block's end takes
        // its rest from the block's start (kept after it). Every call but the last is then a
        // whole chunk at a chunk-aligned offset, so overwriting never has to read back a
        // half-covered page first. The bytes written are the same.
        block_.resize(a + chunk);
        std::copy_n(block_.begin(), chunk, block_.begin() + std::ptrdiff_t(a));
    }
    const auto start = Clock::now();
    if (chunk < a) {
        std::uint64_t pos = 0;
        std::uint64_t edge = std::min(a, size); // end of the current block
        while (pos < size) {
            const std::uint64_t len = std::min(chunk, size - pos);
            if (!writeChunked(fd, block_.data() + pos % a, len, len, &written)) {
                ok = false;
                break;
            }
            pos += len;
            bool blockDone = false;
            while (edge <= pos) {
                remaining = size - edge;
                rep_.writeProgress(progressPercent(i, std::int64_t(high_), std::int64_t(remaining), n_));
                blockDone = true;
                if (edge == size)
                    break;
                edge = std::min(edge + a, size);
            }
            if (blockDone && stopped())
                break;
        }
    } else {
        do {
            const std::uint64_t piece = a;
            if (!writeChunked(fd, block_.data(), piece, chunk, &written)) {
                ok = false;
                break;
            }
            remaining -= piece;
            if (remaining > 0 && remaining < a)
                a = remaining;
            rep_.writeProgress(progressPercent(i, std::int64_t(high_), std::int64_t(remaining), n_));
        } while (remaining > 0 && !stopped());
    }
    // Without the cache the data must be on the device before the clock stops.
    if (ok && !p_.cacheWrite)
        ok = ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    const double seconds = secondsSince(start);
    dropCache(advice);
    if (advice >= 0)
        ::close(advice);

    if (!ok) {
        r_.wPS[i] = r_.rPS[i] = 0;
        fail(texts::kWriteFailed, codes::kWriteError);
        return false;
    }
    // A cancelled packet counts what was written, so its speed stays true.
    r_.wPS[i] = written;
    r_.wTPP[i] = seconds;
    rep_.writeResults(r_);
    return true;
}

void FolderTest::readPacket(std::int64_t i)
{
    const std::uint64_t size = r_.rPS[i];
    rep_.status(QStringLiteral("Reading Data (%1 Bytes)...").arg(sizeText(size)));
    bool notFound = false;
    const int fd = file_->openForRead(&notFound);
    if (fd < 0) {
        fail(notFound ? texts::kFileNotFound : texts::kReadOpenFailed, codes::kReadError);
        return;
    }
    if (!p_.cacheRead) {
        // Whatever the write left in memory goes first, so the read comes from the device.
        ::fdatasync(fd);
        dropCache(fd);
    }
    std::uint64_t remaining = size;
    std::uint64_t a = std::min<std::uint64_t>(std::uint64_t(p_.packetMemorySize), size);
    block_.resize(a);
    std::uint64_t got = 0;
    bool failed = false, shortRead = false;
    const auto start = Clock::now();
    while (remaining > 0) {
        const std::uint64_t want = a;
        const std::int64_t n = readBlock(fd, block_.data(), want);
        if (n < 0) {
            failed = true;
            break;
        }
        got += std::uint64_t(n);
        remaining -= std::uint64_t(n);
        if (remaining > 0 && remaining < a)
            a = remaining;
        rep_.readProgress(progressPercent(i, std::int64_t(high_), std::int64_t(remaining), n_));
        if (std::uint64_t(n) < want) { // the file ended early
            shortRead = true;
            break;
        }
        if (stopped())
            break;
    }
    failed = (::close(fd) != 0) || failed;
    const double seconds = secondsSince(start);

    r_.rPS[i] = got;
    r_.rTPP[i] = seconds;
    rep_.readResults(r_);
    if (failed || shortRead)
        fail(texts::kReadFailed, codes::kReadError);
}

} // namespace

void runFolderTest(const TestParameters& parameters, TestResults& results, TestReporter& reporter)
{
    FolderTest(parameters, results, reporter).run();
}

} // namespace helper
