#pragma once
// The program's texts in the user's language, and Qt's own (standard buttons, text-field menus).
#include <QLocale>

class QCoreApplication;

// Installs the translators for `locale` on `application`, which owns them. A language Tidewell has no
// translation for gets the English one, which supplies the plural forms ("1 screen", "2 screens").
// Called before the first text is made.
void installTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());
