// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Locked access to the sequence and maximum files of an event.
//
// Every process that handles an event takes the same exclusive lock on the
// event's file, so a reader at creation and a writer at exit take turns.
// The lock is one of the open file description, which conflicts with
// other programs' lockf() locks; on a kernel without such locks it is a
// lockf() lock. Both cover the whole file.
//
// lockf() locks belong to the process, not to the thread: a second thread's
// lock would not wait for the first one's, and closing any descriptor of
// the file drops the process's lock. So within the process each file is
// also held by one thread at a time, from before its lock is taken until
// after its last descriptor of the moment is closed.
//
// A reader whose lock cannot be taken goes on without it (it changes
// nothing a peer relies on); a writer does not.
//
// The library's descriptors are never 0, 1 or 2, even when the host has
// closed those.
//
// Only regular files are read, written, created or changed, and a symbolic
// link as the last component of a path is never followed: another user who
// may write the event directory could otherwise point the library at any
// file, or block it on a FIFO.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "descriptor.h"

namespace fn {

enum class lock_purpose {
    reading,              // the file must exist; opened for reading and writing
    reading_if_readable,  // as reading; a file this process may only read
                          // (a read-only /etc) is read under a shared lock
    writing,              // created when absent (0666 less the umask); never emptied
};

// What a path turned out to be; anything but a regular file is refused.
// not_seen: the open failed before the kind was known (a missing file, no
// permission).
enum class file_kind {
    not_seen, regular, symbolic_link, fifo, character_device, block_device, directory, socket, unknown
};

// A file that was there but was not a regular file.
inline bool refused(file_kind kind) noexcept { return kind != file_kind::not_seen && kind != file_kind::regular; }

// "a FIFO", "a symbolic link", ...
const char *kind_name(file_kind kind) noexcept;

// The open stream at the start of the file, or null when it cannot be opened
// (errno is then that of the open, EINVAL for a file that is not regular
// and ELOOP for a symbolic link; *found, when given, tells what was there)
// or, for writing, locked (errno that of the lock, after the line
// "lockf failed for file %s, error: %i"). Waits while another process or
// another thread of this one holds the file. With set_permissions the
// file's mode becomes 0666.
//
// The library reads and writes the file through its descriptor (pread,
// pwrite), never through the stream's buffer.
//
// A file opened for writing keeps its content: the writer writes the new
// content over it from the start and only then cuts what is left. A file
// emptied first would stay empty when its writer is killed before writing,
// and every later creation for the event would fail on it.
FILE *open_locked(const char *path, lock_purpose purpose, bool set_permissions,
                  file_kind *found = nullptr) noexcept;

// Flushes the stream, releases the lock and closes the stream. Null does
// nothing.
void close_locked(FILE *stream) noexcept;

// Makes the file's mode 0666, or logs "chmod for file:\"%s\" failed".
void make_shared(int fd, const char *path) noexcept;

// A stream of open_locked(), closed with close_locked() when its owner goes.
class locked_stream {
public:
    locked_stream(const char *path, lock_purpose purpose, bool set_permissions,
                  file_kind *found = nullptr) noexcept
        : stream_(open_locked(path, purpose, set_permissions, found)) {}
    ~locked_stream() { close_locked(stream_); }
    locked_stream(const locked_stream &) = delete;
    locked_stream &operator=(const locked_stream &) = delete;

    FILE *get() const noexcept { return stream_; }
    explicit operator bool() const noexcept { return stream_ != nullptr; }

private:
    FILE *stream_;
};

enum class filled_creation {
    created,      // the file now exists with the text, synced
    not_created,  // it exists, or cannot be made this way: write it through open_locked()
    failed,       // the text could not be written (errno says why); nothing was created
};

// Makes the absent file at path appear already holding text, so that a
// reader never finds it created but still empty.
filled_creation create_filled(const char *path, const char *text, size_t length) noexcept;

// Writes text over the start of a stream of open_locked() through its
// descriptor, cuts the file to its length, and syncs it. False, with errno set, when the text may not
// have reached the disk.
//
// written is the length of text; length, at most that, is what stays: the
// keyed form is written with a line end that the cut then removes. A writer
// killed between the write and the cut leaves the new number, its line end
// and perhaps the tail of a longer old number: still read as the new
// number, and never an empty file.
bool overwrite(FILE *stream, const char *text, size_t written, size_t length) noexcept;

}  // namespace fn
