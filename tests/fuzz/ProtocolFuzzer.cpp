// Fuzzes the protocol core as a pure function of the server's bytes. The first input byte picks where
// the stream starts: at the version exchange (the whole handshake is fuzzed) or, for the other values,
// after a fixed 3.8 handshake up to a small ServerInit, so the fuzzer spends its time on the session
// messages. Each input runs twice, whole and in chunks whose sizes come from the input itself; both
// runs must agree exactly on what the client sends, on the events and on the pixels. A third run, in
// the same chunks, publishes after each update as the connection thread does and takes a copy of each
// picture as a viewer that keeps them would: every copy must equal the whole run's framebuffer at that
// point. Two more runs, whole and publishing in chunks, keep only a region of interest in the middle of
// the framebuffer, and must agree likewise.
#include "rfb/ClientProtocol.h"
#include "rfb/PicturePublisher.h"
#include "support/rfb/PublishPoints.h"

#include <chrono>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes sessionPrefix()
{
    const std::string version = "RFB 003.008\n";
    Bytes b(version.begin(), version.end());
    const Bytes security { 1, 1, 0, 0, 0, 0 };
    b.insert(b.end(), security.begin(), security.end());
    const Bytes init { 0, 64, 0, 48, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0, 0, 0, 0, 1, 'x' };
    b.insert(b.end(), init.begin(), init.end());
    return b;
}

// FNV-1a: framebuffers may be large, a copy per run is not needed.
uint64_t hashed(uint64_t hash, const std::vector<uint32_t>& pixels)
{
    for (uint32_t p : pixels)
        hash = (hash ^ p) * 1099511628211ull;
    return hash;
}
constexpr uint64_t emptyHash = 14695981039346656037ull;

// Every pixel of a small picture; of a large one (only a fuzzed handshake makes those) just the
// damage, so that they do not slow the fuzzer down a hundredfold.
uint64_t hashedPicture(uint64_t hash, const std::vector<uint32_t>& pixels, int width, const rfb::Rect& damage)
{
    constexpr size_t wholeUpTo = 256 * 1024;
    if (pixels.size() <= wholeUpTo)
        return hashed(hash, pixels);
    for (int y = damage.y; y < damage.y + damage.h; ++y)
        for (int x = damage.x; x < damage.x + damage.w; ++x)
            hash = (hash ^ pixels[size_t(y) * size_t(width) + size_t(x)]) * 1099511628211ull;
    return hash;
}

struct Run {
    Bytes output;
    size_t events = 0;
    bool failed = false;
    uint64_t pictureHash = emptyHash; // the pixels after each update, or each published picture
    uint64_t pixelHash = emptyHash; // in the end
    bool operator==(const Run&) const = default;
};

enum class Publishing { no, yes };
enum class Keeping { all, middle };

Run run(std::span<const uint8_t> stream, std::span<const uint8_t> chunking, Publishing publishing,
    Keeping keeping = Keeping::all)
{
    rfb::PicturePublisher publisher(std::chrono::milliseconds(0));
    rfb::ClientProtocol::Options options;
    options.regionFromLayout = keeping == Keeping::middle;
    options.random = [](std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = uint8_t(i * 37 + 11);
    };
    if (publishing == Publishing::yes)
        options.beforeDrawing = [&] { publisher.beginDrawing(); };
    rfb::ClientProtocol protocol(options);
    if (keeping == Keeping::middle)
        protocol.setRegionOfInterest(rfb::Rect {16, 12, 32, 24});
    std::shared_ptr<const rfb::Picture> held;
    Run r;
    Bytes pending;
    size_t next = 0, turn = 0;
    bool lastWasBell = false;
    while (next < stream.size() || !pending.empty()) {
        const size_t chunk = chunking.empty() ? stream.size() : size_t(chunking[turn++ % chunking.size()] % 64) + 1;
        const size_t n = std::min(chunk, stream.size() - next);
        pending.insert(pending.end(), stream.begin() + ptrdiff_t(next), stream.begin() + ptrdiff_t(next + n));
        next += n;
        while (true) {
            const size_t used = protocol.feed(pending);
            pending.erase(pending.begin(), pending.begin() + ptrdiff_t(used));
            for (const auto& e : protocol.takeEvents()) {
                // Bells in a row are one event when they arrive together: count each row once.
                const bool bell = std::holds_alternative<rfb::event::Bell>(e);
                if (!(bell && lastWasBell))
                    ++r.events;
                lastWasBell = bell;
                if (rfbtest::publishesAfter(e)) {
                    if (publishing == Publishing::yes) {
                        publisher.publish(protocol.pixelsToPublish());
                        held.reset();
                        held = publisher.current();
                    }
                    if (publishing == Publishing::no)
                        protocol.pixelsToPublish().settleAll(); // what large fills left unwritten
                    const auto& pixels = publishing == Publishing::yes
                        ? held->pixels
                        : protocol.framebuffer().pixels.pixels();
                    const auto* update = std::get_if<rfb::event::UpdateFinished>(&e);
                    const rfb::PixelBuffer& frame = protocol.framebuffer().pixels;
                    const rfb::Rect changed
                        = update ? update->damage : rfb::Rect {0, 0, frame.width(), frame.height()};
                    r.pictureHash = hashedPicture(r.pictureHash, pixels, frame.width(), changed);
                }
                if (std::holds_alternative<rfb::event::CredentialsNeeded>(e))
                    protocol.supplyCredential(rfb::Credential::usernameAndPassword("user", "pw"));
            }
            if (used == 0 || pending.empty())
                break;
        }
        if (n == 0)
            break; // the rest can never be used: it waits for bytes that will not come
    }
    const auto out = protocol.takeOutput();
    r.output = out;
    r.failed = protocol.hasFailed();
    protocol.pixelsToPublish().settleAll(); // what large fills left unwritten
    r.pixelHash = hashed(r.pixelHash, protocol.framebuffer().pixels.pixels());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::span<const uint8_t> input(data, size);
    const size_t split = 1 + input[1] % 8; // the chunk sizes, then the stream
    if (size < 2 + split)
        return 0;
    Bytes stream;
    if (input[0] % 4 != 0)
        stream = sessionPrefix();
    stream.insert(stream.end(), input.begin() + ptrdiff_t(2 + split), input.end());
    const Run whole = run(stream, {}, Publishing::no);
    const Run pieces = run(stream, input.subspan(2, split), Publishing::no);
    const Run published = run(stream, input.subspan(2, split), Publishing::yes);
    if (!(whole == pieces) || !(whole == published))
        std::abort();
    const Run keptWhole = run(stream, {}, Publishing::no, Keeping::middle);
    const Run keptPublished = run(stream, input.subspan(2, split), Publishing::yes, Keeping::middle);
    if (!(keptWhole == keptPublished))
        std::abort();
    return 0;
}
