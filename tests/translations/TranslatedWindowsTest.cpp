// The program's windows in the language the environment names: ctest runs this under LANG=de_DE.UTF-8
// (the German cases) and under en_US.UTF-8 and fr_FR.UTF-8 (the English cases: a language without a
// translation reads English, with English plural forms). The translators are the ones main() installs.
#include "TsFile.h"
#include "app/DefaultWindowContent.h"
#include "app/PlatformServices.h"
#include "app/TidewellApp.h"
#include "app/Translations.h"
#include "model/ListFile.h"
#include "support/LoopbackPorts.h"
#include "support/TemporaryListFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every text a person reads in `root` and its children: labels, buttons, placeholders, list items.
QStringList shownTexts(const QWidget* root)
{
    QStringList texts {root->windowTitle()};
    for (const QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QLineEdit* field : root->findChildren<QLineEdit*>())
        texts << field->placeholderText();
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
    }
    texts.removeAll(QString());
    return texts;
}

class TranslatedWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installTranslations(*qApp); }

    TranslatedWindows()
    {
        Mac one = Mac::makeNew();
        one.name = "Studio";
        one.address = "127.0.0.1"; // polled at once: loopback only
        one.pinnedScreens = 1;
        one.screen.port = refusing.port();
        Mac two = one;
        two.id = QUuid::createUuid();
        two.name = "Atelier";
        two.pinnedScreens = 2;
        macs = {one, two};
        file.write(writeMacList(macs));
        app = std::make_unique<TidewellApp>(file.options(), defaultWindowContent(services));
    }

    // The settings window showing `item`, with everything it reads; a picture of it goes to the artifacts.
    QStringList settingsTexts(const SettingsItem& item, const QString& picture)
    {
        app->store().setSettingsSelection(item);
        QWidget* window = app->windows().openSettings();
        QCoreApplication::processEvents();
        save(window, picture);
        return shownTexts(window);
    }

    QStringList panelTexts()
    {
        app->panel().open(std::nullopt, QPoint(40, 40));
        QCoreApplication::processEvents();
        save(&app->panel(), "panel");
        return shownTexts(&app->panel());
    }

    static void save(QWidget* window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("TIDEWELL_ARTIFACT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        window->grab().save(folder + "/translated-" + QLocale::system().name() + "-" + name + ".png");
    }

    // The locale Qt derived from the environment is the one LANG names, also where the C library has
    // no such locale generated.
    static void expectLocaleFromLang()
    {
        ASSERT_EQ(QLocale::system().name(), qEnvironmentVariable("LANG").section('.', 0, 0));
    }

    RefusingPort refusing;
    TemporaryListFile file;
    PlatformServices services = makePlatformServices();
    QList<Mac> macs;
    std::unique_ptr<TidewellApp> app;
};

} // namespace

