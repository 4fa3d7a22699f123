/*
 * Turns the text of a desktop entry into a map of keys to values and answers lookups from it.
 * Reading a path goes through readRegularFile() and hands the bytes to the parser, which makes one
 * pass over the lines and keeps only pairs met inside the main group. The deleted check builds on
 * the same read, so an unreadable file and a hidden entry give the same answer.
 */
#include "sys/DesktopEntry.h"

#include "sys/RegularFile.h"

namespace sys {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view space = " \t\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    // The last search cannot fail, as a character to keep was found above; for " a " both
    // positions are 1, so the length is 1 - 1 + 1 = 1.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path)
{
    RegularFileContents contents = readRegularFile(path);
    if (contents.status != RegularFileContents::Status::read)
        return std::nullopt;
    return parse(contents.bytes);
}

DesktopEntry DesktopEntry::parse(std::string_view text)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A line ends at a NUL, as GLib reads it (GNOME's session, gio).
        const std::string_view whole = text.substr(0, end);
        const std::string_view line = trimmed(whole.substr(0, whole.find('\0')));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other line that starts with "[" turns collecting off until the main group's
            // header comes again.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        // Of a key given twice (a group may also appear twice), the last counts, as desktops read it.
        if (!key.empty())
            entry.m_values.insert_or_assign(std::string(key), std::string(trimmed(line.substr(equals + 1))));
    }
    return entry;
}

std::optional<std::string> DesktopEntry::value(std::string_view key) const
{
    if (const auto found = m_values.find(key); found != m_values.end())
        return found->second;
    return std::nullopt;
}

bool desktopEntryCountsAsDeleted(const std::string& path)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    return !entry || entry->hidden();
}

} // namespace sys
