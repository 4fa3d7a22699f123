// One picture of each settings pane in a light and a dark palette, saved as artifacts for a person to
// look at. The assertions only guard against blank or wrongly sized pictures.
#include "SettingsFixture.h"
#include "support/DarkPalette.h"
#include "support/TestProcess.h"
#include "ui/settings/MacEditor.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTcpServer>

namespace {

// Writes one PNG and checks it on the way. A failed ASSERT leaves only this helper, so the calling
// test carries on with its next picture.
void save(QWidget& view, const QString& name)
{
    // Events already queued by the last selection or click are handled first, so the grab shows
    // their result.
    QApplication::processEvents();
    const QPixmap picture = view.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 640);
    EXPECT_GE(picture.height(), 460);
    // A blank or half-drawn picture has only a few colours; text and icons bring many.
    const QImage image = picture.toImage();
    // Sampling every third pixel both ways is plenty: at 640 by 460 that is still 214 x 154 =
    // 32956 samples.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20) << name.toStdString();

    // The temporary folder is used only when the variable is not set.
    const QString folder = qEnvironmentVariable("TIDEWELL_ARTIFACT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    const QString path = folder + "/settings-" + name + ".png";
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

} // namespace

TEST(SettingsScreenshots, eachPaneInLightAndDark)
{
    const QPalette saved = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The system picks a free loopback port, so the connection test of the first Mac meets a real
    // listener on its screen port.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));

    for (const auto& [theme, palette] :
        {std::pair {"light", QApplication::style()->standardPalette()}, std::pair {"dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        Mac studio = macNamed("Studio", "127.0.0.1");
        studio.user = "ada";
        studio.symbol = "macmini";
        studio.screen.port = listener.serverPort();
        studio.ssh.port = freeLoopbackPort();
        studio.files.enabled = false;
        studio.pinnedScreens = 2;
        Mac office = macNamed("Office", "office.local:5900");
        office.symbol = "building.2";
        Mac laptop = macNamed("Laptop with a rather long name for the sidebar", "laptop.local");
        laptop.symbol = "laptopcomputer";
        SettingsFixture fixture({studio, office, laptop});
        // The answer the fixture's login items give once registered; it decides what the General
        // picture shows after the toggle is clicked.
        fixture.loginItems.statusAfterRegister = LoginItems::Status::requiresApproval;
        SettingsView& view = fixture.showView({.openSharingSettings = [] {}});

        fixture.store->setSettingsSelection(SettingsItem::mac(studio.id));
        auto* test = child<QPushButton>(view.editor(), "testConnectionButton");
        QTest::mouseClick(test, Qt::LeftButton);
        // The button coming back enabled is taken as the end of the connection test, so the
        // picture holds its results.
        ASSERT_TRUE(QTest::qWaitFor([&] { return test->isEnabled(); }, 10000));
        // Back to the top, so that the light and the dark picture show the same part of the
        // editor.
        view.editor()->verticalScrollBar()->setValue(0);
        save(view, QStringLiteral("editor-%1").arg(theme));

        fixture.store->setSettingsSelection(SettingsItem::mac(office.id));
        save(view, QStringLiteral("editor-hints-%1").arg(theme));

        fixture.store->setSettingsSelection(SettingsItem::general());
        QTest::mouseClick(child<QCheckBox>(&view, "openAtLoginToggle"), Qt::LeftButton);
        save(view, QStringLiteral("general-%1").arg(theme));

        fixture.store->setSettingsSelection(SettingsItem::guide());
        save(view, QStringLiteral("guide-%1").arg(theme));
    }
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    QApplication::setPalette(saved);
}
