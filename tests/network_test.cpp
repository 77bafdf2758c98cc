// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#i", "#M", "#m", "#n" against scripted interface lists, hardware
// addresses and host names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>
#include <syslog.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_net.h"
#include "expand.h"
#include "context.h"
#include "formatname.h"
#include "test_support.h"

namespace {

using fnt::fake_ifaddr;
using fnt::log_line;

using fnt::context_ptr;

// Checks how "#i", "#M", "#m" and "#n" expand when the interface list, hardware address and host
// name come from scripted fakes instead of the machine. Each test scripts the fakes, makes a
// context, expands a template, and then compares the text with the logs, the call counts and the
// fields left in the context. The context carries the state that matters: a fetched value stays in
// it for later expansions, while a failed fetch leaves its field null and is tried again. Fakes,
// counters and logs are shared between tests, so they must be reset before a script is set up.
context_ptr make_context() { return fnt::bare_context("event"); }

using fnt::expand;
using fnt::expanded;

// Expected lines carry their severity as well as their text, so a message logged at another level
// fails the comparison.
log_line debug(const std::string &text) { return {LOG_DEBUG, text}; }
log_line loopback(const std::string &name) { return debug("skipping, " + name + " is a loopback device"); }
// Marks an address that got as far as being turned into text. Loopback entries are dropped before
// that point and never have this line; link-local ones have it, followed by their skip message.
log_line converted(const std::string &address) { return debug("address from inet_ntop: " + address); }
const log_line v4_link_local = debug("skipping link local IPv4 address");
const log_line v6_link_local = debug("skipping link local IPv6 address");

// The default flags leave out IFF_LOOPBACK, so an entry counts as an ordinary interface unless
// lo_flags is passed.
fake_ifaddr v4(const char *name, const char *address, unsigned flags = IFF_UP) {
    return {name, flags, AF_INET, address};
}
fake_ifaddr v6(const char *name, const char *address, unsigned flags = IFF_UP) {
    return {name, flags, AF_INET6, address};
}
fake_ifaddr packet(const char *name, unsigned flags = IFF_UP) { return {name, flags, AF_PACKET, ""}; }
// Differs from packet() in the logs: on a loopback interface a packet entry is reported as
// skipped, while an entry without an address passes silently.
fake_ifaddr no_address(const char *name, unsigned flags = IFF_UP) {
    return {name, flags, AF_UNSPEC, ""};
}
constexpr unsigned lo_flags = IFF_UP | IFF_LOOPBACK;

class Network : public ::testing::Test {
protected:
    // Logs and counters outlive a single test, so both are cleared here; otherwise exact
    // comparisons would see what an earlier test left.
    void SetUp() override {
        fnt::reset_net_fakes();
        fnt::clear_logs();
    }
    // The count is read before the reset, so it reflects what the test itself did. It covers
    // failed and cut-short expansions too, where a missed release is easiest to overlook.
    void TearDown() override {
        EXPECT_EQ(fnt::fake_lists_alive(), 0) << "every interface list is released";
        fnt::reset_net_fakes();
    }
};

// One interface list with the text "#i" must give and the complete log, in order. The log shows
// where the walk stopped: an entry after the chosen IPv4 address must leave no line.
struct selection_case {
    const char *what;
    std::vector<fake_ifaddr> interfaces;
    const char *expected;
    std::vector<log_line> logs;
};

TEST_F(Network, AddressSelection) {
    // The rows fix the preference order: first usable IPv4 address, else first usable IPv6
    // address, else "unknown". An IPv6 address is only a candidate, so the walk goes on after it
    // in case IPv4 follows. For the fe80::/10 edges the first ten bits decide: febf masked with
    // ffc0 gives fe80 and is skipped, while fec0 and fe7f give fec0 and fe40 and are taken.
    const selection_case cases[] = {
        {"loopback first, the walk ends at the first usable IPv4 address",
         {v4("lo", "127.0.0.1", lo_flags), v6("lo", "::1", lo_flags), v4("eth0", "192.0.2.10"),
          v4("eth1", "198.51.100.7"), v6("eth1", "2001:db8::9")},
         "192.0.2.10",
         {loopback("lo"), loopback("lo"), converted("192.0.2.10")}},
        {"only loopback", {v4("lo", "127.0.0.1", lo_flags), v6("lo", "::1", lo_flags)}, "unknown",
         {loopback("lo"), loopback("lo")}},
        {"only link-local IPv4 besides loopback",
         {v4("lo", "127.0.0.1", lo_flags), v4("eth0", "169.254.3.4")},
         "unknown",
         {loopback("lo"), converted("169.254.3.4"), v4_link_local}},
        {"IPv4 wins over an IPv6 address listed before it",
         {v6("eth0", "2001:db8::1"), v4("eth0", "192.0.2.10")},
         "192.0.2.10",
         {converted("2001:db8::1"), converted("192.0.2.10")}},
        {"IPv6 link-local skipped, the global one taken",
         {v6("eth0", "fe80::1"), v6("eth0", "2001:db8::5")},
         "2001:db8::5",
         {converted("fe80::1"), v6_link_local, converted("2001:db8::5")}},
        {"of two global IPv6 addresses the first; later ones are not converted",
         {v6("eth0", "2001:db8::5"), v6("eth0", "2001:db8::6"), v6("eth0", "fe80::2")},
         "2001:db8::5",
         {converted("2001:db8::5")}},
        {"IPv6 kept when the only IPv4 address is link-local",
         {v6("eth0", "2001:db8::5"), v4("eth0", "169.254.1.1")},
         "2001:db8::5",
         {converted("2001:db8::5"), converted("169.254.1.1"), v4_link_local}},
        {"entries without an address and of other families say nothing",
         {no_address("eth0"), packet("eth0"), {"eth0", IFF_UP, AF_UNIX, ""}, v4("eth0", "192.0.2.10")},
         "192.0.2.10",
         {converted("192.0.2.10")}},
        {"every addressed entry of a loopback interface logs, whatever its family",
         {packet("lo", lo_flags), no_address("lo", lo_flags), packet("eth0"), v4("lo", "127.0.0.1", lo_flags)},
         "unknown",
         {loopback("lo"), loopback("lo")}},
        {"the loopback flag decides, not the address",
         {v4("lo1", "192.0.2.99", lo_flags), v4("dummy0", "127.0.0.1")},
         "127.0.0.1",
         {loopback("lo1"), converted("127.0.0.1")}},
        {"the edges of 169.254.0.0/16",
         {v4("eth0", "169.254.255.255"), v4("eth0", "169.254.0.0"), v4("eth0", "169.253.255.255")},
         "169.253.255.255",
         {converted("169.254.255.255"), v4_link_local, converted("169.254.0.0"), v4_link_local,
          converted("169.253.255.255")}},
        {"169.255 is not link-local", {v4("eth0", "169.255.0.1")}, "169.255.0.1",
         {converted("169.255.0.1")}},
        {"the edges of fe80::/10",
         {v6("eth0", "febf:ffff::1"), v6("eth0", "fe80::"), v6("eth0", "fec0::1")},
         "fec0::1",
         {converted("febf:ffff::1"), v6_link_local, converted("fe80::"), v6_link_local,
          converted("fec0::1")}},
        {"fe7f is not link-local", {v6("eth0", "fe7f::1")}, "fe7f::1", {converted("fe7f::1")}},
        {"the longest IPv6 text",
         {v6("eth0", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")},
         "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
         {converted("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")}},
        {"an IPv6 fallback is not changed by later conversions",
         {v6("eth0", "2001:db8::5"), v4("eth1", "169.254.9.9"), v6("eth1", "2001:db8:ffff:ffff:ffff:ffff:ffff:1")},
         "2001:db8::5",
         {converted("2001:db8::5"), converted("169.254.9.9"), v4_link_local}},
        {"no interfaces at all", {}, "unknown", {}},
    };
    for (const selection_case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, not once per row, so each row resets for itself; the
        // call count of exactly 1 below depends on it.
        fnt::reset_net_fakes();
        fnt::clear_logs();
        fnt::fake_interfaces(c.interfaces);
        // A new context per row is required, because a reused one would answer with the address
        // kept from the row before.
        context_ptr ctx = make_context();
        EXPECT_EQ(expand("[#i]", ctx.get()).text, std::string("[") + c.expected + "]");
        // Compares whole vectors, so a missing, extra or reordered line fails as well as a wrong
        // one.
        EXPECT_EQ(fnt::logs(), c.logs);
        EXPECT_EQ(fnt::net_call_counts().getifaddrs, 1);
        EXPECT_EQ(fnt::fake_lists_alive(), 0);
    }
}

TEST_F(Network, InterfaceListUnavailable) {
    fnt::fake_interfaces_fail(ENOMEM);
    context_ptr ctx = make_context();
    expanded e = expand("a#ib", ctx.get());
    EXPECT_EQ(e.text, "ab");
    // The failed modifier adds nothing and does not stop the expansion: only "a" and "b" are
    // counted.
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_ERR, "getifaddrs() failed"}}));
    // The null field is what lets the next use ask again; storing "unknown" or an empty text here
    // would make the failure permanent for this context.
    EXPECT_EQ(ctx->ip_address, nullptr);

    EXPECT_EQ(expand("#i", ctx.get()).text, "");
    EXPECT_EQ(fnt::net_call_counts().getifaddrs, 2) << "a failed fetch is tried again";

    fnt::fake_interfaces({v4("eth0", "192.0.2.10")});
    EXPECT_EQ(expand("#i", ctx.get()).text, "192.0.2.10");
    EXPECT_EQ(fnt::net_call_counts().getifaddrs, 3);
}

