#include "sys/AtomicFile.h"

#include "sys/FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// The file a write to `path` should replace: a symbolic link's target, or `path` itself when there is
// no such file yet.
std::string replacedFile(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view temporaryInfix = ".tmp-";

std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<target>.tmp-" and decimal digits only: the names createTemporaryBeside makes.
bool isTemporaryName(std::string_view entry, std::string_view target)
{
    if (entry.size() <= target.size() + temporaryInfix.size() || entry.substr(0, target.size()) != target
        || entry.substr(target.size(), temporaryInfix.size()) != temporaryInfix)
        return false;
    for (const char c : entry.substr(target.size() + temporaryInfix.size())) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A new file beside `target`, created exclusively so that nobody else's file is ever reused.
FileDescriptor createTemporaryBeside(const std::string& target, mode_t permissions, std::string& name)
{
    static thread_local std::mt19937_64 random {std::random_device {}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + std::string(temporaryInfix) + std::to_string(random() & 0xffffffffu);
        FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions & 0666));
        if (fd || errno != EEXIST)
            return fd;
    }
    return FileDescriptor();
}

std::error_code writeAll(int fd, std::string_view bytes)
{
    // A short write is not the end: the next one brings out the reason (ENOSPC, EFBIG).
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return {};
}

} // namespace

std::error_code writeFileAtomically(const std::string& path, std::string_view bytes, mode_t permissions)
{
    const std::string target = replacedFile(path);
    std::string temporary;
    FileDescriptor fd = createTemporaryBeside(target, permissions, temporary);
    if (!fd)
        return lastError();

    std::error_code error = writeAll(fd.get(), bytes);
    struct stat existing { };
    if (!error && ::stat(target.c_str(), &existing) == 0 && ::fchmod(fd.get(), existing.st_mode & permissions & 07777) != 0)
        error = lastError();
    if (!error && ::fsync(fd.get()) != 0)
        error = lastError();
    if (!error && ::close(fd.release()) != 0)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = lastError();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder; the new file is in place either way.
    if (FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
        ::fsync(folder.get());
    return {};
}

void removeStaleTemporaryFiles(const std::string& path, std::chrono::seconds age)
{
    const std::string target = replacedFile(path);
    const std::string folder = folderOf(target);
    const std::string name = baseName(target);
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    const std::time_t before = std::time(nullptr) - std::time_t(age.count());
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name, name))
            continue;
        struct stat info { };
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_mtime < before)
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace sys
