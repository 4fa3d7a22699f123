/*
 * Checks how a list of Mac records is read from JSON bytes and written back. Reading runs tables
 * of byte strings against records built by record and with; writing is compared with exact bytes
 * and parsed by Qt's JSON classes, and random lists go through both directions. Two kinds of bad
 * input are kept apart: bytes that are not one JSON array give no list, while a bad member inside
 * a good array falls back to its default or is clamped and the rest of the list stays.
 */
#include "model/ListFile.h"
#include "model/WakeAddress.h"

#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QUuid idA = QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
const QUuid idB = QUuid::fromString(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));

// A record with the reader's defaults; `id` left null stands for "a fresh random id".
Mac record(QUuid id = {})
{
    // Only the id is set, so expectations follow whatever defaults Mac declares; the write test
    // spells those out as bytes.
    Mac mac;
    mac.id = id;
    return mac;
}

// Takes the record by value, so the change lands on a copy and one shared defaults record can
// serve many cases.
Mac with(Mac mac, const std::function<void(Mac&)>& change)
{
    change(mac);
    return mac;
}

// One input with the records it must give, in order. A null id in expected means that the reader
// has to make up an id of its own, which the loop over the cases checks separately.
struct ReadCase {
    const char* what;
    QByteArray bytes;
    QList<Mac> expected;
};

// Wraps one record object's members in a list with a known id.
QByteArray oneRecord(const char* members)
{
    // The comma is added only when members follow: an empty string gives an object with the id
    // alone, where a trailing comma would not be JSON. The id is in lower case here, yet equals
    // idA because QUuid values are compared, not texts.
    return QByteArray("[{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"") + (*members ? "," : "") + members
        + "}]";
}

} // namespace

