#include "rfb/ClientProtocol.h"

#include "rfb/ExtendedClipboard.h"
#include "rfb/Limits.h"
#include "rfb/PseudoEncodings.h"
#include "rfb/SecurityChoice.h"
#include "rfb/Text.h"
#include "rfb/VncAuthentication.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

namespace rfb {

namespace {

namespace serverMessage {
inline constexpr uint8_t framebufferUpdate = 0;
inline constexpr uint8_t setColourMapEntries = 1;
inline constexpr uint8_t bell = 2;
inline constexpr uint8_t serverCutText = 3;
inline constexpr uint8_t endOfContinuousUpdates = 150;
inline constexpr uint8_t fence = 248;
} // namespace serverMessage

namespace fenceFlag {
inline constexpr uint32_t blockBefore = 1u << 0;
inline constexpr uint32_t blockAfter = 1u << 1;
inline constexpr uint32_t syncNext = 1u << 2;
inline constexpr uint32_t request = 1u << 31;
} // namespace fenceFlag

// The data of the fences we send, to tell their answers from those to anyone else's.
constexpr std::array<uint8_t, 2> ourFence {'T', 'w'};

bool pausesFeed(const ProtocolEvent& e)
{
    return std::holds_alternative<event::FramebufferCreated>(e) || std::holds_alternative<event::LayoutChanged>(e)
        || std::holds_alternative<event::UpdateFinished>(e) || std::holds_alternative<event::Failed>(e)
        || std::holds_alternative<event::CredentialsNeeded>(e);
}

void wipe(std::string& s)
{
    explicit_bzero(s.data(), s.size());
    s.clear();
}

} // namespace

ClientProtocol::ClientProtocol(Options options)
    : m_options(std::move(options))
    , m_update(m_options.decoders)
    , m_awaitingRegion(m_options.regionFromLayout)
{
}

size_t ClientProtocol::feed(std::span<const uint8_t> bytes)
{
    if (m_stage == Stage::failed)
        return bytes.size();
    ByteReader in(bytes);
    m_pause = false;
    try {
        while (!m_pause && in.remaining() > 0) {
            const size_t start = in.position();
            try {
                if (!step(in))
                    break;
            } catch (const NeedMoreData&) {
                in.seek(start);
                break;
            }
        }
    } catch (const ProtocolError& e) {
        fail({ Error::Kind::protocol, e.what() });
        return bytes.size();
    }
    return m_stage == Stage::failed ? bytes.size() : in.position();
}

bool ClientProtocol::step(ByteReader& in)
{
    switch (m_stage) {
    case Stage::version:
        readVersion(in);
        return true;
    case Stage::securityTypes:
        readSecurityTypes(in);
        return true;
    case Stage::securityType33:
        readSecurityType33(in);
        return true;
    case Stage::awaitingCredential:
    case Stage::failed:
        return false;
    case Stage::vncChallenge:
        readVncChallenge(in);
        return true;
    case Stage::appleDiffieHellman:
        readAppleDiffieHellman(in);
        return true;
    case Stage::securityResult:
        readSecurityResult(in);
        return true;
    case Stage::serverInit:
        readServerInit(in);
        return true;
    case Stage::normal:
        return m_update.inProgress() ? continueUpdate(in) : readServerMessage(in);
    }
    return false;
}

// ProtocolVersion: "RFB xxx.yyy\n". We answer with the highest version we speak that the server does.
void ClientProtocol::readVersion(ByteReader& in)
{
    const auto raw = in.bytes(12);
    const std::string text(reinterpret_cast<const char*>(raw.data()), raw.size());
    const auto digits = [&](size_t at) {
        return std::all_of(text.begin() + ptrdiff_t(at), text.begin() + ptrdiff_t(at + 3),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (text.compare(0, 4, "RFB ") != 0 || !digits(4) || text[7] != '.' || !digits(8) || text[11] != '\n')
        throw ProtocolError("it does not speak the screen-sharing protocol (RFB)");
    const int major = std::stoi(text.substr(4, 3)), minor = std::stoi(text.substr(8, 3));
    if (major < 3)
        throw ProtocolError("it speaks RFB " + std::to_string(major) + "." + std::to_string(minor)
                            + ", which is too old");
    m_appleServer = major == 3 && minor == 889;
    m_serverVersion = std::to_string(major) + "." + std::to_string(minor);
    m_minorVersion = (major > 3 || minor >= 8) ? 8 : minor >= 7 ? 7 : 3;
    char answer[13];
    std::snprintf(answer, sizeof answer, "RFB 003.%03d\n", m_minorVersion);
    m_out.insert(m_out.end(), answer, answer + 12);
    m_stage = m_minorVersion >= 7 ? Stage::securityTypes : Stage::securityType33;
}

// Security (3.7+): a U8 count and that many types; a count of 0 is followed by the failure reason.
void ClientProtocol::readSecurityTypes(ByteReader& in)
{
    const uint8_t count = in.u8();
    if (count == 0) {
        fail({ Error::Kind::serverRefused, {}, readReason(in) });
        return;
    }
    const auto types = in.bytes(count);
    m_offeredTypes.assign(types.begin(), types.end());
    if (const auto ask = credentialsToAskFor(m_offeredTypes)) {
        m_stage = Stage::awaitingCredential;
        emit(event::CredentialsNeeded { *ask });
        return;
    }
    if (const auto type = chooseSecurityType(m_offeredTypes, std::nullopt)) {
        useSecurityType(*type);
        return;
    }
    std::string offered;
    for (uint8_t t : m_offeredTypes)
        offered += (offered.empty() ? "" : ", ") + std::to_string(t);
    fail({ Error::Kind::unsupportedSecurity, "it offers types " + offered });
}

// Security (3.3): the server decides, U32; 0 is followed by the failure reason.
void ClientProtocol::readSecurityType33(ByteReader& in)
{
    const uint32_t type = in.u32();
    if (type == 0) {
        fail({ Error::Kind::serverRefused, {}, readReason(in) });
        return;
    }
    if (type == security::none) {
        useSecurityType(security::none);
    } else if (type == security::vncAuth) {
        m_offeredTypes = { security::vncAuth };
        m_stage = Stage::awaitingCredential;
        emit(event::CredentialsNeeded { AuthenticationType::vncPassword });
    } else {
        fail({ Error::Kind::unsupportedSecurity, "it chose type " + std::to_string(type) });
    }
}

void ClientProtocol::supplyCredential(std::optional<Credential> credential)
{
    if (m_stage != Stage::awaitingCredential)
        return;
    const auto type = chooseSecurityType(m_offeredTypes, credential);
    m_credential = std::move(credential);
    if (!type) {
        const bool needsUsername = std::find(m_offeredTypes.begin(), m_offeredTypes.end(), security::vncAuth)
            == m_offeredTypes.end();
        fail({ Error::Kind::authentication,
            needsUsername ? Error::Cause::needsUsernameAndPassword : Error::Cause::needsPassword });
        return;
    }
    if (*type == security::none)
        forgetCredential();
    if (*type == security::appleDiffieHellman) {
        const size_t room = Error::maxCredentialBytes;
        if (m_credential->username->size() > room || m_credential->password.size() > room) {
            fail({ Error::Kind::authentication, Error::Cause::credentialTooLong });
            return;
        }
    }
    useSecurityType(*type);
}

void ClientProtocol::useSecurityType(uint8_t type)
{
    m_securityType = type;
    if (m_minorVersion >= 7)
        m_out.push_back(type);
    switch (type) {
    case security::vncAuth:
        m_stage = Stage::vncChallenge;
        break;
    case security::appleDiffieHellman:
        m_stage = Stage::appleDiffieHellman;
        break;
    default:
        // None: 3.3 and 3.7 send no SecurityResult for it.
        if (m_minorVersion >= 8)
            m_stage = Stage::securityResult;
        else
            finishSecurity();
        break;
    }
}

void ClientProtocol::readVncChallenge(ByteReader& in)
{
    std::array<uint8_t, 16> challenge;
    const auto raw = in.bytes(challenge.size());
    std::copy(raw.begin(), raw.end(), challenge.begin());
    // A view, not a copy: a temporary string would leave the password behind unwiped.
    const std::string_view password = m_credential ? m_credential->password.view() : std::string_view();
    const auto response = vncAuthResponse(challenge, password);
    m_out.insert(m_out.end(), response.begin(), response.end());
    forgetCredential();
    m_stage = Stage::securityResult;
}

// Apple's DH parameters: U16 generator, U16 key length L, the prime and the server's public value.
void ClientProtocol::readAppleDiffieHellman(ByteReader& in)
{
    AppleDiffieHellmanParameters parameters;
    parameters.generator = in.u16();
    const uint16_t length = in.u16();
    if (length == 0 || length > limits::maxDiffieHellmanKeyBytes)
        throw ProtocolError("a Diffie-Hellman key length of " + std::to_string(length) + " bytes");
    const auto prime = in.bytes(length);
    const auto serverPublic = in.bytes(length);
    parameters.prime.assign(prime.begin(), prime.end());
    parameters.serverPublic.assign(serverPublic.begin(), serverPublic.end());
    const auto answer = appleDiffieHellmanResponse(parameters, m_credential->username.value_or(""),
                                                   m_credential->password.view(), m_options.random);
    m_out.insert(m_out.end(), answer.begin(), answer.end());
    forgetCredential();
    m_stage = Stage::securityResult;
}

// SecurityResult: U32 0 = accepted; otherwise (3.8 only) a reason follows.
void ClientProtocol::readSecurityResult(ByteReader& in)
{
    const uint32_t result = in.u32();
    if (result == 0) {
        finishSecurity();
        return;
    }
    const std::string reason = m_minorVersion >= 8 ? readReason(in) : std::string();
    // 1 is "failed"; some servers use 2 for "too many attempts", which a new password will not fix.
    fail({ result == 1 ? Error::Kind::authentication : Error::Kind::serverRefused, {}, reason });
}

void ClientProtocol::finishSecurity()
{
    m_out.push_back(m_options.shared ? 1 : 0); // ClientInit
    m_stage = Stage::serverInit;
}

// ServerInit: size, the server's pixel format (replaced by ours), and the desktop name.
void ClientProtocol::readServerInit(ByteReader& in)
{
    const int width = in.u16();
    const int height = in.u16();
    in.skip(16);
    const uint32_t nameLength = in.u32();
    if (nameLength > limits::maxDesktopNameLength)
        throw ProtocolError("a desktop name of " + std::to_string(nameLength) + " bytes");
    const auto name = in.bytes(nameLength);
    checkFramebufferSize(width, height);

    // Nothing is kept before the region is known: a buffer for the whole framebuffer would stay in the
    // process's peak even if freed at once.
    if (m_options.regionFromLayout)
        m_fb.keptRegion = Rect {};
    m_fb.resize(width, height);
    m_stage = Stage::normal;
    keepRequestArea();
    message::setPixelFormat(m_out);
    // Without clipboard redirection the Extended Clipboard is not asked for, whatever the list says.
    std::vector<int32_t> encodings = m_options.encodings;
    if (!m_options.clipboardRedirection)
        std::erase(encodings, clipboard::pseudoEncoding);
    const auto announces = [&](int32_t e) { return std::find(encodings.begin(), encodings.end(), e) != encodings.end(); };
    m_clipboard.announced = announces(clipboard::pseudoEncoding);
    m_fenceAnnounced = announces(encoding::fence);
    m_continuous.announced = announces(encoding::continuousUpdates);
    message::setEncodings(m_out, encodings);
    requestUpdate(false);
    emit(event::FramebufferCreated { width, height, text::fromServer(name) });
}

bool ClientProtocol::readServerMessage(ByteReader& in)
{
    const uint8_t type = in.u8();
    switch (type) {
    case serverMessage::framebufferUpdate: {
        in.skip(1);
        const uint16_t rectangles = in.u16();
        keepRequestArea(); // a region set since the last update
        m_update.begin(rectangles);
        return continueUpdate(in);
    }
    case serverMessage::setColourMapEntries: {
        // We always ask for true colour; a colour map is read and ignored.
        in.skip(3);
        const uint16_t count = in.u16();
        in.skip(size_t(count) * 6);
        return true;
    }
    case serverMessage::bell:
        emit(event::Bell {});
        return true;
    case serverMessage::serverCutText: {
        in.skip(3);
        const uint32_t length = in.u32();
        if (int32_t(length) < 0) {
            readExtendedClipboard(in, uint32_t(-int64_t(int32_t(length))));
            return true;
        }
        if (length > limits::maxCutTextLength)
            throw ProtocolError("clipboard text of " + std::to_string(length) + " bytes");
        const auto latin1 = in.bytes(length);
        if (m_options.clipboardRedirection)
            emit(event::ServerCutText { text::latin1ToUtf8(latin1) });
        return true;
    }
    case serverMessage::endOfContinuousUpdates:
        if (!m_continuous.announced)
            break;
        continuousUpdatesEnded();
        return true;
    case serverMessage::fence:
        if (!m_fenceAnnounced)
            break;
        readFence(in);
        return true;
    default:
        break;
    }
    throw ProtocolError("a message of unknown type " + std::to_string(type));
}

// Fence: the server asks us to answer once we have dealt with everything it sent before. We deal with
// messages one after the other, so the answer is due as soon as it is read.
void ClientProtocol::readFence(ByteReader& in)
{
    in.skip(3);
    const uint32_t flags = in.u32();
    const uint8_t length = in.u8();
    if (length > limits::maxFencePayloadBytes)
        throw ProtocolError("a fence of " + std::to_string(length) + " bytes");
    const auto payload = in.bytes(length);
    m_serverFences = true;
    if (flags & fenceFlag::request) {
        message::fence(m_out, flags & (fenceFlag::blockBefore | fenceFlag::blockAfter | fenceFlag::syncNext), payload);
        return;
    }
    if (m_fenceSent && std::equal(payload.begin(), payload.end(), ourFence.begin(), ourFence.end())) {
        m_fenceSent = false;
        emit(event::FenceAnswered {});
    }
}

bool ClientProtocol::sendFence()
{
    if (!m_serverFences || m_fenceSent || m_stage != Stage::normal)
        return false;
    message::fence(m_out, fenceFlag::request, ourFence);
    m_fenceSent = true;
    return true;
}

// The first EndOfContinuousUpdates says the server offers them; one after they were enabled says it
// stopped sending them, so updates are asked for again.
void ClientProtocol::continuousUpdatesEnded()
{
    if (m_continuous.active) {
        m_continuous.active = false;
        m_continuous.wanted = false;
        requestUpdate(true);
        return;
    }
    if (m_continuous.offered)
        return;
    m_continuous.offered = true;
    if (m_options.pacedUpdateRequests)
        emit(event::ContinuousUpdatesOffered {});
    else
        useContinuousUpdates();
}

void ClientProtocol::useContinuousUpdates()
{
    m_continuous.wanted = true;
    m_updateRequestOwed = false;
    followRequestArea();
}

// Continuous updates cover the area updates are asked for, however that changes.
void ClientProtocol::followRequestArea()
{
    if (!m_continuous.offered || !m_continuous.wanted || (m_continuous.active && requestArea() == m_continuous.area))
        return;
    const Rect area = requestArea();
    if (area.w == 0 || area.h == 0)
        return;
    message::enableContinuousUpdates(m_out, true, area);
    m_continuous.active = true;
    m_continuous.area = area;
}

// The rest of a FramebufferUpdate. Progress inside it is kept by m_update, so on NeedMoreData only the
// unit being read is rewound.
bool ClientProtocol::continueUpdate(ByteReader& in)
{
    switch (m_update.read(in, m_fb, m_events, requestArea())) {
    case FramebufferUpdateReader::Progress::needMoreData:
        return false;
    case FramebufferUpdateReader::Progress::layoutChanged:
        m_pause = true;
        return true;
    case FramebufferUpdateReader::Progress::finished: {
        askAgainForMissing();
        Rect damage = m_update.damage();
        if (m_awaitingRegion && m_fb.reportedScreens.empty()) {
            regionIsWholeFramebuffer();
            damage = m_fb.pixels.keptArea(); // there is a picture now, black until the answer
        } else if (m_continuous.active) {
            followRequestArea(); // the framebuffer's size may have changed it
        } else if (m_options.pacedUpdateRequests) {
            m_updateRequestOwed = true;
        } else {
            requestUpdate(true);
        }
        emit(event::UpdateFinished { damage });
        return true;
    }
    }
    return false;
}

// ServerCutText with a negative length: an Extended Clipboard message of `size` bytes.
void ClientProtocol::readExtendedClipboard(ByteReader& in, uint32_t size)
{
    if (!m_clipboard.announced)
        throw ProtocolError("extended clipboard data that was not asked for");
    if (size > limits::maxCutTextLength)
        throw ProtocolError("clipboard data of " + std::to_string(size) + " bytes");
    const clipboard::Message m = clipboard::read(in.bytes(size), limits::maxCutTextLength);
    if (m.has(clipboard::caps)) {
        m_clipboard.serverFlags = m.flags;
        m_clipboard.serverTextLimit = m.textLimit;
        clipboard::writeCaps(m_out, limits::maxCutTextLength);
    } else if (m.has(clipboard::request)) {
        if (m.has(clipboard::textFormat))
            clipboard::writeProvide(m_out, m_clipboard.local);
    } else if (m.has(clipboard::peek)) {
        clipboard::writeNotify(m_out, m_clipboard.local.has_value());
    } else if (m.has(clipboard::notify)) {
        // Fetched at once: the server's text becomes the local clipboard.
        if (m.has(clipboard::textFormat))
            clipboard::writeRequest(m_out);
    } else if (m.has(clipboard::provide)) {
        if (m.text)
            emit(event::ServerCutText { *m.text });
    }
}

std::string ClientProtocol::readReason(ByteReader& in)
{
    const uint32_t length = in.u32();
    if (length > limits::maxReasonLength)
        throw ProtocolError("a failure reason of " + std::to_string(length) + " bytes");
    return text::fromServer(in.bytes(length));
}

Rect ClientProtocol::requestArea() const
{
    const Rect whole { 0, 0, m_fb.pixels.width(), m_fb.pixels.height() };
    // One pixel, which brings the layout; the origin lies inside any framebuffer.
    if (m_awaitingRegion)
        return whole.isEmpty() ? whole : Rect { 0, 0, 1, 1 };
    if (!m_regionOfInterest)
        return whole;
    const Rect& r = *m_regionOfInterest;
    const int left = std::clamp(r.x, 0, whole.w), top = std::clamp(r.y, 0, whole.h);
    const int right = int(std::clamp<int64_t>(int64_t(r.x) + r.w, 0, whole.w));
    const int bottom = int(std::clamp<int64_t>(int64_t(r.y) + r.h, 0, whole.h));
    if (right <= left || bottom <= top)
        return whole;
    return { left, top, right - left, bottom - top };
}

// With regionFromLayout, what the pixels keep follows the region, from the start of the next update:
// not in the middle of one, whose rectangles were checked against what was kept when they began, and
// not before the request for the new region has gone out, which making its buffer would hold up.
void ClientProtocol::keepRequestArea()
{
    if (!m_options.regionFromLayout || m_stage != Stage::normal || m_update.inProgress())
        return;
    const Rect area = m_awaitingRegion ? Rect {} : requestArea();
    m_fb.keptRegion = area;
    if (!(m_fb.pixels.keptArea() == area))
        m_fb.pixels.keep(area);
}

// A copy from outside what is kept could not be drawn: its pixels are asked for in full.
void ClientProtocol::askAgainForMissing()
{
    const Rect missing = m_fb.pixels.takeMissing();
    if (!missing.isEmpty())
        message::framebufferUpdateRequest(m_out, false, missing);
}

// The first update brought no monitors, so none will be set as the region: it is all of it.
void ClientProtocol::regionIsWholeFramebuffer()
{
    m_awaitingRegion = false;
    keepRequestArea();
    followRequestArea();
    requestUpdate(false);
}

void ClientProtocol::requestUpdate(bool incremental)
{
    const Rect area = requestArea();
    if (area.w == 0 || area.h == 0)
        return; // some servers hang on a request for an empty framebuffer
    message::framebufferUpdateRequest(m_out, incremental, area);
    // A server that shrinks its framebuffer might drop a request that then lies outside it, and have
    // none left to send the new layout with; one pixel at the origin stays inside whatever the new size.
    // A server that reports its monitors sends a new layout without one (and continuous updates need
    // none), and the pixel would bring every change of the other monitor there.
    if (!m_continuous.active && m_fb.reportedScreens.empty() && (area.x > 0 || area.y > 0))
        message::framebufferUpdateRequest(m_out, true, Rect { 0, 0, 1, 1 });
}

void ClientProtocol::requestAnswer()
{
    if (m_stage != Stage::normal || m_fb.pixels.width() == 0 || m_fb.pixels.height() == 0)
        return;
    message::framebufferUpdateRequest(m_out, false, Rect { 0, 0, 1, 1 });
}

void ClientProtocol::requestOwedUpdate()
{
    if (!m_updateRequestOwed || m_stage != Stage::normal)
        return;
    m_updateRequestOwed = false;
    requestUpdate(true);
}

void ClientProtocol::setRegionOfInterest(std::optional<Rect> region)
{
    const Rect before = requestArea();
    m_regionOfInterest = region;
    m_awaitingRegion = false;
    // The newly covered pixels were not kept up to date: ask for them in full once.
    if (m_stage == Stage::normal && !(requestArea() == before)) {
        followRequestArea();
        requestUpdate(false);
    }
}

void ClientProtocol::keyEvent(bool down, uint32_t keysym)
{
    if (m_stage == Stage::normal)
        message::keyEvent(m_out, down, keysym);
}

void ClientProtocol::pointerMove(uint16_t x, uint16_t y)
{
    if (m_stage == Stage::normal)
        message::pointerEvent(m_out, m_buttons, x, y);
}

void ClientProtocol::pointerButton(int bit, bool down, uint16_t x, uint16_t y)
{
    if (m_stage != Stage::normal)
        return;
    const auto mask = uint8_t(1u << bit);
    m_buttons = down ? uint8_t(m_buttons | mask) : uint8_t(m_buttons & ~mask);
    pointerMove(x, y);
}

void ClientProtocol::wheelSteps(int bit, uint16_t x, uint16_t y, uint32_t steps)
{
    if (m_stage != Stage::normal)
        return;
    const auto mask = uint8_t(1u << bit);
    for (uint32_t i = 0; i < std::min(steps, limits::maxWheelStepsPerCall); ++i) {
        message::pointerEvent(m_out, uint8_t(m_buttons | mask), x, y);
        message::pointerEvent(m_out, m_buttons, x, y);
    }
}

void ClientProtocol::clientCutText(const std::string& utf8)
{
    if (m_stage != Stage::normal || !m_options.clipboardRedirection)
        return;
    const uint32_t serverFlags = m_clipboard.serverFlags;
    if (!(serverFlags & clipboard::caps)) {
        message::clientCutText(m_out, text::utf8ToLatin1(utf8));
        return;
    }
    // Text larger than either side takes is not offered at all rather than cut short.
    const size_t size = clipboard::wireSize(utf8);
    const bool fits = size <= limits::maxCutTextLength
        && (m_clipboard.serverTextLimit == 0 || size <= m_clipboard.serverTextLimit);
    m_clipboard.local = fits ? std::optional(text::validUtf8(utf8)) : std::nullopt;
    if (!fits) {
        const uint64_t serverLimit = m_clipboard.serverTextLimit == 0 ? limits::maxCutTextLength
                                                                      : m_clipboard.serverTextLimit;
        emit(event::ClipboardRefused { size, std::min<uint64_t>(serverLimit, limits::maxCutTextLength) });
    }
    if (serverFlags & clipboard::notify)
        clipboard::writeNotify(m_out, m_clipboard.local.has_value());
    else if (serverFlags & clipboard::provide)
        clipboard::writeProvide(m_out, m_clipboard.local);
}

void ClientProtocol::setDesktopSize(uint16_t width, uint16_t height, const std::vector<ScreenInfo>& screens)
{
    if (m_stage == Stage::normal)
        message::setDesktopSize(m_out, width, height, screens);
}

bool ClientProtocol::expectsServerBytes() const
{
    switch (m_stage) {
    case Stage::awaitingCredential:
    case Stage::failed:
        return false;
    case Stage::normal:
        return m_update.inProgress();
    default:
        return true;
    }
}

std::vector<ProtocolEvent> ClientProtocol::takeEvents() { return std::exchange(m_events, {}); }

std::vector<uint8_t> ClientProtocol::takeOutput() { return std::exchange(m_out, {}); }

void ClientProtocol::emit(ProtocolEvent e)
{
    if (pausesFeed(e))
        m_pause = true;
    // A bell right after another adds nothing, so a server ringing without pause costs one event.
    if (std::holds_alternative<event::Bell>(e) && !m_events.empty()
        && std::holds_alternative<event::Bell>(m_events.back()))
        return;
    m_events.push_back(std::move(e));
}

void ClientProtocol::fail(Error error)
{
    forgetCredential();
    m_stage = Stage::failed;
    emit(event::Failed { std::move(error) });
}

void ClientProtocol::forgetCredential()
{
    if (!m_credential)
        return;
    if (m_credential->username)
        wipe(*m_credential->username);
    m_credential.reset(); // the password overwrites itself
}

} // namespace rfb
