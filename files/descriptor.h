// An open file with one owner, and writing a whole text to it.
#pragma once

#include <cstddef>

// Owns an open file descriptor: whatever path a write takes, the file is
// closed once, by `Close` where its result matters and otherwise when the
// owner goes. errno is kept across a close that is not asked for.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Closes the file after work that went as `ok` says; false, with errno
    // set, when `ok` is or when the close reports a write that failed.
    bool Close(bool ok);

private:
    int m_fd;
};

// Writes all `size` bytes to `fd`, however many calls that takes; false
// with errno set otherwise (ENOSPC for a write that takes nothing).
bool WriteAll(int fd, const char* data, size_t size);