TEST(ListFileRead, bytesThatAreNotAJsonArrayAreAnUnreadableList)
{
    // The cases with a NUL pass their length, because building a QByteArray from a plain literal
    // stops at the first NUL: "[]\0text" would shrink to "[]", a valid empty list, and the check
    // would fail. The 7 counts two brackets, the NUL and four letters.
    const QByteArray cases[] = {
        "", "macs", "null", "42", "\"[]\"", "{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\"}",
        "[{\"name\":\"Studio\"}", // truncated
        "[] []", // trailing garbage
        QByteArray("[]\0text", 7), // a NUL and more after the list
        QByteArray("[]\0", 3),
        QByteArray("[{\"name\":\"Stu\0dio\"}]", 20), // a NUL is no JSON character anywhere
        "\xff\xfe[]", // not UTF-8 at all
        "[\"\xc3\x28\"]", // invalid UTF-8 inside a string
        "[{\"name\":\"\xed\xa0\x80\"}]", // an encoded surrogate is not UTF-8
        QByteArray(5000, '[') + QByteArray(5000, ']'), // nesting deeper than the parser allows
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(readMacList(bytes).has_value()) << bytes.left(60).toStdString();
}

TEST(ListFileRead, readsEachMemberLeniently)
{
    // Each case names only what differs from the defaults, so a member that the reader ignores or
    // rejects shows up as plain defaults. Rejecting and clamping differ: pinnedScreens 9 becomes 4
    // and -2 becomes 0, but 2.5 and 1e30 count as absent and give 0, while 3e0 is whole and gives
    // 3.
    const Mac defaults = record(idA);
    const ReadCase cases[] = {
        {"empty array", "[]", {}},
        {"elements that are not objects are dropped",
            "[1,\"Studio\",null,[],true,{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\"},2.5]", {defaults}},
        {"all members",
            oneRecord("\"name\":\"Studio\",\"address\":\"studio.local\",\"user\":\"ana\","
                      "\"symbol\":\"macmini\",\"screen\":{\"enabled\":false,\"port\":5901},"
                      "\"ssh\":{\"enabled\":true},\"files\":{\"enabled\":true,\"port\":1445},"
                      "\"pinnedScreens\":2"),
            {with(defaults,
                [](Mac& m) {
                    m.name = "Studio", m.address = "studio.local", m.user = "ana", m.symbol = "macmini";
                    m.screen = {false, 5901}, m.files.port = 1445, m.pinnedScreens = 2;
                })}},
        {"members in another order and unknown keys",
            "[{\"pinnedScreens\":1,\"extra\":{\"a\":[]},\"name\":\"X\",\"id\":\"0F8FAD5B-D9CB-469F-A165-"
            "70867728950E\"}]",
            {with(defaults, [](Mac& m) { m.name = "X", m.pinnedScreens = 1; })}},
        {"texts of the wrong type",
            oneRecord("\"name\":1,\"address\":null,\"user\":[\"a\"],\"symbol\":false"), {defaults}},
        {"pinnedScreens 9 is clamped", oneRecord("\"pinnedScreens\":9"),
            {with(defaults, [](Mac& m) { m.pinnedScreens = 4; })}},
        {"pinnedScreens -2 is clamped", oneRecord("\"pinnedScreens\":-2"), {defaults}},
        {"pinnedScreens huge is clamped", oneRecord("\"pinnedScreens\":9223372036854775807"),
            {with(defaults, [](Mac& m) { m.pinnedScreens = 4; })}},
        {"pinnedScreens as a string", oneRecord("\"pinnedScreens\":\"2\""), {defaults}},
        {"pinnedScreens not whole", oneRecord("\"pinnedScreens\":2.5"), {defaults}},
        {"pinnedScreens beyond 64 bits", oneRecord("\"pinnedScreens\":1e30"), {defaults}},
        {"pinnedScreens whole in exponent form", oneRecord("\"pinnedScreens\":3e0"),
            {with(defaults, [](Mac& m) { m.pinnedScreens = 3; })}},
        {"ports 0 and 65536 are no port, 1 and 65535 stay",
            oneRecord("\"screen\":{\"enabled\":true,\"port\":0},\"ssh\":{\"enabled\":true,\"port\":65536},"
                      "\"files\":{\"enabled\":true,\"port\":1}"),
            {with(defaults, [](Mac& m) { m.files.port = 1; })}},
        {"port 65535", oneRecord("\"ssh\":{\"enabled\":true,\"port\":65535}"),
            {with(defaults, [](Mac& m) { m.ssh.port = 65535; })}},
        {"a port of the wrong kind is no port; enabled beside it counts",
            oneRecord("\"ssh\":{\"enabled\":false,\"port\":\"22\"},\"screen\":{\"port\":22.5},"
                      "\"files\":{\"enabled\":false,\"port\":-445}"),
            {with(defaults, [](Mac& m) { m.ssh.enabled = false, m.files.enabled = false; })}},
        {"enabled not a boolean spoils that service only, port included",
            oneRecord(
                "\"screen\":{\"enabled\":\"no\",\"port\":5901},\"ssh\":{\"enabled\":false,\"port\":2222},"
                "\"files\":{\"enabled\":null}"),
            {with(defaults,
                [](Mac& m) {
                    // Only ssh changes. The 5901 given for screen is lost with its unusable
                    // enabled value, and files with a null enabled stays at its defaults.
                    m.ssh = {false, 2222};
                })}},
        {"enabled missing means enabled", oneRecord("\"files\":{\"port\":1445}"),
            {with(defaults, [](Mac& m) { m.files.port = 1445; })}},
        {"service that is not an object", oneRecord("\"screen\":false,\"ssh\":[],\"files\":\"on\""),
            {defaults}},
        {"ids in either case, duplicates kept in order",
            "[{\"id\":\"7c9e6679-7425-40de-944b-e07fc1f90ae7\",\"name\":\"1\"},"
            "{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\",\"name\":\"2\"}]",
            {with(record(idB), [](Mac& m) { m.name = "1"; }),
                with(record(idB), [](Mac& m) { m.name = "2"; })}},
        {"wakeAddress in either case is kept in upper case",
            oneRecord("\"wakeAddress\":\"a4:83:e7:0B:1c:FF\""),
            {with(defaults, [](Mac& m) { m.wakeAddress = "A4:83:E7:0B:1C:FF"; })}},
        {"a malformed wakeAddress is dropped",
            "[{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"wakeAddress\":\"A4-83-E7-0B-1C-FF\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"wakeAddress\":\"A4:83:E7:0B:1C\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"wakeAddress\":\"A4:83:E7:0B:1C:+F\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"wakeAddress\":\"A4:83:E7:0B:1C:FG\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"wakeAddress\":42}]",
            {defaults, defaults, defaults, defaults, defaults}},
        {"screenThroughSsh takes its two words; anything else is off",
            "[{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"screenThroughSsh\":\"automatic\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"screenThroughSsh\":\"always\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"screenThroughSsh\":\"Always\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"screenThroughSsh\":\"off\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"screenThroughSsh\":true}]",
            {with(defaults, [](Mac& m) { m.screenThroughSsh = ScreenTunnel::automatic; }),
                with(defaults, [](Mac& m) { m.screenThroughSsh = ScreenTunnel::always; }), defaults, defaults,
                defaults}},
        {"viewOnly only when it is true",
            "[{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"viewOnly\":true},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"viewOnly\":false},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"viewOnly\":\"true\"},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"viewOnly\":1}]",
            {with(defaults, [](Mac& m) { m.viewOnly = true; }), defaults, defaults, defaults}},
        {"commandForControl only when it is true",
            "[{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"commandForControl\":true},"
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"commandForControl\":\"yes\"}]",
            {with(defaults, [](Mac& m) { m.commandForControl = true; }), defaults}},
        {"no members at all", "[{}]", {record()}},
        {"id in braces is not the canonical form", "[{\"id\":\"{7C9E6679-7425-40DE-944B-E07FC1F90AE7}\"}]",
            {record()}},
        {"id without hyphens", "[{\"id\":\"7C9E6679742540DE944BE07FC1F90AE7\"}]", {record()}},
        {"id of the wrong type", "[{\"id\":7}]", {record()}},
        {"id that is not hex", "[{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AEZ\"}]", {record()}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QList<Mac>> read = readMacList(c.bytes);
        // This guards the dereference of the optional, and the size check after it guards the
        // index into expected. Failing either ends the whole test, so later cases do not run.
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), c.expected.size());
        for (qsizetype i = 0; i < read->size(); ++i) {
            Mac expected = c.expected[i];
            // A made-up id cannot be known in advance. It is checked for not being null and then
            // copied into the expected record, so the comparison below still covers the other
            // members.
            if (expected.id.isNull()) {
                EXPECT_FALSE(read->at(i).id.isNull());
                expected.id = read->at(i).id;
            }
            EXPECT_EQ(read->at(i), expected);
        }
    }
}

