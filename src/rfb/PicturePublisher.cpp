#include "rfb/PicturePublisher.h"

#include <algorithm>

namespace rfb {

namespace {
// A picture of one's own holds every pixel, the solids' insides too.
std::shared_ptr<const Picture> wholeCopy(const Picture& picture, const std::vector<SolidRect>& unwritten)
{
    auto copy = std::make_shared<Picture>(picture);
    for (const SolidRect& part : unwritten)
        for (int y = part.rect.y; y < part.rect.y + part.rect.h; ++y)
            std::fill_n(copy->pixels.data() + size_t(y - copy->y) * size_t(copy->width)
                    + size_t(part.rect.x - copy->x),
                part.rect.w, part.pixel);
    return copy;
}
} // namespace

void PicturePublisher::beginDrawing()
{
    std::unique_lock lock(m_mutex);
    if (m_drawing) // readers are kept out already (a new kept area, then the update's first pixel)
        return;
    if (m_lookRefused)
        m_changed.wait_for(lock, m_turnPatience, [&] { return !m_lookRefused || m_stopped; });
    // A turn not taken in time is given up: the reader looks again after this update.
    m_lookRefused = false;
    // Looks that come from now on are turned away, so readers looking one after the other cannot hold
    // the update off; those under way are quick and never wait for this thread.
    m_drawing = true;
    m_changed.wait(lock, [&] { return m_lookers == 0; });
}

bool PicturePublisher::publish(PixelBuffer& pixels)
{
    bool refused = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_source && !m_drawing)
            return false; // nothing drawn since the last publish
        pixels.numberPicture(++m_serial);
        m_changes.push_back({m_serial, pixels.takeDrawn()});
        if (m_changes.size() > keptChanges)
            m_changes.pop_front();
        m_copy.reset();
        m_source = &pixels.picture();
        m_unwritten = pixels.unwritten();
        m_drawing = false;
        refused = m_lookRefused;
    }
    m_changed.notify_all();
    return refused;
}

void PicturePublisher::retire(PixelBuffer& pixels)
{
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_changed.wait(lock, [&] { return m_lookers == 0; });
        if (m_source == &pixels.picture()) {
            if (m_drawing) {
                m_source = nullptr;
            } else {
                m_retired = pixels.takePicture();
                m_source = &m_retired;
                m_unwritten.clear(); // taking the picture wrote them
            }
        }
    }
    m_changed.notify_all();
}

void PicturePublisher::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

bool PicturePublisher::read(const std::function<void(const Picture&)>& look) const
{
    std::unique_lock lock(m_mutex);
    if (!m_source)
        return false;
    if (m_drawing) {
        m_lookRefused = true;
        return false;
    }
    const Picture& picture = *m_source;
    lookUnlocked(lock, [&] { look(picture); });
    return true;
}

std::shared_ptr<const Picture> PicturePublisher::current() const
{
    std::unique_lock lock(m_mutex);
    if (m_copy && m_copy->serial == m_serial)
        return m_copy;
    m_changed.wait(lock, [&] { return !m_drawing || m_stopped; });
    if (m_drawing || !m_source)
        return m_copy;
    if (!m_copy || m_copy->serial != m_source->serial) {
        std::shared_ptr<const Picture> copy;
        const Picture& picture = *m_source;
        const std::vector<SolidRect>& unwritten = m_unwritten; // stays until the next publish, after the look
        lookUnlocked(lock, [&] { copy = wholeCopy(picture, unwritten); });
        m_copy = std::move(copy);
    }
    return m_copy;
}

void PicturePublisher::lookUnlocked(
    std::unique_lock<std::mutex>& lock, const std::function<void()>& look) const
{
    ++m_lookers;
    m_lookRefused = false;
    lock.unlock();
    struct LookEnds { // also when `look` throws
        const PicturePublisher& publisher;
        std::unique_lock<std::mutex>& lock;
        ~LookEnds()
        {
            lock.lock();
            --publisher.m_lookers;
            publisher.m_changed.notify_all();
        }
    } ends {*this, lock};
    look();
}

std::optional<std::vector<Rect>> PicturePublisher::changesBetween(uint64_t from, uint64_t to) const
{
    std::lock_guard lock(m_mutex);
    if (from > to || m_changes.empty() || m_changes.front().serial > from + 1 || to > m_serial)
        return from == to ? std::optional(std::vector<Rect>()) : std::nullopt;
    ChangedArea changed;
    for (const Change& change : m_changes)
        if (change.serial > from && change.serial <= to)
            changed.add(change.drawn);
    return changed.boxes();
}

} // namespace rfb