TEST_F(Network, AddressIsKeptForTheContext) {
    fnt::fake_interfaces({v4("lo", "127.0.0.1", lo_flags)});
    context_ptr ctx = make_context();
    EXPECT_EQ(expand("#i #i", ctx.get()).text, "unknown unknown");
    // The list changes after the first fetch, so a second walk would show up as a different text
    // and not only in the count.
    fnt::fake_interfaces({v4("eth0", "192.0.2.10")});
    EXPECT_EQ(expand("#i", ctx.get()).text, "unknown") << "\"unknown\" is a fetched value too";
    EXPECT_EQ(fnt::net_call_counts().getifaddrs, 1);

    // The kept address belongs to one context; a new one walks the current list.
    context_ptr other = make_context();
    EXPECT_EQ(expand("#i", other.get()).text, "192.0.2.10");
    EXPECT_EQ(fnt::net_call_counts().getifaddrs, 2);
}

TEST_F(Network, AddressThatDoesNotFitStops) {
    fnt::fake_interfaces({v4("eth0", "192.0.2.10")});
    context_ptr ctx = make_context();
    expanded small = expand("ip=#i.", ctx.get(), 12);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.text, "ip=");
    // The address is stored before the lack of room ends the expansion, so the retry with enough
    // room needs no second fetch.
    ASSERT_NE(ctx->ip_address, nullptr);
    EXPECT_STREQ(ctx->ip_address, "192.0.2.10");
    EXPECT_EQ(expand("ip=#i.", ctx.get()).text, "ip=192.0.2.10.");
    EXPECT_EQ(fnt::net_call_counts().getifaddrs, 1);
}

