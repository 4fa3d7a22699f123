#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The keys of a desktop entry's "[Desktop Entry]" group (the freedesktop desktop-entry format):
// each line up to any NUL, blank lines and comments skipped, spaces around "=" ignored, values as
// written (no unescaping), and of a key given more than once the last value.
class DesktopEntry {
public:
    // Nothing when the file is missing, not a regular file or cannot be read.
    static std::optional<DesktopEntry> read(const std::string& path);
    static DesktopEntry parse(std::string_view text);

    std::optional<std::string> value(std::string_view key) const;
    // "true", or "1", which GLib's and KDE's readers take for true as well.
    bool hidden() const
    {
        const std::optional<std::string> hidden = value("Hidden");
        return hidden == "true" || hidden == "1";
    }

private:
    std::map<std::string, std::string, std::less<>> m_values;
};

// Whether the entry at `path` counts as deleted: Hidden=true, or a file nobody can use, since a desktop
// that cannot read an entry starts and shows nothing from it.
bool desktopEntryCountsAsDeleted(const std::string& path);

} // namespace sys
