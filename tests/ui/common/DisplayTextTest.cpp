// Outside text as it is shown: one line, no controls, no reordering, "&" as itself.
#include "ui/common/DisplayText.h"

#include <QTextDocument>

#include <gtest/gtest.h>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct Case {
    std::u16string_view stored;
    std::u16string_view shown;
};

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

const Case cases[] = {
    {u"Mac mini"sv, u"Mac mini"sv}, {u""sv, u""sv},
    {u"Büro – Studio 🖥"sv, u"Büro – Studio 🖥"sv}, // letters, dashes and emoji stay
    {u"Mac\nmini"sv, u"Mac mini"sv}, {u"Mac\r\n\tmini"sv, u"Mac mini"sv}, // a run of controls is one space
    {u"\nMac\n"sv, u" Mac "sv}, {u"a\u0000b\u0007c\u001Bd\u007Fe"sv, u"a b c d e"sv},
    {u"a\u0085b\u009Bc"sv, u"a b c"sv}, // C1 controls
    {u"a\u2028b\u2029c"sv, u"a b c"sv}, // line and paragraph separators
    {u"\u202Eevil.exe\u202C"sv, u"evil.exe"sv}, {u"x\u202Ax\u202Bx\u202Cx\u202Dx"sv, u"xxxxx"sv},
    {u"x\u2066x\u2067x\u2068x\u2069x"sv, u"xxxxx"sv}, {u"x\u200Ex\u200Fx\u061Cx"sv, u"xxxx"sv},
    {u"a\n\u202E\tb"sv, u"a b"sv}, // a dropped control does not split a run
    {u"שלום Mac"sv, u"שלום Mac"sv}, // right-to-left letters keep their own direction
    {u"R&D <b>lab</b>"sv, u"R&D <b>lab</b>"sv}, {u"a\u200Db"sv, u"a\u200Db"sv}, // joiners are not controls
};

TEST(DisplayText, ShowsOneLineOfTheVisibleCharactersInStoredOrder)
{
    for (const Case& c : cases) {
        EXPECT_EQ(literalText(text(c.stored)), text(c.shown)) << text(c.stored).toStdString();
    }
}

TEST(DisplayText, DoublesAmpersandsWhereShortcutsAreRead)
{
    EXPECT_EQ(literalMnemonicText("R&D"), "R&&D");
    EXPECT_EQ(literalMnemonicText("&&\n&"), "&&&& &&");
    EXPECT_EQ(literalMnemonicText(QString::fromUtf16(u"\u202EA&B")), "A&&B");
}

TEST(DisplayText, AToolTipShowsMarkupLikeNamesAsTheyAre)
{
    for (const QString& text :
        {QStringLiteral("Sends <b>Lab</b> a packet"), QStringLiteral("<img src=x> & co"),
            QStringLiteral("Plain & <simple>"), QStringLiteral("Lab\nmini")}) {
        const QString tip = literalToolTip(text);
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText(), literalText(text)) << text.toStdString();
    }
    EXPECT_EQ(literalToolTip("Office & Lab"), "Office & Lab"); // plain text stays plain
}

} // namespace
