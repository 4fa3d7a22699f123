/*
 * Turns a probe's outcome into translated text: a full sentence about the Mac, or a short form
 * built around the port. Both functions switch over the same outcomes, keep no state, and read the
 * error number only for a failed probe, through one shared helper.
 */
#include "store/UnansweredText.h"

#include "model/AddressRules.h"

#include <QLocale>

#include <cstring>

namespace {

QString errorText(int error)
{
    // strerror may reuse its buffer on a later call, so the text is copied into a QString at once,
    // decoded from the locale's encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString UnansweredText::explanation(const Mac& mac, Service service, const ProbeResult& result, double timeoutSeconds)
{
    const QString name = displayName(mac);
    // One arg() call for several values, so a "%2" inside a Mac's name is shown as typed.
    switch (result.outcome) {
    case ProbeResult::Outcome::answered:
        return {};
    case ProbeResult::Outcome::nameNotFound:
        return tr("%1 could not be found on this network.").arg(hostName(mac.address));
    case ProbeResult::Outcome::refused:
        return tr("%1 refused %2: is it switched on in the Mac's Sharing settings?")
            .arg(name, serviceDisplayName(service));
    case ProbeResult::Outcome::noAnswer:
        // The shortest form keeps 2.5 as "2.5" and 3.0 as "3", with the locale's decimal
        // separator.
        return tr("%1 did not answer within %2 seconds: is it asleep or off the VPN?")
            .arg(name, QLocale().toString(timeoutSeconds, 'f', QLocale::FloatingPointShortest));
    case ProbeResult::Outcome::noRoute:
        return tr("This computer has no route to %1: is it connected to the right network or VPN?").arg(name);
    case ProbeResult::Outcome::failed:
        return tr("%1 could not be reached for %2: %3.").arg(name, serviceDisplayName(service), errorText(result.error));
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new outcome is not handled.
    return {};
}

QString UnansweredText::summary(const ProbeResult& result, int port)
{
    switch (result.outcome) {
    case ProbeResult::Outcome::answered:
        return tr("Answered on port %1").arg(port);
    case ProbeResult::Outcome::nameNotFound:
        return tr("Name not found");
    case ProbeResult::Outcome::refused:
        return tr("Refused on port %1").arg(port);
    case ProbeResult::Outcome::noAnswer:
        return tr("No answer on port %1").arg(port);
    case ProbeResult::Outcome::noRoute:
        return tr("No route to port %1").arg(port);
    case ProbeResult::Outcome::failed:
        return tr("Failed on port %1: %2").arg(QString::number(port), errorText(result.error));
    }
    return {};
}
