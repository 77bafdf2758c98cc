// Locked access to the sequence and maximum files of an event.
//
// Every process that handles an event takes the same exclusive lockf lock
// on the event's file, so a reader at creation and a writer at exit take
// turns. lockf locks from the current offset: the streams are at offset 0
// whenever they are locked or unlocked, so the lock covers the whole file.
#pragma once

#include <cstdio>

namespace fn {

enum class lock_purpose {
    reading,  // the file must exist; opened for reading and writing
    writing,  // created when absent (0666 less the umask); never emptied
};

// The open stream at the start of the file, or null when it cannot be opened
// (errno is then that of the open). Waits while another process holds the
// lock. With set_permissions the file's mode becomes 0666.
//
// A file opened for writing keeps its content: the writer writes the new
// content over it from the start and only then cuts what is left. A file
// emptied first would stay empty when its writer is killed before writing,
// and every later creation for the event would fail on it.
FILE *open_locked(const char *path, lock_purpose purpose, bool set_permissions) noexcept;

// Flushes the stream, releases the lock and closes the stream.
void close_locked(FILE *stream) noexcept;

enum class filled_creation {
    created,      // the file now exists with the text, synced
    not_created,  // it exists, or cannot be made this way: write it through open_locked()
    failed,       // the text could not be written (errno says why); nothing was created
};

// Makes the absent file at path appear already holding text, so that a
// reader never finds it created but still empty.
filled_creation create_filled(const char *path, const char *text, size_t length) noexcept;

}  // namespace fn
