#pragma once
// Why ssh would not carry a viewer's screen, read from what ssh wrote (it runs in batch mode, so it
// refuses where it would otherwise ask), and the one sentence a person reads for it.
#include <QCoreApplication>
#include <QString>

#include <string>

enum class TunnelRefusal {
    hostKeyUnknown,      // ssh has never seen the Mac's host key
    hostKeyChanged,      // the Mac's host key is not the one ssh knows
    permissionDenied,    // none of the user's keys was accepted
    noRoute,             // no route to the Mac (or its network)
    sshRefused,          // nothing listens on the Mac's SSH port
    timedOut,
    hostNotFound,
    forwardingForbidden, // the SSH server does not forward connections
    screenNotAnswering,  // SSH is in, but nothing answers on the screen port there
    other,
};

class TunnelRefusalText {
    Q_DECLARE_TR_FUNCTIONS(TunnelRefusalText)

public:
    static TunnelRefusal of(const std::string& sshWords);
    // The sentence for what ssh wrote; an unknown refusal quotes ssh's last line.
    static QString sentence(const std::string& sshWords);
};
