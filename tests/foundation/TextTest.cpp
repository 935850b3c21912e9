/*
 * Tests the foundation text helpers on fixed inputs: ASCII case folding, percent-escaping of whole
 * URLs and of components, a backslash-u escape format, lengths and cuts counted in UTF-16 code
 * units, control-character checks, a regex wrapper that reports UTF-16 positions, and digests,
 * Base64 and random identifiers. Most tests walk a table of input and expected output. The
 * decoders are also given malformed input, and each must then come back false.
 */
#include "platform/foundation/Text.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Uuid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_test {

// One row of a table test: the input and the exact string expected from it.
struct Case {
    std::string in;
    std::string out;
};

// Only ASCII letters fold, whatever the C locale; other bytes compare as they are.
TEST(Text, ASCIICaseInsensitiveEquality) {
    struct Pair {
        std::string a, b;
        bool equal;
    };
    const std::vector<Pair> cases{
        {"Content-Type", "content-TYPE", true},
        {"Zz", "zZ", true},
        {"", "", true},
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
        {"abc", "abd", false},
        {"a", "ab", false},
        {"[", "{", false}, // a byte apart by 0x20, but no letters
        {"@", "`", false},
        {"\xC4", "\xE4", false}, // Latin-1 letters in some C locales
        {"É", "é", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::equalsIgnoringASCIICase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // Each pair is also checked in reverse order, so the comparison must give the same answer
        // both ways round.
        EXPECT_EQ(pf::equalsIgnoringASCIICase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
    // Only B and C are lowered; the UTF-8 bytes of À and the lone byte 0xC4 pass through
    // unchanged.
    EXPECT_EQ(pf::asciiLower("ÀBC-\xC4"), "Àbc-\xC4");
}

TEST(Text, WholeURLEscaping) {
    // A whole URL keeps its structural characters such as : / ? & # and the sub-delimiters, while
    // non-ASCII text is escaped as UTF-8 bytes (京 becomes %E4%BA%AC). Space, backslash, quote,
    // angle brackets and the like are escaped, and a literal % becomes %25.
    const std::vector<Case> cases{
        {"http://h:8/mivost/api?method=a&x=1#top", "http://h:8/mivost/api?method=a&x=1#top"},
        {"http://h/s?k=京剧 名段", "http://h/s?k=%E4%BA%AC%E5%89%A7%20%E5%90%8D%E6%AE%B5"},
        {"100%\\\"<>^`{|}", "100%25%5C%22%3C%3E%5E%60%7B%7C%7D"},
        {"a+b@c;d,e$f!*'()[]~", "a+b@c;d,e$f!*'()[]~"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::escapeURL(c.in), c.out) << c.in;
}

TEST(Text, ComponentEscaping) {
    // A component escapes everything except letters, digits and - . _ ~, including the & = + # / ?
    // : @ that a whole URL keeps.
    const std::vector<Case> cases{
        {"a&b=c+d#e", "a%26b%3Dc%2Bd%23e"},
        {"A-z.0_9~", "A-z.0_9~"},
        {"京 /?:@", "%E4%BA%AC%20%2F%3F%3A%40"},
        {"\\u4eac%", "%5Cu4eac%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::escapeComponent(c.in), c.out) << c.in;
}

TEST(Text, PercentDecoding) {
    // Hex digits are read in either case, and + stays a plus sign instead of turning into a space.
    EXPECT_EQ(pf::percentDecode("%E4%BA%ac+x%20y"), "京+x y");
    EXPECT_EQ(pf::percentDecode(pf::escapeComponent("戏&曲=😀")), "戏&曲=😀");
    // Each input is either a truncated escape, a non-hex escape, or bytes that are not valid
    // UTF-8, such as a lone 0xFF or two bytes of a three-byte sequence.
    for (const char* bad : {"%", "%4", "%zz", "%FF", "%E4%BA"}) EXPECT_FALSE(pf::percentDecode(bad)) << bad;
}

TEST(Text, NonLossyASCIIRoundTrip) {
    const std::vector<Case> cases{
        {"京剧", "\\u4eac\\u5267"},
        {"😀", "\\ud83d\\ude00"},
        {"a\\b", "a\\\\b"},
        {"plain ASCII 123", "plain ASCII 123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::nonLossyASCIIEncode(c.in), c.out) << c.in;
        EXPECT_EQ(pf::nonLossyASCIIDecode(c.out), c.in) << c.out;
    }
    EXPECT_EQ(pf::nonLossyASCIIDecode("\\u4EAC"), "京");
    for (const char* bad : {"\\", "\\x41", "\\u12", "\\u12g4", "\\ud83d", "\\ude00", "\\ud83dx", "京"}) {
        EXPECT_FALSE(pf::nonLossyASCIIDecode(bad)) << bad;
    }
}

TEST(Text, LengthsAndCuts) {
    const std::string mixed = "ab京剧😀";
    // a and b count 1 each, 京 and 剧 1 each, and the emoji 2 as a surrogate pair: 6 units.
    EXPECT_EQ(pf::utf16Length(mixed), 6u);
    EXPECT_EQ(pf::gb18030Length(mixed), 2u + 4u + 4u); // ASCII 1, common Chinese 2, emoji 4 bytes
    EXPECT_EQ(pf::gb18030Length(""), 0u);
    // Unit 1 is b, and two units take b and 京.
    EXPECT_EQ(pf::utf16Substring(mixed, 1, 2), "b京");
    EXPECT_EQ(pf::utf16Prefix(mixed, 5), "ab京剧"); // would split the emoji
    EXPECT_EQ(pf::utf16From(mixed, 5), "😀");        // cut moves to the pair's start
    // A start past the end yields an empty string rather than failing.
    EXPECT_EQ(pf::utf16Substring(mixed, 10, 3), "");
    EXPECT_EQ(pf::utf16Length("\xff"), 1u); // a bad byte counts as one replacement
    // e plus the combining acute accent form one sequence and the emoji another, so the count is
    // 2.
    EXPECT_EQ(pf::composedCharacterSequences("e\u0301😀").size(), 2u);
    // A newline is not trimmed by this call, so the tail stays as it is. The call below also
    // strips newlines, and then U+3000 goes too.
    EXPECT_EQ(pf::trimWhitespace(" \t京剧\u3000\n"), "京剧\u3000\n");
    EXPECT_EQ(pf::trimWhitespaceAndNewlines(" \t京剧\u3000\n"), "京剧");
}

TEST(Text, ControlCharacters) {
    using namespace std::string_literals;
    // Tab, newline and NUL count as controls, and so do DEL (0x7F) and the C1 character U+0085.
    for (const std::string& text : {"a\x07"s, "\x1b[31m"s, "老\t生"s, "\n"s, "a\0b"s, "\x7f"s, "\u0085"s})
        EXPECT_TRUE(pf::hasControlCharacter(text)) << text;
    // U+3000 and the no-break space are spaces rather than controls, and the invalid byte 0xFF is
    // not reported either.
    for (const std::string& text : {""s, "老生 京剧"s, "\u3000\u00a0"s, "😀"s, "\xff"s})
        EXPECT_FALSE(pf::hasControlCharacter(text)) << text;
}

TEST(Text, RegexPositionsAreUTF16) {
    pf::Regex mention("@([^\\s:@]+)");
    // In UTF-16 units the emoji covers 0 to 1, so @ sits at 2 and @张三 spans 2 to 4. The second @
    // is at 9, which puts its group at 10.
    auto all = mention.findAll("😀@张三 说: @李四");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].range.location, 2u);
    EXPECT_EQ(all[0].range.length, 3u);
    EXPECT_EQ(all[1].text, "@李四");
    ASSERT_TRUE(all[1].groups[0]);
    EXPECT_EQ(all[1].groups[0]->location, 10u);
    // Searching from unit 5 starts past the first mention, so the first hit is the second one.
    EXPECT_EQ(mention.find("😀@张三 说: @李四", 5)->text, "@李四");
    // A start of 9 lies beyond the three units of "abc", and the search finds nothing.
    EXPECT_FALSE(mention.find("abc", 9));
    // matches() needs the whole string to match, which is why "12a" fails below even though it
    // begins with digits.
    EXPECT_TRUE(pf::Regex("^1[0-9]{10}$").matches("13800000000"));
    EXPECT_FALSE(pf::Regex("[0-9]+").matches("12a"));
    // The second argument makes matching case-insensitive.
    EXPECT_TRUE(pf::Regex("https?://t\\.cn/\\w+", true).matches("HTTP://T.CN/abc"));
    EXPECT_EQ(pf::Regex("(\\d+)").replace("a1b22", "<$1>"), "a<1>b<22>");
    pf::Regex broken("([");
    EXPECT_FALSE(broken.isValid());
    // An invalid pattern matches nothing, not even its own text.
    EXPECT_FALSE(broken.matches("(["));
}

TEST(Text, RegexMatchesHandedOverOneAtATimeUntilStopped) {
    const pf::Regex mention("@[^\\s@]+");
    const std::u16string text = u"😀@张三 @李四 @王五";
    std::vector<std::string> seen;
    mention.forEachMatch(text, [&](const pf::RegexMatch& m) {
        seen.push_back(m.text + "@" + std::to_string(m.range.location));
        // The callback returns false once two matches are seen, so the third (@王五) is never handed
        // over. The emoji covers units 0 to 1, the space sits at 5, and @李四 starts at 6.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"@张三@2", "@李四@6"}));
    const pf::Regex broken("([");
    for (const pf::Regex* re : {&mention, &broken}) {
        size_t handed = 0;
        // Neither an empty text nor a default string_view gives any callback, whether the pattern
        // is valid or broken.
        re->forEachMatch(u"", [&](const pf::RegexMatch&) { return ++handed > 0; });
        re->forEachMatch(std::u16string_view(), [&](const pf::RegexMatch&) { return ++handed > 0; });
        EXPECT_EQ(handed, 0u);
    }
}

TEST(Text, DigestsAndIdentifiers) {
    // The well-known MD5 of empty input.
    EXPECT_EQ(pf::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Hashing works on the UTF-8 bytes, so the literal and its spelled-out bytes give the same
    // digest.
    EXPECT_EQ(pf::md5Hex("京剧"), pf::md5Hex("\xe4\xba\xac\xe5\x89\xa7"));
    // Four bytes fill one group of three plus one leftover byte, so the output is 8 characters
    // ending in two padding signs. The encoder must keep the NUL byte.
    EXPECT_EQ(pf::base64Encode(std::string("\0\xff", 2) + "ab"), "AP9hYg==");
    // The decoder skips the embedded newline, but '*' below is outside the alphabet and makes
    // decoding fail.
    EXPECT_EQ(pf::base64Decode("AP9h\nYg=="), std::string("\0\xff", 2) + "ab");
    EXPECT_FALSE(pf::base64Decode("AP9*"));
    const std::string id = pf::uuidHex();
    // The identifier is 32 lowercase hex digits without dashes, and two calls differ.
    EXPECT_TRUE(pf::Regex("[0-9a-f]{32}").matches(id)) << id;
    EXPECT_NE(id, pf::uuidHex());
}

} // namespace text_test
