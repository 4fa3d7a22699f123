/*
 * Sorts recorded fills by overlap into those forgotten, handed back for writing or kept; the
 * `fresh` mark lets drawn() spare a fill recorded for the very rectangle it reports.
 */
#include "rfb/LazyFills.h"

#include <algorithm>

namespace rfb {

namespace {
bool inside(const Rect& inner, const Rect& outer)
{
    return intersected(inner, outer) == inner;
}
} // namespace

void LazyFills::dropInside(const Rect& r)
{
    std::erase_if(m_fills, [&](const Entry& e) { return inside(e.fill.rect, r); });
}

std::vector<SolidRect> LazyFills::takeMeeting(const Rect& r, bool sparingInside)
{
    return takeUnless([&](const SolidRect& s) {
        return intersected(s.rect, r).isEmpty() || (sparingInside && inside(s.rect, r));
    });
}

void LazyFills::drawn(const Rect& r)
{
    std::erase_if(m_fills, [&](const Entry& e) { return !e.fresh && inside(e.fill.rect, r); });
    // The mark is cleared on fills outside `r` too, so each survives just one covering call: the
    // next rectangle drawn over it drops it.
    for (Entry& e : m_fills)
        e.fresh = false;
}

std::vector<SolidRect> LazyFills::unwritten() const
{
    std::vector<SolidRect> out;
    out.reserve(m_fills.size());
    for (const Entry& e : m_fills)
        out.push_back({interior(e.fill.rect), e.fill.pixel});
    return out;
}

} // namespace rfb
