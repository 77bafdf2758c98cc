// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#i", "#M", "#m", "#n": the camera's IP address, the MAC address of eth0,
// its last three octets, and the host name. Each value is fetched from the
// system on first use and kept in the context; a fetch that fails keeps
// nothing, so the next use asks again.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include "log.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "copy_text.h"
#include "expand/network.h"

namespace fn::network {

namespace {

constexpr char mac_interface[] = "eth0";

// gethostname() gets one byte less than the block, so the block's last byte
// always stays the terminator, even when a name is cut without one.
constexpr size_t host_name_block = 256;

// Hands the text to the raw text; the context keeps it whether or not it
// fits.
step write(expansion &x, const char *text) noexcept {
    if (text == nullptr) return {2, true};
    return put(x, text, 2);
}

bool link_local_v4(const struct in_addr &a) noexcept {
    const auto *b = reinterpret_cast<const unsigned char *>(&a);
    return b[0] == 169 && b[1] == 254;
}

bool link_local_v6(const struct in6_addr &a) noexcept {
    return a.s6_addr[0] == 0xfe && (a.s6_addr[1] & 0xc0) == 0x80;
}

// The address the camera is reached at: the first usable IPv4 address in
// the system's order, else the first usable IPv6 address, else "unknown".
// Loopback interfaces and link-local addresses are never offered.
char *query_ip_address() noexcept {
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        fn::log_message(LOG_ERR, "getifaddrs() failed");
        return nullptr;
    }

    char text[INET6_ADDRSTRLEN];
    // An accepted IPv6 address waits here, so that later conversions into
    // text cannot overwrite it.
    char v6_fallback[INET6_ADDRSTRLEN];
    bool have_v4 = false;
    bool have_v6 = false;

    for (struct ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        if (entry->ifa_flags & IFF_LOOPBACK) {
            fn::log_message(LOG_DEBUG, "skipping, %s is a loopback device", entry->ifa_name);
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET) {
            const auto *in = reinterpret_cast<const struct sockaddr_in *>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, INET_ADDRSTRLEN) == nullptr) continue;
            fn::log_message(LOG_DEBUG, "address from inet_ntop: %s", text);
            if (link_local_v4(in->sin_addr)) {
                fn::log_message(LOG_DEBUG, "skipping link local IPv4 address");
                continue;
            }
            have_v4 = true;
            break;
        }
        if (family == AF_INET6 && !have_v6) {
            const auto *in6 = reinterpret_cast<const struct sockaddr_in6 *>(entry->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) == nullptr) continue;
            fn::log_message(LOG_DEBUG, "address from inet_ntop: %s", text);
            if (link_local_v6(in6->sin6_addr)) {
                fn::log_message(LOG_DEBUG, "skipping link local IPv6 address");
                continue;
            }
            std::memcpy(v6_fallback, text, sizeof v6_fallback);
            have_v6 = true;
        }
    }

    const char *selected = have_v4 ? text : have_v6 ? v6_fallback : "unknown";
    char *copy = copy_text(selected);
    if (copy == nullptr) fn::log_message(LOG_ERR, "failed to copy IP-address");
    freeifaddrs(list);
    return copy;
}

// The hardware address of eth0 as "02:00:00:AB:CD:EF", or null when the
// camera has no eth0 or the request fails. Logs nothing: a missing
// interface is an ordinary state of a device being set up.
char *query_mac_address() noexcept {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    struct ifreq request;
    std::memset(&request, 0, sizeof request);
    std::memcpy(request.ifr_name, mac_interface, sizeof mac_interface);
    int rc = ioctl(fd, SIOCGIFHWADDR, &request);
    close(fd);
    if (rc != 0) return nullptr;

    // The hardware type is not looked at: whatever eth0 reports, its first
    // six bytes are the address printed on the camera's label.
    const auto *b = reinterpret_cast<const unsigned char *>(request.ifr_hwaddr.sa_data);
    constexpr size_t length = 17;
    char *text = static_cast<char *>(std::malloc(length + 1));
    if (text == nullptr) return nullptr;
    std::snprintf(text, length + 1, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}


// The MAC address in the context, fetched when it is not there yet.
const char *cached_mac_address(formatname_context *ctx) noexcept {
    if (ctx->mac_address == nullptr) ctx->mac_address = query_mac_address();
    return ctx->mac_address;
}

}  // namespace

element read_identity(const char *) noexcept { return {2, shape::whole}; }

step ip_address(expansion &x, const char *) noexcept {
    formatname_context *ctx = x.ctx();
    if (ctx->ip_address == nullptr) ctx->ip_address = query_ip_address();
    return write(x, ctx->ip_address);
}

step mac_address(expansion &x, const char *) noexcept { return write(x, cached_mac_address(x.ctx())); }

// The last three octets. A host may store a MAC address of its own: with
// colons the tail starts at the tenth character, without them (twelve
// hexadecimal digits) at the seventh. A text too short to reach that
// position writes nothing rather than a part of an octet.
step mac_tail(expansion &x, const char *) noexcept {
    const char *mac = cached_mac_address(x.ctx());
    if (mac == nullptr) return {2, true};
    const size_t tail = std::strchr(mac, ':') != nullptr ? 9 : 6;
    if (strnlen(mac, tail) < tail) return {2, true};
    return write(x, mac + tail);
}

step host_name(expansion &x, const char *) noexcept {
    formatname_context *ctx = x.ctx();
    if (ctx->host_name == nullptr) {
        char *block = static_cast<char *>(std::malloc(host_name_block));
        if (block == nullptr) return {2, true};
        block[host_name_block - 1] = '\0';
        if (gethostname(block, host_name_block - 1) != 0) {
            std::free(block);
            return {2, true};
        }
        ctx->host_name = block;
    }
    return write(x, ctx->host_name);
}

}  // namespace fn::network
