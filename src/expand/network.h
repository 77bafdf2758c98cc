// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The camera's network identity: IP address, MAC address, host name.
#pragma once

#include "expand/row.h"

namespace fn::network {

element read_identity(const char *at) noexcept;
step ip_address(expansion &, const char *) noexcept;
step mac_tail(expansion &, const char *) noexcept;
step mac_address(expansion &, const char *) noexcept;
step host_name(expansion &, const char *) noexcept;

constexpr modifier_row identity(formatname_description d, handler expand) noexcept {
    return {d, section::network, listing::listed, false, nullptr, read_identity, expand, true};
}

inline constexpr modifier_row rows[] = {
    identity({"#i",
              "IP address: the first IPv4 address that is not loopback or link-local, else the first such IPv6 "
              "address, else unknown",
              "", "#i_#s"},
             ip_address),
    identity({"#m", "last three octets of the MAC address of eth0", "", "#m_#s"}, mac_tail),
    identity({"#M", "MAC address of eth0", "", "#M_#s"}, mac_address),
    identity({"#n", "host name", "", "#n_#s"}, host_name),
};

}  // namespace fn::network
