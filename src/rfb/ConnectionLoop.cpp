#include "rfb/ConnectionShared.h"

#include "rfb/CommandTunnel.h"
#include "rfb/ReceiveBuffer.h"
#include "rfb/TcpConnect.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace rfb {

namespace {

thread_local const ConnectionShared* t_connectionOfThisThread = nullptr;

// Reads take what the socket holds, up to the free room of a buffer of at least this much.
constexpr size_t readChunk = 256 * 1024;
constexpr size_t leastRoomForARead = 64 * 1024;
// Input we could not send yet; more means the server stopped reading.
constexpr size_t maxPendingOutput = 16 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

// One connection's life on its thread: the socket, the protocol core and the delegate calls.
class ConnectionLoop {
public:
    explicit ConnectionLoop(ConnectionShared& shared)
        : m_shared(shared)
        , m_protocol(ClientProtocol::Options { .shared = shared.settings.shared,
                                               .clipboardRedirection = shared.settings.clipboardRedirection,
                                               .encodings = shared.settings.frameEncodings,
                                               .pacedUpdateRequests = shared.settings.minUpdateIntervalMs > 0,
                                               .regionFromLayout = shared.settings.regionFromLayout })
    {
    }

    void run()
    {
        setState({ Status::connecting, std::nullopt });
        if (!m_shared.wake) {
            // Without a wake-up, disconnect() could not interrupt any wait: do not start.
            setState({ Status::disconnected, Error { Error::Kind::network, m_shared.wakeFailure } });
            return;
        }
        std::optional<Error> error;
        std::unique_ptr<CommandTunnel> tunnel;
        if (m_shared.settings.tunnelCommand.empty()) {
            auto connected = connectTcp(m_shared.settings.hostName, m_shared.settings.port,
                                        std::chrono::milliseconds(m_shared.settings.connectTimeoutMs),
                                        m_shared.wake->fd());
            m_fd = std::move(connected.fd);
            error = connected.error;
        } else if ((tunnel = CommandTunnel::start(m_shared.settings.tunnelCommand, error))) {
            m_fd = tunnel->takeStream();
        }
        if (m_fd)
            error = exchange();
        m_fd.reset();
        if (tunnel)
            error = tunnel->finish(m_shared.stopRequested(), error);
        setState({ Status::disconnected, m_shared.stopRequested() ? std::nullopt : error });
    }

private:
    template <class Call> void callDelegate(Call&& call)
    {
        std::lock_guard lock(m_shared.callbackMutex);
        if (Delegate* d = m_shared.delegate.load(); d && !m_shared.stopRequested())
            call(*d);
    }

    void setState(State state)
    {
        {
            std::lock_guard lock(m_shared.stateMutex);
            m_shared.state = state;
        }
        std::lock_guard lock(m_shared.callbackMutex);
        if (Delegate* d = m_shared.delegate.load())
            d->stateChanged(m_shared.owner, state);
    }

