#pragma once
// The bookkeeping of large fills that a PixelBuffer records instead of writing: each is a rectangle
// whose pixels hold one colour, though its storage holds that colour only in a border as wide as a
// bilinear filter outside the rectangle reaches into it. The rest is written only when something
// needs those pixels: a rectangle drawn over part of it, a read (CopyRect, a whole picture), or too
// many fills to keep. A fill over all of an earlier one just replaces it.
#include "rfb/Picture.h"
#include "rfb/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rfb {

class LazyFills {
public:
    static constexpr int writtenBorder = Picture::solidBorder;
    // Smaller fills are cheap to write while they are in the cache anyway.
    static constexpr int64_t minArea = 256 * 256;
    static constexpr size_t maxCount = 16;

    bool isEmpty() const { return m_fills.empty(); }
    // Whether a fill of `r` may be recorded, once those it overlaps are dealt with.
    bool wouldKeep(const Rect& r) const
    {
        return r.area() >= minArea && r.w > 2 * writtenBorder && r.h > 2 * writtenBorder
            && m_fills.size() < maxCount;
    }
    // Records a fill (its border already written); it is fresh until the next drawn().
    void record(const SolidRect& fill) { m_fills.push_back({fill, true}); }
    // Forgets the fills that lie inside `r`, which is about to be written whole.
    void dropInside(const Rect& r);
    // Removes and returns the fills that meet `r`, or with `sparingInside` only those that meet it
    // without lying inside it: their pixels are about to be needed.
    std::vector<SolidRect> takeMeeting(const Rect& r, bool sparingInside);
    // The rectangle `r` was drawn whole: the fills recorded before it, inside it, are drawn over;
    // those recorded since the last call stay.
    void drawn(const Rect& r);
    // Removes and returns the fills for which `keep` says no.
    template <typename Keep> std::vector<SolidRect> takeUnless(Keep keep)
    {
        std::vector<SolidRect> taken;
        std::erase_if(m_fills, [&](const Entry& e) {
            if (keep(e.fill))
                return false;
            taken.push_back(e.fill);
            return true;
        });
        return taken;
    }
    std::vector<SolidRect> takeAll()
    {
        return takeUnless([](const SolidRect&) { return false; });
    }
    // The recorded fills with the parts of their storage left unwritten (inside the border).
    std::vector<SolidRect> unwritten() const;
    static Rect interior(const Rect& r)
    {
        return {r.x + writtenBorder, r.y + writtenBorder, r.w - 2 * writtenBorder, r.h - 2 * writtenBorder};
    }

private:
    struct Entry {
        SolidRect fill;
        bool fresh;
    };
    std::vector<Entry> m_fills;
};

} // namespace rfb
