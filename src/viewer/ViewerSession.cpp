#include "viewer/ViewerSession.h"

#include "model/AddressRules.h"
#include "platform/SystemLog.h"
#include "viewer/ConnectionErrorText.h"
#include "viewer/LatestValue.h"
#include "viewer/LayoutLog.h"
#include "viewer/RenderThrottle.h"
#include "viewer/SshTunnelCommand.h"
#include "viewer/ViewerCredentials.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The events of one connection, tagged with its generation, so that work it posted is dropped once
// the session has moved on to another connection or disconnected.
class ViewerSession::Events final : public SessionConnection::Events {
public:
    Events(ViewerSession& session, quint64 generation)
        : m_session(session)
        , m_guard(&session)
        , m_generation(generation)
    { }

    void stateChanged(const rfb::State& state) override
    {
        post([state](ViewerSession& s) { s.handleState(state); });
    }

    void credentialRequested(rfb::AuthenticationType type,
        const std::function<void(std::optional<rfb::Credential>)>& completion) override
    {
        completion(m_session.credential(type));
    }

    void layoutChanged(const std::shared_ptr<rfb::Framebuffer>& framebuffer) override
    {
        if (!framebuffer)
            return;
        // Every layout is pinned, in order; only the newest result is applied.
        postLatest(&Latest::layout, m_session.pinLayout(*framebuffer),
            [](ViewerSession& s, const std::optional<ScreenRect>& chosen) { s.applyLayout(chosen); });
    }

    void framebufferUpdated(const std::shared_ptr<rfb::Framebuffer>& framebuffer) override
    {
        // The view always draws the newest picture, so one update in flight is enough.
        if (framebuffer)
            postLatest(&Latest::update, framebuffer,
                [](ViewerSession& s, const std::shared_ptr<rfb::Framebuffer>& newest) {
                    emit s.framebufferArrived(newest);
                });
    }

    void clipboardReceived(const std::string& utf8) override
    {
        postLatest(&Latest::clipboard, utf8, [](ViewerSession& s, const std::string& newest) {
            emit s.remoteClipboardChanged(QString::fromStdString(newest));
        });
    }

    void clipboardTooLarge(uint64_t limitBytes) override
    {
        post([limitBytes](ViewerSession& s) {
            if (!std::exchange(s.m_toldClipboardTooLarge, true))
                emit s.clipboardTooLarge(qint64(limitBytes));
        });
    }

    void serverStalled(bool stalled) override
    {
        post([stalled](ViewerSession& s) { s.setStalled(stalled); });
    }

    void cursorChanged(const rfb::Cursor& cursor) override
    {
        postLatest(&Latest::cursor, cursor, [](ViewerSession& s, rfb::Cursor& newest) {
            s.m_cursor = std::make_shared<const rfb::Cursor>(std::move(newest));
            emit s.cursorChanged();
        });
    }

private:
    // The work runs on the main thread, and only while the session lives and still listens to this
    // connection.
    template <typename Work> void post(Work work)
    {
        m_session.m_poster.post([guard = m_guard, generation = m_generation, work] {
            if (guard && guard->isCurrent(generation))
                work(*guard);
        });
    }

    // What a server may send without pause goes through a box of its own, so the main thread is
    // owed at most one value of each kind, however far behind it is. The boxes belong to one
    // connection and to the hand-overs posted for it: one dropped with its connection leaves nothing
    // behind for the next.
    struct Latest {
        LatestValue<std::optional<ScreenRect>> layout;
        LatestValue<std::shared_ptr<rfb::Framebuffer>> update;
        LatestValue<std::string> clipboard;
        LatestValue<rfb::Cursor> cursor;
    };
    template <typename T, typename Apply> void postLatest(LatestValue<T> Latest::*box, T value, Apply apply)
    {
        if (((*m_latest).*box).put(std::move(value)))
            post([latest = m_latest, box, apply](ViewerSession& s) {
                if (std::optional<T> newest = ((*latest).*box).take())
                    apply(s, *newest);
            });
    }