    // Runs the protocol until it fails, the server goes away or we are told to stop. The server may
    // pause for at most the connect timeout, and until the framebuffer exists the time spent waiting
    // for it adds up against that limit too (time spent waiting for the user's credentials does not).
    std::optional<Error> exchange()
    {
        const auto limit = std::chrono::milliseconds(m_shared.settings.connectTimeoutMs);
        auto lastHeard = Clock::now();
        auto waitingSince = lastHeard;
        Clock::duration handshakeWaited {}; // before the current wait
        bool wasWaiting = true;
        while (!m_shared.stopRequested()) {
            for (auto& action : m_shared.takeActions())
                action(m_protocol);
            if (auto error = digest())
                return error;
            if (m_shared.stopRequested())
                break;
            const int untilRequest = paceUpdateRequest();
            appendOutput();
            if (m_output.size() > maxPendingOutput)
                return Error { Error::Kind::network, Error::Cause::stoppedReceiving };

            const bool waitingForServer = m_protocol.expectsServerBytes() || !m_input.empty();
            const auto now = Clock::now();
            const int untilCheck = checkServerAnswers(now);
            appendOutput();
            if (waitingForServer && !wasWaiting)
                lastHeard = waitingSince = now; // the clocks run while we expect bytes
            if (!waitingForServer && wasWaiting)
                handshakeWaited += now - waitingSince;
            wasWaiting = waitingForServer;
            int timeout = untilCheck;
            // Once connected, a pause never ends the session: the server's answers are checked instead.
            if (waitingForServer && !m_handshakeDone) {
                auto left = limit - (now - lastHeard);
                if (!m_handshakeDone)
                    left = std::min(left, limit - handshakeWaited - (now - waitingSince));
                if (left <= Clock::duration::zero())
                    return Error { Error::Kind::timeout, {} };
                timeout = int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            }
            if (untilRequest >= 0 && (timeout < 0 || untilRequest < timeout))
                timeout = untilRequest;
            pollfd fds[2] = { { m_fd.get(), short(POLLIN | (m_output.empty() ? 0 : POLLOUT)), 0 },
                              { m_shared.wake->fd(), POLLIN, 0 } };
            const int n = poll(fds, 2, timeout);
            if (n < 0 && errno != EINTR)
                return Error { Error::Kind::network, std::strerror(errno) };
            if (n <= 0)
                continue;
            if (fds[1].revents)
                m_shared.wake->drain();
            if (fds[0].revents & POLLOUT)
                if (auto error = writeOutput())
                    return error;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (auto error = readInput())
                    return error;
                lastHeard = Clock::now();
                heardFromServer(lastHeard);
            }
        }
        sendLastInput();
        return std::nullopt;
    }

    // Input posted before the stop (the key and button releases of a closing viewer) still goes out, as
    // far as the socket takes it without waiting.
    void sendLastInput()
    {
        for (auto& action : m_shared.takeActions())
            action(m_protocol);
        appendOutput();
        if (!m_output.empty())
            writeOutput();
    }

    // A server may rightly send nothing while its screen stands still, so a quiet one is asked for a
    // pixel; no answer in time means it stopped answering. The milliseconds until the next step of
    // that check, or -1 before the handshake is done.
    int checkServerAnswers(Clock::time_point now)
    {
        if (!m_handshakeDone)
            return -1;
        const auto quiet = std::chrono::milliseconds(m_shared.settings.quietBeforeCheckMs);
        const auto patience = std::chrono::milliseconds(m_shared.settings.answerWaitMs);
        if (!m_checkSent) {
            if (now - m_lastHeard < quiet)
                return untilMs(m_lastHeard + quiet, now);
            m_protocol.requestAnswer();
            m_checkSent = now;
        }
        if (m_stalled)
            return -1;
        if (now - *m_checkSent < patience)
            return untilMs(*m_checkSent + patience, now);
        m_stalled = true;
        callDelegate([&](Delegate& d) { d.serverStalled(m_shared.owner, true); });
        return -1;
    }

    void heardFromServer(Clock::time_point now)
    {
        m_lastHeard = now;
        m_checkSent.reset();
        if (m_stalled) {
            m_stalled = false;
            callDelegate([&](Delegate& d) { d.serverStalled(m_shared.owner, false); });
        }
    }

    static int untilMs(Clock::time_point then, Clock::time_point now)
    {
        return int(std::chrono::ceil<std::chrono::milliseconds>(then - now).count());
    }

    // Sends the update request the protocol holds back once it is due; the milliseconds until then, or
    // -1 when none is held back.
    int paceUpdateRequest()
    {
        if (!m_protocol.owesUpdateRequest())
            return -1;
        const auto now = Clock::now();
        const auto due = m_lastPacedRequest + std::chrono::milliseconds(m_shared.settings.minUpdateIntervalMs);
        if (now < due)
            return int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
        m_protocol.requestOwedUpdate();
        m_lastPacedRequest = now;
        return -1;
    }

