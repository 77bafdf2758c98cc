// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "fake_datacache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "interpose.h"
#include "sources/datacache.h"

namespace fnt {

namespace {

// Plays the data cache driver behind ioctl(). fake_datacache_ioctl() hands each request to the
// live instance through this pointer, which the constructor sets and the destructor clears;
// handle() claims only descriptors of the file laid down as the device and passes the request to
// lookup() or read(). Both answer from records_, which tests script by name: a lookup turns a name
// into an entry identifier, and a read turns that identifier back into a record and copies its
// bytes out. Malformed requests are noted in violations_, and where an answer is still possible
// they get one.
fake_datacache *active = nullptr;

// Two digits per byte, high half first, with spaces only between bytes: 0x0a 0xf3 gives "0a f3",
// and n of 0 gives an empty string.
std::string hex(const unsigned char *p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool all_zero(const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

}  // namespace

fake_datacache::fake_datacache(const test_root &root) : device_(root.at("/dev/datacache0")) {
    if (active != nullptr) ADD_FAILURE() << "two fake data cache devices at once";
    root.write("/dev/datacache0", "");
    struct stat st;
    if (::stat(device_.c_str(), &st) != 0) {
        ADD_FAILURE() << "cannot lay the fake device " << device_;
    } else {
        // From here on these two numbers identify the file, not its path, so is_device() still
        // recognises an open descriptor after remove_device() has unlinked the name.
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    active = this;
}

fake_datacache::~fake_datacache() {
    // Later requests must not be routed to an object that is gone.
    active = nullptr;
    for (const std::string &v : violations_) ADD_FAILURE() << "data cache request: " << v;
}

void fake_datacache::set_record(const std::string &name, int entry_id, const void *bytes,
                                size_t size) {
    // Only presence, identifier and bytes are replaced. A lookup result or read error scripted
    // earlier for this name stays in force; remove_record() drops those as well.
    record &r = records_[name];
    r.present = true;
    r.entry_id = entry_id;
    r.bytes.assign(static_cast<const char *>(bytes), size);
}

void fake_datacache::remove_record(const std::string &name) { records_.erase(name); }

void fake_datacache::set_lookup_result(const std::string &name, int result) {
    // Creates the record if there is none. It then stays not present, but the override alone lets
    // lookup() and read() answer for it, with no bytes until set_record() supplies them.
    record &r = records_[name];
    r.lookup_result = result;
    r.lookup_overridden = true;
}

void fake_datacache::fail_reads(const std::string &name, int error) {
    records_[name].read_error = error;
}

void fake_datacache::remove_device() { ::unlink(device_.c_str()); }

unsigned fake_datacache::lookups(const std::string &name) const {
    auto it = lookups_.find(name);
    return it == lookups_.end() ? 0 : it->second;
}

unsigned fake_datacache::reads(const std::string &name) const {
    auto it = reads_.find(name);
    return it == reads_.end() ? 0 : it->second;
}

unsigned fake_datacache::total_lookups() const {
    unsigned n = 0;
    for (const auto &[name, count] : lookups_) n += count;
    return n;
}

unsigned fake_datacache::total_reads() const {
    unsigned n = 0;
    for (const auto &[name, count] : reads_) n += count;
    return n;
}

void fake_datacache::reset_counts() {
    lookups_.clear();
    reads_.clear();
}

std::vector<std::string> fake_datacache::take_violations() {
    std::vector<std::string> v;
    v.swap(violations_);
    return v;
}

void fake_datacache::violation(const std::string &what) { violations_.push_back(what); }

bool fake_datacache::is_device(int fd) const {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    return static_cast<unsigned long>(st.st_dev) == dev_ &&
           static_cast<unsigned long>(st.st_ino) == ino_;
}

// The return value tells whether the descriptor was the fake device's, not whether the request
// succeeded. False leaves *result untouched; true means *result, and errno on failure, hold the
// answer.
bool fake_datacache::handle(int fd, unsigned long request, void *arg, int *result) {
    if (!is_device(fd)) return false;
    // The library opens the device read-only and never lets a descriptor
    // leak into a program the host starts.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || (status & O_ACCMODE) != O_RDONLY) violation("device not opened read-only");
    const int fd_flags = ::fcntl(fd, F_GETFD);
    if (fd_flags < 0 || (fd_flags & FD_CLOEXEC) == 0) violation("device opened without O_CLOEXEC");
    if (arg == nullptr) {
        violation("request without a request record");
        errno = EFAULT;
        *result = -1;
        return true;
    }
    const auto *req = static_cast<const unsigned char *>(arg);
    if (request == fn::DATACACHE_IOC_LOOKUP) {
        *result = lookup(req);
        // The driver may leave anything in the lookup record; scribble on
        // it so that a caller reading it back shows up.
        if (*result >= 0) std::memset(arg, 0xa5, sizeof(fn::datacache_lookup_request));
    } else if (request == fn::DATACACHE_IOC_READ) {
        *result = read(req);
    } else {
        char number[32];
        std::snprintf(number, sizeof number, "0x%lx", request);
        violation(std::string("unknown request ") + number);
        errno = ENOTTY;
        *result = -1;
    }
    return true;
}

int fake_datacache::lookup(const unsigned char *req) {
    // Bytes 0-19: the name, NUL-terminated, zero behind the NUL; 20-27 zero.
    const size_t name_field = sizeof(fn::datacache_lookup_request::name);
    // The search stops at the end of the name field, so a missing NUL cannot draw bytes 20-27 into
    // the name.
    const void *nul = std::memchr(req, '\0', name_field);
    if (nul == nullptr) {
        violation("lookup name not terminated within 20 bytes: " + hex(req, 28));
        errno = EINVAL;
        return -1;
    }
    const size_t length = static_cast<const unsigned char *>(nul) - req;
    const std::string name(reinterpret_cast<const char *>(req), length);
    // For "optics" length is 6, so bytes 6 to 19 must be zero. A breach here or in the next check
    // is only noted: the lookup is still counted and answered.
    if (!all_zero(req + length, name_field - length))
        violation("lookup name \"" + name + "\" not zero-padded: " + hex(req, 28));
    if (!all_zero(req + name_field, 28 - name_field))
        violation("lookup of \"" + name + "\" with non-zero bytes 20-27: " + hex(req, 28));
    ++lookups_[name];

    auto it = records_.find(name);
    // Comes before the presence check, so an override also answers for a record that was never
    // set.
    if (it != records_.end() && it->second.lookup_overridden) {
        if (it->second.lookup_result < 0) errno = ENOENT;
        return it->second.lookup_result;
    }
    if (it == records_.end() || !it->second.present) {
        errno = ENOENT;
        return -1;
    }
    return it->second.entry_id;
}

int fake_datacache::read(const unsigned char *req) {
    fn::datacache_read_request r;
    std::memcpy(&r, req, sizeof r);
    const std::string image = hex(req, 32);
    if (r.flags != 1) violation("read with flags " + std::to_string(r.flags) + ": " + image);
    if (!all_zero(req + 16, 16)) violation("read with non-zero bytes 16-31: " + image);
    if (r.destination == 0) {
        violation("read without a destination: " + image);
        errno = EFAULT;
        return -1;
    }
    const std::pair<const std::string, record> *found = nullptr;
    for (const auto &entry : records_) {
        const record &rec = entry.second;
        // An overridden record answers to its override and no longer to entry_id: with entry_id 3
        // and an override of 7, a read of 7 matches and a read of 3 does not. The loop runs to the
        // end, so among records sharing an identifier the last in name order wins.
        if (rec.lookup_overridden ? rec.lookup_result == r.entry_id
                                  : rec.present && rec.entry_id == r.entry_id)
            found = &entry;
    }
    if (found == nullptr) {
        violation("read of unknown entry " + std::to_string(r.entry_id) + ": " + image);
        errno = EINVAL;
        return -1;
    }
    // Counted before the scripted error applies, so failing reads count too, while reads of
    // unknown entries do not.
    ++reads_[found->first];
    if (found->second.read_error != 0) {
        errno = found->second.read_error;
        return -1;
    }
    // The length is that of the scripted record, so the caller's buffer must have room for all of
    // it.
    std::memcpy(reinterpret_cast<void *>(static_cast<uintptr_t>(r.destination)),
                found->second.bytes.data(), found->second.bytes.size());
    return 0;
}

bool fake_datacache_ioctl(int fd, unsigned long request, void *arg, int *result) {
    return active != nullptr && active->handle(fd, request, arg, result);
}

}  // namespace fnt
