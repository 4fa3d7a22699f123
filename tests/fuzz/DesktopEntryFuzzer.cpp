// libFuzzer target for desktop entries, both ways. Any text read as an entry: its values are single
// trimmed lines, and where GLib's key-file reader (what GNOME's session and gio use) takes the file,
// the entry is hidden exactly when GLib says it is. Any executable path written into our autostart
// entry: the entry is not hidden whatever the path holds, and GLib reads Exec back, after field codes
// and quoting, as exactly the path and "--autostart", and TryExec as the path itself.
#include "Require.h"
#include "platform/XdgAutostartLoginItems.h"
#include "sys/DesktopEntry.h"

#include <glib.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace {

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;
constexpr const char* mainGroup = "Desktop Entry";

// The entry as GLib reads it, or nothing when GLib refuses the file or it has no main group.
KeyFile glibEntry(std::string_view text)
{
    KeyFile file(g_key_file_new(), &g_key_file_free);
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)
        || !g_key_file_has_group(file.get(), mainGroup))
        return {nullptr, &g_key_file_free};
    return file;
}

void checkReading(std::string_view text)
{
    const sys::DesktopEntry entry = sys::DesktopEntry::parse(text);
    for (const char* key : {"Hidden", "Exec", "TryExec", "Name", "Type"}) {
        const std::optional<std::string> value = entry.value(key);
        if (!value || value->empty())
            continue;
        FUZZ_REQUIRE(value->find('\n') == std::string::npos);
        constexpr std::string_view space = " \t\r";
        FUZZ_REQUIRE(space.find(value->front()) == space.npos && space.find(value->back()) == space.npos);
    }
    if (const KeyFile glib = glibEntry(text))
        FUZZ_REQUIRE(entry.hidden() == bool(g_key_file_get_boolean(glib.get(), mainGroup, "Hidden", nullptr)));
}

QString percentExpanded(const QString& exec)
{
    QString expanded = exec;
    return expanded.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

void checkWriting(std::string_view bytes)
{
    // An executable path is absolute and holds no NUL.
    const QString path = u'/' + QString::fromUtf8(bytes.substr(0, bytes.find('\0')));
    const QByteArray text = (QStringLiteral("[Desktop Entry]\nType=Application\nName=Tidewell\nExec=")
        + desktopExecArgument(path) + QStringLiteral(" --autostart\nTryExec=") + desktopStringValue(path)
        + u'\n').toUtf8();
    FUZZ_REQUIRE(!sys::DesktopEntry::parse(text.toStdString()).hidden());
    const KeyFile glib = glibEntry(text.toStdString());
    FUZZ_REQUIRE(glib != nullptr);
    FUZZ_REQUIRE(!g_key_file_get_boolean(glib.get(), mainGroup, "Hidden", nullptr));
    std::unique_ptr<char, decltype(&g_free)> exec(g_key_file_get_string(glib.get(), mainGroup, "Exec", nullptr), &g_free);
    std::unique_ptr<char, decltype(&g_free)> tryExec(g_key_file_get_string(glib.get(), mainGroup, "TryExec", nullptr), &g_free);
    FUZZ_REQUIRE(exec && tryExec && QString::fromUtf8(tryExec.get()) == path);
    int argc = 0;
    char** argv = nullptr;
    const QByteArray command = percentExpanded(QString::fromUtf8(exec.get())).toUtf8();
    FUZZ_REQUIRE(g_shell_parse_argv(command.constData(), &argc, &argv, nullptr));
    FUZZ_REQUIRE(argc == 2 && QString::fromUtf8(argv[0]) == path && std::string_view(argv[1]) == "--autostart");
    g_strfreev(argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkReading(text);
    checkWriting(text);
    return 0;
}
