// The identity of a viewer window: equality, hashing and its keyed form.
#include "app/ViewerTarget.h"

#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace {
const QUuid id = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QUuid otherID = QUuid::fromString(QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0"));

// Text that is not valid JSON also comes out as an empty object, so a typo in a case expected to
// fail would go unnoticed.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(ViewerTargetTest, EqualWhenMacAndSlotAreEqual)
{
    // Four entries, one of them a repeat, leave three. The set drops a repeat only if equal
    // targets hash alike as well as compare equal.
    const QSet<ViewerTarget> targets {{id, 0}, {id, 0}, {id, 1}, {otherID, 0}};
    EXPECT_EQ(targets.size(), 3);
    EXPECT_TRUE(targets.contains({id, 1}));
    // This id and this slot are each in the set, but not together: both have to match at once.
    EXPECT_FALSE(targets.contains({otherID, 1}));
}

TEST(ViewerTargetTest, TheWholeDesktopIsATargetOfItsOwn)
{
    const ViewerTarget whole {id, ViewerTarget::wholeDesktopSlot};
    EXPECT_TRUE(whole.isWholeDesktop());
    EXPECT_FALSE((ViewerTarget {id, 0}).isWholeDesktop());
    EXPECT_NE(whole, (ViewerTarget {id, 0}));
    // A QJsonObject keeps its keys sorted, so macID comes before slot whatever order they were
    // inserted in.
    EXPECT_EQ(QJsonDocument(whole.toJson()).toJson(QJsonDocument::Compact),
        R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":-1})");
    EXPECT_EQ(ViewerTarget::fromJson(whole.toJson()), whole);
}

TEST(ViewerTargetTest, EncodesAsMacIDAndSlot)
{
    const ViewerTarget target {id, 2};
    EXPECT_EQ(QJsonDocument(target.toJson()).toJson(QJsonDocument::Compact),
        R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":2})");
    EXPECT_EQ(ViewerTarget::fromJson(target.toJson()), target);
}

TEST(ViewerTargetTest, DecodesOnlyACompleteRecord)
{
    struct Case {
        const char* json;
        std::optional<ViewerTarget> expected;
    };
    // Lower-case letters, another key order and an unknown key do no harm, and -1 is a valid slot.
    // Braces round the id, a missing key, or a slot that is a fraction, a string or beyond an int,
    // like 1e300, give nothing.
    const Case cases[] = {
        {R"({"macID":"6f9619ff-8b86-d011-b42d-00c04fc964ff","slot":0})", ViewerTarget {id, 0}},
        {R"({"slot":3,"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","extra":true})", ViewerTarget {id, 3}},
        {R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":-1})", ViewerTarget {id, -1}},
        {R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})", std::nullopt},
        {R"({"slot":1})", std::nullopt},
        {R"({"macID":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","slot":1})", std::nullopt},
        {R"({"macID":"not a uuid","slot":1})", std::nullopt},
        {R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":1.5})", std::nullopt},
        {R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":"1"})", std::nullopt},
        {R"({"macID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","slot":1e300})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = ViewerTarget::fromJson(parse(c.json));
        EXPECT_EQ(decoded.has_value(), c.expected.has_value());
        // Only two values can be compared; where just one side has one, the check above has
        // already failed.
        if (decoded && c.expected) {
            EXPECT_TRUE(*decoded == *c.expected);
        }
    }
}
