#pragma once
// One remote Mac as the user entered it, and the settings of one of its services. Plain values: the
// list file, the store and every view pass copies around; identity is the id.
#include "model/Service.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct ServiceConfig {
    bool enabled = true;
    std::optional<qint64> port; // only 1..65535 is meaningful; anything else means the default port

    bool operator==(const ServiceConfig&) const = default;
};

// How the viewer reaches a Mac's screen-sharing server: straight to its port, through the Mac's SSH
// server when the port does not answer but SSH does, or always through SSH.
enum class ScreenTunnel { off, automatic, always };

struct Mac {
    QUuid id;
    QString name;
    QString address; // as typed; hostName() derives the bare host
    QString user;
    QString symbol = QStringLiteral("desktopcomputer");
    ServiceConfig screen;
    ServiceConfig ssh;
    ServiceConfig files;
    qint64 pinnedScreens = 0; // 0..4
    QString wakeAddress; // "AA:BB:CC:DD:EE:FF" once learnt on the local network; empty otherwise
    ScreenTunnel screenThroughSsh = ScreenTunnel::off;
    bool viewOnly = false; // the viewer sends the Mac no keys, clicks or moves (the clipboard still goes)
    // The local Control key is sent as Command (Ctrl+C → Command+C) and the Super key as Control.
    bool commandForControl = false;

    // A new record: fresh random id, empty texts, default symbol, all services on without port.
    static Mac makeNew();

    const ServiceConfig& config(Service service) const;
    ServiceConfig& config(Service service);
    QList<Service> enabledServices() const; // in the order screen, ssh, files

    bool operator==(const Mac&) const = default;
};

// The port to connect to for a service: the configured one when it lies in 1..65535, else the default.
int effectivePort(const ServiceConfig& config, Service service);
