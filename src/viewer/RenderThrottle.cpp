#include "viewer/RenderThrottle.h"

RenderThrottle::Action RenderThrottle::updateArrived(Clock::time_point now)
{
    if (!m_lastRender || now - *m_lastRender >= minimumInterval)
        return Action::renderNow;
    if (m_pending)
        return Action::drop;
    m_pending = true;
    return Action::scheduleDeferred;
}
