// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The network identity fakes and their interposers. See fake_net.h.
#include "fake_net.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "interpose.h"

namespace {

// Defines getifaddrs(), freeifaddrs() and gethostname() in front of the C library's, and answers
// SIOCGIFHWADDR through fake_net_ioctl(). Each records the call in one shared, locked net_state,
// then gives the answer a test has scripted or leaves the call to the real implementation. The
// setters switch a fake on and fill in its answer; reset_net_fakes() switches them all off. A
// scripted interface list is built anew for each getifaddrs() call, from nodes that hold an entry
// together with the name and address it points to, and lives until freeifaddrs() gets its head
// back.
struct node {
    struct ifaddrs entry;
    struct sockaddr_storage address;
    std::string name;
};

// One list handed out by the fake getifaddrs(); its head is the key under
// which it waits for freeifaddrs().
struct fake_list {
    // Must not be resized once build() has linked it: the entries point into their own and the
    // following nodes, and moving a node would leave those pointers dangling.
    std::vector<node> nodes;
};

// The *_on flags decide between fake and real answer; an error of 0 means the fake succeeds.
// Everything here is read and written under `lock`.
struct net_state {
    std::mutex lock;
    fnt::net_calls calls;

    bool interfaces_on = false;
    int interfaces_error = 0;
    std::vector<fnt::fake_ifaddr> interfaces;
    // Owns the lists handed out. Moving the unique_ptr into the map leaves the nodes where they
    // are, so the head pointer stays valid as key.
    std::map<struct ifaddrs *, std::unique_ptr<fake_list>> alive;

    bool hwaddr_on = false;
    bool hwaddr_missing = false;
    std::string hwaddr_interface;
    std::array<uint8_t, 6> hwaddr{};
    int hwaddr_type = 1;

    bool hostname_on = false;
    int hostname_error = 0;
    std::string hostname;
};

net_state &state() {
    // Built on first use, so an interposed call made during static initialisation already finds it
    // constructed.
    static net_state s;
    return s;
}

template <typename F>
F next(const char *symbol) {
    // RTLD_NEXT skips the definition in this object and finds the one behind it; a plain lookup
    // could return the interposer itself and recurse.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

std::unique_ptr<fake_list> build(const std::vector<fnt::fake_ifaddr> &entries) {
    auto list = std::make_unique<fake_list>();
    // Sized in one step before any pointer is taken, so no later growth moves the nodes.
    list->nodes.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        node &n = list->nodes[k];
        const fnt::fake_ifaddr &e = entries[k];
        std::memset(&n.entry, 0, sizeof n.entry);
        std::memset(&n.address, 0, sizeof n.address);
        n.name = e.name;
        n.entry.ifa_name = n.name.data();
        n.entry.ifa_flags = e.flags;
        // Set before the AF_UNSPEC case leaves the loop body, so an entry without an address still
        // links to its successor. With two entries, the first points to the second and the second
        // ends the list with null.
        n.entry.ifa_next = k + 1 < entries.size() ? &list->nodes[k + 1].entry : nullptr;
        if (e.family == AF_UNSPEC) continue;
        n.entry.ifa_addr = reinterpret_cast<struct sockaddr *>(&n.address);
        if (e.family == AF_INET) {
            auto *in = reinterpret_cast<struct sockaddr_in *>(&n.address);
            in->sin_family = AF_INET;
            inet_pton(AF_INET, e.address.c_str(), &in->sin_addr);
        } else if (e.family == AF_INET6) {
            auto *in6 = reinterpret_cast<struct sockaddr_in6 *>(&n.address);
            in6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, e.address.c_str(), &in6->sin6_addr);
        } else if (e.family == AF_PACKET) {
            auto *ll = reinterpret_cast<struct sockaddr_ll *>(&n.address);
            ll->sll_family = AF_PACKET;
            // The length is filled in, but the hardware address bytes stay zero from the memset
            // above.
            ll->sll_halen = 6;
        } else {
            n.address.ss_family = static_cast<sa_family_t>(e.family);
        }
    }
    return list;
}

}  // namespace

