// One main for every test executable: GoogleTest inside a QApplication, on the offscreen platform unless
// the test run chose another (tests that need X11 start their own Xvfb and set QT_QPA_PLATFORM=xcb),
// in the program's own style, and in a network of loopback only.
#include "support/NetworkNamespace.h"
#include "ui/common/FocusRingStyle.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <string>
#include <sys/socket.h>

namespace {

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// Names a test resolves and packets it sends must not leave the machine, also where ctest runs
// outside scripts/test's namespace: then the program makes a loopback-only namespace of its own
// (as `unshare -r -n` does), where the system allows one. The user namespace maps the user to root,
// as under scripts/test. Called while the program has one thread, as unshare requires.
void keepTrafficOnTheMachine()
{
    // Test programs that start test programs: the children stay in their parent's namespace.
    constexpr const char* madeHere = "TIDEWELL_TEST_NETNS";
    if (inPrivateNetworkNamespace() || qEnvironmentVariableIsSet(madeHere))
        return;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "note: no network namespace of its own here; tests use the machine's network\n");
        return;
    }
    qputenv(madeHere, "1");
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    if (fd < 0 || ::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
        std::fprintf(stderr, "note: loopback could not be brought up in the test's network namespace\n");
    if (fd >= 0)
        ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    keepTrafficOnTheMachine();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tidewell");
    useFocusRingStyle(); // the program's style, as its main sets it
    return RUN_ALL_TESTS();
}
