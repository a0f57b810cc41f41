/*
 * Moves and closes an owned descriptor, restoring errno wherever a close was not asked for, and
 * writes a buffer whole despite interrupted or partial writes.
 */
#include "files/descriptor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

Descriptor::Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        // The old descriptor moves into a local whose destructor closes it, keeping errno, before
        // the other one's is taken.
        Descriptor gone(std::move(*this));
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (m_fd < 0)
        return;
    const int err = errno;
    ::close(m_fd);
    errno = err;
}

bool Descriptor::Close(bool ok)
{
    const int err = errno;
    // If `ok` is already false, a failing close is ignored and the earlier errno is restored.
    if (::close(std::exchange(m_fd, -1)) != 0 && ok)
        return false;
    errno = err;
    return ok;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::min<size_t>(size, 1u << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
