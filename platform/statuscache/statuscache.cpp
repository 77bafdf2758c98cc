// In-memory stand-in for the camera's status cache client library.
#include "statuscache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "statuscache_control.h"

namespace {

struct value {
    bool is_text;
    std::string bytes;  // text without its NUL, or the raw bytes
};

struct group {
    std::map<std::string, value> keys;
    bool forced = false;
    int forced_count = 0;
};

std::map<std::string, group> &groups() {
    static std::map<std::string, group> all;
    return all;
}

std::map<std::string, unsigned> &query_counts() {
    static std::map<std::string, unsigned> counts;
    return counts;
}

void set(const char *g, const char *k, value v) {
    if (g == nullptr || k == nullptr) return;
    groups()[g].keys[k] = std::move(v);
}

void set_number(const char *g, const char *k, const void *p) {
    set(g, k, value{false, std::string(static_cast<const char *>(p), 4)});
}

// Writes one value into a request's destination within its size.
bool write_value(const value &v, sc_item &item) {
    if (item.destination == nullptr || item.size == 0) return false;
    char *dst = static_cast<char *>(item.destination);
    if (v.is_text) {
        size_t n = v.bytes.size() < item.size - 1 ? v.bytes.size() : item.size - 1;
        std::memcpy(dst, v.bytes.data(), n);
        dst[n] = '\0';
    } else {
        size_t n = v.bytes.size() < item.size ? v.bytes.size() : item.size;
        std::memcpy(dst, v.bytes.data(), n);
    }
    return true;
}

std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            char hex[3] = {s[i + 2], s[i + 3], 0};
            char *end = nullptr;
            long b = std::strtol(hex, &end, 16);
            if (end == hex + 2) {
                out.push_back(static_cast<char>(b));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

extern "C" {

int sc_get_group(const char *group_name, sc_item **items, int) {
    if (group_name == nullptr || items == nullptr) return -1;
    query_counts()[group_name]++;
    auto g = groups().find(group_name);
    int written = 0;
    if (g != groups().end()) {
        for (sc_item **it = items; *it != nullptr; ++it) {
            if ((*it)->key == nullptr) continue;
            auto k = g->second.keys.find((*it)->key);
            if (k != g->second.keys.end() && write_value(k->second, **it)) ++written;
        }
        if (g->second.forced) return g->second.forced_count;
    }
    return written;
}

void sc_stub_clear(void) {
    groups().clear();
    query_counts().clear();
}

void sc_stub_set_text(const char *g, const char *k, const char *text) {
    set(g, k, value{true, text ? text : ""});
}
void sc_stub_set_int(const char *g, const char *k, int32_t v) { set_number(g, k, &v); }
void sc_stub_set_uint(const char *g, const char *k, uint32_t v) { set_number(g, k, &v); }
void sc_stub_set_float(const char *g, const char *k, float v) { set_number(g, k, &v); }
void sc_stub_set_bytes(const char *g, const char *k, const void *bytes, size_t size) {
    set(g, k, value{false, std::string(static_cast<const char *>(bytes), size)});
}

void sc_stub_remove(const char *g, const char *k) {
    if (g == nullptr || k == nullptr) return;
    auto it = groups().find(g);
    if (it != groups().end()) it->second.keys.erase(k);
}

void sc_stub_force_count(const char *g, int count) {
    if (g == nullptr) return;
    auto &grp = groups()[g];
    grp.forced = true;
    grp.forced_count = count;
}

void sc_stub_unforce(const char *g) {
    if (g == nullptr) return;
    auto it = groups().find(g);
    if (it != groups().end()) it->second.forced = false;
}

unsigned sc_stub_queries(const char *g) {
    if (g == nullptr) return 0;
    auto it = query_counts().find(g);
    return it == query_counts().end() ? 0 : it->second;
}

int sc_stub_load_file(const char *path) {
    FILE *f = path ? std::fopen(path, "re") : nullptr;
    if (f == nullptr) return -1;
    std::string current;
    int loaded = 0;
    char line[2048];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::string l = trim(line);
        if (l.empty() || l[0] == '#') continue;
        if (l.front() == '[' && l.back() == ']') {
            current = unescape(l.substr(1, l.size() - 2));
            continue;
        }
        size_t eq = l.find('=');
        size_t colon = eq == std::string::npos ? eq : l.find(':', eq);
        if (current.empty() || colon == std::string::npos) continue;
        std::string key = unescape(trim(l.substr(0, eq)));
        std::string type = trim(l.substr(eq + 1, colon - eq - 1));
        std::string text = trim(l.substr(colon + 1));
        const char *g = current.c_str();
        if (type == "text") {
            sc_stub_set_text(g, key.c_str(), text.c_str());
        } else if (type == "int") {
            sc_stub_set_int(g, key.c_str(), static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
        } else if (type == "uint") {
            sc_stub_set_uint(g, key.c_str(), static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)));
        } else if (type == "float") {
            sc_stub_set_float(g, key.c_str(), std::strtof(text.c_str(), nullptr));
        } else if (type == "pair") {
            int32_t pair[2] = {0, 0};
            char *end = nullptr;
            pair[0] = static_cast<int32_t>(std::strtol(text.c_str(), &end, 10));
            if (end && *end == ',') pair[1] = static_cast<int32_t>(std::strtol(end + 1, nullptr, 10));
            sc_stub_set_bytes(g, key.c_str(), pair, sizeof pair);
        } else {
            continue;
        }
        ++loaded;
    }
    std::fclose(f);
    return loaded;
}

}  // extern "C"
