#include "viewer/RenderThrottle.h"

RenderThrottle::Action RenderThrottle::updateArrived(Clock::time_point now)
{
    if (m_pending)
        return Action::drop;
    if (!m_nextSlot || now >= *m_nextSlot)
        return Action::renderNow;
    m_pending = true;
    return Action::scheduleDeferred;
}

RenderThrottle::Clock::duration RenderThrottle::deferral(Clock::time_point now) const
{
    return m_nextSlot && *m_nextSlot > now ? *m_nextSlot - now : Clock::duration::zero();
}

void RenderThrottle::rendered(Clock::time_point now)
{
    // A render up to one interval late still takes its own slot, so timer and event-loop delays do
    // not add up to fewer renders; one that comes later starts the grid afresh.
    const bool onGrid = m_nextSlot && now - *m_nextSlot < minimumInterval;
    m_nextSlot = (onGrid ? *m_nextSlot : now) + minimumInterval;
}
