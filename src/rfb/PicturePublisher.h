#pragma once
// Hands immutable pictures of the decoder's framebuffer to readers on other threads. After each
// complete update the connection thread publishes; a reader takes the newest picture and may keep it as
// long as it likes. Publishing copies nothing up front: the decoder's storage becomes the new picture
// and the decoder takes over the storage of an older picture nobody holds, owing the pixels that
// changed since (see PixelBuffer), so an update that redraws the last ones' area costs no copy at all.
//
// Each picture is a whole framebuffer. A reader that only looks for a moment (read()) is waited for
// rather than given a picture of its own, and spare pictures are kept only while readers hold some:
// a viewer that just looks costs one picture beyond the decoder's buffer.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <atomic>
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
    // Connection thread. What changed since the previous publish is what `pixels` says it drew; a new
    // size or kept area makes every kept picture stale as a whole. `pixels` comes back with other
    // storage and a
    // lease on the new picture for what it owes.
    void publish(PixelBuffer& pixels);
    // Any thread: the newest picture, or nullptr before the first publish. Its every pixel is written.
    std::shared_ptr<const Picture> current() const;
    // Any thread: calls `look` with the newest picture and returns true, or returns false before the
    // first publish. Deep inside its solids the pixels may be stale (see Framebuffer::readPicture). A
    // publish meanwhile waits for `look` to return, so it must be quick and must not wait for the
    // connection thread (nor read() again).
    bool read(const std::function<void(const Picture&)>& look) const;
    // Any thread: see Framebuffer::changesBetween.
    std::optional<std::vector<Rect>> changesBetween(uint64_t from, uint64_t to) const;
    // Whole pictures kept, the newest included: what publishing costs beyond the decoder's buffer.
    size_t pictureCount() const;

private:
    struct Slot {
        Picture picture;
        std::atomic<int> leases {0}; // holders of `picture`: readers, and the decoder while it owes
        int lookers = 0; // read() calls under way, with m_mutex held
        ChangedArea stale; // changed since `picture` was current
        std::vector<SolidRect> unwritten; // solids' pixels left as they were, written by current()
        bool wholeStale = true;
        bool isFree() const { return lookers == 0 && leases.load(std::memory_order_acquire) == 0; }
    };
    // With m_mutex held, so that a slot seen free stays free while the mutex is.
    static std::shared_ptr<const Picture> lease(std::shared_ptr<Slot> slot);
    std::shared_ptr<Slot> freeSlot(std::unique_lock<std::mutex>& lock, const PixelBuffer& pixels);

    static constexpr size_t maxSlots = 3;
    // What each of the last publishes drew, for readers a few pictures behind; one that falls further
    // back starts over from a whole picture.
    static constexpr size_t keptChanges = 16;
    struct Change {
        uint64_t serial;
        ChangedArea drawn;
    };
    std::deque<Change> m_changes;
    uint64_t m_serial = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_turn; // a look ended, or a waiting publish went ahead
    bool m_publishWaits = false;
    std::vector<std::shared_ptr<Slot>> m_slots;
    std::shared_ptr<Slot> m_current;
};

} // namespace rfb
