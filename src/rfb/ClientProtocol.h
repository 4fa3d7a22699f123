#pragma once
// The RFB client's protocol state machine, without I/O: feed() digests the server's bytes and queues
// events; every client message (handshake answers, input, update requests) is appended to an output
// buffer for the transport to send. One handshake step per function, as the protocol orders them.
// Not thread-safe: one owner drives it.
#include "rfb/AppleDiffieHellman.h"
#include "rfb/ByteReader.h"
#include "rfb/ClientMessages.h"
#include "rfb/FramebufferState.h"
#include "rfb/FramebufferUpdateReader.h"
#include "rfb/ProtocolEvents.h"

#include <optional>
#include <span>
#include <vector>

namespace rfb {

class ClientProtocol {
public:
    struct Options {
        bool shared = true;
        bool clipboardRedirection = true;
        std::vector<int32_t> encodings = defaultFrameEncodings();
        // When set, the request that follows each update waits until requestOwedUpdate(), so the
        // transport can space requests out; otherwise it is sent the moment the update ends.
        bool pacedUpdateRequests = false;
        // See ConnectionSettings::regionFromLayout.
        bool regionFromLayout = false;
        DecoderFactory decoders = makeDecoder;
        RandomSource random = systemRandom;
    };

    explicit ClientProtocol(Options options);

    // Consumes whole messages (and whole units of a rectangle's data) from the front of `bytes` and
    // returns how many bytes it used; the caller keeps the rest and passes it again with what follows.
    // It stops early after an event that changes the framebuffer (created, layout, update finished), so
    // the caller can publish the framebuffer before the next message draws into it. After Failed it
    // swallows everything.
    size_t feed(std::span<const uint8_t> bytes);

    std::vector<ProtocolEvent> takeEvents();
    std::vector<uint8_t> takeOutput();
    bool hasOutput() const { return !m_out.empty(); }

    // The answer to CredentialsNeeded; nullopt when the user has none. Ignored at any other time.
    void supplyCredential(std::optional<Credential> credential);

    bool isConnected() const { return m_stage == Stage::normal; }
    bool hasFailed() const { return m_stage == Stage::failed; }
    bool isWaitingForCredentials() const { return m_stage == Stage::awaitingCredential; }
    // True while the server owes us the rest of a message or a handshake answer.
    bool expectsServerBytes() const;
    bool isAppleServer() const { return m_appleServer; }
    const std::string& serverVersion() const { return m_serverVersion; } // "3.8", "3.889"; empty before
    int securityType() const { return m_securityType; }
    int32_t lastPixelEncoding() const { return m_update.lastPixelEncoding(); }
    const FramebufferState& framebuffer() const { return m_fb; }
    // For publishing between feed() calls, which trades the pixels' storage (see PicturePublisher).
    PixelBuffer& pixelsToPublish() { return m_fb.pixels; }

    // Input, dropped unless connected.
    void keyEvent(bool down, uint32_t keysym);
    void pointerMove(uint16_t x, uint16_t y);
    // Buttons are bits of the pointer mask: 0 left, 1 middle, 2 right; wheel steps are a press and a
    // release of button 4 (up), 5 (down), 6 (left) or 7 (right), i.e. bits 3 to 6.
    void pointerButton(int bit, bool down, uint16_t x, uint16_t y);
    void wheelSteps(int bit, uint16_t x, uint16_t y, uint32_t steps);
    void clientCutText(const std::string& utf8);
    void setDesktopSize(uint16_t width, uint16_t height, const std::vector<ScreenInfo>& screens);
    // Paced requests only: whether the request after the last update is still to be sent, and sending it.
    // Where the server offers continuous updates, it sends them without requests and none is owed.
    bool owesUpdateRequest() const { return m_updateRequestOwed; }
    void requestOwedUpdate();
    // Continuous updates where the server offers them: they come at the server's pace without a request
    // each, so a slow link is not limited to one update per round trip. Without paced requests they
    // are taken at once; with them, after event::ContinuousUpdatesOffered, when this is called.
    void useContinuousUpdates();
    // Sends a fence the server answers with event::FenceAnswered once it has read what came before;
    // false when the server has shown no sign of taking fences.
    bool sendFence();
    // Updates are requested for this part of the framebuffer only (all of it when nullopt or disjoint),
    // and with regionFromLayout only its pixels are kept.
    void setRegionOfInterest(std::optional<Rect> region);
    // Asks for one pixel in full: a request every server must answer, even when nothing changed.
    void requestAnswer();

private:
    enum class Stage {
        version,
        securityTypes,     // 3.7 and later: the server's list
        securityType33,    // 3.3: the server's choice
        awaitingCredential,
        vncChallenge,
        appleDiffieHellman,
        securityResult,
        serverInit,
        normal,
        failed,
    };

    // Each reads one whole message or throws NeedMoreData; false when it cannot go on yet.
    bool step(ByteReader& in);
    void readVersion(ByteReader& in);
    void readSecurityTypes(ByteReader& in);
    void readSecurityType33(ByteReader& in);
    void readVncChallenge(ByteReader& in);
    void readAppleDiffieHellman(ByteReader& in);
    void readSecurityResult(ByteReader& in);
    void readServerInit(ByteReader& in);
    bool readServerMessage(ByteReader& in);
    bool continueUpdate(ByteReader& in);
    void readExtendedClipboard(ByteReader& in, uint32_t size);
    void readFence(ByteReader& in);
    void continuousUpdatesEnded();
    void followRequestArea();

    void useSecurityType(uint8_t type);
    void finishSecurity();
    std::string readReason(ByteReader& in);
    void requestUpdate(bool incremental);
    Rect requestArea() const;
    void keepRequestArea();
    void askAgainForMissing();
    void regionIsWholeFramebuffer();
    void emit(ProtocolEvent event);
    void fail(Error error);
    void forgetCredential();

    Options m_options;
    Stage m_stage = Stage::version;
    int m_minorVersion = 8;
    bool m_appleServer = false;
    std::string m_serverVersion;
    std::vector<uint8_t> m_offeredTypes;
    uint8_t m_securityType = 0;
    std::optional<Credential> m_credential;
    FramebufferState m_fb;
    FramebufferUpdateReader m_update;
    std::optional<Rect> m_regionOfInterest;
    bool m_awaitingRegion = false; // regionFromLayout, before the region is known
    bool m_updateRequestOwed = false;
    bool m_fenceAnnounced = false;
    bool m_serverFences = false; // the server sent one
    bool m_fenceSent = false; // ours, not answered yet
    struct {
        bool announced = false;
        bool offered = false; // the server said it has them
        bool wanted = false;
        bool active = false; // enabled for `area`
        Rect area;
    } m_continuous;
    uint8_t m_buttons = 0;
    // The Extended Clipboard: asked for, and the server's caps once it has sent them.
    struct {
        bool announced = false;
        uint32_t serverFlags = 0; // caps, formats and actions; 0 until the server's caps came
        uint32_t serverTextLimit = 0;
        std::optional<std::string> local; // the text offered to the server, until it asks for it
    } m_clipboard;
    bool m_pause = false; // set by an event that ends feed() early
    std::vector<ProtocolEvent> m_events;
    std::vector<uint8_t> m_out;
};

} // namespace rfb
