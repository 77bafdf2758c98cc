#include "context/locked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "formatname.h"
#include "ignored.h"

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

// The directory part of path: "." for a bare file name.
bool directory_of(const char *path, char (&dir)[PATH_MAX]) noexcept {
    const char *slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::strcpy(dir, ".");
        return true;
    }
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length >= sizeof dir) return false;
    std::memcpy(dir, path, length);
    dir[length] = '\0';
    return true;
}

bool write_all(int fd, const char *text, size_t length) noexcept {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

namespace {

filled_creation fill(int fd, const char *text, size_t length) noexcept {
    if (write_all(fd, text, length) && fsync(fd) == 0) return filled_creation::created;
    return filled_creation::failed;
}

// An unnamed file of the directory, given its name only once it holds the
// text. Leaves nothing behind when the process dies on the way.
filled_creation create_unnamed(const char *path, const char *text, size_t length) noexcept {
    char dir[PATH_MAX];
    if (!directory_of(path, dir)) {
        errno = ENAMETOOLONG;
        return filled_creation::not_created;
    }
    int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return filled_creation::not_created;
    filled_creation result = fill(fd, text, length);
    char self[32];
    if (result == filled_creation::created &&
        (std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd) >= static_cast<int>(sizeof self) ||
         linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0))
        result = filled_creation::not_created;
    int error = errno;
    close(fd);
    errno = error;
    return result;
}

// Where the file system has no unnamed files: a file of this process's own
// name beside it, linked to the name when it holds the text. A process that
// dies on the way leaves that file behind.
filled_creation create_beside(const char *path, const char *text, size_t length) noexcept {
    char beside[PATH_MAX];
    int n = std::snprintf(beside, sizeof beside, "%s.%ld.new", path, static_cast<long>(getpid()));
    if (n < 0 || static_cast<size_t>(n) >= sizeof beside) return filled_creation::not_created;
    int fd = open(beside, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return filled_creation::not_created;
    filled_creation result = fill(fd, text, length);
    if (result == filled_creation::created && link(beside, path) != 0) result = filled_creation::not_created;
    int error = errno;
    close(fd);
    unlink(beside);
    errno = error;
    return result;
}

}  // namespace

filled_creation create_filled(const char *path, const char *text, size_t length) noexcept {
    // Only a file that is plainly absent is created here; anything else
    // (an empty path, a path that cannot be looked at) is left to the
    // locked open, which reports it.
    struct stat st;
    if (path[0] == '\0' || stat(path, &st) == 0 || errno != ENOENT) return filled_creation::not_created;
    filled_creation result = create_unnamed(path, text, length);
    // EEXIST: another process has just created the file.
    if (result == filled_creation::not_created && errno != EEXIST) result = create_beside(path, text, length);
    return result;
}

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
    fn::store_ignored(std::fseek(stream, 0, SEEK_SET));
    if (lock_whole_file(fileno(stream), F_ULOCK) != 0) syslog(LOG_INFO, "unlockf failed , error: %i", errno);
    std::fclose(stream);
}

}  // namespace fn
