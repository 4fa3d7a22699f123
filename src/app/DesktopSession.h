#pragma once
// What the program needs to know of the desktop it runs in: which desktop (XDG_CURRENT_DESKTOP, a
// colon-separated list such as "ubuntu:GNOME") and whether the session is a Wayland one, where no
// client knows or sets where its windows go.
#include <QString>

QString currentDesktop();
bool isGnome(const QString& currentDesktop);
bool isPlasma(const QString& currentDesktop);

// True on the wayland platform, and on X11 through Xwayland in a Wayland session (XDG_SESSION_TYPE),
// where the pointer Qt reports is stale.
bool isWaylandSession();

// On Plasma's Wayland session, the program runs on Xwayland unless QT_QPA_PLATFORM says otherwise:
// there KWin places a window where the client asks, and Plasma tells where the tray was clicked, so
// the panel drops down by the icon. Call before the application object is made.
void preferXwaylandOnPlasma();

// The activation token the desktop gave this start (XDG_ACTIVATION_TOKEN, or DESKTOP_STARTUP_ID), or
// empty. A compositor raises a window of a running copy only with the token of the start that asks.
QString activationTokenOfThisStart();
// Lets the next window activation use `token` (Qt's Wayland platform takes it from the environment).
void useActivationToken(const QString& token);
