/*
 * These tests check that pf::parseJSON refuses any document nested deeper than pf::kMaxJSONDepth,
 * and that the refusal reaches both loaders built on it. UserDefaults moves a stored file that is
 * too deep aside to ".corrupt" and starts with an empty store. Config::loadFile reports the
 * nesting depth in its error.
 */
#include "TempHome.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace deep_json_test {

// depth arrays, one inside the other.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(DeepJSON, NestingPastTheLimitIsNoJSON) {
    // Exactly kMaxJSONDepth arrays are accepted and one more is refused. Wrapping the arrays in an
    // object adds a level, so the same arrays inside {"a":...} fail.
    EXPECT_TRUE(pf::parseJSON(nested(pf::kMaxJSONDepth)));
    EXPECT_FALSE(pf::parseJSON(nested(pf::kMaxJSONDepth + 1)));
    EXPECT_FALSE(pf::parseJSON(nested(100000)));
    EXPECT_FALSE(pf::parseJSON(std::string(100000, '[')));
    EXPECT_FALSE(pf::parseJSON(R"({"a":)" + nested(pf::kMaxJSONDepth) + "}"));
    // Brackets inside texts are no nesting.
    const std::string inText = R"({"t":")" + std::string(100000, '[') + R"(\"]"})";
    ASSERT_TRUE(pf::parseJSON(inText));
    // The text holds 100000 brackets, then the quote escaped as \", then a closing bracket, 100002
    // characters in all.
    EXPECT_EQ(pf::parseJSON(inText)->at("t").get<std::string>().size(), 100002u);
}

TEST(DeepJSON, AStoredDeepValueIsSetAsideAndTheStoreStartsEmpty) {
    TempHome home;
    std::string path;
    {
        auto env = home.open();
        // The first open only finds out where the store lives; the file is replaced before the
        // second open reads it.
        path = pf::UserDefaults::standard().filePath();
    }
    const std::string deep = R"({"fontsize":15,"x":)" + nested(100000) + "}";
    ASSERT_TRUE(pf::Files::writeAtomic(path, deep));
    auto env = home.open();
    auto& d = pf::UserDefaults::standard();
    EXPECT_TRUE(d.objectForKey("x").is_null());
    // The whole store is set aside, not just the deep key, so even the plain fontsize key is gone.
    EXPECT_FALSE(d.hasKey("fontsize"));
    EXPECT_EQ(pf::Files::readFile(path + ".corrupt"), deep);
}

TEST(DeepJSON, ADeepConfigurationIsRefusedByName) {
    TempHome home;
    const std::string path = home.path() + "/deep.json";
    ASSERT_TRUE(pf::Files::writeAtomic(path, R"({"hosts":)" + nested(100000) + "}"));
    std::string error;
    EXPECT_FALSE(pf::Config::loadFile(path, error));
    EXPECT_NE(error.find("deep.json nests deeper than 512 levels"), std::string::npos) << error;
}

} // namespace deep_json_test
