/*
 * Ties a descriptor's lifetime to an object: a move takes the number through release(), which
 * leaves -1 behind, so the moved-from object's destructor closes nothing.
 */
#pragma once

#include <utility>

namespace sys {

// Owns one file descriptor and closes it once. Move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    int release() noexcept { return std::exchange(fd_, -1); }
    // `fd` must not be the descriptor already held: that one is closed first, and its number would
    // then be stored.
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

} // namespace sys
