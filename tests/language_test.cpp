// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The texts of the explain calls and the whole offer in a request's
// language: the catalogue reader against broken files, the names a request
// may give and their fallbacks, the environment's language, threads that
// ask in two languages at once, and the pseudo-language through which every
// text a page reads must pass.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "formatname.h"
#include "language/language.h"
#include "language/mo.h"

namespace {

namespace lang = fn::language;

// A catalogue as msgfmt lays it out (little-endian), from sorted pairs.
std::vector<unsigned char> mo_bytes(const std::vector<std::pair<std::string, std::string>> &pairs) {
    std::vector<unsigned char> b;
    // Shifting puts the lowest byte first on every host, so the bytes do not depend on the machine
    // that runs the test.
    auto word = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    // The header has 7 words, 28 bytes, and each table has 8 bytes for a pair. With the four pairs
    // of the sample the originals' table is at 28, the translations' at 60 and the strings begin
    // at 92.
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    // The hash table is given as empty, so a reader has to search the sorted originals.
    word(0);
    word(at);
    std::string strings;
    std::vector<uint32_t> table;
    // All originals come first and then all translations, each ended by a NUL that its length does
    // not count. In the sample "apple" gets length 5 and offset 92, and "pear" length 4 and offset
    // 98. Pairs are written in the order given; nothing is sorted here, which the test of broken
    // files uses.
    for (int side = 0; side < 2; ++side)
        for (const auto &p : pairs) {
            const std::string &s = side == 0 ? p.first : p.second;
            table.push_back(static_cast<uint32_t>(s.size()));
            table.push_back(at + static_cast<uint32_t>(strings.size()));
            strings += s;
            strings += '\0';
        }
    for (uint32_t v : table) word(v);
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

// Overwrites one word of a finished catalogue, lowest byte first. The four bytes from at must
// exist, as there is no check.
void put_word(std::vector<unsigned char> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The originals must stay in byte order, or the reader refuses the catalogue. The byte 4 separates
// a context from its text, so "time" alone must not be found. "tree" has an empty translation,
// which counts as none.
const std::vector<std::pair<std::string, std::string>> sample = {
    {"apple", "Apfel"}, {"pear", "Birne"}, {"section\4time", "Zeit"}, {"tree", ""}};

TEST(MoReader, FindsWhatItHoldsAndNothingElse) {
    const std::vector<unsigned char> b = mo_bytes(sample);
    lang::mo_catalogue c;
    ASSERT_TRUE(lang::mo_open(b.data(), b.size(), &c));
    EXPECT_STREQ(lang::mo_find(c, "apple"), "Apfel");
    EXPECT_STREQ(lang::mo_find(c, "pear"), "Birne");
    EXPECT_STREQ(lang::mo_find(c, "section\4time"), "Zeit");
    EXPECT_EQ(lang::mo_find(c, "time"), nullptr);
    EXPECT_EQ(lang::mo_find(c, "tree"), nullptr) << "an empty translation is none";
    EXPECT_EQ(lang::mo_find(c, "zebra"), nullptr);
    EXPECT_EQ(lang::mo_find(c, ""), nullptr) << "the header is no translation";
}

TEST(MoReader, ReadsTheOtherByteOrder) {
    std::vector<unsigned char> b = mo_bytes(sample);
    // Every word of the header and the tables, swapped.
    const size_t words = 7 + 4 * sample.size();
    // The outer and the inner pair of bytes are exchanged, which reverses each word. The strings
    // after the tables stay as they are, since single bytes have no order.
    for (size_t w = 0; w < words; ++w) std::swap(b[4 * w], b[4 * w + 3]), std::swap(b[4 * w + 1], b[4 * w + 2]);
    lang::mo_catalogue c;
    ASSERT_TRUE(lang::mo_open(b.data(), b.size(), &c));
    EXPECT_STREQ(lang::mo_find(c, "pear"), "Birne");
}

// Each a catalogue broken in one way: refused whole, never read outside.
TEST(MoReader, RefusesBrokenFiles) {
    const std::vector<unsigned char> good = mo_bytes(sample);
    const size_t strings_at = 28 + 16 * sample.size();
    struct broken {
        const char *what;
        std::vector<unsigned char> bytes;
    };
    std::vector<broken> cases;
    // Each case starts from a fresh copy of the good catalogue, so it has exactly one fault and a
    // refusal can have no other cause.
    auto changed = [&](const char *what, size_t at, uint32_t v) {
        std::vector<unsigned char> b = good;
        put_word(b, at, v);
        cases.push_back({what, b});
    };
    changed("wrong magic", 0, 0x12345678);
    changed("unknown major revision", 4, 0x20000);
    // Times 8 bytes for an entry this count is 0x200000000, whose low 32 bits are zero: a size
    // worked out in 32 bits would seem to fit.
    changed("count beyond the file", 8, 0x40000000);
    changed("originals' table beyond the file", 12, 0xfffffff0);
    changed("translations' table beyond the file", 16, static_cast<uint32_t>(good.size()));
    // The originals' table starts at 28 with the length of "apple", followed by its offset at 32.
    // Values this close to 2^32 also catch a sum of offset and length that wraps round.
    changed("a string's offset beyond the file", 28 + 4, 0xffffff00);
    changed("a string's length beyond the file", 28, 0xfffffff0);
    // "apple" has 5 bytes. With length 6 the NUL would have to be at 92 + 6 = 98, where the p of
    // "pear" is.
    changed("a string's length without its NUL", 28, 6);
    changed("a table not on a word", 12, 29);
    {
        std::vector<unsigned char> b = good;
        b.resize(good.size() - 1);  // the last translation's NUL
        cases.push_back({"cut inside the last string", b});
    }
    cases.push_back({"shorter than a header", std::vector<unsigned char>(good.begin(), good.begin() + 20)});
    // Originals have to rise strictly, so a pair in the wrong order and an original given twice
    // are both refused.
    cases.push_back({"originals not sorted", mo_bytes({{"pear", "Birne"}, {"apple", "Apfel"}})});
    cases.push_back({"one original twice", mo_bytes({{"pear", "Birne"}, {"pear", "Apfel"}})});
    (void)strings_at;
    for (const broken &k : cases) {
        lang::mo_catalogue c;
        // A marker that no case would produce: it shows that a failed open leaves the caller's
        // catalogue untouched.
        c.count = 77;
        EXPECT_FALSE(lang::mo_open(k.bytes.data(), k.bytes.size(), &c)) << k.what;
        EXPECT_EQ(c.count, 77u) << k.what << ": left alone";
    }
}

// The build's catalogues, and the environment of each test its own.
class Languages : public ::testing::Test {
protected:
    // The variables are cleared because any of them set on the developer's machine would change
    // what a null or empty language means.
    void SetUp() override {
        lang::set_folder(FORMATNAME_TEST_LOCALE_DIR);
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char *value = std::getenv(v);
            // The value is copied before unsetenv(), after which the pointer from getenv() may no
            // longer hold. The flag keeps a variable that was set to nothing apart from one that
            // was not set.
            saved_.push_back({v, value ? value : "", value != nullptr});
            unsetenv(v);
        }
    }
    void TearDown() override {
        // All tests share one process, so the variables are put back exactly as they were, also
        // those a test has set itself.
        for (const auto &s : saved_) {
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
        lang::set_folder(nullptr);
    }

private:
    // One variable as it was before the test. The name points to a literal in SetUp(), so it needs
    // no copy.
    struct saved {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<saved> saved_;
};

// A tag is shortened until something installed matches, so "de_CH.UTF-8@euro" gives "de". A list
// is taken in order and its first usable entry wins: "nl-BE,fr;q=0.9,de;q=0.8" gives "fr", and
// "en-US,de" stops at English. Chinese written in the traditional script does not fall back to
// zh-CN. A name that is not well formed, such as one with a slash, gives English and is not cut
// down to a part that would match.
TEST_F(Languages, NamesFallBackToWhatIsInstalled) {
    const struct {
        const char *asked, *answer;
    } cases[] = {
        {"de", "de"},
        {"de-CH", "de"},
        {"de_CH", "de"},
        {"de_CH.UTF-8@euro", "de"},
        {"de_DE.utf8", "de"},
        {"DE-at", "de"},
        {"fr-CA", "fr"},
        {"es-419", "es"},
        {"it_IT", "it"},
        {"ja-JP", "ja"},
        {"ko_KR.UTF-8", "ko"},
        {"sv-SE", "sv"},
        {"zh-CN", "zh-CN"},
        {"zh_CN.UTF-8", "zh-CN"},
        {"zh-Hans", "zh-CN"},
        {"zh-Hans-SG", "zh-CN"},
        {"zh", "zh-CN"},
        {"zh-TW", "en"},
        {"zh-Hant-HK", "en"},
        {"qps", "qps"},
        {"en", "en"},
        {"en-GB", "en"},
        {"C", "en"},
        {"POSIX", "en"},
        {"C.UTF-8", "en"},
        {"xx", "en"},
        {"nl-NL", "en"},
        {"", "en"},
        {"nl:de", "de"},
        {"nl-BE,fr;q=0.9,de;q=0.8", "fr"},
        {" ja , de", "ja"},
        {"en-US,de", "en"},
        {"xx,,:de", "de"},
        {"../../../../etc/passwd", "en"},
        {"de/../fr", "en"},
        {"de_CH/x", "en"},
        {"de-", "en"},
        {"d", "en"},
        {"deutsch", "en"},
        {"de@../../x", "en"},
        {"de_CH.UTF-8@euro-x", "en"},
        {"de-x-private", "de"},
        {"sv-u-co-phonebk", "sv"},
    };
    for (const auto &k : cases) EXPECT_STREQ(formatname_language(k.asked), k.answer) << "asked " << k.asked;
    EXPECT_STREQ(formatname_language(std::string(5000, 'a').c_str()), "en");
}

// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is not empty. LANGUAGE goes before
// it, unless that locale is C or POSIX: "de" with LC_ALL=C gives "en". With no locale set at all
// LANGUAGE still counts, so "ja:de" gives "ja".
TEST_F(Languages, FollowsTheEnvironmentAsGettextDoes) {
    const struct {
        const char *language, *lc_all, *lc_messages, *lang, *answer;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {"ja:de", nullptr, nullptr, nullptr, "ja"},
        {"nl:sv", nullptr, nullptr, "fr_FR.UTF-8", "sv"},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr"},
        {nullptr, nullptr, "it_IT", "fr_FR", "it"},
        {nullptr, "ko_KR", "it_IT", "fr_FR", "ko"},
        {"de", "C", nullptr, nullptr, "en"},
        {"de", nullptr, nullptr, "POSIX", "en"},
        {"de", nullptr, nullptr, "C.UTF-8", "en"},
        {"", "", "", "es_ES", "es"},
    };
    for (const auto &k : cases) {
        const char *values[] = {k.language, k.lc_all, k.lc_messages, k.lang};
        const char *names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        // Each row sets or clears all four variables, so nothing is left over from the row before.
        for (int i = 0; i < 4; ++i) {
            if (values[i] != nullptr) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_STREQ(formatname_language(nullptr), k.answer) << "LANGUAGE " << (k.language ? k.language : "(unset)");
        // An empty name asks the environment just as a null one does.
        EXPECT_STREQ(formatname_language(""), k.answer);
    }
}

// Lets the smart pointer end an explanation with the library's own free function, also when an
// ASSERT leaves the test early.
struct explanation_deleter {
    void operator()(formatname_explanation *x) const { formatname_explanation_free(x); }
};
using explanation = std::unique_ptr<formatname_explanation, explanation_deleter>;

// Everything but the language stays at zero, so there is no context and no preview. The result may
// be null, which callers check before they use it.
explanation explain(const char *tmpl, const char *language) {
    formatname_explain_options o{};
    o.struct_size = sizeof o;
    o.language = language;
    return explanation(formatname_explain_with(tmpl, &o));
}

// Cameras generate no locales: German must not need de_DE of the C library,
// and the process's locale stays as it was.
TEST_F(Languages, GermanWithoutAGeneratedLocale) {
    // This only tells whether the machine has the locale. Both outcomes go on to the same checks,
    // because the answer must not depend on it.
    locale_t generated = newlocale(LC_MESSAGES_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (generated != static_cast<locale_t>(0)) freelocale(generated);
    else SUCCEED() << "no de_DE.UTF-8 locale here, as on a camera";
    // With a null name setlocale() only asks. The answer is copied, as a later call may overwrite
    // the string it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    explanation x = explain("/rec/%Y_#s_#TC.jpg", "de-DE");
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->language, "de");
    ASSERT_GE(x->element_count, 4u);
    // The literal text between codes is an element too: 0 is "/rec/", 1 is %Y, 2 is "_" and 3 is
    // #s.
    EXPECT_STREQ(x->elements[1].description->code, "%Y");
    EXPECT_STREQ(x->elements[1].description->meaning, "Jahr");
    EXPECT_STREQ(x->elements[3].description->meaning, "Laufnummer modulo 100000, 5 Ziffern");
    // "#TC" has no sensor number here and is the one code that goes wrong. Its example is the same
    // in every language, so it is compared with the English record.
    ASSERT_EQ(x->finding_count, 1u);
    EXPECT_STREQ(x->findings[0].description->code, "#TC");
    EXPECT_STREQ(x->findings[0].description->argument, "N: der Temperatursensor, ab 1");
    EXPECT_STREQ(x->findings[0].description->example, formatname_describe("#TC")->example);
    EXPECT_STREQ(formatname_finding_text_in(x->findings[0].kind, x->language),
                 "dieser Platzhalter ergibt so geschrieben nichts");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    // What stays English whatever the language.
    EXPECT_STREQ(formatname_describe("%Y")->meaning, "year");
    EXPECT_STREQ(formatname_finding_text(FORMATNAME_FINDING_MALFORMED), "this modifier gives nothing as written");
    EXPECT_STREQ(formatname_describe_at_in("#TC12", "de")->meaning, "Sensor N in Celsius, %.1f und ein Leerzeichen");
    // The code in the answer is that of the table's row, so the flag of "%-d" is gone.
    EXPECT_STREQ(formatname_describe_at_in("%-d", "sv")->code, "%d");
    EXPECT_EQ(formatname_describe_at_in("#Q", "de"), nullptr);
    EXPECT_EQ(formatname_describe_at_in(nullptr, "de"), nullptr);
}

// English, asked for or fallen back to, is the English calls' answer to
// the byte: the same records.
TEST_F(Languages, EnglishIsTheUntranslatedAnswer) {
    // The first call only counts and the second fills, so the same n has to come back from both.
    const size_t n = formatname_list_all(nullptr, 0);
    ASSERT_GT(n, 0u);
    std::vector<formatname_offer> english(n), asked(n);
    ASSERT_EQ(formatname_list_all(english.data(), n), n);
    for (const char *language : {"en", "en-US", "nl", "zh-TW", static_cast<const char *>(nullptr)}) {
        ASSERT_EQ(formatname_list_all_in(asked.data(), n, language), n);
        for (size_t i = 0; i < n; ++i) {
            // These compare addresses, not texts: English has to hand out the very records of the
            // plain calls and not an equal copy.
            EXPECT_EQ(asked[i].description, english[i].description) << english[i].code;
            EXPECT_EQ(asked[i].section, english[i].section) << english[i].code;
        }
        explanation x = explain("%Y#TC", language);
        ASSERT_NE(x, nullptr);
        EXPECT_STREQ(x->language, "en");
        EXPECT_EQ(x->elements[0].description, formatname_describe("%Y"));
    }
    explanation plain(formatname_explain("%Y#TC", nullptr, nullptr, nullptr));
    // TearDown() takes this away again. The explanation made before it is kept to compare with the
    // one made under the German setting.
    setenv("LANGUAGE", "de", 1);
    explanation still(formatname_explain("%Y#TC", nullptr, nullptr, nullptr));
    EXPECT_STREQ(still->language, "en") << "formatname_explain() stays English whatever the environment";
    EXPECT_EQ(still->elements[0].description, plain->elements[0].description);
}

// Every text the explain call and the whole offer give passes through the
// catalogue: in the pseudo-language each is in brackets.
TEST_F(Languages, NoPageTextEscapesTranslation) {
    auto bracketed = [](const char *s) {
        // The shortest text that passes is "[[]]", four bytes, so the opening and the closing pair
        // cannot share a character.
        const size_t n = std::strlen(s);
        return n >= 4 && std::strncmp(s, "[[", 2) == 0 && std::strcmp(s + n - 2, "]]") == 0;
    };
    const size_t n = formatname_list_all_in(nullptr, 0, "qps");
    std::vector<formatname_offer> offers(n);
    ASSERT_EQ(formatname_list_all_in(offers.data(), n, "qps"), n);
    std::string every;
    for (const formatname_offer &o : offers) {
        EXPECT_TRUE(bracketed(o.section)) << o.code << " section " << o.section;
        EXPECT_TRUE(bracketed(o.description->meaning)) << o.code << ": " << o.description->meaning;
        // An argument has to be translated only where the English row has one. A code that is
        // offered without a row in the table has no English description to ask, so its argument is
        // not looked at.
        if (formatname_describe(o.code) != nullptr && formatname_describe(o.code)->argument[0] != '\0') {
            EXPECT_TRUE(bracketed(o.description->argument)) << o.code << ": " << o.description->argument;
        }
        // All codes are joined into one long template, so that a single explain call goes through
        // every description.
        every += o.code;
    }
    // Every row, the unexpanded ones too, and every finding.
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) every += formatname_describe_row(row)->code;
    // Added for the ways a template can go wrong: codes without their number, an unknown one, a
    // byte that is not UTF-8 and a lone "#" at the end.
    every += "%Ey%Ob#TC0#XMQ1%Q\xff#";
    explanation x = explain(every.c_str(), "qps");
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->language, "qps");
    for (size_t i = 0; i < x->element_count; ++i) {
        const formatname_description *d = x->elements[i].description;
        // Literal text has no description, and so nothing to translate.
        if (d == nullptr) continue;
        EXPECT_TRUE(bracketed(d->meaning)) << d->code << ": " << d->meaning;
        if (d->argument[0] != '\0') {
            EXPECT_TRUE(bracketed(d->argument)) << d->code << ": " << d->argument;
        }
    }
    // The loop ends at the first kind whose text equals that of kind 0, the answer for no such
    // finding. Kinds therefore have to be numbered from 1 without a gap, or those after the gap go
    // unchecked.
    for (int kind = 1; std::strcmp(formatname_finding_text(kind), formatname_finding_text(0)) != 0; ++kind)
        EXPECT_TRUE(bracketed(formatname_finding_text_in(kind, "qps"))) << formatname_finding_name(kind);
    // The findings of names that land too, which are found after the
    // others: their codes' descriptions as well as their advice.
    size_t landing = 0;
    for (size_t i = 0; i < x->finding_count; ++i) {
        const formatname_explained_finding &f = x->findings[i];
        const char *advice = formatname_finding_advice_in(f.kind, f.description, x->language);
        if (advice[0] != '\0') {
            EXPECT_TRUE(bracketed(advice)) << formatname_finding_name(f.kind) << ": " << advice;
        }
        if (f.description == nullptr) continue;
        EXPECT_TRUE(bracketed(f.description->meaning)) << formatname_finding_name(f.kind) << ": " << f.description->code;
        // The comparison takes the kinds from FORMATNAME_FINDING_DOES_NOT_FIT upwards as those of
        // names that land, so it relies on their order in the header.
        if (f.kind >= FORMATNAME_FINDING_DOES_NOT_FIT) ++landing;
    }
    EXPECT_GT(landing, 0u) << "the template was to have codes that do not land";
    // An empty template gives a finding too, one that the long template cannot give.
    explanation empty = explain("", "qps");
    EXPECT_TRUE(bracketed(formatname_finding_text_in(empty->findings[0].kind, empty->language)));
}

// Two threads, two languages, at once: each gets its own, every time.
TEST_F(Languages, ThreadsKeepTheirOwnLanguage) {
    lang::forget_all();  // both catalogues read while the threads run
    // Each thread counts into its own variable and the test reads both only after the joins, so
    // they need no lock. The counts are checked afterwards in the main thread.
    auto ask = [](const char *language, const char *year, int &wrong) {
        for (int i = 0; i < 300; ++i) {
            explanation x = explain("%Y_#s", language);
            const size_t n = formatname_list_all_in(nullptr, 0, language);
            std::vector<formatname_offer> offers(n);
            formatname_list_all_in(offers.data(), n, language);
            // The null check has to come first, as the rest reads through x. The first offer
            // belongs to the section for time, whose name is picked by the first letter of the
            // language.
            if (x == nullptr || std::strcmp(x->elements[0].description->meaning, year) != 0 ||
                std::strcmp(offers[0].section, language[0] == 'd' ? "Zeit" : "時刻") != 0)
                ++wrong;
        }
    };
    int wrong_de = 0, wrong_ja = 0;
    // std::thread copies its arguments, so the counter has to be wrapped in std::ref to reach the
    // variable outside.
    std::thread a(ask, "de", "Jahr", std::ref(wrong_de));
    std::thread b(ask, "ja", "年", std::ref(wrong_ja));
    a.join();
    b.join();
    EXPECT_EQ(wrong_de, 0);
    EXPECT_EQ(wrong_ja, 0);
}

// A folder without catalogues, or with a broken one, gives English.
TEST_F(Languages, MissingOrBrokenCataloguesGiveEnglish) {
    // Catalogues read by earlier tests are dropped, or a German one still in memory could answer
    // for the broken file.
    lang::forget_all();
    const std::string folder = ::testing::TempDir() + "/language_test_locale";
    const std::string messages = folder + "/de/LC_MESSAGES";
    // A folder left by an earlier run is removed first, so that only what is made below is found.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + messages + "'").c_str()), 0);
    const std::string broken = messages + "/libformatname.mo";
    FILE *f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> b = mo_bytes(sample);
    // The first original's length now points far beyond the file, a fault that mo_open() refuses.
    put_word(b, 28, 0xfffffff0);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    // For French a directory stands where the file should be, so the path exists but has no
    // catalogue to read. Japanese has nothing at all: the loop thus meets three different
    // failures.
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/fr/LC_MESSAGES/libformatname.mo'").c_str()), 0);
    lang::set_folder(folder.c_str());
    for (const char *language : {"de", "fr", "ja"}) {
        EXPECT_STREQ(formatname_language(language), "en") << language;
        explanation x = explain("%Y", language);
        ASSERT_NE(x, nullptr);
        EXPECT_STREQ(x->elements[0].description->meaning, "year");
    }
    // What was learned from this folder is forgotten, so that the tests after this one read the
    // real catalogues again.
    lang::forget_all();
}

}  // namespace