TEST_F(Network, MacAddressOfEth0) {
    fnt::fake_hwaddr("eth0", {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef});
    context_ptr ctx = make_context();
    // "#M" is the whole address and "#m" its last three bytes, in upper case with two digits each.
    // Both read the same stored text, whichever comes first.
    EXPECT_EQ(expand("#M #m #M #m", ctx.get()).text, "02:00:00:AB:CD:EF AB:CD:EF 02:00:00:AB:CD:EF AB:CD:EF");
    fnt::net_calls calls = fnt::net_call_counts();
    EXPECT_EQ(calls.hwaddr, 1) << "one request for all four";
    EXPECT_EQ(calls.hwaddr_interface, "eth0");
    EXPECT_TRUE(calls.hwaddr_socket_inet_dgram);
    EXPECT_TRUE(calls.hwaddr_socket_cloexec);
    // Cleared so that the EBADF checked below can only come from this fcntl call.
    errno = 0;
    // Probes the descriptor number the request used. This works only while nothing has opened
    // another descriptor since, as the number could then be in use again.
    EXPECT_EQ(fcntl(calls.hwaddr_fd, F_GETFD), -1) << "the socket is closed";
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Network, HardwareTypeIsNotLookedAt) {
    fnt::fake_hwaddr("eth0", {0x00, 0x40, 0x8c, 0x01, 0x02, 0x03}, 772 /* ARPHRD_LOOPBACK */);
    context_ptr ctx = make_context();
    EXPECT_EQ(expand("#m", ctx.get()).text, "01:02:03");
    // "#m" alone still stores the full address, not just the tail it prints.
    EXPECT_STREQ(ctx->mac_address, "00:40:8C:01:02:03");
}

