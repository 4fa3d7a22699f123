#include "rfb/PicturePublisher.h"

#include <algorithm>

namespace rfb {

void PicturePublisher::publish(PixelBuffer& pixels)
{
    // Copying what is still owed also gives back the decoder's lease, so its slot may be reused below.
    pixels.settleOwed();
    std::unique_lock lock(m_mutex);
    const ChangedArea drawn = pixels.drawnSinceTrade();
    for (auto& slot : m_slots) {
        if (!(slot->picture.area() == pixels.keptArea()))
            slot->wholeStale = true;
        slot->stale.add(pixels.drawnSinceTrade());
    }
    const std::shared_ptr<Slot> target = freeSlot(lock, pixels);
    const ChangedArea stale = target->wholeStale ? ChangedArea(pixels.keptArea()) : target->stale;
    std::shared_ptr<const Picture> source = lease(target);
    const std::vector<uint32_t>* storage = &source->pixels;
    pixels.tradeStorage(target->picture.pixels, stale,
        std::shared_ptr<const std::vector<uint32_t>>(std::move(source), storage));
    const Rect& kept = pixels.keptArea();
    target->picture.x = kept.x;
    target->picture.y = kept.y;
    target->picture.width = kept.w;
    target->picture.height = kept.h;
    target->picture.serial = ++m_serial;
    target->picture.solids = pixels.solids();
    target->unwritten = pixels.unwritten();
    m_changes.push_back({m_serial, drawn});
    if (m_changes.size() > keptChanges)
        m_changes.pop_front();
    target->stale.clear();
    target->wholeStale = false;
    m_current = target;
}

std::shared_ptr<PicturePublisher::Slot> PicturePublisher::freeSlot(
    std::unique_lock<std::mutex>& lock, const PixelBuffer& pixels)
{
    // Leases and looks only begin under m_mutex, so a slot seen free here stays free until we return.
    // The least stale one leaves the decoder the least to owe.
    const auto staleArea = [&](const std::shared_ptr<Slot>& s) {
        return s->wholeStale ? pixels.keptArea().area() : s->stale.area();
    };
    const auto free = [](const std::shared_ptr<Slot>& s) { return s->isFree(); };
    const auto onlyLookedAt = [](const std::shared_ptr<Slot>& s) {
        return s->lookers > 0 && s->leases.load(std::memory_order_acquire) == 0;
    };
    const auto held
        = [](const std::shared_ptr<Slot>& s) { return s->leases.load(std::memory_order_acquire) > 0; };
    // A look ends soon, while a picture of our own would stay for good. New looks wait meanwhile, so
    // a reader looking again and again cannot hold the publish off.
    m_publishWaits = true;
    m_turn.wait(lock, [&] {
        return std::any_of(m_slots.begin(), m_slots.end(), free)
            || std::none_of(m_slots.begin(), m_slots.end(), onlyLookedAt);
    });
    m_publishWaits = false;
    m_turn.notify_all();
    std::shared_ptr<Slot> best;
    for (const auto& slot : m_slots)
        if (slot->isFree() && (!best || staleArea(slot) < staleArea(best)))
            best = slot;
    // Each spare holds a whole framebuffer. One is worth keeping only while readers hold pictures of
    // their own: the next publish would otherwise find none free and start from empty storage.
    if (std::none_of(m_slots.begin(), m_slots.end(), held))
        std::erase_if(m_slots, [&](const auto& s) { return s != best; });
    if (best)
        return best;
    if (m_slots.size() >= maxSlots) // all held by readers: they keep theirs alive; we forget one
        m_slots.erase(std::find_if(m_slots.begin(), m_slots.end(), [&](auto& s) { return s != m_current; }));
    return m_slots.emplace_back(std::make_shared<Slot>());
}

std::shared_ptr<const Picture> PicturePublisher::current() const
{
    std::lock_guard lock(m_mutex);
    if (!m_current)
        return nullptr;
    // A picture of one's own holds every pixel. What is written here nobody else reads: the decoder
    // copies from a picture only outside these parts, and looks read no deeper into solids.
    Picture& picture = m_current->picture;
    for (const SolidRect& part : m_current->unwritten)
        for (int y = part.rect.y; y < part.rect.y + part.rect.h; ++y)
            std::fill_n(picture.pixels.data() + size_t(y) * size_t(picture.width) + size_t(part.rect.x),
                part.rect.w, part.pixel);
    m_current->unwritten.clear();
    return lease(m_current);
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

size_t PicturePublisher::pictureCount() const
{
    std::lock_guard lock(m_mutex);
    return m_slots.size();
}

bool PicturePublisher::read(const std::function<void(const Picture&)>& look) const
{
    std::shared_ptr<Slot> slot;
    {
        std::unique_lock lock(m_mutex);
        m_turn.wait(lock, [&] { return !m_publishWaits; });
        if (!m_current)
            return false;
        slot = m_current;
        ++slot->lookers;
    }
    struct LookEnds { // also when `look` throws
        const PicturePublisher& publisher;
        Slot& slot;
        ~LookEnds()
        {
            {
                std::lock_guard lock(publisher.m_mutex);
                --slot.lookers;
            }
            publisher.m_turn.notify_all();
        }
    } ends {*this, *slot};
    look(slot->picture);
    return true;
}

std::shared_ptr<const Picture> PicturePublisher::lease(std::shared_ptr<Slot> slot)
{
    slot->leases.fetch_add(1, std::memory_order_relaxed);
    const Picture* picture = &slot->picture;
    return std::shared_ptr<const Picture>(picture, [slot = std::move(slot)](const Picture*) mutable {
        slot->leases.fetch_sub(1, std::memory_order_release);
        slot.reset();
    });
}

} // namespace rfb
