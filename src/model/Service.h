#pragma once
// The three services a Mac offers, always handled in this order, with their fixed constants.
#include <QHashFunctions>
#include <QString>

#include <array>

enum class Service { screen, ssh, files };

inline constexpr std::array<Service, 3> allServices { Service::screen, Service::ssh, Service::files };

QString serviceString(Service service);      // "screen", "ssh", "files"
int defaultPort(Service service);            // 5900, 22, 445
QString urlScheme(Service service);          // "vnc", "ssh", "smb"
QString serviceDisplayName(Service service); // "Screen Sharing", "Remote Login", "File Sharing" (translated)
QString serviceShortLabel(Service service);  // "Screen", "SSH", "Files" (translated)

inline size_t qHash(Service service, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(service), seed);
}