namespace fnt {

void fake_interfaces(std::vector<fake_ifaddr> entries) {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.interfaces_on = true;
    s.interfaces_error = 0;
    s.interfaces = std::move(entries);
}

void fake_interfaces_fail(int error) {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The fake stays on with an error set. A later fake_interfaces() clears the error, so a test
    // can go from failure to success without a reset.
    s.interfaces_on = true;
    s.interfaces_error = error;
    s.interfaces.clear();
}

void fake_hwaddr(const std::string &interface, std::array<uint8_t, 6> address, int type) {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.hwaddr_on = true;
    s.hwaddr_missing = false;
    s.hwaddr_interface = interface;
    s.hwaddr = address;
    s.hwaddr_type = type;
}

void fake_no_hwaddr() {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.hwaddr_on = true;
    s.hwaddr_missing = true;
}

void fake_hostname(const std::string &name) {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.hostname_on = true;
    s.hostname_error = 0;
    s.hostname = name;
}

void fake_hostname_fail(int error) {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.hostname_on = true;
    s.hostname_error = error;
}

void reset_net_fakes() {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls = net_calls{};
    s.interfaces_on = false;
    s.interfaces_error = 0;
    s.interfaces.clear();
    s.hwaddr_on = false;
    s.hwaddr_missing = false;
    s.hostname_on = false;
    s.hostname_error = 0;
    // Lists still alive stay registered, so a late freeifaddrs() of one
    // still finds it.
}

net_calls net_call_counts() {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

int fake_lists_alive() {
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.alive.size());
}

bool fake_net_ioctl(int fd, unsigned long request, void *arg, int *result) {
    if (request != SIOCGIFHWADDR) return false;
    net_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto *ifr = static_cast<struct ifreq *>(arg);
    s.calls.hwaddr++;
    s.calls.hwaddr_fd = fd;
    // Bounded, because a name that fills ifr_name has no terminator.
    s.calls.hwaddr_interface.assign(ifr->ifr_name, strnlen(ifr->ifr_name, IFNAMSIZ));
    int domain = -1;
    int type = -1;
    socklen_t length = sizeof domain;
    // If the descriptor is not a socket, both calls fail and the -1 values stay, so the inet_dgram
    // flag comes out false. The length is set again in between because getsockopt() writes to it.
    getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length);
    length = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length);
    s.calls.hwaddr_socket_inet_dgram = domain == AF_INET && type == SOCK_DGRAM;
    int fd_flags = fcntl(fd, F_GETFD);
    s.calls.hwaddr_socket_cloexec = fd_flags >= 0 && (fd_flags & FD_CLOEXEC) != 0;

    // Tested only after the request has been recorded, so a request left to the real ioctl() is
    // counted and described as well.
    if (!s.hwaddr_on) return false;
    if (s.hwaddr_missing || s.calls.hwaddr_interface != s.hwaddr_interface) {
        errno = ENODEV;
        *result = -1;
        return true;
    }
    // Clears what the six address bytes do not cover, so nothing left from the caller's request
    // passes for part of the answer.
    std::memset(&ifr->ifr_hwaddr, 0, sizeof ifr->ifr_hwaddr);
    ifr->ifr_hwaddr.sa_family = static_cast<sa_family_t>(s.hwaddr_type);
    std::memcpy(ifr->ifr_hwaddr.sa_data, s.hwaddr.data(), s.hwaddr.size());
    *result = 0;
    return true;
}

}  // namespace fnt

extern "C" {

int getifaddrs(struct ifaddrs **list) noexcept {
    net_state &s = state();
    {
        // The guard's block ends before the real function is called. The mutex is not recursive,
        // so holding it there would deadlock if that function came back into one of these
        // interposers.
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.getifaddrs++;
        if (s.interfaces_on) {
            if (s.interfaces_error != 0) {
                errno = s.interfaces_error;
                return -1;
            }
            // An empty list has no first node to take as head; success with a null list stands for
            // it.
            if (s.interfaces.empty()) {
                *list = nullptr;
                return 0;
            }
            auto fake = build(s.interfaces);
            struct ifaddrs *head = &fake->nodes.front().entry;
            s.alive.emplace(head, std::move(fake));
            *list = head;
            return 0;
        }
    }
    static auto real = next<int (*)(struct ifaddrs **)>("getifaddrs");
    return real(list);
}

void freeifaddrs(struct ifaddrs *list) noexcept {
    net_state &s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.freeifaddrs++;
        // Null is counted but goes no further, as there is nothing to release.
        if (list == nullptr) return;
        // Looked up whether or not the fake is still on: a list from build() must never reach the
        // real freeifaddrs(), and a real list is not in the map.
        auto found = s.alive.find(list);
        if (found != s.alive.end()) {
            s.alive.erase(found);
            return;
        }
    }
    static auto real = next<void (*)(struct ifaddrs *)>("freeifaddrs");
    real(list);
}

int gethostname(char *name, size_t length) noexcept {
    net_state &s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.gethostname++;
        s.calls.hostname_length = length;
        if (s.hostname_on) {
            if (s.hostname_error != 0) {
                errno = s.hostname_error;
                return -1;
            }
            // Copies the NUL only if it fits: "camera" with length 16 copies 7 bytes, with length
            // 4 just "came", and both return 0.
            std::memcpy(name, s.hostname.c_str(), std::min(length, s.hostname.size() + 1));
            return 0;
        }
    }
    static auto real = next<int (*)(char *, size_t)>("gethostname");
    return real(name, length);
}

// The fortified form, for code built with _FORTIFY_SOURCE.
int __gethostname_chk(char *name, size_t length, size_t) noexcept { return gethostname(name, length); }

}  // extern "C"
