/*
 * POSIX steps for replacing a file: CreateTemporary opens a new file, WriteAll fills it, and
 * SyncFolder flushes the folder once the caller has renamed the file. Nothing is kept between
 * calls; the caller owns the descriptor and the name counter.
 */
#include "engine/platform/SafeFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine::safefile {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

int CreateTemporary(const std::filesystem::path& base, unsigned& counter, std::filesystem::path& created,
                    std::string& error) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        created = base;
        created += fmt::format(".{}-{}{}", static_cast<long>(::getpid()), ++counter, kTmpSuffix);
        fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        // Only a taken name is worth another try, with the next counter value; any other error
        // would meet the next name too.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // Kept before formatting, which may itself change errno.
        const int why = errno;
        error = fmt::format("cannot create {}: {}", created.string(), ErrnoText(why));
    }
    return fd;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data; the loop goes on from the first byte not taken.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine::safefile
