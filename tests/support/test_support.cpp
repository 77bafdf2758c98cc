// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sources/paths.h"

namespace fnt {

test_root::test_root() : test_root(std::filesystem::temp_directory_path().string()) {}

test_root::test_root(const std::string &parent) {
    // mkdtemp replaces the six X's in place, so it needs this writable string, and path_ is copied
    // only after the call.
    std::string tmpl = (std::filesystem::path(parent) / "formatname-root-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    fn::paths::set_root(path_.c_str());
}

test_root::~test_root() {
    // Sets an empty root, not the one before, so test_root objects with overlapping lifetimes do
    // not nest.
    fn::paths::set_root("");
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Plain concatenation, so `relative` must begin with "/"; joining with filesystem's `/` would drop
// path_ for such an absolute path.
std::string test_root::at(const std::string &relative) const { return path_ + relative; }

void test_root::mkdir(const std::string &relative) const {
    std::filesystem::create_directories(at(relative));
}

void test_root::write(const std::string &relative, const std::string &content) const {
    std::filesystem::path full(at(relative));
    std::filesystem::create_directories(full.parent_path());
    write_file(full.string(), content);
}

bool test_root::exists(const std::string &relative) const {
    struct stat st;
    // stat follows symbolic links, so a dangling link counts as missing.
    return ::stat(at(relative).c_str(), &st) == 0;
}

std::string test_root::read(const std::string &relative) const { return read_file(at(relative)); }

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &content) {
    // Old content is replaced; the stream's destructor flushes and closes the file before the
    // caller goes on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace fnt