TEST_F(Network, NoEth0) {
    for (bool other_interface : {false, true}) {
        SCOPED_TRACE(other_interface ? "only eth1 exists" : "no interface at all");
        fnt::reset_net_fakes();
        if (other_interface)
            fnt::fake_hwaddr("eth1", {1, 2, 3, 4, 5, 6});
        else
            fnt::fake_no_hwaddr();
        context_ptr ctx = make_context();
        // Both modifiers add nothing, leaving the three literal letters. Since nothing is stored,
        // "#m" cannot profit from the request "#M" made, hence two requests.
        expanded e = expand("a#Mb#mc", ctx.get());
        EXPECT_EQ(e.text, "abc");
        EXPECT_EQ(e.result, 3);
        EXPECT_EQ(ctx->mac_address, nullptr);
        EXPECT_EQ(fnt::net_call_counts().hwaddr, 2) << "each use asks again";
        errno = 0;
        EXPECT_EQ(fcntl(fnt::net_call_counts().hwaddr_fd, F_GETFD), -1) << "closed after a failure too";
        EXPECT_TRUE(fnt::logs().empty());
    }
}

TEST_F(Network, MacAddressFromTheHost) {
    // The tail starts at index 9 when the stored text has a colon and at index 6 when it has none.
    // So "00:11:22:3" gives "3", and "00:11:22" gives nothing although it is longer than six
    // characters.
    struct tail_case {
        const char *stored;
        const char *tail;
    };
    // A text too short to reach the tail's position writes nothing.
    const tail_case cases[] = {
        {"00:11:22:33:44:55", "33:44:55"},
        {"001122334455", "334455"},
        {"00:11:22:3", "3"},
        {"00:11:22:", ""},
        {"00:11:22", ""},
        {"00:11", ""},
        {":", ""},
        {"0011223", "3"},
        {"001122", ""},
        {"00112", ""},
        {"", ""},
    };
    // A usable address is scripted on purpose: if the stored text were ignored, even when empty,
    // these bytes would appear in the output and the request count would rise.
    fnt::fake_hwaddr("eth0", {1, 2, 3, 4, 5, 6});
    for (const tail_case &c : cases) {
        context_ptr ctx = make_context();
        // Filled in before the first expansion, so the context looks as if the address had already
        // been fetched. The context takes the heap copy; the test does not free it.
        ctx->mac_address = strdup(c.stored);
        EXPECT_EQ(expand("<#m>", ctx.get()).text, std::string("<") + c.tail + ">") << c.stored;
        // Expanded after "#m" to show that taking the tail leaves the stored text whole.
        EXPECT_EQ(expand("<#M>", ctx.get()).text, std::string("<") + c.stored + ">");
    }
    EXPECT_EQ(fnt::net_call_counts().hwaddr, 0) << "a stored address is never asked for";
}

TEST_F(Network, MacAddressThatDoesNotFitStops) {
    fnt::fake_hwaddr("eth0", {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef});
    context_ptr ctx = make_context();
    // "x" and the 17 characters of the address make 18, which leaves no byte for the terminator,
    // so the address is dropped entirely.
    expanded small = expand("x#My", ctx.get(), 18);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.text, "x");
    EXPECT_STREQ(ctx->mac_address, "02:00:00:AB:CD:EF");
    // The short form needs 10 characters and a terminator, so it fits in 12 bytes, and it comes
    // from the address stored by the failed attempt.
    EXPECT_EQ(expand("x#my", ctx.get(), 12).text, "xAB:CD:EFy");
    EXPECT_EQ(fnt::net_call_counts().hwaddr, 1);
}

