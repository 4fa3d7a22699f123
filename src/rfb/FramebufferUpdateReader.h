#pragma once
// Reads the rectangles of one FramebufferUpdate message: checks each against the framebuffer, hands
// pixel data to the encoding's decoder and handles the pseudo-encodings (DesktopSize,
// ExtendedDesktopSize, LastRect, Cursor) itself. Only what the framebuffer's pixels keep is drawn.
#include "rfb/ByteReader.h"
#include "rfb/Decoder.h"
#include "rfb/FramebufferState.h"
#include "rfb/KeptAreaDecoding.h"
#include "rfb/ProtocolEvents.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rfb {

using DecoderFactory = std::function<std::unique_ptr<Decoder>(int32_t encoding)>;

class FramebufferUpdateReader {
public:
    explicit FramebufferUpdateReader(DecoderFactory factory);

    enum class Progress {
        needMoreData,  // everything readable is read; call again with more bytes
        layoutChanged, // a LayoutChanged event was emitted; call again to go on
        finished,      // the update is complete; damage() bounds what it drew
    };

    void begin(uint16_t rectangleCount);
    bool inProgress() const { return m_inProgress; }
    // Throws ProtocolError for anything invalid. Pixels outside `relevant` are drawn but left out of
    // the damage: a server may send some the client did not ask to be kept up to date.
    Progress read(ByteReader& in, FramebufferState& fb, std::vector<ProtocolEvent>& events, const Rect& relevant);
    Rect damage() const { return m_damage; }
    int32_t lastPixelEncoding() const { return m_lastEncoding; } // 0 (Raw) before any

private:
    // Reads one rectangle's header and, for pseudo-encodings, its body (throws NeedMoreData when not
    // whole); true when it changed the layout.
    bool startRectangle(ByteReader& in, FramebufferState& fb, std::vector<ProtocolEvent>& events);
    Decoder& decoderFor(int32_t encoding);

    DecoderFactory m_factory;
    std::map<int32_t, std::unique_ptr<Decoder>> m_decoders;
    Decoder* m_current = nullptr;
    Rect m_currentRect;
    KeptAreaDecoding m_kept;
    uint32_t m_rectanglesLeft = 0;
    bool m_inProgress = false;
    Rect m_damage;
    int32_t m_lastEncoding = 0;
};

} // namespace rfb
