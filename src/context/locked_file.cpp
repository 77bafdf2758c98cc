#include "context/locked_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include "log.h"
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "formatname.h"
#include "ignored.h"

namespace fn {

namespace {

// ---- One thread at a time per file within the process ----------------------
//
// A file is known by its device and inode, whatever path reached it. The
// table is fixed: a thread finding every slot in use waits like one whose
// file is held.

struct held_file {
    dev_t device;
    ino_t inode;
    bool used;
};

constexpr size_t max_held_files = 32;
held_file held[max_held_files];
pthread_mutex_t held_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t held_changed = PTHREAD_COND_INITIALIZER;
pthread_once_t fork_handlers = PTHREAD_ONCE_INIT;

// A child of fork() has only the thread that forked: the files the other
// threads held are not held in it, and their lockf locks are not inherited.
void before_fork() noexcept { pthread_mutex_lock(&held_lock); }
void after_fork_in_parent() noexcept { pthread_mutex_unlock(&held_lock); }
void after_fork_in_child() noexcept {
    for (held_file &h : held) h.used = false;
    pthread_cond_init(&held_changed, nullptr);
    pthread_mutex_unlock(&held_lock);
}
void register_fork_handlers() noexcept { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); }

void hold(const struct stat &st) noexcept {
    pthread_once(&fork_handlers, register_fork_handlers);
    pthread_mutex_lock(&held_lock);
    for (;;) {
        bool busy = false;
        held_file *free_slot = nullptr;
        for (held_file &h : held) {
            if (h.used && h.device == st.st_dev && h.inode == st.st_ino) busy = true;
            if (!h.used && free_slot == nullptr) free_slot = &h;
        }
        if (!busy && free_slot != nullptr) {
            *free_slot = {st.st_dev, st.st_ino, true};
            break;
        }
        pthread_cond_wait(&held_changed, &held_lock);
    }
    pthread_mutex_unlock(&held_lock);
}

void let_go(dev_t device, ino_t inode) noexcept {
    pthread_mutex_lock(&held_lock);
    for (held_file &h : held) {
        if (h.used && h.device == device && h.inode == inode) {
            h.used = false;
            break;
        }
    }
    pthread_cond_broadcast(&held_changed);
    pthread_mutex_unlock(&held_lock);
}

// ---- Files ------------------------------------------------------------------

file_kind kind_of(mode_t mode) noexcept {
    if (S_ISREG(mode)) return file_kind::regular;
    if (S_ISLNK(mode)) return file_kind::symbolic_link;
    if (S_ISFIFO(mode)) return file_kind::fifo;
    if (S_ISCHR(mode)) return file_kind::character_device;
    if (S_ISBLK(mode)) return file_kind::block_device;
    if (S_ISDIR(mode)) return file_kind::directory;
    if (S_ISSOCK(mode)) return file_kind::socket;
    return file_kind::unknown;
}

// A signal that arrives while the process waits for the lock must not make
// it go on without the lock.
int lock_whole_file(int fd, int command) noexcept {
    int result;
    do {
        result = lockf(fd, command, 0);
    } while (result != 0 && errno == EINTR);
    return result;
}

// The same wait for a file open for reading only, which lockf() cannot
// lock: a shared lock, which waits for a writer's lockf() lock just the same.
int share_whole_file(int fd) noexcept {
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    int result;
    do {
        result = fcntl(fd, F_SETLKW, &whole);
    } while (result != 0 && errno == EINTR);
    return result;
}

// O_NONBLOCK: a FIFO put in place of the file must not stop the open.
// O_NOFOLLOW: nor may a symbolic link lead it anywhere else.
int open_no_follow(const char *path, int flags) noexcept {
    return open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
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

filled_creation fill(int fd, const char *text, size_t length) noexcept {
    if (write_all(fd, text, length) && fsync(fd) == 0) return filled_creation::created;
    return filled_creation::failed;
}

// The new file is held from before it gets its name until its descriptor
// is closed: a thread that opens it by that name meanwhile must not lock
// it, since the close would drop that lock.
class held_new_file {
public:
    explicit held_new_file(int fd) noexcept : fd_(fd) {
        if (fd_.valid() && fstat(fd_.get(), &st_) == 0) {
            hold(st_);
            holding_ = true;
        }
    }
    ~held_new_file() {
        fd_.reset();
        if (holding_) let_go(st_.st_dev, st_.st_ino);
    }
    held_new_file(const held_new_file &) = delete;
    held_new_file &operator=(const held_new_file &) = delete;

    int fd() const noexcept { return fd_.get(); }
    bool valid() const noexcept { return holding_; }

private:
    owned_fd fd_;
    struct stat st_ {};
    bool holding_ = false;
};

// An unnamed file of the directory, given its name only once it holds the
// text. Leaves nothing behind when the process dies on the way.
filled_creation create_unnamed(const char *path, const char *text, size_t length) noexcept {
    char dir[PATH_MAX];
    if (!directory_of(path, dir)) {
        errno = ENAMETOOLONG;
        return filled_creation::not_created;
    }
    held_new_file file(open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (!file.valid()) return filled_creation::not_created;
    filled_creation result = fill(file.fd(), text, length);
    char self[32];
    if (result == filled_creation::created &&
        (std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.fd()) >= static_cast<int>(sizeof self) ||
         linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0))
        result = filled_creation::not_created;
    return result;
}

// Where the file system has no unnamed files: a file of this process's own
// name beside it, linked to the name when it holds the text. A process that
// dies on the way leaves that file behind.
filled_creation create_beside(const char *path, const char *text, size_t length) noexcept {
    char beside[PATH_MAX];
    int n = std::snprintf(beside, sizeof beside, "%s.%ld.new", path, static_cast<long>(getpid()));
    if (n < 0 || static_cast<size_t>(n) >= sizeof beside) return filled_creation::not_created;
    filled_creation result;
    {
        held_new_file file(open(beside, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.valid()) return filled_creation::not_created;
        result = fill(file.fd(), text, length);
        if (result == filled_creation::created && link(beside, path) != 0) result = filled_creation::not_created;
    }
    int error = errno;
    unlink(beside);
    errno = error;
    return result;
}

}  // namespace

const char *kind_name(file_kind kind) noexcept {
    switch (kind) {
    case file_kind::not_seen: break;
    case file_kind::regular: return "a regular file";
    case file_kind::symbolic_link: return "a symbolic link";
    case file_kind::fifo: return "a FIFO";
    case file_kind::character_device: return "a character device";
    case file_kind::block_device: return "a block device";
    case file_kind::directory: return "a directory";
    case file_kind::socket: return "a socket";
    case file_kind::unknown: return "of an unknown kind";
    }
    return "not looked at";
}

void close_keeping_errno(int fd) noexcept {
    int error = errno;
    close(fd);
    errno = error;
}

filled_creation create_filled(const char *path, const char *text, size_t length) noexcept {
    // Only a name that is plainly absent is created here; anything else
    // (an empty path, a path that cannot be looked at, a dangling symbolic
    // link) is left to the locked open, which reports it.
    struct stat st;
    if (path[0] == '\0' || lstat(path, &st) == 0 || errno != ENOENT) return filled_creation::not_created;
    filled_creation result = create_unnamed(path, text, length);
    // EEXIST: another process or thread has just created the file.
    if (result == filled_creation::not_created && errno != EEXIST) result = create_beside(path, text, length);
    return result;
}

FILE *open_locked(const char *path, lock_purpose purpose, bool set_permissions, file_kind *found) noexcept {
    file_kind dummy;
    file_kind &kind = found != nullptr ? *found : dummy;
    kind = file_kind::not_seen;

    int fd = open_no_follow(path, purpose == lock_purpose::writing ? O_RDWR | O_CREAT : O_RDWR);
    bool read_only = false;
    if (fd < 0 && purpose == lock_purpose::reading_if_readable && (errno == EACCES || errno == EROFS)) {
        fd = open_no_follow(path, O_RDONLY);
        read_only = true;
    }
    if (fd < 0) {
        int error = errno;
        struct stat st;
        if ((error == ELOOP || error == EISDIR) && lstat(path, &st) == 0) kind = kind_of(st.st_mode);
        errno = error;
        return nullptr;
    }
    owned_fd file(fd);

    struct stat st;
    if (fstat(fd, &st) != 0) return nullptr;
    kind = kind_of(st.st_mode);
    if (kind != file_kind::regular) {
        file.reset();
        errno = EINVAL;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // Held before the lock is taken, and let go only after the close.
    hold(st);
    if ((read_only ? share_whole_file(fd) : lock_whole_file(fd, F_LOCK)) != 0)
        fn::log_message(LOG_INFO, "lockf failed for file %s, error: %i", path, errno);

    if (set_permissions && fchmod(fd, 0666) != 0) fn::log_message(LOG_INFO, "chmod for file:\"%s\" failed", path);

    FILE *stream = fdopen(fd, read_only ? "re" : "r+e");
    if (stream == nullptr) {
        file.reset();
        let_go(st.st_dev, st.st_ino);
        return nullptr;
    }
    file.release();
    return stream;
}

void close_locked(FILE *stream) noexcept {
    if (stream == nullptr) return;
    int fd = fileno(stream);
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    std::fflush(stream);
    // Reading or writing moved the offset; unlocking from there would leave
    // the head of the file locked until the close.
    store_ignored(std::fseek(stream, 0, SEEK_SET));
    if (lock_whole_file(fd, F_ULOCK) != 0) fn::log_message(LOG_INFO, "unlockf failed , error: %i", errno);
    std::fclose(stream);
    if (known) let_go(st.st_dev, st.st_ino);
}

bool overwrite(FILE *stream, const char *text, size_t written, size_t length) noexcept {
    // From the start, also after the stream was read.
    if (std::fseek(stream, 0, SEEK_SET) != 0) return false;
    bool stored = std::fwrite(text, 1, written, stream) == written && std::fflush(stream) == 0;
    if (!stored) return false;
    int error = errno;
    // A device has nothing to cut; the new number reads right either way.
    store_ignored(ftruncate(fileno(stream), static_cast<off_t>(length)));
    errno = error;
    return fsync(fileno(stream)) == 0;
}

}  // namespace fn
