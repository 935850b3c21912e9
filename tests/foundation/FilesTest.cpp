#include "testkit/RefusedWrites.h"
#include "testkit/TestEnvironment.h"

#include "platform/foundation/FileWriteQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files_test {

int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(Files, AtomicPrivateWritesAndFolderHelpers) {
    tk::TestEnvironment te;
    const std::string tmp = pf::Paths::tmp();
    EXPECT_EQ(tmp, te.home() + "/tmp");
    EXPECT_EQ(modeOf(pf::Paths::caches()), 0700);

    const std::string file = tmp + "/a/b/picture.jpg";
    ASSERT_TRUE(pf::Files::writeAtomic(file, "first"));
    ASSERT_TRUE(pf::Files::writeAtomic(file, std::string(1500, 'x')));
    EXPECT_EQ(pf::Files::readFile(file), std::string(1500, 'x'));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(tmp + "/a/b"), 0700);
    EXPECT_FALSE(pf::Files::readFile(tmp + "/missing"));
    EXPECT_FALSE(pf::Files::readFile(tmp + "/a"));
    EXPECT_FALSE(pf::Files::writeAtomic(file + "/under-a-file", "x"));
    ASSERT_TRUE(pf::Files::writeAtomic(tmp + "/emojiRecords.plist", "12345"));

    // A link to a folder outside: removal takes the link, never what it points at.
    const std::string outside = te.home() + "/Documents/keep.txt";
    ASSERT_TRUE(pf::Files::writeAtomic(outside, "kept"));
    ASSERT_EQ(::symlink((te.home() + "/Documents").c_str(), (tmp + "/a/link").c_str()), 0);

    auto entries = pf::Files::directoryEntrySizes(tmp);
    std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.name < y.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "emojiRecords.plist");
    EXPECT_EQ(entries[1].size, 5u);

    EXPECT_TRUE(pf::Files::removeContents(tmp));
    EXPECT_TRUE(pf::Files::directoryEntrySizes(tmp).empty());
    EXPECT_TRUE(pf::Files::isDirectory(tmp));
    EXPECT_EQ(pf::Files::readFile(outside), "kept");
    EXPECT_TRUE(pf::Files::removeRecursive(tmp + "/never-there"));
}

TEST(Files, CachedCopiesReplaceWholeAndFailWithoutHarm) {
    tk::TestEnvironment te;
    const std::string file = pf::Paths::tmp() + "/pictures/p.png";
    ASSERT_TRUE(pf::Files::writeCached(file, "first"));
    ASSERT_TRUE(pf::Files::writeCached(file, std::string(70000, 'y')));
    EXPECT_EQ(pf::Files::readFile(file), std::string(70000, 'y'));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_FALSE(pf::Files::writeCached(file + "/under-a-file", "x"));
    // Nothing but the copy is left beside it.
    ASSERT_EQ(pf::Files::directoryEntrySizes(pf::Paths::tmp() + "/pictures").size(), 1u);
}

TEST(Files, AWriteOfTheHomeRefusedForSpaceOrRightsIsNotedAndTheFirstReasonKept) {
    const tk::UnwritableFolder unwritable;
    const std::string unwritableFolder = unwritable.path();
    ASSERT_FALSE(unwritableFolder.empty()) << "the kernel kept the right to write there";
    {
        tk::TestEnvironment te;
        auto& env = pf::Environment::current();
        // Failures of another kind, and refusals outside the home (a picture the user asked
        // for), are their callers' to tell.
        ASSERT_TRUE(pf::Files::writeAtomic(te.home() + "/tmp/file", "x"));
        EXPECT_FALSE(pf::Files::writeAtomic(te.home() + "/tmp/file/under", "x"));
        EXPECT_FALSE(pf::Files::writeAtomic(unwritableFolder + "/picture.png", "x"));
        EXPECT_EQ(env.writeRefused(), "");
        {
            tk::NoFileRoom full;
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(pf::Files::writeCached(te.home() + "/Library/Caches/images/abc", "bytes"));
            EXPECT_FALSE(pf::Files::writeNew(te.home() + "/Documents/new", "bytes"));
        }
        EXPECT_EQ(env.writeRefused(), "the file size limit is reached");
        EXPECT_TRUE(pf::Files::directoryEntrySizes(te.home() + "/Library/Caches/images").empty());
        EXPECT_TRUE(pf::Files::writeAtomic(te.home() + "/tmp/after", "x"));
        EXPECT_EQ(env.writeRefused(), "the file size limit is reached");
    }
    pf::EnvironmentOptions options;
    options.home = unwritableFolder;
    options.virtualClock = true;
    pf::Environment env(std::move(options));
    EXPECT_FALSE(pf::Files::writeAtomic(unwritableFolder + "/Library/Preferences/defaults.json", "{}"));
    EXPECT_EQ(env.writeRefused(), "no right to write there");
}