TEST(ListFileRead, aMissingIdIsDifferentOnEachReading)
{
    // The first record has no id and the second an unreadable one; both get a random id. Nothing
    // ties that id to the bytes, so it lasts only if the list is written back after reading.
    const QByteArray bytes = "[{\"name\":\"A\"},{\"id\":\"bad\",\"name\":\"B\"}]";
    const QList<Mac> first = readMacList(bytes).value();
    const QList<Mac> second = readMacList(bytes).value();
    ASSERT_EQ(first.size(), 2);
    EXPECT_NE(first[0].id, first[1].id);
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_NE(first[1].id, second[1].id);
}

// Any text a user could type survives; a longer one is cut to the bound, never inside a character.
TEST(ListFileRead, longTextsAreCutToTheBound)
{
    // The bound counts UTF-16 units, as QString does, and this character takes two. After
    // maxListTextLength - 1 letters a cut at the bound would keep only its first half, so the
    // whole character goes and the text ends one unit short. After maxListTextLength - 2 letters
    // it ends exactly at the bound and stays.
    const QString pair = QStringLiteral("\U0001F5A5"); // two UTF-16 units
    const struct {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"at the bound", QString(maxListTextLength, u'a'), QString(maxListTextLength, u'a')},
        {"one past it", QString(maxListTextLength + 1, u'a'), QString(maxListTextLength, u'a')},
        {"megabytes", QString(3'000'000, u'a'), QString(maxListTextLength, u'a')},
        {"a character across the bound", QString(maxListTextLength - 1, u'a') + pair,
            QString(maxListTextLength - 1, u'a')},
        {"a character that ends at it", QString(maxListTextLength - 2, u'a') + pair,
            QString(maxListTextLength - 2, u'a') + pair},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mac mac = record(idA);
        // One value goes into four texts, so each has to respect the bound. The check sees only
        // writing and reading together, not which of the two makes the cut.
        mac.name = mac.address = mac.user = mac.symbol = c.text;
        Mac expected = record(idA);
        expected.name = expected.address = expected.user = expected.symbol = c.expected;
        EXPECT_EQ(readMacList(writeMacList({mac})), QList<Mac> {expected});
    }
}

