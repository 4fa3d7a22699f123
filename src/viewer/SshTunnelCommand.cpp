#include "viewer/SshTunnelCommand.h"

#include "model/AddressRules.h"
#include "platform/SshCommand.h"

std::optional<std::vector<std::string>> sshTunnelCommand(const Mac& mac, const QStringList& ssh)
{
    QStringList command = ssh;
    command << "-o" << "BatchMode=yes"
            << "-o" << QStringLiteral("ConnectTimeout=%1").arg(sshConnectTimeoutSeconds)
            << "-o" << "ExitOnForwardFailure=yes"
            // Forwardings from the user's configuration would listen on local ports; this tunnel needs none.
            << "-o" << "ClearAllForwardings=yes"
            // An existing shared connection is used, but this one never becomes a master that outlives the viewer.
            << "-o" << "ControlMaster=no"
            << "-W" << QStringLiteral("localhost:%1").arg(effectivePort(mac.screen, Service::screen));
    if (const QString user = mac.user.trimmed(); !user.isEmpty()) {
        if (!sshAcceptsUser(user))
            return std::nullopt;
        command << "-l" << user;
    }
    // Without a port of its own the user's configuration (or ssh's default) decides.
    if (const int port = effectivePort(mac.ssh, Service::ssh); port != defaultPort(Service::ssh))
        command << "-p" << QString::number(port);
    command << "--" << hostName(mac.address);
    std::vector<std::string> argv;
    for (const QString& argument : command)
        argv.push_back(argument.toStdString());
    return argv;
}
