#pragma once
// A connection whose server is the test: events the test scripts are delivered on a thread of the
// connection's own, as the library does, and every input call is recorded. A ScriptedServer makes
// them for a session and keeps track of the one that is live.
#include "viewer/SessionConnection.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// A framebuffer whose size, monitors and picture the test sets; thread-safe like the real one.
class FakeFramebuffer final : public rfb::Framebuffer {
public:
    FakeFramebuffer(int width, int height, std::vector<rfb::ScreenInfo> screens)
    {
        setLayout(width, height, std::move(screens));
    }

    void setLayout(int width, int height, std::vector<rfb::ScreenInfo> screens)
    {
        std::lock_guard lock(m_mutex);
        m_width = width;
        m_height = height;
        m_screens = std::move(screens);
    }
    // Fills the picture with one colour per monitor (0xFFRRGGBB), the rest black, and says which
    // rectangles are one colour, as the decoder does for fills.
    void paint(const std::vector<uint32_t>& colours)
    {
        auto picture = std::make_shared<rfb::Picture>();
        std::lock_guard lock(m_mutex);
        picture->serial = ++m_serial; // a change of unknown extent
        picture->width = m_width;
        picture->height = m_height;
        picture->pixels.assign(size_t(m_width) * size_t(m_height), 0xFF000000u);
        for (size_t i = 0; i < m_screens.size() && i < colours.size(); ++i) {
            const rfb::ScreenInfo& s = m_screens[i];
            for (int y = int(s.y); y < int(s.y + s.height) && y < m_height; ++y)
                for (int x = int(s.x); x < int(s.x + s.width) && x < m_width; ++x)
                    picture->pixels[size_t(y) * size_t(m_width) + size_t(x)] = colours[i];
            const rfb::Rect area = rfb::intersected(
                {int(s.x), int(s.y), int(s.width), int(s.height)}, {0, 0, m_width, m_height});
            if (!area.isEmpty())
                picture->solids.push_back({area, colours[i]});
        }
        m_picture = std::move(picture);
    }

    void setPicture(std::shared_ptr<const rfb::Picture> picture)
    {
        std::lock_guard lock(m_mutex);
        m_picture = std::move(picture);
    }
    // While an update is being drawn, looks are turned away, as the connection's are.
    void setDrawing(bool drawing)
    {
        std::lock_guard lock(m_mutex);
        m_drawing = drawing;
    }
    bool readPicture(const std::function<void(const rfb::Picture&)>& look) const override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_drawing)
                return false;
        }
        return Framebuffer::readPicture(look);
    }
    // A new picture that differs from the last one only in `area`, painted by `paint` (framebuffer
    // pixels), and says so through changesBetween().
    template <typename Paint> void paintArea(const rfb::Rect& area, Paint paint)
    {
        std::lock_guard lock(m_mutex);
        auto picture = std::make_shared<rfb::Picture>(*m_picture);
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                picture->pixels[size_t(y) * size_t(m_width) + size_t(x)] = paint(x, y);
        std::erase_if(picture->solids, [&](const rfb::SolidRect& s) { return !rfb::intersected(s.rect, area).isEmpty(); });
        picture->serial = ++m_serial;
        m_changes[picture->serial] = area;
        m_picture = std::move(picture);
    }
    std::optional<std::vector<rfb::Rect>> changesBetween(uint64_t from, uint64_t to) const override
    {
        std::lock_guard lock(m_mutex);
        std::vector<rfb::Rect> changes;
        for (uint64_t serial = from + 1; from > 0 && serial <= to; ++serial) {
            const auto change = m_changes.find(serial);
            if (change == m_changes.end())
                return std::nullopt;
            changes.push_back(change->second);
        }
        return from > 0 && from <= to ? std::optional(changes) : std::nullopt;
    }

    double width() const override
    {
        std::lock_guard lock(m_mutex);
        return m_width;
    }
    double height() const override
    {
        std::lock_guard lock(m_mutex);
        return m_height;
    }
    std::shared_ptr<const rfb::Picture> picture() const override
    {
        std::lock_guard lock(m_mutex);
        return m_picture;
    }
    std::vector<rfb::ScreenInfo> screens() const override
    {
        std::lock_guard lock(m_mutex);
        return m_screens;
    }

private:
    mutable std::mutex m_mutex;
    int m_width = 0;
    int m_height = 0;
    std::vector<rfb::ScreenInfo> m_screens;
    std::shared_ptr<const rfb::Picture> m_picture;
    uint64_t m_serial = 0;
    bool m_drawing = false;
    std::map<uint64_t, rfb::Rect> m_changes; // what paintArea() changed in each picture it made
};

struct InputCall {
    std::string what; // "keyDown", "keyUp", "move", "buttonDown", "buttonUp", "wheel"
    uint32_t code = 0; // key code, button or wheel direction (as int)
    uint16_t x = 0, y = 0;
    uint32_t steps = 0;

    bool operator==(const InputCall&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const InputCall& c)
    {
        return out << c.what << "(" << c.code << " @" << c.x << "," << c.y << " ×" << c.steps << ")";
    }
};

class ScriptedServer;

class ScriptedConnection final : public SessionConnection {
public:
    ScriptedConnection(ScriptedServer& server, rfb::ConnectionSettings settings);
    ~ScriptedConnection() override;

