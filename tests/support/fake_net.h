// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A scripted stand-in for the system's network identity: the interface
// address list (getifaddrs/freeifaddrs), the hardware address request
// (SIOCGIFHWADDR) and the host name (gethostname).
//
// Each fake answers only while a test has installed it; otherwise the call
// goes to libc unchanged. Every call is counted either way, so a test can
// tell how often the library asked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fnt {

// One entry of the interface address list, as the system would list it.
struct fake_ifaddr {
    std::string name;
    unsigned int flags = 0;  // IFF_* of the interface (IFF_LOOPBACK, ...)
    // AF_INET or AF_INET6 with address in text form; AF_PACKET or any other
    // family for an entry of that family; AF_UNSPEC for an entry that has
    // no address at all (ifa_addr null).
    int family = 0;
    std::string address;
};

struct net_calls {
    int getifaddrs = 0;
    int freeifaddrs = 0;
    int hwaddr = 0;            // SIOCGIFHWADDR requests
    int gethostname = 0;
    // What the last hardware address request looked like.
    std::string hwaddr_interface;
    int hwaddr_fd = -1;
    bool hwaddr_socket_inet_dgram = false;  // AF_INET, SOCK_DGRAM
    bool hwaddr_socket_cloexec = false;
    // The length the library gave the last gethostname().
    size_t hostname_length = 0;
};

// The interface list getifaddrs() reports, in exactly this order.
void fake_interfaces(std::vector<fake_ifaddr> entries);
// getifaddrs() fails with this errno.
void fake_interfaces_fail(int error);

// SIOCGIFHWADDR for the interface named `interface` reports these bytes
// (and hardware type `type`); any other interface is unknown (ENODEV).
void fake_hwaddr(const std::string &interface, std::array<uint8_t, 6> address, int type = 1);
// SIOCGIFHWADDR reports "no such interface" (ENODEV) for every name.
void fake_no_hwaddr();

// gethostname() reports this name. Like the C library it may cut a name
// longer than the length it is given, and then the cut text has no
// terminator.
void fake_hostname(const std::string &name);
void fake_hostname_fail(int error);

// Every fake off, counters cleared.
void reset_net_fakes();
net_calls net_call_counts();
// Fake interface lists handed out and not yet released.
int fake_lists_alive();

}  // namespace fnt
