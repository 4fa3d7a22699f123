/*
 * Installs two translators, Qt's texts first and the program's second. Qt searches the latest
 * installed first, so the program's own translation wins where both have a text.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

namespace {

// Where the build puts the program's compiled translations (qt_add_translations in CMake).
constexpr auto ownFolder = ":/i18n";

bool install(QCoreApplication& application, const std::function<bool(QTranslator&)>& load)
{
    auto* translator = new QTranslator(&application);
    // Ownership stays with the application only on success; a translator that failed to load or
    // install is deleted at once.
    if (load(*translator) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

void installTranslations(QCoreApplication& application, const QLocale& locale)
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    install(application, [&](QTranslator& t) { return t.load(locale, "qtbase", "_", qtFolder); });
    install(application, [&](QTranslator& t) {
        return t.load(locale, "tidewell", "_", ownFolder) || t.load("tidewell_en", ownFolder);
    });
}
