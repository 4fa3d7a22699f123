#pragma once
// Where a viewer session stands; the window shows a form, a message, a spinner, the picture or a
// waiting notice accordingly. Payloads: `failed` and an optional message (the server's reason) for
// needsPassword, an optional message for closed.
#include <QMetaType>
#include <QString>

#include <optional>

class Phase {
public:
    enum class Kind { needsPassword, closed, connecting, live, waitingForScreen };

    static Phase needsPassword(bool failed, std::optional<QString> message = std::nullopt)
    {
        return Phase(Kind::needsPassword, failed, std::move(message));
    }
    static Phase closed(std::optional<QString> message)
    {
        return Phase(Kind::closed, false, std::move(message));
    }
    static Phase connecting() { return Phase(Kind::connecting, false, std::nullopt); }
    static Phase live() { return Phase(Kind::live, false, std::nullopt); }
    static Phase waitingForScreen() { return Phase(Kind::waitingForScreen, false, std::nullopt); }

    Phase() = default; // for the meta-type system: needsPassword(false)
    Kind kind() const { return m_kind; }
    bool failed() const { return m_failed; } // needsPassword only
    const std::optional<QString>& message() const { return m_message; } // closed and needsPassword

    bool operator==(const Phase&) const = default;

private:
    Phase(Kind kind, bool failed, std::optional<QString> message)
        : m_kind(kind)
        , m_failed(failed)
        , m_message(std::move(message))
    { }

    Kind m_kind = Kind::needsPassword;
    bool m_failed = false;
    std::optional<QString> m_message;
};

Q_DECLARE_METATYPE(Phase)
