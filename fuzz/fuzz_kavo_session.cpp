// Kavo Server's reading of what a client sends: command lines and data lines, in the pieces the
// network delivered them in.
#include "FuzzInput.h"
#include "KavoSession.h"

namespace {

class Sink : public kavo::KavoSession::Sink {
public:
    bool sendText(std::string_view text) override
    {
        FUZZ_CHECK(text.ends_with("\r\n"));
        return true;
    }
    bool sendData(std::uint64_t) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sink sink;
    kavo::KavoSession session(sink);
    for (const QByteArray& piece : fuzz::pieces(data, size)) {
        if (!session.feed(piece.constData(), std::size_t(piece.size())))
            break;
    }
    FUZZ_CHECK(session.stats().notes.size() <= kavo::kMaxNotes);
    for (const std::string& note : session.stats().notes)
        FUZZ_CHECK(note.size() <= kavo::kMaxNoteLength);
    return 0;
}
