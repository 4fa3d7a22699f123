#pragma once
// Hands immutable pictures of the decoder's framebuffer to readers on other threads. After each
// complete update the connection thread publishes; a reader takes the newest picture and may keep it as
// long as it likes. A picture nobody holds is brought up to date in place by copying only what changed,
// so the usual cost of a publish is the update's own area, not the whole framebuffer.
#include "rfb/Connection.h"
#include "rfb/PixelBuffer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace rfb {

class PicturePublisher {
public:
    // Connection thread. `damage` bounds what changed since the previous publish; a size change makes
    // every kept picture stale as a whole.
    void publish(const PixelBuffer& pixels, const Rect& damage);
    // Any thread: the newest picture, or nullptr before the first publish.
    std::shared_ptr<const Picture> current() const;

private:
    struct Slot {
        Picture picture;
        std::atomic<int> leases { 0 }; // readers holding `picture`
        Rect stale;                    // changed since this slot was last brought up to date
        bool wholeStale = true;
    };
    static void bringUpToDate(Slot& slot, const PixelBuffer& pixels);

    static constexpr size_t maxSlots = 3;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Slot>> m_slots;
    std::shared_ptr<Slot> m_current;
};

} // namespace rfb