    ViewerSession& m_session;
    const QPointer<ViewerSession> m_guard; // made on the main thread, read there only
    const quint64 m_generation;
    const std::shared_ptr<Latest> m_latest = std::make_shared<Latest>();
};

ViewerSession::ViewerSession(const Mac& mac, int slot, ViewerDependencies deps, QObject* parent)
    : QObject(parent)
    , m_mac(mac)
    , m_slot(slot)
    , m_deps(std::move(deps))
    , m_username(mac.user)
    , m_viewOnly(mac.viewOnly)
    , m_poster(MainThreadPoster::forMainThread())
{
    m_pinned.slot = std::max(slot, 0);
    // A stored password alone never connects: without a user name the form asks for one, and what
    // it asks replaces any stored password.
    if (m_mac.user.isEmpty()) {
        m_phase = Phase::needsPassword(false);
        return;
    }
    // A keyring may prompt or hang: the window stays live and, past the patience, offers the form.
    m_phase = Phase::connecting();
    m_lookingUp = true;
    QTimer::singleShot(m_deps.keyringPatience, this, [this] {
        if (m_lookingUp && m_phase == Phase::connecting())
            setPhase(Phase::needsPassword(false));
    });
    loadPassword(*m_deps.secretStore, keychainAccount(m_mac.user, m_mac),
        [guard = QPointer(this)](const std::optional<QString>& password) {
            if (guard)
                guard->passwordLoaded(password);
        });
}

void ViewerSession::passwordLoaded(const std::optional<QString>& password)
{
    if (!m_lookingUp)
        return;
    m_lookingUp = false;
    // A password that comes after the form has shown still connects, as long as the form is untouched.
    if (m_phase != Phase::connecting() && m_phase != Phase::needsPassword(false))
        return;
    if (!password) {
        setPhase(Phase::needsPassword(false));
        return;
    }
    m_password.emplace(*password);
    setPhase(Phase::connecting());
    connectToMac();
}

ViewerSession::~ViewerSession()
{
    disconnectFromMac();
}

