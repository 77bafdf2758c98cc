// Faults of the calls that the sequence files go through, injected by
// interposing lockf, fchmod, fsync, open, link, linkat and ftruncate. Linked
// only into the tests that use them (the formatname_file_faults object
// library): every other call passes to libc unchanged.
#pragma once

#include <sys/types.h>

namespace fnt {

struct file_faults {
    int lock_error = 0;        // errno of the next F_LOCK calls, 0: none
    int lock_failures = 0;     // how many F_LOCK calls fail
    int unlock_error = 0;      // errno of every F_ULOCK call, 0: none
    int fchmod_error = 0;      // errno of every fchmod call, 0: none
    int ftruncate_error = 0;   // errno of every ftruncate call, 0: none
    int fsync_error = 0;       // errno of every fsync call, 0: none
    bool no_tmpfile = false;   // the file system offers no unnamed files
    bool no_links = false;     // nor hard links
    int locks_taken = 0;       // F_LOCK calls that reached the kernel
    off_t unlock_offset = -1;  // file offset at the last F_ULOCK
    int fchmod_calls = 0;      // fchmod calls that reached the kernel
};

// The faults in force; a test resets them with `faults = {}`. Set only
// while no other thread of the test makes such calls.
extern file_faults faults;

}  // namespace fnt