    // --- scripting, from the test's thread; delivered in order on the connection's thread ---
    void deliver(std::function<void(Events&)> event)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(event));
        m_wake.notify_all();
    }
    // Blocks until every scripted event so far has been delivered (or dropped).
    void waitUntilDelivered()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_queue.empty() && !m_delivering; });
    }
    void sendState(rfb::Status status, std::optional<rfb::Error> error = std::nullopt)
    {
        deliver([status, error](Events& e) { e.stateChanged(rfb::State {status, error}); });
    }
    void sendLayout()
    {
        auto fb = framebufferPtr;
        deliver([fb](Events& e) { e.layoutChanged(fb); });
    }
    void sendClipboard(const std::string& utf8)
    {
        deliver([utf8](Events& e) { e.clipboardReceived(utf8); });
    }
    void sendUpdate()
    {
        auto fb = framebufferPtr;
        deliver([fb](Events& e) { e.framebufferUpdated(fb); });
    }
    void sendStalled(bool stalled)
    {
        deliver([stalled](Events& e) { e.serverStalled(stalled); });
    }
    void sendCursor(rfb::Cursor cursor)
    {
        deliver([cursor = std::move(cursor)](Events& e) { e.cursorChanged(cursor); });
    }
    // Asks for a credential and returns what the session answered (waits for the answer).
    std::optional<rfb::Credential> askCredential(rfb::AuthenticationType type)
    {
        std::optional<rfb::Credential> answer;
        std::mutex done;
        std::condition_variable doneWake;
        bool answered = false;
        deliver([&](Events& e) {
            e.credentialRequested(type, [&](std::optional<rfb::Credential> c) {
                std::lock_guard lock(done);
                answer = std::move(c);
                answered = true;
                doneWake.notify_all();
            });
        });
        std::unique_lock lock(done);
        doneWake.wait(lock, [&] { return answered; });
        return answer;
    }

    // --- SessionConnection ---
    void setEvents(Events* events) override
    {
        std::lock_guard lock(m_deliveryMutex);
        m_events = events;
    }
    void clearEvents() override
    {
        std::lock_guard lock(m_deliveryMutex); // waits for a running callback
        m_events = nullptr;
    }
    void connect() override { connectCalls++; }
    void disconnect() override { disconnectCalls++; }
    std::shared_ptr<rfb::Framebuffer> framebuffer() const override { return framebufferPtr; }
    rfb::ModifierKeyCodes modifierKeyCodes() const override { return modifierCodes; }
    rfb::ConnectionInfo info() const override { return connectionInfo; }
    void setRegionOfInterest(std::optional<std::array<int, 4>> xywh) override
    {
        regionOfInterest = xywh;
        regionHistory.push_back(xywh);
    }

    void keyDown(uint32_t code) override { inputs.push_back({"keyDown", code}); }
    void keyUp(uint32_t code) override { inputs.push_back({"keyUp", code}); }
    void pointerMove(uint16_t x, uint16_t y) override { inputs.push_back({"move", 0, x, y}); }
    void buttonDown(rfb::MouseButton b, uint16_t x, uint16_t y) override
    {
        inputs.push_back({"buttonDown", uint32_t(b), x, y});
    }
    void buttonUp(rfb::MouseButton b, uint16_t x, uint16_t y) override
    {
        inputs.push_back({"buttonUp", uint32_t(b), x, y});
    }
    void wheel(rfb::WheelDirection d, uint16_t x, uint16_t y, uint32_t steps) override
    {
        inputs.push_back({"wheel", uint32_t(d), x, y, steps});
    }
    void sendClipboardText(const std::string& utf8) override { clipboardSent.push_back(utf8); }

    // Main-thread state the test reads.
    const rfb::ConnectionSettings settings;
    std::shared_ptr<FakeFramebuffer> framebufferPtr; // set by the test before scripting a layout
    rfb::ModifierKeyCodes modifierCodes;
    rfb::ConnectionInfo connectionInfo;
    std::optional<std::array<int, 4>> regionOfInterest;
    std::vector<std::optional<std::array<int, 4>>> regionHistory;
    std::vector<InputCall> inputs;
    std::vector<std::string> clipboardSent;
    int connectCalls = 0;
    int disconnectCalls = 0;

private:
    void run()
    {
        for (;;) {
            std::function<void(Events&)> event;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                event = std::move(m_queue.front());
                m_queue.pop_front();
                m_delivering = true;
            }
            {
                std::lock_guard delivery(m_deliveryMutex);
                if (m_events)
                    event(*m_events);
            }
            std::lock_guard lock(m_mutex);
            m_delivering = false;
            m_wake.notify_all();
        }
    }

    ScriptedServer& m_server;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(Events&)>> m_queue;
    bool m_stopping = false;
    bool m_delivering = false;
    std::mutex m_deliveryMutex;
    Events* m_events = nullptr;
    std::thread m_thread {[this] { run(); }};
};

// Makes the scripted connections of one session and knows the live one (main thread only).
class ScriptedServer {
public:
    ConnectionFactory factory()
    {
        return [this](const rfb::ConnectionSettings& settings) -> std::unique_ptr<SessionConnection> {
            return std::make_unique<ScriptedConnection>(*this, settings);
        };
    }
    ScriptedConnection* live() const { return m_live.empty() ? nullptr : m_live.back(); }
    int created = 0;
    std::vector<rfb::ConnectionSettings> settings;
    std::vector<InputCall> inputsOfTheLastEnded; // what the last connection let go of got before it went

private:
    friend class ScriptedConnection;
    std::vector<ScriptedConnection*> m_live;
};

inline ScriptedConnection::ScriptedConnection(ScriptedServer& server, rfb::ConnectionSettings s)
    : settings(std::move(s))
    , m_server(server)
{
    m_server.created++;
    m_server.settings.push_back(settings);
    m_server.m_live.push_back(this);
}

inline ScriptedConnection::~ScriptedConnection()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    m_thread.join(); // delivers what is queued first
    std::erase(m_server.m_live, this);
    m_server.inputsOfTheLastEnded = std::move(inputs);
}