TEST(ListFileWrite, writesCompactMembersInOrderWithUpperCaseIds)
{
    EXPECT_EQ(writeMacList({}), "[]");

    Mac studio = record(QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
    studio.name = "Studio";
    studio.address = "studio.local";
    studio.user = "ana";
    studio.symbol = "macmini";
    studio.screen = {true, 5901};
    // A port without a value leaves the port key out: files is written with enabled alone, while
    // screen keeps its 5901.
    studio.files = {false, std::nullopt};
    studio.pinnedScreens = 2;
    // The whole output is compared, so key order and spacing count. The second record shows what
    // defaults look like: empty texts and pinnedScreens 0 are written, while wakeAddress,
    // screenThroughSsh, viewOnly and commandForControl are left out.
    EXPECT_EQ(writeMacList({studio, record(idB)}),
        "[{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"name\":\"Studio\",\"address\":\"studio.local\","
        "\"user\":\"ana\",\"symbol\":\"macmini\",\"screen\":{\"enabled\":true,\"port\":5901},"
        "\"ssh\":{\"enabled\":true},\"files\":{\"enabled\":false},\"pinnedScreens\":2},"
        "{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\",\"name\":\"\",\"address\":\"\",\"user\":\"\","
        "\"symbol\":\"desktopcomputer\",\"screen\":{\"enabled\":true},\"ssh\":{\"enabled\":true},"
        "\"files\":{\"enabled\":true},\"pinnedScreens\":0}]");

    studio.wakeAddress = "A4:83:E7:0B:1C:FF";
    EXPECT_TRUE(writeMacList({studio}).endsWith(",\"pinnedScreens\":2,\"wakeAddress\":\"A4:83:E7:0B:1C:FF\"}]"));
    // Written only when it is not the default, after the members older copies know.
    studio.screenThroughSsh = ScreenTunnel::automatic;
    EXPECT_TRUE(writeMacList({studio}).endsWith(
        ",\"wakeAddress\":\"A4:83:E7:0B:1C:FF\",\"screenThroughSsh\":\"automatic\"}]"));
    studio.screenThroughSsh = ScreenTunnel::always;
    EXPECT_TRUE(writeMacList({studio}).endsWith(",\"screenThroughSsh\":\"always\"}]"));
    studio.viewOnly = true;
    EXPECT_TRUE(writeMacList({studio}).endsWith(",\"screenThroughSsh\":\"always\",\"viewOnly\":true}]"));
    studio.commandForControl = true;
    EXPECT_TRUE(writeMacList({studio}).endsWith(",\"viewOnly\":true,\"commandForControl\":true}]"));
    // value(0) gives a default record when the list is empty, so that shows as a mismatch. This
    // also covers viewOnly and commandForControl, which the random round trip leaves at their
    // defaults.
    EXPECT_EQ(readMacList(writeMacList({studio})).value().value(0), studio);
}

TEST(ListFileWrite, textsThatNeedEscapingAreValidJson)
{
    Mac mac = record(idA);
    // Mixes characters JSON must escape, such as quotes, the backslash and those below U+0020,
    // with ones it may carry as they are, such as the slash, U+007F, é and U+2028.
    mac.name = QString::fromUtf8("\"quoted\" back\\slash /slash\ttab\nline\r\x01\x1f\x7f é 😀 \u2028");
    mac.user = QString(QChar(0)); // a NUL survives as \u0000
    // The low half comes before the high half, so the two do not form a pair, and the x keeps the
    // high half from being the end of the text.
    mac.address = QString(QChar(0xDC00)) + QChar(0xD800) + "x"; // unpaired surrogates survive escaped
    const QByteArray bytes = writeMacList({mac});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    EXPECT_EQ(document.array().at(0).toObject().value(u"name").toString(), mac.name);
    EXPECT_EQ(document.array().at(0).toObject().value(u"user").toString(), mac.user);
    EXPECT_EQ(document.array().at(0).toObject().value(u"address").toString(), mac.address);
    // Decoding puts the replacement character where bytes are not valid UTF-8, so finding none
    // shows that the lone surrogates were not written raw.
    EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
    EXPECT_FALSE(bytes.contains('\n'));
}

// Any list whose ports lie in 1..65535 and whose pinnedScreens lie in 0..4 survives writing and reading.
TEST(ListFileRoundTrip, readingWhatWasWrittenGivesAnEqualList)
{
    // A new seed on each run varies the lists; the trace prints it on failure, and using that
    // number here repeats the same draws, apart from the ids made by Mac::makeNew.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const QString alphabet = QString::fromUtf8("aZ09 .-_@:/[]%\"\\\t\n\r\x01\x1f\x7fé€😀\u00a0\u2028\u200b");
    const auto text = [&] {
        QString s;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            // Picks a UTF-16 unit, not a character. The emoji fills two places in the alphabet,
            // and landing on its second half steps back one, so either half adds the whole pair.
            // at - 1 is valid because a low half in the alphabet follows its high half.
            const qsizetype at = random.bounded(int(alphabet.size()));
            // Keep surrogate pairs whole: the list holds valid Unicode text.
            if (alphabet[at].isLowSurrogate())
                s += alphabet.mid(at - 1, 2);
            else if (alphabet[at].isHighSurrogate())
                s += alphabet.mid(at, 2);
            else
                s += alphabet[at];
        }
        return s;
    };
    const auto service = [&] {
        // About half of the services get no port, the others one from 1 to 65535, since the upper
        // bound is exclusive. The reader would turn 0 or 65536 into no port, which would break the
        // equality.
        ServiceConfig config {random.bounded(2) == 1, std::nullopt};
        if (random.bounded(2) == 1)
            config.port = random.bounded(1, 65536);
        return config;
    };
    for (int round = 0; round < 200; ++round) {
        QList<Mac> macs;
        const int count = random.bounded(5);
        for (int i = 0; i < count; ++i) {
            Mac mac = Mac::makeNew();
            mac.name = text();
            mac.address = text();
            mac.user = text();
            mac.symbol = text();
            mac.screen = service();
            mac.ssh = service();
            mac.files = service();
            // 0 to 4, the values the reader keeps; 5 would be clamped to 4.
            mac.pinnedScreens = random.bounded(5);
            if (random.bounded(2) == 1) {
                HardwareAddress wake;
                for (std::uint8_t& byte : wake)
                    byte = std::uint8_t(random.bounded(256));
                // The reader turns addresses into upper case, so wakeAddressText has to give that
                // form already for the lists to be equal.
                mac.wakeAddress = wakeAddressText(wake);
            }
            // The cast takes 0, 1 or 2 as values of ScreenTunnel; a further value is not tried
            // until this bound grows.
            mac.screenThroughSsh = ScreenTunnel(random.bounded(3));
            macs.append(mac);
        }
        const QByteArray bytes = writeMacList(macs);
        ASSERT_EQ(readMacList(bytes), macs) << bytes.toStdString();
    }
}
