// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The tool's JSON writer: what a reader of the tool's output parses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "json_output.h"

namespace {

// What the writer puts on a stream for the calls of write.
std::string written(const std::function<void(json::writer &)> &write) {
    // open_memstream() sets both variables, but their values can be relied on only after a flush
    // or the close below.
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (out == nullptr) return "<no stream>";
    {
        // The writer has a block of its own so that it is destroyed before the stream is closed:
        // anything its destructor does still meets an open stream.
        json::writer w(out);
        write(w);
    }
    // Closing brings buffer and size up to date. The buffer then belongs to this function, so it
    // is copied and freed.
    std::fclose(out);
    // The length comes from size and not from a terminator, so a raw NUL in the output would be
    // kept and fail the comparison instead of hiding what follows it.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// One text and the JSON expected for it. The bytes are a std::string because a row may hold a NUL;
// the expected text leaves out the newline that ends a document, which the loops add.
struct string_case {
    const char *name;
    std::string bytes;
    const char *json;
};

TEST(JsonWriter, StringsAreEscapedAndAlwaysValid) {
    const string_case cases[] = {
        {"plain", "rec_#s.jpg", R"("rec_#s.jpg")"},
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"newline, tab, return", "a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {"other control characters", "\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"a NUL inside the length", std::string("a\0b", 3), R"("a\u0000b")"},
        {"two, three and four bytes of UTF-8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        // One U+FFFD for each byte that is not part of valid UTF-8, as a
        // page's string positions count it.
        {"a lone continuation byte", "a\x80z", R"("a\ufffdz")"},
        {"an overlong form", "\xc0\x80", R"("\ufffd\ufffd")"},
        {"an overlong three-byte form", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
        {"a surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"a sequence cut by the end", "ok\xe2\x82", R"("ok\ufffd\ufffd")"},
        {"a sequence cut by an ASCII byte", "\xe2\x82x", R"("\ufffd\ufffdx")"},
        {"the largest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
    };
    for (const string_case &c : cases) {
        // Data and size are passed separately so that the NUL row arrives with all three of its
        // bytes; a C string would end after "a".
        EXPECT_EQ(written([&](json::writer &w) { w.string(c.bytes.data(), c.bytes.size()); }),
                  std::string(c.json) + "\n")
            << c.name;
    }
}

// A text member carries its bytes in a "_hex" twin exactly when they are
// not UTF-8, so that a U+FFFD written for a byte is never taken for the
// character itself.
TEST(JsonWriter, TextsThatAreNotUtf8CarryTheirBytes) {
    // Here the expected text is the whole object. The twin holds the complete text in hex, not
    // just the bad byte: "caf" and 0xe9 give 636166e9. The genuine U+FFFD is valid UTF-8, ef bf
    // bd, so its row has no twin.
    const string_case cases[] = {
        {"UTF-8", "caf\xc3\xa9", "{\"text\":\"caf\xc3\xa9\"}"},
        {"a real U+FFFD", "a\xef\xbf\xbd", "{\"text\":\"a\xef\xbf\xbd\"}"},
        {"a byte that is not UTF-8", "caf\xe9", R"({"text":"caf\ufffd","text_hex":"636166e9"})"},
        {"a NUL and a byte", std::string("\0\xff", 2), R"({"text":"\u0000\ufffd","text_hex":"00ff"})"},
    };
    for (const string_case &c : cases) {
        EXPECT_EQ(written([&](json::writer &w) {
                      w.begin_object();
                      // One call may write two members, "text" and "text_hex", so it has to stand
                      // inside an open object.
                      w.text("text", c.bytes.data(), c.bytes.size());
                      w.end_object();
                  }),
                  std::string(c.json) + "\n")
            << c.name;
    }
}

// A series of writer calls and the exact stream they leave. Unlike string_case, the expected text
// includes the final newline, since a row may write several documents.
struct document_case {
    const char *name;
    std::function<void(json::writer &)> write;
    const char *json;
};

TEST(JsonWriter, DocumentsCarryTheirSeparators) {
    const document_case cases[] = {
        {"an empty list of lines", [](json::writer &w) { w.begin_array(json::layout::lines), w.end_array(); },
         "[]\n"},
        {"a list of lines",
         [](json::writer &w) {
             // In the lines layout each element starts on a new line and the closing bracket has
             // its own; the objects inside stay compact.
             w.begin_array(json::layout::lines);
             for (const char *code : {"#s", "#S"}) {
                 w.begin_object();
                 w.member("code", code);
                 w.member("listed", true);
                 w.end_object();
             }
             w.end_array();
         },
         "[\n{\"code\":\"#s\",\"listed\":true},\n{\"code\":\"#S\",\"listed\":true}\n]\n"},
        {"nested containers",
         [](json::writer &w) {
             w.begin_object();
             w.key("a");
             w.begin_array();
             w.number(1);
             w.number(-2);
             w.boolean(true);
             w.boolean(false);
             w.null();
             w.end_array();
             w.key("b");
             w.begin_object();
             w.member("c", "d");
             w.end_object();
             // An empty container closes at once, with nothing between its brackets, yet still
             // counts as the value of its key: the next key gets its comma.
             w.key("e");
             w.begin_array();
             w.end_array();
             w.key("f");
             w.begin_object();
             w.end_object();
             w.end_object();
         },
         R"({"a":[1,-2,true,false,null],"b":{"c":"d"},"e":[],"f":{}})"
         "\n"},
        {"a list of lines inside a compact list",
         [](json::writer &w) {
             w.begin_array();
             // The layout belongs to the container, not to the writer. Once the inner array is
             // closed, the 3 follows a bare comma again, as the outer compact array wants.
             w.begin_array(json::layout::lines);
             w.number(1);
             w.number(2);
             w.end_array();
             w.number(3);
             w.end_array();
         },
         "[[\n1,\n2\n],3]\n"},
        {"documents one after another",
         [](json::writer &w) {
             // At depth zero there is no comma between values: each finished value is a document
             // and ends with its own newline.
             w.begin_object(), w.member("n", 1), w.end_object();
             w.string("x");
             w.begin_array(), w.end_array();
         },
         "{\"n\":1}\n\"x\"\n[]\n"},
        {"a member's text of a given length",
         [](json::writer &w) { w.begin_object(), w.member("text", "#TC0_#s", 4), w.end_object(); },
         R"({"text":"#TC0"})"
         "\n"},
    };
    for (const document_case &c : cases) EXPECT_EQ(written(c.write), c.json) << c.name;
}

TEST(JsonWriter, NumbersKeepTheirWholeRange) {
    const document_case cases[] = {
        {"the smallest 64-bit number",
         [](json::writer &w) { w.number(std::numeric_limits<int64_t>::min()); }, "-9223372036854775808\n"},
        {"the largest unsigned 64-bit number",
         [](json::writer &w) { w.number(std::numeric_limits<uint64_t>::max()); }, "18446744073709551615\n"},
        {"the largest unsigned 32-bit number", [](json::writer &w) { w.number(uint32_t{4294967295u}); },
         "4294967295\n"},
        {"a size", [](json::writer &w) { w.number(size_t{4096}); }, "4096\n"},
        {"a negative int", [](json::writer &w) { w.number(-1); }, "-1\n"},
        {"a fraction", [](json::writer &w) { w.number(0.5); }, "0.5\n"},
        {"a fraction without loss", [](json::writer &w) { w.number(0.1); }, "0.10000000000000001\n"},
        {"a large number", [](json::writer &w) { w.number(-1e300); }, "-1.0000000000000001e+300\n"},
        {"not a number", [](json::writer &w) { w.number(std::nan("")); }, "null\n"},
        {"infinity", [](json::writer &w) { w.number(std::numeric_limits<double>::infinity()); }, "null\n"},
        {"a number member",
         [](json::writer &w) { w.begin_object(), w.member("offset", size_t{5}), w.member("r", -7.5), w.end_object(); },
         R"({"offset":5,"r":-7.5})"
         "\n"},
    };
    for (const document_case &c : cases) EXPECT_EQ(written(c.write), c.json) << c.name;
}

TEST(JsonWriter, DepthCountsOpenContainers) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    {
        json::writer w(out);
        EXPECT_EQ(w.depth(), 0u);
        w.begin_array(json::layout::lines);
        w.begin_object();
        // The array and the object inside it are both open here. The count must return to zero
        // after their closes and stay there after the two unmatched ones, without wrapping below
        // zero.
        EXPECT_EQ(w.depth(), 2u);
        w.end_object();
        w.end_array();
        EXPECT_EQ(w.depth(), 0u);
        // A close without an open writes nothing.
        w.end_array();
        w.end_object();
        EXPECT_EQ(w.depth(), 0u);
    }
    std::fclose(out);
    // The text ends at the newline of the one document, which shows that the unmatched closes left
    // no bracket and no extra newline.
    EXPECT_EQ(std::string(buffer, size), "[\n{}\n]\n");
    std::free(buffer);
}

}  // namespace
