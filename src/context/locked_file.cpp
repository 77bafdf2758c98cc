#include "context/locked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>

#include "formatname.h"

namespace fn {

namespace {

// A signal that arrives while the process waits for the lock must not make
// it go on without the lock.
int lock_whole_file(int fd, int command) noexcept {
    int result;
    do {
        result = lockf(fd, command, 0);
    } while (result != 0 && errno == EINTR);
    return result;
}

// "w+" would empty the file at the open, before the lock is held, while a
// reader holding the lock may still be reading it.
FILE *open_for_writing(const char *path) noexcept {
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE *stream = fdopen(fd, "r+e");
    if (stream == nullptr) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

}  // namespace

FILE *open_locked(const char *path, lock_purpose purpose, bool set_permissions) noexcept {
    FILE *stream = purpose == lock_purpose::reading ? std::fopen(path, "r+e") : open_for_writing(path);
    if (stream == nullptr) return nullptr;
    int fd = fileno(stream);

    if (lock_whole_file(fd, F_LOCK) != 0)
        syslog(LOG_INFO, "lockf failed for file %s, error: %i", path, errno);

    if (set_permissions && fchmod(fd, 0666) != 0) syslog(LOG_INFO, "chmod for file:\"%s\" failed", path);

    return stream;
}

void close_locked(FILE *stream) noexcept {
    if (stream == nullptr) return;
    std::fflush(stream);
    // Reading or writing moved the offset; unlocking from there would leave
    // the head of the file locked until the close.
    ignored = std::fseek(stream, 0, SEEK_SET);
    if (lock_whole_file(fileno(stream), F_ULOCK) != 0) syslog(LOG_INFO, "unlockf failed , error: %i", errno);
    std::fclose(stream);
}

}  // namespace fn