    std::optional<Error> readInput()
    {
        const std::span<uint8_t> room = m_input.room(leastRoomForARead);
        const ssize_t n = recv(m_fd.get(), room.data(), room.size(), 0);
        m_input.filled(size_t(std::max<ssize_t>(n, 0)));
        if (n > 0) {
            std::lock_guard lock(m_shared.stateMutex);
            m_shared.info.bytesReceived += uint64_t(n);
            return std::nullopt;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return std::nullopt;
        const bool midMessage = m_protocol.expectsServerBytes() || !m_input.empty();
        if (n < 0 && errno != ECONNRESET)
            return Error { Error::Kind::network, std::strerror(errno) };
        return Error { Error::Kind::closed, midMessage ? Error::Cause::endedMidMessage : Error::Cause::unspecified };
    }

    std::optional<Error> writeOutput()
    {
        const ssize_t n = send(m_fd.get(), m_output.data(), m_output.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return std::nullopt;
            if (errno == EPIPE || errno == ECONNRESET)
                return Error { Error::Kind::closed, {} };
            return Error { Error::Kind::network, std::strerror(errno) };
        }
        m_output.erase(m_output.begin(), m_output.begin() + n);
        return std::nullopt;
    }

    void appendOutput()
    {
        if (!m_protocol.hasOutput())
            return;
        const auto bytes = m_protocol.takeOutput();
        m_output.insert(m_output.end(), bytes.begin(), bytes.end());
    }

    // Feeds what has arrived to the protocol, handling its events as it goes.
    std::optional<Error> digest()
    {
        while (true) {
            const size_t used = m_protocol.feed(m_input.bytes());
            m_input.consume(used);
            appendOutput();
            // Answers (update requests above all) go out before the delegate takes its time.
            if (!m_output.empty())
                if (auto error = writeOutput())
                    return error;
            for (auto& e : m_protocol.takeEvents()) {
                if (m_shared.stopRequested())
                    return std::nullopt;
                if (auto* failed = std::get_if<event::Failed>(&e))
                    return failed->error;
                std::visit([this](auto& ev) { handle(ev); }, e);
            }
            if (used == 0 || m_input.empty())
                return std::nullopt;
        }
    }

    void handle(const event::CredentialsNeeded& e)
    {
        const std::weak_ptr<ConnectionShared> weak = m_shared.shared_from_this();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        std::function<void(std::optional<Credential>)> completion = [weak, answered](std::optional<Credential> c) {
            if (answered->exchange(true))
                return;
            if (auto shared = weak.lock())
                shared->post([c = std::move(c)](ClientProtocol& p) mutable { p.supplyCredential(std::move(c)); });
        };
        bool asked = false;
        callDelegate([&](Delegate& d) {
            asked = true;
            d.credentialRequested(m_shared.owner, e.type, completion);
        });
        if (!asked)
            completion(std::nullopt);
    }

    void handle(const event::FramebufferCreated& e)
    {
        m_handshakeDone = true;
        m_lastPacedRequest = m_lastHeard = Clock::now(); // the first request went out with the set-up
        auto framebuffer = std::make_shared<SharedFramebuffer>();
        framebuffer->setLayout(e.width, e.height, m_protocol.framebuffer().screens());
        framebuffer->publish(m_protocol.pixelsToPublish());
        {
            std::lock_guard lock(m_shared.stateMutex);
            m_shared.framebuffer = framebuffer;
            m_shared.appleServer = m_protocol.isAppleServer();
            m_shared.info.desktopName = e.desktopName;
            m_shared.info.protocolVersion = m_protocol.serverVersion();
            m_shared.info.securityType = m_protocol.securityType();
        }
        setState({ Status::connected, std::nullopt });
        callDelegate([&](Delegate& d) { d.framebufferCreated(m_shared.owner, *framebuffer); });
    }

    void handle(const event::LayoutChanged& e)
    {
        auto framebuffer = currentFramebuffer();
        framebuffer->setLayout(e.width, e.height, e.screens);
        if (e.sizeChanged)
            framebuffer->publish(m_protocol.pixelsToPublish());
        callDelegate([&](Delegate& d) { d.framebufferResized(m_shared.owner, *framebuffer); });
    }

    void handle(const event::UpdateFinished& e)
    {
        {
            std::lock_guard lock(m_shared.stateMutex);
            m_shared.info.encoding = m_protocol.lastPixelEncoding();
        }
        auto framebuffer = currentFramebuffer();
        framebuffer->publish(m_protocol.pixelsToPublish());
        if (e.damage.w == 0 || e.damage.h == 0)
            return;
        callDelegate([&](Delegate& d) {
            d.framebufferUpdated(m_shared.owner, *framebuffer, uint16_t(e.damage.x), uint16_t(e.damage.y),
                                 uint16_t(e.damage.w), uint16_t(e.damage.h));
        });
    }

    void handle(const event::CursorChanged& e)
    {
        callDelegate([&](Delegate& d) { d.cursorUpdated(m_shared.owner, e.cursor); });
    }

    void handle(const event::Bell&)
    {
        callDelegate([&](Delegate& d) { d.bell(m_shared.owner); });
    }

    void handle(const event::ServerCutText& e)
    {
        std::lock_guard lock(m_shared.clipboardMutex);
        if (m_shared.clipboardHandler && !m_shared.stopRequested())
            m_shared.clipboardHandler(e.utf8);
    }

    // Paced requests give one update per round trip at best. Where the link's round trip leaves less
    // than half the interval, they keep up and let us decode no more than is drawn; on a slower link the
    // server's continuous updates do better.
    void handle(const event::ContinuousUpdatesOffered&)
    {
        if (m_protocol.sendFence())
            m_fenceSent = Clock::now();
        else
            m_protocol.useContinuousUpdates();
    }

    void handle(const event::FenceAnswered&)
    {
        const auto roundTrip = Clock::now() - m_fenceSent;
        if (roundTrip * 2 > std::chrono::milliseconds(m_shared.settings.minUpdateIntervalMs))
            m_protocol.useContinuousUpdates();
    }

    void handle(const event::ClipboardRefused& e)
    {
        callDelegate([&](Delegate& d) { d.clipboardTooLarge(m_shared.owner, e.limit); });
    }

    void handle(const event::Failed&) { } // ends the loop in digest() before it gets here

    std::shared_ptr<SharedFramebuffer> currentFramebuffer()
    {
        std::lock_guard lock(m_shared.stateMutex);
        return m_shared.framebuffer;
    }

    ConnectionShared& m_shared;
    ClientProtocol m_protocol;
    sys::FileDescriptor m_fd;
    bool m_handshakeDone = false;
    Clock::time_point m_lastHeard;                 // once connected
    std::optional<Clock::time_point> m_checkSent;  // the pixel asked of a quiet server
    bool m_stalled = false;                        // the delegate was told the server stopped answering
    ReceiveBuffer m_input {readChunk};
    std::vector<uint8_t> m_output;
    Clock::time_point m_lastPacedRequest;
    Clock::time_point m_fenceSent;
};

} // namespace

ConnectionShared::ConnectionShared(ConnectionSettings s, Connection& o)
    : settings(std::move(s))
    , owner(o)
{
    try {
        wake.emplace();
    } catch (const std::system_error& error) {
        wakeFailure = error.what();
    }
}

void ConnectionShared::post(Action action)
{
    {
        std::lock_guard lock(m_actionsMutex);
        m_actions.push_back(std::move(action));
    }
    if (wake)
        wake->signal();
}

std::vector<ConnectionShared::Action> ConnectionShared::takeActions()
{
    std::lock_guard lock(m_actionsMutex);
    return std::exchange(m_actions, {});
}

void ConnectionShared::requestStop()
{
    m_stop.store(true, std::memory_order_release);
    if (wake)
        wake->signal();
}

bool ConnectionShared::onConnectionThread() const { return t_connectionOfThisThread == this; }

void ConnectionShared::markConnectionThread() { t_connectionOfThisThread = this; }

void runConnection(const std::shared_ptr<ConnectionShared>& shared)
{
    shared->markConnectionThread();
    ConnectionLoop(*shared).run();
}

} // namespace rfb