void ViewerSession::setPhase(const Phase& phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void ViewerSession::setStalled(bool stalled)
{
    if (stalled == m_stalled)
        return;
    m_stalled = stalled;
    emit stalledChanged();
}

void ViewerSession::releaseConnection()
{
    ++m_generation;
    setStalled(false);
    if (!m_connection)
        return;
    emit connectionEnding();
    m_connection->clearEvents(); // first, so no callback runs while it goes away
    m_connection->disconnect();
    m_connection.reset();
    m_events.reset();
}

void ViewerSession::connectToMac()
{
    // The old connection's thread must be gone before the new one reads the credentials and the pin.
    releaseConnection();

    rfb::ConnectionSettings settings;
    settings.hostName = hostName(m_mac.address).toStdString();
    settings.port = static_cast<uint16_t>(effectivePort(m_mac.screen, Service::screen));
    m_throughSsh = m_mac.screenThroughSsh == ScreenTunnel::always
        || (m_mac.screenThroughSsh == ScreenTunnel::automatic
            && (m_triedDirectly || (m_deps.screenOnlyThroughSsh && m_deps.screenOnlyThroughSsh(m_mac))));
    m_sshRefused = false;
    if (m_throughSsh) {
        const auto command = sshTunnelCommand(m_mac, m_deps.ssh);
        if (!command) {
            setPhase(Phase::closed(tr("ssh does not accept the user name of this Mac (it contains characters "
                                      "such as ; | & or quotes). Check the user name in Settings.")));
            return;
        }
        settings.tunnelCommand = *command;
    }
    settings.shared = true;
    settings.clipboardRedirection = true;
    settings.frameEncodings = rfb::defaultFrameEncodings();
    // The view draws at most every 1/30 s. Asking that often lets each update be drawn as it comes, so
    // nothing is decoded that is not drawn and no picture waits for a later slot.
    settings.minUpdateIntervalMs
        = int(std::chrono::floor<std::chrono::milliseconds>(RenderThrottle::minimumInterval).count());
    // Only the pinned monitor is drawn, so only its pixels are kept.
    settings.regionFromLayout = true;

    m_region.reset();
    if (m_cursor) { // the next server sends its own shape
        m_cursor.reset();
        emit cursorChanged();
    }
    m_events = std::make_unique<Events>(*this, m_generation);
    m_connection = m_deps.connectionFactory(settings);
    m_connection->setEvents(m_events.get());
    m_connection->connect();
}

void ViewerSession::signIn(const QString& user, const QString& password, bool remember)
{
    releaseConnection();
    m_lookingUp = false;
    m_username = user;
    m_password.emplace(password);
    if (remember) {
        savePassword(*m_deps.secretStore, keychainAccount(m_username, m_mac), password,
            [guard = QPointer(this)](bool saved) {
                if (guard && !saved)
                    emit guard->passwordNotKept();
            });
    }
    setPhase(Phase::connecting());
    connectToMac();
}

void ViewerSession::reconnect()
{
    m_lookingUp = false;
    // Without a password the last connection had none to give either (or the server rejected it).
    if (!m_password || m_username.isEmpty()) {
        releaseConnection();
        setPhase(Phase::needsPassword(false));
        return;
    }
    setPhase(Phase::connecting());
    connectToMac();
}

void ViewerSession::setViewOnly(bool on)
{
    if (on == m_viewOnly)
        return;
    if (on)
        emit connectionEnding(); // keys and buttons held now are let go first
    m_viewOnly = on;
    emit viewOnlyChanged();
}

void ViewerSession::endSession()
{
    if (!m_connection)
        return;
    releaseConnection();
    setPhase(Phase::closed(std::nullopt));
}

void ViewerSession::refreshScreen()
{
    if (m_connection)
        requestPixelsOf(m_current);
}

void ViewerSession::sendMacKeys(MacKeys keys)
{
    if (!m_connection || m_viewOnly)
        return;
    const rfb::ModifierKeyCodes modifiers = m_connection->modifierKeyCodes();
    constexpr uint32_t tab = 0xff09, space = 0x0020, escape = 0xff1b, up = 0xff52;
    std::vector<uint32_t> codes;
    switch (keys) {
    case MacKeys::commandTab:
        codes = {modifiers.command, tab};
        break;
    case MacKeys::commandSpace:
        codes = {modifiers.command, space};
        break;
    case MacKeys::forceQuit:
        codes = {modifiers.command, modifiers.option, escape};
        break;
    case MacKeys::missionControl:
        codes = {modifiers.control, up};
        break;
    }
    for (const uint32_t code : codes)
        m_connection->keyDown(code);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        m_connection->keyUp(*code);
}

void ViewerSession::disconnectFromMac()
{
    releaseConnection();
}

void ViewerSession::sendClipboard(const QString& text)
{
    if (m_connection)
        m_connection->sendClipboardText(text.toStdString());
}

std::optional<rfb::Credential> ViewerSession::credential(rfb::AuthenticationType type) const
{
    if (!m_password)
        return std::nullopt;
    if (rfb::requiresUsername(type))
        return rfb::Credential::usernameAndPassword(m_username.toStdString(), m_password->utf8());
    if (rfb::requiresPassword(type))
        return rfb::Credential::passwordOnly(m_password->utf8());
    return std::nullopt;
}

namespace {

int truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace

std::optional<ScreenRect> ViewerSession::pinLayout(const rfb::Framebuffer& framebuffer)
{
    std::vector<ScreenRect> screens;
    for (const rfb::ScreenInfo& s : framebuffer.screens()) {
        // The frame's minimum corner, whatever the sign of its size.
        const double x = std::min(s.x, s.x + s.width);
        const double y = std::min(s.y, s.y + s.height);
        screens.push_back(
            {s.id, truncated(x), truncated(y), truncated(std::abs(s.width)), truncated(std::abs(s.height))});
    }
    const int width = truncated(framebuffer.width());
    const int height = truncated(framebuffer.height());
    std::optional<ScreenRect> chosen;
    if (!isWholeDesktop())
        chosen = m_pinned.resolve(screens);
    else if (width > 0 && height > 0)
        chosen = ScreenRect {0, 0, 0, width, height};
    if (m_deps.systemLog) {
        const QString message = isWholeDesktop() && chosen
            ? layoutLogMessage(width, height, screens, wholeDesktopChoice)
            : layoutLogMessage(width, height, screens, chosen);
        m_deps.systemLog->info(viewerLogSubsystem, viewerLogCategory, message);
    }
    return chosen;
}

void ViewerSession::handleState(const rfb::State& state)
{
    if (state.status != rfb::Status::disconnected)
        return;
    emit connectionEnding();
    if (state.error && state.error->isAuthenticationError()) {
        deletePassword(*m_deps.secretStore, keychainAccount(m_username, m_mac));
        m_password.reset();
        // The form's own line says it plainly; a reason beyond that (the server's words, a length
        // limit) replaces it.
        const rfb::Error& e = *state.error;
        std::optional<QString> reason;
        if (!e.serverReason.empty() || !e.detail.empty() || e.cause != rfb::Error::Cause::unspecified)
            reason = ConnectionErrorText::of(e);
        setPhase(Phase::needsPassword(true, reason));
        return;
    }
    if (shouldTryThroughSsh(state)) {
        m_triedDirectly = true;
        connectToMac();
        return;
    }
    std::optional<QString> message;
    if (state.error && state.error->shouldDisplayToUser())
        message = ConnectionErrorText::of(*state.error);
    m_sshRefused = state.error && state.error->kind == rfb::Error::Kind::tunnel;
    setPhase(Phase::closed(message));
}

bool ViewerSession::shouldTryThroughSsh(const rfb::State& state) const
{
    // Set to go through SSH when the screen port does not answer: a direct attempt that never reached
    // the server is tried once more through ssh.
    if (m_mac.screenThroughSsh != ScreenTunnel::automatic || m_throughSsh || !state.error
        || m_phase != Phase::connecting())
        return false;
    using Kind = rfb::Error::Kind;
    const Kind kind = state.error->kind;
    return kind == Kind::connectionRefused || kind == Kind::timeout || kind == Kind::network
        || kind == Kind::hostNotFound;
}

void ViewerSession::requestPixelsOf(const std::optional<ScreenRect>& monitor)
{
    // Only the pinned monitor's pixels are worth asking for; the whole framebuffer while waiting.
    std::optional<std::array<int, 4>> region;
    if (monitor)
        region = std::array {monitor->x, monitor->y, monitor->width, monitor->height};
    // The view is black after a layout change until the next update, and a screen that stands still
    // sends none; a change of the region makes the library ask for the region in full once. The detour
    // is one pixel: the library keeps the region's pixels, and the whole framebuffer would cost its
    // memory for a moment.
    const std::array onePixel {0, 0, 1, 1};
    if (region == m_region)
        m_connection->setRegionOfInterest(region == onePixel ? std::nullopt : std::optional(onePixel));
    m_connection->setRegionOfInterest(region);
    m_region = region;
}

void ViewerSession::applyLayout(const std::optional<ScreenRect>& chosen)
{
    m_current = chosen;
    if (m_connection)
        requestPixelsOf(chosen);
    const Phase::Kind kind = m_phase.kind();
    if (kind == Phase::Kind::connecting || kind == Phase::Kind::live || kind == Phase::Kind::waitingForScreen)
        setPhase(chosen ? Phase::live() : Phase::waitingForScreen());
    emit layoutApplied();
}
