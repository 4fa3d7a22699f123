// What the user reads about a service that did not answer, for every cause.
#include "model/Mac.h"
#include "store/UnansweredText.h"
#include "support/QtPrinters.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using Outcome = ProbeResult::Outcome;

namespace {

// The address has a user part on purpose: the texts that fall back to the address must show
// "studio.local" without "ana@".
Mac studio(const QString& name = QStringLiteral("Studio"))
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = QStringLiteral("ana@studio.local");
    return mac;
}

} // namespace

TEST(UnansweredText, explainsEachCauseAndWhatToTry)
{
    // The wording of a system error depends on the platform and locale, so the expected text asks
    // for it at run time. Converting at once also keeps a copy, as a later strerror call may
    // overwrite its buffer.
    const QString tooManyFiles = QString::fromLocal8Bit(std::strerror(EMFILE));
    const struct {
        // Two names are special: "Lab %2 %1" must come through unchanged, though it looks like
        // QString::arg placeholders, and a name of spaces only gives way to the host.
        Mac mac;
        Service service;
        // Only the failed outcome carries a second value, the errno whose message ends the
        // sentence.
        ProbeResult result;
        // Shown without needless decimals: 2.5 reads "2.5" and 10 reads "10".
        double seconds;
        // Empty for a service that answered, as there is nothing to explain.
        QString text;
    } cases[] = {
        {studio(), Service::screen, {Outcome::nameNotFound}, 2.5, "studio.local could not be found on this network."},
        {studio(), Service::screen, {Outcome::refused}, 2.5,
            "Studio refused Screen Sharing: is it switched on in the Mac's Sharing settings?"},
        {studio(), Service::ssh, {Outcome::noAnswer}, 2.5,
            "Studio did not answer within 2.5 seconds: is it asleep or off the VPN?"},
        {studio(), Service::ssh, {Outcome::noAnswer}, 10, "Studio did not answer within 10 seconds: is it asleep or off the VPN?"},
        {studio(), Service::files, {Outcome::noRoute}, 2.5,
            "This computer has no route to Studio: is it connected to the right network or VPN?"},
        {studio(), Service::files, {Outcome::failed, EMFILE}, 2.5,
            "Studio could not be reached for File Sharing: " + tooManyFiles + "."},
        {studio("Lab %2 %1"), Service::screen, {Outcome::refused}, 2.5,
            "Lab %2 %1 refused Screen Sharing: is it switched on in the Mac's Sharing settings?"},
        {studio("  "), Service::ssh, {Outcome::noAnswer}, 2.5,
            "studio.local did not answer within 2.5 seconds: is it asleep or off the VPN?"},
        {studio(), Service::screen, {Outcome::answered}, 2.5, ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        EXPECT_EQ(UnansweredText::explanation(entry.mac, entry.service, entry.result, entry.seconds), entry.text);
    }
}

// The summary is given neither the Mac nor the service, just the result and the port. A name that
// was not found is the one case whose text leaves the port out.
TEST(UnansweredText, summaryNamesTheCauseAndThePort)
{
    const QString refusedText = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct {
        ProbeResult result;
        QString text;
    } cases[] = {
        {{Outcome::answered}, "Answered on port 5900"},
        {{Outcome::nameNotFound}, "Name not found"},
        {{Outcome::refused}, "Refused on port 5900"},
        {{Outcome::noAnswer}, "No answer on port 5900"},
        {{Outcome::noRoute}, "No route to port 5900"},
        {{Outcome::failed, EACCES}, "Failed on port 5900: " + refusedText},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(UnansweredText::summary(entry.result, 5900), entry.text);
}
