#pragma once
// The RFB client's public API: one Connection per viewer, running its socket on a thread of its own.
// The delegate is called on that thread; input operations may be called from any thread.
#include "rfb/Picture.h"
#include "rfb/Rect.h"
#include "sys/SecretString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rfb {

// The library's recommended encodings, most efficient first, with its pseudo-encodings.
std::vector<int32_t> defaultFrameEncodings();

struct ConnectionSettings {
    std::string hostName;
    uint16_t port = 5900;
    // When not empty, the RFB stream runs over this program's standard input and output (argv[0]
    // looked up in PATH, no shell) instead of a TCP connection to hostName:port: `ssh -W` to a screen
    // that only SSH reaches. Nothing listens on a local port.
    std::vector<std::string> tunnelCommand;
    bool shared = true;               // other viewers stay connected
    bool clipboardRedirection = true; // server cut text <-> the clipboard handler
    std::vector<int32_t> frameEncodings = defaultFrameEncodings();
    // The longest the TCP connect may take, the server's share of the whole handshake, and the longest
    // the server may pause inside a handshake message.
    int connectTimeoutMs = 15000;
    // Update requests at least this far apart: a viewer that draws at most so often need not decode
    // more. 0: the next update is asked for the moment one ends.
    int minUpdateIntervalMs = 0;
    // Once connected, a server quiet this long is asked for one pixel, which it must answer; when the
    // answer has not come this much later, the delegate hears that the server stopped answering. The
    // connection waits on regardless, and the delegate hears again when the server is back.
    int quietBeforeCheckMs = 3000;
    int answerWaitMs = 5000;
    // How long an update waits, before drawing, for a reader turned away while the one before it was
    // drawn (see Framebuffer::readPicture) to look.
    int lookTurnWaitMs = 40;
    // The caller sets the region of interest from the monitor layout, and only its pixels are kept:
    // pictures hold the region alone. Until the region is set only one pixel is asked for, which brings
    // the layout; a server that reports no monitors gets the whole framebuffer as the region. Without
    // it, pictures hold the whole framebuffer, whatever the region.
    bool regionFromLayout = false;
};

enum class Status { disconnected, connecting, connected };

struct Error {
    enum class Kind {
        authentication,     // the server rejected the credentials
        connectionRefused,
        hostNotFound,
        timeout,            // connect timed out, or the server stopped sending mid-message
        closed,             // the server closed the connection
        protocol,           // the server sent something we cannot accept
        unsupportedSecurity,
        serverRefused,      // the server refused us with a reason (e.g. too many attempts)
        network,
        tunnel,             // the tunnel program failed; `detail` holds its own last words (stderr)
    };
    // The library's own reasons a person can act on. The words for every kind and cause belong to the
    // program that shows them; `detail` carries the rest (the system's words, what in the data was wrong).
    enum class Cause {
        unspecified,
        needsPassword,            // a password is needed and none was given
        needsUsernameAndPassword, // a user name too (Apple's sign-in)
        credentialTooLong,        // longer than Apple's sign-in can carry (Error::maxCredentialBytes)
        endedMidMessage,          // the server hung up in the middle of a message
        stoppedReceiving,         // the server stopped reading what we send
        noAddress,                // the host name was empty
    };
    Error(Kind k, std::string d = {}, std::string reason = {})
        : kind(k)
        , detail(std::move(d))
        , serverReason(std::move(reason))
    { }
    Error(Kind k, Cause c)
        : kind(k)
        , cause(c)
    { }

    Kind kind;
    Cause cause = Cause::unspecified;
    std::string detail;       // the system's words or a technical clause, lower-case; may be empty
    std::string serverReason; // the server's own words, shown quoted; may be empty

    // The longest user name or password, in UTF-8 bytes, that Apple's sign-in can carry.
    static const size_t maxCredentialBytes;

    bool isAuthenticationError() const { return kind == Kind::authentication; }
    bool shouldDisplayToUser() const; // false only for a plain end of the connection
};

struct State {
    Status status = Status::disconnected;
    std::optional<Error> error;
};

enum class AuthenticationType { none, vncPassword, appleDiffieHellman };
bool requiresUsername(AuthenticationType type);
bool requiresPassword(AuthenticationType type);

struct Credential {
    std::optional<std::string> username; // UTF-8
    sys::SecretString password;          // UTF-8, overwritten wherever a copy of it goes

    static Credential passwordOnly(sys::SecretString password) { return { std::nullopt, std::move(password) }; }
    static Credential usernameAndPassword(std::string username, sys::SecretString password)
    {
        return { std::move(username), std::move(password) };
    }
};

struct ScreenInfo {
    uint32_t id = 0;
    double x = 0, y = 0, width = 0, height = 0; // framebuffer pixels, origin top left
};

// The connection's framebuffer. Thread-safe: every accessor may be called from any thread.
class Framebuffer {
public:
    virtual ~Framebuffer() = default;
    virtual double width() const = 0;
    virtual double height() const = 0;
    // A copy of the newest complete picture (as the last finished update left it), yours to keep, or
    // nullptr before the first. The copy is made when first asked for after an update, so it costs a
    // whole framebuffer; while an update is being drawn it waits for that update to end.
    virtual std::shared_ptr<const Picture> picture() const = 0;
    // Calls `look` on this thread with the connection's own framebuffer as the last finished update
    // left it, and returns true; returns false before the first picture and, without waiting, while an
    // update is being drawn ("not now": the update's end is reported to the delegate, and the caller
    // may look again then). Costs no copy: the connection draws no update while `look` runs, so it
    // must be quick and must not wait for the connection (nor call readPicture() again). Its solids
    // hold their colour only near their edges (see Picture::solids).
    virtual bool readPicture(const std::function<void(const Picture&)>& look) const
    {
        const std::shared_ptr<const Picture> newest = picture();
        if (newest)
            look(*newest);
        return newest != nullptr;
    }
    // Rectangles that cover where the picture numbered `to` differs from the one numbered `from`
    // (serials of this framebuffer's pictures), or nullopt when that is no longer known: then all of
    // it may have changed. A reader that keeps something made from a picture redoes only these.
    virtual std::optional<std::vector<Rect>> changesBetween(uint64_t from, uint64_t to) const
    {
        (void)from;
        (void)to;
        return std::nullopt;
    }
    // The server's monitor list; one screen covering the framebuffer when the server reports none.
    virtual std::vector<ScreenInfo> screens() const = 0;
};

