// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Faults of the calls that the sequence files go through, injected by
// interposing lockf, fcntl's record locks, fchmod, fsync, open, link, linkat
// and ftruncate. Linked
// only into the tests that use them (the formatname_file_faults object
// library): every other call passes to libc unchanged.
#pragma once

#include <sys/types.h>

namespace fnt {

struct file_faults {
    // A lock is lockf's F_LOCK or a waiting fcntl lock (F_SETLKW,
    // F_OFD_SETLKW); an unlock is F_ULOCK or an fcntl F_UNLCK.
    int lock_error = 0;        // errno of the next locks, 0: none
    int lock_failures = 0;     // how many locks fail
    int unlock_error = 0;      // errno of every unlock, 0: none
    bool no_ofd_locks = false; // the kernel knows no open file description locks
    int fchmod_error = 0;      // errno of every fchmod call, 0: none
    int ftruncate_error = 0;   // errno of every ftruncate call, 0: none
    int fsync_error = 0;       // errno of every fsync call, 0: none
    bool no_tmpfile = false;   // the file system offers no unnamed files
    bool no_links = false;     // nor hard links
    int locks_taken = 0;       // locks that reached the kernel
    off_t unlock_offset = -1;  // where the range of the last unlock began
    int lowest_fd = 1 << 30;   // the lowest descriptor fsync, fchmod or ftruncate saw
    int fchmod_calls = 0;      // fchmod calls that reached the kernel
};

// The faults in force; a test resets them with `faults = {}`. Set only
// while no other thread of the test makes such calls.
extern file_faults faults;

}  // namespace fnt
