#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl+C, a closed terminal), and SIGUSR1 and
// SIGUSR2, whose default would end the program just as abruptly, into an orderly QCoreApplication::quit(),
// so that everything connected to aboutToQuit, such as the store's last save, runs before the process ends.
#include <QCoreApplication>

// Installs the handlers; call it on the main thread after creating `app`. Further calls for the same
// application object do nothing. The signal handler itself only writes a byte to a pipe; the quit runs in the
// event loop.
void quitOnTerminationSignals(QCoreApplication& app);