TEST(Files, AWriteRefusedOnTheWriteWorkerIsNotedByTheMainThreadBeforeItsOutcomeIsTold) {
    tk::TestEnvironment te;
    auto& env = pf::Environment::current();
    pf::FileWriteQueue queue(env.runLoop());
    std::promise<void> wrote;
    std::optional<std::string> heard; // what the environment said when the outcome was told
    {
        tk::NoFileRoom full;
        ASSERT_TRUE(full.active());
        queue.write(
            std::make_shared<const std::string>("bytes"),
            [path = te.home() + "/Documents/kept", &wrote](std::string_view bytes) {
                const bool written = pf::Files::writeAtomic(path, bytes);
                wrote.set_value();
                return written;
            },
            [&](bool written) {
                EXPECT_FALSE(written);
                heard = env.writeRefused();
            });
        wrote.get_future().wait();
    }
    // Refused on the worker, which left the environment alone.
    EXPECT_EQ(env.writeRefused(), "");
    queue.flush();
    EXPECT_EQ(heard, "the file size limit is reached");
    EXPECT_EQ(env.writeRefused(), "the file size limit is reached");
}

TEST(Files, SafeNamesForOutsideInput) {
    EXPECT_EQ(pf::Files::safeName("a1-B_2"), "a1-B_2");
    for (const std::string& bad : std::vector<std::string>{"", "../etc", "a b", "a.jpg", std::string(65, 'a')}) {
        EXPECT_EQ(pf::Files::safeName(bad).size(), 32u) << bad;
    }
}

