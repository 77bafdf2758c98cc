// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "context/locked_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include "log.h"
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "formatname.h"
#include "ignored.h"

namespace fn {

namespace {

// ---- One thread at a time per file within the process ----------------------
//
// A file is known by its device and inode, whatever path reached it. The
// table grows with the files held at once: a thread that waits for one
// file never keeps another thread from a free one.

struct held_file {
    dev_t device;
    ino_t inode;
    int fd;  // the holder's descriptor while it is open, else -1
};

// A thread waiting for a file that another thread of this process holds
// has its descriptor open already; the record lives on its stack.
struct waiting_file {
    int fd;
    waiting_file *next;
};

held_file *held = nullptr;
size_t held_count = 0;
size_t held_capacity = 0;
waiting_file *waiting = nullptr;
pthread_mutex_t held_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t held_changed = PTHREAD_COND_INITIALIZER;
pthread_once_t fork_handlers = PTHREAD_ONCE_INIT;

// A child of fork() has only the thread that forked: the files the other
// threads held or waited for are not held in it. Their descriptors are
// closed there, so that a lock of their open file description (which the
// child shares) is never kept by a child that cannot let it go.
void before_fork() noexcept { pthread_mutex_lock(&held_lock); }
void after_fork_in_parent() noexcept { pthread_mutex_unlock(&held_lock); }
void after_fork_in_child() noexcept {
    for (size_t i = 0; i < held_count; ++i)
        if (held[i].fd >= 0) close(held[i].fd);
    held_count = 0;
    for (const waiting_file *w = waiting; w != nullptr; w = w->next) close(w->fd);
    waiting = nullptr;
    pthread_cond_init(&held_changed, nullptr);
    pthread_mutex_unlock(&held_lock);
}
void register_fork_handlers() noexcept { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); }

held_file *find_held(dev_t device, ino_t inode) noexcept {
    for (size_t i = 0; i < held_count; ++i)
        if (held[i].device == device && held[i].inode == inode) return &held[i];
    return nullptr;
}

// False, with errno ENOMEM, when the table cannot grow.
bool hold(const struct stat &st, int fd) noexcept {
    pthread_once(&fork_handlers, register_fork_handlers);
    pthread_mutex_lock(&held_lock);
    if (find_held(st.st_dev, st.st_ino) != nullptr) {
        waiting_file me{fd, waiting};
        waiting = &me;
        while (find_held(st.st_dev, st.st_ino) != nullptr) pthread_cond_wait(&held_changed, &held_lock);
        waiting_file **link = &waiting;
        while (*link != &me) link = &(*link)->next;
        *link = me.next;
    }
    if (held_count == held_capacity) {
        size_t capacity = held_capacity == 0 ? 16 : held_capacity * 2;
        auto *grown = static_cast<held_file *>(std::realloc(held, capacity * sizeof *held));
        if (grown == nullptr) {
            pthread_mutex_unlock(&held_lock);
            errno = ENOMEM;
            return false;
        }
        held = grown;
        held_capacity = capacity;
    }
    held[held_count++] = {st.st_dev, st.st_ino, fd};
    pthread_mutex_unlock(&held_lock);
    return true;
}

// Called before the holder closes its descriptor: from then on a child
// forked meanwhile must not close that number, which may be reused.
void closing(dev_t device, ino_t inode) noexcept {
    pthread_mutex_lock(&held_lock);
    if (held_file *h = find_held(device, inode)) h->fd = -1;
    pthread_mutex_unlock(&held_lock);
}

// Every thread waiting for a file is woken, not one: the one woken might
// wait for another file and go back to sleep.
void let_go(dev_t device, ino_t inode) noexcept {
    pthread_mutex_lock(&held_lock);
    if (held_file *h = find_held(device, inode)) *h = held[--held_count];
    pthread_cond_broadcast(&held_changed);
    pthread_mutex_unlock(&held_lock);
}

// ---- Record locks -------------------------------------------------------------
//
// A lock of the open file description conflicts with other programs'
// lockf() locks just as a lockf() lock does, but belongs to the descriptor,
// and the kernel runs no deadlock check on it. A kernel without such locks
// (EINVAL) gets lockf() locks, whose deadlock check counts a whole program
// as one owner: two threaded programs, each waiting in one thread for a
// file that the other holds in another thread, are reported as deadlocked
// although each lets go. Since no thread here ever holds two sequence
// files, that report is always false and is waited out.

std::atomic<bool> process_wide_locks{false};

struct flock whole_file(short type) noexcept {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

int lock_process_wide(int fd, short type) noexcept {
    struct timespec pause = {0, 1000000};
    for (;;) {
        struct flock whole = whole_file(type);
        // lockf() for a writer, as every peer does; a shared lock for a
        // file this program may only read.
        int result = type == F_WRLCK ? lockf(fd, F_LOCK, 0) : fcntl(fd, F_SETLKW, &whole);
        if (result == 0 || (errno != EINTR && errno != EDEADLK)) return result;
        if (errno == EDEADLK) {
            nanosleep(&pause, nullptr);
            if (pause.tv_nsec < 64000000) pause.tv_nsec *= 2;
        }
    }
}

// Waits while another program or open file description holds the file. A
// signal that arrives meanwhile must not make the caller go on unlocked.
int lock_whole_file(int fd, short type) noexcept {
    if (!process_wide_locks.load(std::memory_order_relaxed)) {
        for (;;) {
            struct flock whole = whole_file(type);
            if (fcntl(fd, F_OFD_SETLKW, &whole) == 0) return 0;
            if (errno == EINTR) continue;
            if (errno != EINVAL) return -1;
            process_wide_locks.store(true, std::memory_order_relaxed);
            break;
        }
    }
    return lock_process_wide(fd, type);
}

int unlock_whole_file(int fd) noexcept {
    if (process_wide_locks.load(std::memory_order_relaxed)) return lockf(fd, F_ULOCK, 0);
    struct flock whole = whole_file(F_UNLCK);
    return fcntl(fd, F_OFD_SETLK, &whole);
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

// O_NONBLOCK: a FIFO put in place of the file must not stop the open.
// O_NOFOLLOW: nor may a symbolic link lead it anywhere else.
int open_no_follow(const char *path, int flags) noexcept {
    return open_file(path, flags | O_NOFOLLOW | O_NONBLOCK, 0666);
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
        if (fd_.valid() && fstat(fd_.get(), &st_) == 0) holding_ = hold(st_, fd_.get());
    }
    ~held_new_file() {
        if (holding_) closing(st_.st_dev, st_.st_ino);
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
    held_new_file file(open_file(dir, O_TMPFILE | O_RDWR, 0666));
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
        held_new_file file(open_file(beside, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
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

namespace {

// Opens the file for `purpose` without following a link: read and write
// (created for writing), or read only where a reader may not write it.
// Where nothing is opened, kind says what stands there (a link, a folder)
// and errno why.
int open_for(const char *path, lock_purpose purpose, bool &read_only, file_kind &kind) noexcept {
    int fd = open_no_follow(path, purpose == lock_purpose::writing ? O_RDWR | O_CREAT : O_RDWR);
    read_only = false;
    if (fd < 0 && purpose == lock_purpose::reading_if_readable && (errno == EACCES || errno == EROFS)) {
        fd = open_no_follow(path, O_RDONLY);
        read_only = true;
    }
    if (fd < 0) {
        int error = errno;
        struct stat st;
        if ((error == ELOOP || error == EISDIR) && lstat(path, &st) == 0) kind = kind_of(st.st_mode);
        errno = error;
    }
    return fd;
}

// Whether what fd holds is a regular file (kind says what it is, st its
// status); if so it is read and written blocking from now on. Anything
// else is refused with EINVAL.
bool regular_file(int fd, struct stat &st, file_kind &kind) noexcept {
    if (fstat(fd, &st) != 0) return false;
    kind = kind_of(st.st_mode);
    if (kind != file_kind::regular) {
        errno = EINVAL;
        return false;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

}  // namespace

FILE *open_locked(const char *path, lock_purpose purpose, bool set_permissions, file_kind *found) noexcept {
    file_kind dummy;
    file_kind &kind = found != nullptr ? *found : dummy;
    kind = file_kind::not_seen;

    bool read_only = false;
    const int fd = open_for(path, purpose, read_only, kind);
    if (fd < 0) return nullptr;
    owned_fd file(fd);
    struct stat st;
    if (!regular_file(fd, st, kind)) return nullptr;

    // Held before the lock is taken, and let go only after the close.
    if (!hold(st, fd)) return nullptr;
    auto give_up = [&](int error) -> FILE * {
        closing(st.st_dev, st.st_ino);
        file.reset();
        let_go(st.st_dev, st.st_ino);
        errno = error;
        return nullptr;
    };
    if (lock_whole_file(fd, read_only ? F_RDLCK : F_WRLCK) != 0) {
        int error = errno;
        fn::log_message(LOG_INFO, "lockf failed for file %s, error: %i", path, error);
        // A reader changes nothing that a peer relies on; a writer without
        // the lock could interleave with a peer's claim and leave a wrong
        // number behind.
        if (purpose == lock_purpose::writing) return give_up(error);
    }

    if (set_permissions) make_shared(fd, path);

    FILE *stream = fdopen(fd, read_only ? "re" : "r+e");
    if (stream == nullptr) return give_up(errno);
    file.release();
    return stream;
}

void make_shared(int fd, const char *path) noexcept {
    if (fchmod(fd, 0666) != 0) fn::log_message(LOG_INFO, "chmod for file:\"%s\" failed", path);
}

void close_locked(FILE *stream) noexcept {
    if (stream == nullptr) return;
    int fd = fileno(stream);
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    std::fflush(stream);
    // The stream is left at the start, as lockf() locks from the offset.
    store_ignored(std::fseek(stream, 0, SEEK_SET));
    // Let go explicitly: a child forked meanwhile shares the description,
    // and the close alone would not release its lock.
    if (unlock_whole_file(fd) != 0) fn::log_message(LOG_INFO, "unlockf failed , error: %i", errno);
    if (known) closing(st.st_dev, st.st_ino);
    std::fclose(stream);
    if (known) let_go(st.st_dev, st.st_ino);
}

bool overwrite(FILE *stream, const char *text, size_t written, size_t length) noexcept {
    // Straight to the descriptor, from the start: nothing of the number
    // waits in the stream's buffer, where a child forked meanwhile would
    // find a copy to write again when it exits.
    if (std::fflush(stream) != 0) return false;
    const int fd = fileno(stream);
    for (size_t done = 0; done < written;) {
        ssize_t n = pwrite(fd, text + done, written - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    int error = errno;
    // A device has nothing to cut; the new number reads right either way.
    store_ignored(ftruncate(fd, static_cast<off_t>(length)));
    errno = error;
    return fsync(fd) == 0;
}

}  // namespace fn
