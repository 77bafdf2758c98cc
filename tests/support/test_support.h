// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Helpers shared by the tests: the captured system log, a scratch root for
// the library's fixed paths, and small file helpers.
#pragma once

#include <string>
#include <vector>

namespace fnt {

struct log_line {
    int priority;
    std::string text;
    bool operator==(const log_line &) const = default;
};

// Every syslog() call since the last clear, formatted.
std::vector<log_line> logs();
void clear_logs();

// A scratch directory that stands in for "/" while it lives: the library's
// fixed paths ("/var/run/event/", "/etc/event_desc.list", "/dev/datacache0",
// ...) are joined to it. Removed with everything in it at destruction.
class test_root {
public:
    // In the system's temporary directory.
    test_root();
    // In `parent`: for a program that needs the files on a particular file
    // system (fsync on tmpfs costs nothing, on a disk it costs a write).
    explicit test_root(const std::string &parent);
    ~test_root();
    test_root(const test_root &) = delete;
    test_root &operator=(const test_root &) = delete;

    const std::string &path() const { return path_; }
    // The full path of a path below the root ("/var/run/event/x.seq").
    std::string at(const std::string &relative) const;
    // Creates a directory below the root, with its parents.
    void mkdir(const std::string &relative) const;
    // Writes a file below the root, creating its directories.
    void write(const std::string &relative, const std::string &content) const;
    bool exists(const std::string &relative) const;
    // The whole content of a file below the root; "" when it is missing.
    std::string read(const std::string &relative) const;

private:
    std::string path_;
};

// Plain file helpers for absolute paths.
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);

}  // namespace fnt
