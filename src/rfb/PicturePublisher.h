#pragma once
// Lets readers on other threads look at the decoder's own framebuffer, so the process holds one copy
// of it. They look between updates only: while the connection thread draws one (from its first pixel
// until publish()), a look is turned away at once instead of waiting for the rest of the update, which
// comes only as fast as the network brings it. A reader turned away gets its turn before the next
// update draws: the connection thread waits a little for it to look again, so updates arriving back
// to back cannot shut it out.
#include "rfb/ChangedArea.h"
#include "rfb/PixelBuffer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace rfb {

class PicturePublisher {
public:
    explicit PicturePublisher(std::chrono::milliseconds turnPatience)
        : m_turnPatience(turnPatience)
    { }

    // Connection thread: an update is about to draw into the buffer published. Waits for looks under
    // way to end and, when a look was turned away since the last one, up to the patience for that
    // reader's turn (not at all once stopped). Again before the publish, it does nothing.
    void beginDrawing();
    // Connection thread: `pixels` holds a whole update (or the first picture) and readers may look at
    // it until beginDrawing(); it must stay where it is until then, or until retire(). True when a
    // look was turned away while the update was drawn.
    bool publish(PixelBuffer& pixels);
    // Connection thread, as the buffer goes away: readers go on seeing the last whole picture, taken
    // over from `pixels`; after an update left half drawn, none.
    void retire(PixelBuffer& pixels);
    // Any thread: the connection is closing, so nobody waits for a reader's turn any more.
    void stop();

    // Any thread: calls `look` with the buffer and returns true; returns false before the first
    // publish and, at once, while an update is being drawn. `look` must be quick and must not wait
    // for the connection thread (nor read() again).
    bool read(const std::function<void(const Picture&)>& look) const;
    // Any thread: a copy of the newest whole picture, or nullptr before the first. Made when first
    // asked for after each publish and shared until the next; one asked for while an update is being
    // drawn waits for its end (after a stop, it gives the last copy made, if any).
    std::shared_ptr<const Picture> current() const;
    // Any thread: see Framebuffer::changesBetween.
    std::optional<std::vector<Rect>> changesBetween(uint64_t from, uint64_t to) const;

private:
    // A reader looks at *m_source; so does the copy current() makes.
    void lookUnlocked(std::unique_lock<std::mutex>& lock, const std::function<void()>& look) const;

    const std::chrono::milliseconds m_turnPatience;
    // What each of the last publishes drew, for readers a few pictures behind; one that falls further
    // back starts over from a whole picture.
    static constexpr size_t keptChanges = 16;
    struct Change {
        uint64_t serial;
        ChangedArea drawn;
    };
    std::deque<Change> m_changes;
    uint64_t m_serial = 0;
    const Picture* m_source = nullptr; // the decoder's buffer, or m_retired
    Picture m_retired;
    std::vector<SolidRect> m_unwritten; // of *m_source's solids, left as they were: the copy writes them
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed; // a look ended, an update was published, or a stop
    bool m_drawing = false;
    bool m_stopped = false;
    mutable int m_lookers = 0;
    mutable bool m_lookRefused = false; // since the last look began
    mutable std::shared_ptr<const Picture> m_copy;
};

} // namespace rfb