struct Cursor {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, alpha 0 where the mask is clear
};

class Connection;

// Callbacks, all on the connection's thread, one after the other.
class Delegate {
public:
    virtual ~Delegate() = default;
    virtual void stateChanged(Connection& connection, const State& state) = 0;
    // Must call `completion` exactly once (it may do so before returning); nullopt means no credential.
    virtual void credentialRequested(Connection& connection, AuthenticationType type,
                                     std::function<void(std::optional<Credential>)> completion)
        = 0;
    virtual void framebufferCreated(Connection& connection, Framebuffer& framebuffer) = 0;
    // The framebuffer's size or its monitor list changed (a layout-only change comes here too).
    virtual void framebufferResized(Connection& connection, Framebuffer& framebuffer) = 0;
    // An update ended, drawing within x, y, width × height where updates were asked for. An update that
    // drew nothing there comes too, with an empty rectangle, when a readPicture() was turned away while
    // it was drawn: that reader may look again now.
    virtual void framebufferUpdated(Connection& connection, Framebuffer& framebuffer, uint16_t x, uint16_t y,
                                    uint16_t width, uint16_t height)
        = 0;
    virtual void cursorUpdated(Connection&, const Cursor&) { }
    virtual void bell(Connection&) { }
    // The connected server stopped answering (true), or answers again (false).
    virtual void serverStalled(Connection&, bool /*stalled*/) { }
    // Local clipboard text was not offered: larger than the `limitBytes` the server (or we) take.
    virtual void clipboardTooLarge(Connection&, uint64_t /*limitBytes*/) { }
};

// What a connection knows about its server, for people: set once connected (empty before).
struct ConnectionInfo {
    std::string desktopName;     // as the server named its desktop
    std::string protocolVersion; // as announced, e.g. "3.8" or "3.889"
    int securityType = 0;        // the security type used (1 None, 2 VNC password, 30 Apple)
    int32_t encoding = 0;        // the encoding of the last rectangle of pixels, or 0 (Raw) before one
    uint64_t bytesReceived = 0;  // from the server, all told
};

enum class MouseButton { left, right, middle };
enum class WheelDirection { up, down, left, right };

// Key codes (X11 keysyms) for the four modifiers, in the variant the connected server expects.
struct ModifierKeyCodes {
    uint32_t shift = 0xffe1;   // Shift_L
    uint32_t control = 0xffe3; // Control_L
    uint32_t option = 0xffe9;  // Alt_L; Meta_L on Apple's server
    uint32_t command = 0xffeb; // Super_L; Hyper_L on Apple's server
};

class Connection {
public:
    explicit Connection(ConnectionSettings settings);
    ~Connection(); // disconnects and joins the thread; no callback runs after it returns
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // After clearDelegate() returns no callback is running or will run (called from inside a callback,
    // it takes effect when that callback returns).
    void setDelegate(Delegate* delegate);
    void clearDelegate();

    void connect();    // asynchronous; the outcome arrives through stateChanged
    void disconnect(); // prompt and safe at any moment, from any thread, also inside a callback

    State state() const;
    // The framebuffer once the server's init has arrived, else nullptr. It outlives nothing but the
    // connection: hold the shared_ptr for as long as it is used.
    std::shared_ptr<Framebuffer> framebuffer() const;
    bool isAppleServer() const; // the peer announced version 3.889
    ConnectionInfo info() const; // any thread
    ModifierKeyCodes modifierKeyCodes() const;

    // Only the pixels inside the rectangle are requested from the server (the whole framebuffer when
    // nullopt or when it does not intersect it), and kept, with ConnectionSettings::regionFromLayout.
    void setRegionOfInterest(std::optional<std::array<int, 4>> xywh);

    // Asks the server for a new framebuffer size and monitor layout (SetDesktopSize); the outcome
    // arrives as framebufferResized. From any thread; dropped while not connected.
    void setDesktopSize(uint16_t width, uint16_t height, std::vector<ScreenInfo> screens);

    // Input, from any thread; dropped while not connected.
    void keyDown(uint32_t keyCode);
    void keyUp(uint32_t keyCode);
    void pointerMove(uint16_t x, uint16_t y);
    void buttonDown(MouseButton button, uint16_t x, uint16_t y);
    void buttonUp(MouseButton button, uint16_t x, uint16_t y);
    void wheel(WheelDirection direction, uint16_t x, uint16_t y, uint32_t steps);

    // Clipboard redirection: text the server cut arrives here (on the connection's thread), and
    // sendClipboardText hands local text to the server: UTF-8 when the server speaks the Extended
    // Clipboard, else Latin-1 with other characters replaced by "?".
    void setClipboardHandler(std::function<void(const std::string& utf8)> handler);
    void sendClipboardText(const std::string& utf8);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Key-code translation: from a key event's X11 keysym (0 when unknown), its Qt key value and its text
// (UTF-8, may be empty) to the RFB key codes to send, possibly none.
std::vector<uint32_t> translateKey(uint32_t nativeKeysym, int qtKey, const std::string& text);

} // namespace rfb
