/*
 * Works through an update as a resumable loop: begin() sets the rectangle count, then read()
 * either continues the decoder in m_current or parses the next header. When bytes run out, a
 * header is rewound and read afresh, while a decoder keeps its own progress, so the caller repeats
 * read() until it reports finished. Decoders outlive the update in m_decoders because their zlib
 * streams continue; damage starts over with each update and each size change.
 */
#include "rfb/FramebufferUpdateReader.h"

#include "rfb/PseudoEncodings.h"

#include <string>
#include <utility>

namespace rfb {

FramebufferUpdateReader::FramebufferUpdateReader(DecoderFactory factory, std::function<void()> beforeDrawing)
    : m_factory(std::move(factory))
    , m_beforeDrawing(std::move(beforeDrawing))
{
}

void FramebufferUpdateReader::begin(uint16_t rectangleCount)
{
    m_rectanglesLeft = rectangleCount;
    m_inProgress = true;
    // Re-arms startDrawing(), so the callback runs at most once per update, and not at all if
    // nothing is drawn.
    m_drawing = false;
    m_current = nullptr;
    m_damage = {};
}

FramebufferUpdateReader::Progress FramebufferUpdateReader::read(ByteReader& in, FramebufferState& fb,
                                                                 std::vector<ProtocolEvent>& events,
                                                                 const Rect& relevant)
{
    while (true) {
        if (m_current) {
            bool done = false;
            try {
                done = m_kept.decode(in, fb.pixels);
            } catch (const NeedMoreData&) {
                // A decoder answers a short unit by rewinding and returning false, so this
                // exception escaping is an error, not a wait for bytes.
                throw ProtocolError("the decoder read past the data it was given");
            }
            if (!done)
                return Progress::needMoreData;
            m_current = nullptr;
            // Every encoding draws each pixel of its rectangle, bar what is not kept.
            fb.pixels.markDrawn(m_currentRect);
            // Damage counts only pixels both kept and relevant: with columns 0 to 99 kept, a
            // rectangle over columns 90 to 129 adds at most 90 to 99.
            const Rect kept = intersected(m_currentRect, fb.pixels.keptArea());
            m_damage = united(m_damage, intersected(kept, relevant));
            --m_rectanglesLeft;
            continue;
        }
        if (m_rectanglesLeft == 0) {
            m_inProgress = false;
            return Progress::finished;
        }
        const size_t start = in.position();
        try {
            // A layout change that ends the update finishes it at once, so no call returns having used
            // no bytes while there was still something to report.
            if (startRectangle(in, fb, events) && m_rectanglesLeft > 0)
                return Progress::layoutChanged;
        } catch (const NeedMoreData&) {
            // Rewinding is enough because startRectangle() finishes its reads before it changes
            // the count, the events or the framebuffer.
            in.seek(start);
            return Progress::needMoreData;
        }
    }
}

bool FramebufferUpdateReader::startRectangle(ByteReader& in, FramebufferState& fb,
                                             std::vector<ProtocolEvent>& events)
{
    Rect rect;
    rect.x = in.u16();
    rect.y = in.u16();
    rect.w = in.u16();
    rect.h = in.u16();
    const int32_t enc = in.s32();

    switch (enc) {
    case encoding::lastRect:
        // Ends the update whatever count begin() was given, so one announced with 65535 rectangles
        // can stop after three.
        m_rectanglesLeft = 0;
        return false;
    case encoding::cursor:
        events.push_back(event::CursorChanged { readCursor(in, rect) });
        --m_rectanglesLeft;
        return false;
    case encoding::desktopSize: {
        checkFramebufferSize(rect.w, rect.h);
        --m_rectanglesLeft;
        // Must come before the resize, so the callback runs while the old pixels are still there.
        startDrawing();
        fb.resize(rect.w, rect.h);
        fb.reportedScreens.clear();
        m_damage = {};
        events.push_back(event::LayoutChanged { rect.w, rect.h, fb.screens(), true });
        return true;
    }
    case encoding::extendedDesktopSize: {
        const auto layout = readExtendedDesktopSize(in, rect);
        --m_rectanglesLeft;
        if (!layout)
            return false;
        const bool sizeChanged = layout->width != fb.pixels.width() || layout->height != fb.pixels.height();
        // Taken through screens() before the list is replaced: on an unchanged 800×600 desktop, a
        // first report of one screen with id 0 covering it all equals the fallback and raises no
        // event.
        const auto before = fb.screens();
        if (sizeChanged) {
            startDrawing();
            fb.resize(layout->width, layout->height);
            m_damage = {};
        }
        fb.reportedScreens = layout->screens;
        if (!sizeChanged && sameScreens(before, fb.screens()))
            return false;
        events.push_back(event::LayoutChanged { layout->width, layout->height, fb.screens(), sizeChanged });
        return true;
    }
    default:
        break;
    }

    if (!fb.pixels.contains(rect))
        throw ProtocolError("a rectangle " + std::to_string(rect.w) + "×" + std::to_string(rect.h) + " at "
                            + std::to_string(rect.x) + "," + std::to_string(rect.y)
                            + " outside the framebuffer");
    m_current = &decoderFor(enc);
    m_currentRect = rect;
    // Reached only after the bounds check and decoder lookup, so a rejected header does not
    // trigger the callback.
    startDrawing();
    m_kept.begin(*m_current, rect, fb.pixels);
    fb.pixels.beforeDrawing(rect);
    return false;
}

void FramebufferUpdateReader::startDrawing()
{
    if (!std::exchange(m_drawing, true))
        m_beforeDrawing();
}

Decoder& FramebufferUpdateReader::decoderFor(int32_t enc)
{
    m_lastEncoding = enc;
    auto& slot = m_decoders[enc];
    if (!slot)
        slot = m_factory(enc);
    if (!slot) {
        // The lookup above inserted a null entry; erasing it leaves only real decoders in the map.
        m_decoders.erase(enc);
        throw ProtocolError("it used encoding " + std::to_string(enc) + ", which was not asked for");
    }
    return *slot;
}

} // namespace rfb