TEST_F(TranslatedWindows, GermanSettingsWindowAndPanel)
{
    expectLocaleFromLang();
    ASSERT_EQ(QLocale::system().language(), QLocale::German);

    const QStringList general = settingsTexts(SettingsItem::general(), "general");
    EXPECT_EQ(app->windows().settingsWindow()->windowTitle(), "Tidewell-Einstellungen");
    for (const char* text : {"Allgemein", "Einrichtungsanleitung", "Tidewell bei der Anmeldung öffnen",
             "Einrichtungsanleitung öffnen", "Mac hinzufügen"})
        EXPECT_TRUE(general.contains(QString::fromUtf8(text))) << text << "\n"
                                                               << general.join('\n').toStdString();

    const QStringList one = settingsTexts(SettingsItem::mac(macs[0].id), "one-screen");
    EXPECT_TRUE(one.contains(QString::fromUtf8("Einzelbildschirm-Betrachter: 1 Bildschirm")));
    EXPECT_TRUE(one.contains("Verbindung testen"));
    const QStringList two = settingsTexts(SettingsItem::mac(macs[1].id), "two-screens");
    EXPECT_TRUE(two.contains(QString::fromUtf8("Einzelbildschirm-Betrachter: 2 Bildschirme")));
    const QStringList guide = settingsTexts(SettingsItem::guide(), "guide");
    EXPECT_TRUE(
        guide.contains(QString::fromUtf8("Tailscale auf diesem Computer und auf Ihrem Mac installieren")));

    // Qt's own texts come in the same language: the standard Cancel button of the confirmation.
    QWidget* settings = app->windows().settingsWindow();
    QTest::mouseClick(settings->findChild<QAbstractButton*>("removeMacButton"), Qt::LeftButton);
    auto* confirmation = settings->findChild<QMessageBox*>("removeConfirmation");
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->button(QMessageBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(confirmation->text(), "Diesen Mac entfernen?");
    confirmation->reject();

    // The viewer says in German why it could not connect: nothing listens on the Mac's port.
    QWidget* viewer = app->windows().openViewer({macs[0].id, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* form = viewer->findChild<QWidget*>("signInForm");
        return form && form->isVisible();
    }, 20000));
    viewer->findChild<QLineEdit*>("signInUser")->setText("admin");
    viewer->findChild<QLineEdit*>("signInPassword")->setText("pw");
    viewer->findChild<QCheckBox*>("signInRemember")->setChecked(false);
    QTest::mouseClick(viewer->findChild<QAbstractButton*>("signInConnect"), Qt::LeftButton);
    QLabel* closed = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        closed = viewer->findChild<QLabel*>("closedMessage");
        return closed && closed->isVisible();
    }, 20000));
    // The notice is laid out for its message on a later turn of the event loop; the picture waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return closed->width() >= closed->minimumWidth() && closed->parentWidget()->rect().contains(closed->geometry());
    }, 5000));
    save(viewer, "viewer-refused");
    EXPECT_EQ(closed->text(), QString::fromUtf8("Der Computer hat die Verbindung abgelehnt; prüfen Sie, ob die "
                                                "Bildschirmfreigabe eingeschaltet ist."));

    const QStringList panel = panelTexts();
    for (const char* text : {"Einstellungen…", "Tidewell beenden", "Bildschirm 1", "Bildschirm 2", "Studio"})
        EXPECT_TRUE(panel.contains(QString::fromUtf8(text))) << text << "\n"
                                                             << panel.join('\n').toStdString();

    // Nothing in these windows is left in English where German has its own words.
    QSet<QString> english;
    for (const TsMessage& message : readTsFile(TIDEWELL_TS_DIR "/tidewell_de.ts")) {
        if (!message.translations.contains(message.source))
            english.insert(message.source);
    }
    ASSERT_FALSE(english.isEmpty());
    for (const QString& text : general + one + two + guide + panel)
        EXPECT_FALSE(english.contains(text)) << "untranslated: " << text.toStdString();
}

TEST_F(TranslatedWindows, EnglishSettingsWindowAndPanel)
{
    expectLocaleFromLang();
    ASSERT_NE(QLocale::system().language(), QLocale::German);

    const QStringList general = settingsTexts(SettingsItem::general(), "general");
    EXPECT_EQ(app->windows().settingsWindow()->windowTitle(), "Tidewell Settings");
    EXPECT_TRUE(general.contains("Open Tidewell at login"));
    EXPECT_TRUE(
        settingsTexts(SettingsItem::mac(macs[0].id), "one-screen").contains("Fixed-screen viewer: 1 screen"));
    EXPECT_TRUE(settingsTexts(SettingsItem::mac(macs[1].id), "two-screens")
                    .contains("Fixed-screen viewer: 2 screens"));

    const QStringList panel = panelTexts();
    for (const char* text : {"Settings…", "Quit Tidewell", "Screen 1", "Screen 2"})
        EXPECT_TRUE(panel.contains(QString::fromUtf8(text))) << text << "\n"
                                                             << panel.join('\n').toStdString();
}