TEST_F(Network, HostName) {
    fnt::fake_hostname("cam-lobby");
    context_ptr ctx = make_context();
    EXPECT_EQ(expand("#n/#n", ctx.get()).text, "cam-lobby/cam-lobby");
    fnt::net_calls calls = fnt::net_call_counts();
    EXPECT_EQ(calls.gethostname, 1);
    EXPECT_EQ(calls.hostname_length, 255u);
    // Renaming the host must not reach a context that already holds a name, or one context could
    // give two names.
    fnt::fake_hostname("renamed");
    EXPECT_EQ(expand("#n", ctx.get()).text, "cam-lobby");
    EXPECT_EQ(fnt::net_call_counts().gethostname, 1);
}

TEST_F(Network, HostNameCutWithoutTerminator) {
    // A name longer than the 255 bytes it is given arrives cut and without
    // a terminator; the block's last byte still ends it.
    fnt::fake_hostname(std::string(300, 'h'));
    context_ptr ctx = make_context();
    EXPECT_EQ(expand("#n", ctx.get()).text, std::string(255, 'h'));
}

TEST_F(Network, HostNameUnavailable) {
    fnt::fake_hostname_fail(EFAULT);
    context_ptr ctx = make_context();
    expanded e = expand("a#nb", ctx.get());
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(ctx->host_name, nullptr);
    // Unlike a failed interface list, a failed host name request is silent.
    EXPECT_TRUE(fnt::logs().empty());
    fnt::fake_hostname("cam");
    EXPECT_EQ(expand("#n", ctx.get()).text, "cam");
    EXPECT_EQ(fnt::net_call_counts().gethostname, 2);
}

TEST_F(Network, HostNameThatDoesNotFitStops) {
    fnt::fake_hostname("cam-lobby");
    context_ptr ctx = make_context();
    // "at " and the nine characters of the name need 12 characters, more than 10 bytes can hold,
    // so the output ends before the name.
    expanded small = expand("at #n now", ctx.get(), 10);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.text, "at ");
    EXPECT_STREQ(ctx->host_name, "cam-lobby");
    EXPECT_EQ(expand("at #n now", ctx.get()).text, "at cam-lobby now");
    EXPECT_EQ(fnt::net_call_counts().gethostname, 1);
}

TEST_F(Network, EachValueFetchedOncePerTemplate) {
    fnt::fake_interfaces({v4("eth0", "192.0.2.10")});
    fnt::fake_hwaddr("eth0", {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef});
    fnt::fake_hostname("cam");
    context_ptr ctx = make_context();
    EXPECT_EQ(expand("#i #M #m #n #i #M #m #n", ctx.get()).text,
              "192.0.2.10 02:00:00:AB:CD:EF AB:CD:EF cam 192.0.2.10 02:00:00:AB:CD:EF AB:CD:EF cam");
    fnt::net_calls calls = fnt::net_call_counts();
    EXPECT_EQ(calls.getifaddrs, 1);
    // One release for one fetch: the list is gone after the first "#i", and the second is served
    // from the context.
    EXPECT_EQ(calls.freeifaddrs, 1);
    EXPECT_EQ(calls.hwaddr, 1);
    EXPECT_EQ(calls.gethostname, 1);
}

TEST_F(Network, KeptLettersFetchNothing) {
    fnt::fake_interfaces({v4("eth0", "192.0.2.10")});
    fnt::fake_hwaddr("eth0", {1, 2, 3, 4, 5, 6});
    fnt::fake_hostname("cam");
    context_ptr ctx = make_context();
    char dst[64];
    // Letters named in the last argument stay in the output as written, so the template comes back
    // unchanged with its own length of 8.
    EXPECT_EQ(formatstring_full(dst, sizeof dst, "#i#M#m#n", ctx.get(), nullptr, "iMmn"), 8);
    EXPECT_STREQ(dst, "#i#M#m#n");
    fnt::net_calls calls = fnt::net_call_counts();
    // Counts cannot be negative, so a sum of 0 proves that none of the three was called.
    EXPECT_EQ(calls.getifaddrs + calls.hwaddr + calls.gethostname, 0);
}

}  // namespace