TEST(KeyedArchiver, RoundTripIsExactAndAnyBytesAreSafe) {
    pf::KeyedArchiver a;
    a.encodeInt64("max", std::numeric_limits<int64_t>::max());
    a.encodeInt64("min", std::numeric_limits<int64_t>::min());
    a.encodeInt64("odd", 9007199254740993); // not a double
    a.encodeDouble("d", 0.1);
    a.encodeBool("b", true);
    a.encodeString("s", "京剧");
    a.encodeString("raw", std::string("\xff\0x", 3));
    a.encodeValue("v", pf::Value{{"k", {1, "2"}}});
    auto u = pf::KeyedUnarchiver::fromData(a.data());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->decodeInt64("max"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(u->decodeInt64("min"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(u->decodeInt64("odd"), 9007199254740993);
    EXPECT_EQ(u->decodeDouble("d"), 0.1);
    EXPECT_TRUE(u->decodeBool("b"));
    EXPECT_EQ(u->decodeString("s"), "京剧");
    EXPECT_EQ(u->decodeString("raw"), std::string("\xff\0x", 3));
    EXPECT_EQ(u->decodeValue("v"), (pf::Value{{"k", {1, "2"}}}));
    EXPECT_FALSE(u->containsKey("none"));
    EXPECT_EQ(u->decodeInt64("s"), 0);

    std::string data = a.data();
    for (const std::string& bytes : std::vector<std::string>{std::string(), std::string("\0\xff\x80", 3),
                                                             "{\"$archiver\":1}", data.substr(0, data.size() / 2)}) {
        EXPECT_FALSE(pf::KeyedUnarchiver::fromData(bytes));
    }
    for (size_t i = 0; i < data.size(); i += 7) {
        std::string mangled = data;
        mangled[i] = static_cast<char>(mangled[i] ^ 0x5a);
        if (auto m = pf::KeyedUnarchiver::fromData(mangled)) (void)m->decodeString("raw");
    }
}

TEST(Plist, RoundTripThroughAnXMLFile) {
    tk::TestEnvironment te;
    const pf::Value list{{"name", "京剧"},
                         {"count", -3},
                         {"big", int64_t{1} << 40},
                         {"rate", 1.5},
                         {"on", true},
                         {"items", {pf::Value{{"id", "1"}}, "x"}},
                         {"empty", pf::Value::object()}};
    const std::string path = pf::Paths::tmp() + "/emojiRecords.plist";
    ASSERT_TRUE(pf::Plist::writeFile(path, list));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_NE(pf::Files::readFile(path)->find("<plist"), std::string::npos);
    EXPECT_EQ(pf::Plist::readFile(path), list);

    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>when</key><date>2001-01-01T00:01:00Z</date><key>blob</key><data>AP8=</data></dict></plist>)";
    EXPECT_EQ(pf::Plist::parse(xml), (pf::Value{{"when", 978307260.0}, {"blob", "AP8="}}));
    EXPECT_FALSE(pf::Plist::parse("not a list"));
    EXPECT_FALSE(pf::Plist::readFile(pf::Paths::tmp() + "/none.plist"));
}

// A binary list of the given objects (each already encoded), the first one the root.
std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string list = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += static_cast<char>(list.size());
        list += object;
    }
    const size_t table = list.size();
    list += offsets;
    list += std::string(6, '\0') + "\x01\x01"; // one byte per offset and per reference
    for (uint64_t field : {uint64_t{objects.size()}, uint64_t{0}, uint64_t{table}}) {
        for (int shift = 56; shift >= 0; shift -= 8) list += static_cast<char>((field >> shift) & 0xff);
    }
    return list;
}

TEST(Plist, TextsHoldingNulReadWithTheirLength) {
    using namespace std::string_literals;
    const std::string utf16 = "\x63\x00\x61\x00\x00\x00\x62"s; // "a", U+0000, "b"
    EXPECT_EQ(pf::Plist::parse(binaryPlist({utf16})), pf::Value("a\0b"s));
    EXPECT_EQ(pf::Plist::parse(binaryPlist({"\xd1\x01\x02"s, "\x51k"s, utf16})), (pf::Value{{"k", "a\0b"s}}));
    EXPECT_TRUE(pf::Plist::parse(binaryPlist({"\x53x\0y"s})));
    // A key cannot hold U+0000: such a list is none.
    EXPECT_FALSE(pf::Plist::parse(binaryPlist({"\xd1\x01\x02"s, utf16, "\x51v"s})));
    EXPECT_FALSE(pf::Plist::parse(binaryPlist({"\xd1\x01\x02"s, "\x52k\0"s, "\x51v"s})));
}

TEST(Plist, XmlListsHoldingNulReadWithoutFault) {
    using namespace std::string_literals;
    // By reference U+0000 comes into no text and no key: such a list is none.
    for (const std::string& nul : {"&#0;"s, "&#x0;"s, "&#x00000;"s}) {
        EXPECT_FALSE(pf::Plist::parse("<plist><array><string>a" + nul + "b</string></array></plist>")) << nul;
        EXPECT_FALSE(pf::Plist::parse("<plist><dict><key>a" + nul + "b</key><true/></dict></plist>")) << nul;
    }
    // A raw NUL byte is no XML; what libplist makes of it is read without fault.
    const auto text = pf::Plist::parse("<plist><array><string>a\0b</string></array></plist>"s);
    EXPECT_TRUE(!text || (text->is_array() && text->size() == 1 && text->at(0).is_string()));
    const auto key = pf::Plist::parse("<plist><dict><key>a\0b</key><true/></dict></plist>"s);
    EXPECT_TRUE(!key || (key->is_object() && key->size() == 1));
}

} // namespace files_test
