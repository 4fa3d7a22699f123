/*
 * Draws a changing picture on one X display and measures how long each change takes to appear at a
 * point on another. The Animator thread fills its areas with a colour derived from the frame
 * number and records when each frame was drawn. The LatencyProbe thread polls one pixel and, when
 * its colour changes, asks the Animator when that colour was drawn. Each thread has its own
 * connection, and mutexes guard the recorded times and samples. The Animator must outlive the
 * probe, which keeps a reference to it.
 */
#include "Animation.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>
#include <xcb/xcb.h>

// The thread starts during construction, so the members run() uses must be declared before
// m_thread. A negative netns means staying in the current network namespace.
Animator::Animator(const QString& display, std::vector<QRect> areas, int netns)
    : m_areas(std::move(areas))
    , m_thread([this, display, netns] { run(display, netns); })
{
}

Animator::~Animator()
{
    m_stop = true;
    m_thread.join();
}

void Animator::run(QString display, int netns)
{
    // setns moves only the calling thread. It has to precede xcb_connect, because a socket belongs
    // to the namespace it is created in.
    if (netns >= 0)
        (void)!setns(netns, CLONE_NEWNET);
    xcb_connection_t* c = xcb_connect(qPrintable(display), nullptr);
    // xcb_connect returns an object even on failure, and that too must be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, root, 0, nullptr);
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : m_areas)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    // Lines across the top third of each area, moving every frame, so an update is not one solid fill.
    const auto lines = [&](uint32_t frame) {
        std::vector<xcb_rectangle_t> out;
        // Lines stand 8 pixels apart and shift with the frame: for an area at x = 100, frame 3
        // draws at 103, 111, 119. The lower two thirds keep the plain frame colour.
        for (const QRect& r : m_areas)
            for (int x = r.x() + int(frame % 8); x < r.right(); x += 8)
                out.push_back({int16_t(x), int16_t(r.y()), 1, uint16_t(r.height() / 3)});
        return out;
    };
    const uint32_t lineColour = 0xF0F0F0u;
    auto next = Clock::now();
    for (uint32_t frame = 0; !m_stop && !m_areas.empty(); ++frame) {
        const uint32_t colour = colourOf(frame);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(c, root, gc, uint32_t(rects.size()), rects.data());
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &lineColour);
        const std::vector<xcb_rectangle_t> pattern = lines(frame);
        xcb_poly_fill_rectangle(c, root, gc, uint32_t(pattern.size()), pattern.data());
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // drawn once this returns
        {
            std::lock_guard lock(m_mutex);
            // One entry per frame, so the index is the frame number, which frameTime() relies on.
            m_frames.push_back(Clock::now());
        }
        // Limits catching up after a delay. With a 16 ms interval and next at 100, finishing at
        // 110 gives 116; finishing at 200 gives 184, not 116, so the backlog is dropped.
        next = std::max(next + m_interval.load(), Clock::now() - m_interval.load());
        std::this_thread::sleep_until(next);
    }
    // With no areas to draw, the thread waits here until the destructor sets m_stop.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    xcb_disconnect(c);
}

std::optional<Animator::Clock::time_point> Animator::frameTime(uint32_t colour) const
{
    std::lock_guard lock(m_mutex);
    // The newest frame drawn in this colour (colours repeat after 32768 frames, nine minutes).
    for (size_t i = m_frames.size(); i-- > 0;)
        if (colourOf(uint32_t(i)) == (colour & 0xFFFFFFu))
            return m_frames[i];
    return std::nullopt;
}

LatencyProbe::LatencyProbe(const QString& display, QPoint where, const Animator& animator)
    : m_where(where)
    , m_animator(animator)
    , m_thread([this, display] { run(display); })
{
}

LatencyProbe::~LatencyProbe()
{
    m_stop = true;
    m_thread.join();
}

void LatencyProbe::run(QString display)
{
    xcb_connection_t* c = xcb_connect(qPrintable(display), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t last = 0;
    while (!m_stop) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(m_where.x()), int16_t(m_where.y()), 1, 1, ~0u),
            nullptr);
        // Taken before the lookup, so waiting for the Animator's lock does not add to the latency.
        const auto now = Animator::Clock::now();
        if (image && xcb_get_image_data_length(image) >= 4) {
            uint32_t pixel;
            std::copy_n(xcb_get_image_data(image), 4, reinterpret_cast<uint8_t*>(&pixel));
            pixel &= 0xFFFFFFu;
            // A frame seen by many polls gives one sample at most, at its first sighting.
            if (pixel != last) {
                last = pixel;
                if (const auto drawn = m_animator.frameTime(pixel)) {
                    std::lock_guard lock(m_mutex);
                    m_samples.push_back(std::chrono::duration<double, std::milli>(now - *drawn).count());
                }
            }
        }
        free(image);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    xcb_disconnect(c);
}

double LatencyProbe::medianMilliseconds() const
{
    std::lock_guard lock(m_mutex);
    if (m_samples.empty())
        return -1;
    std::vector<double> sorted = m_samples;
    // Works on a copy, as nth_element reorders. An even count takes the upper middle: the third
    // smallest of four.
    std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
}
