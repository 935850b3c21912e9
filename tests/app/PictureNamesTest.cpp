// Every picture the application names is a bundled resource, so a misspelt name fails here
// rather than showing an empty picture. The sources are read as text: picture names are the
// texts given to Image::named, ".png" texts anywhere (tables, ternaries), and constants named
// k...Picture. A name must be written whole: one built from pieces cannot be checked.
#include "platform/ui/Image.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace picture_names_test {

struct Literal {
    size_t begin; // the opening quote
    size_t end;   // just past the closing quote
    std::string text;
};

// The source with comments and the insides of texts blanked, and its text literals.
struct Lexed {
    std::string code;
    std::vector<Literal> literals;
};

bool startsNumber(const std::string& s, size_t at) {
    size_t i = at;
    while (i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_' || s[i - 1] == '\'' ||
                     s[i - 1] == '.')) {
        --i;
    }
    return i < at && std::isdigit(static_cast<unsigned char>(s[i]));
}

Lexed lex(const std::string& src) {
    Lexed out{src, {}};
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < src.size(); ++k) {
            if (src[k] != '\n') out.code[k] = ' ';
        }
    };
    size_t i = 0;
    while (i < src.size()) {
        const char c = src[i];
        if (src.compare(i, 2, "//") == 0) {
            size_t end = src.find('\n', i);
            if (end == std::string::npos) end = src.size();
            blank(i, end);
            i = end;
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            end = end == std::string::npos ? src.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t end = src.find(close, open);
            end = end == std::string::npos ? src.size() : end + close.size();
            out.literals.push_back({i + 1, end, src.substr(open + 1, end - close.size() - open - 1)});
            blank(i + 2, end - 1);
            i = end;
        } else if (c == '"' || (c == '\'' && !startsNumber(src, i))) {
            size_t j = i + 1;
            while (j < src.size() && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            const size_t end = std::min(j + 1, src.size());
            if (c == '"') out.literals.push_back({i, end, src.substr(i + 1, j - i - 1)});
            blank(i + 1, end - 1);
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

struct Found {
    std::set<std::string> names;
    std::vector<std::string> pieces; // texts joined into a picture name at run time
};

char neighbour(const std::string& code, size_t at, int step) {
    for (auto k = static_cast<long>(at) + step; k >= 0 && static_cast<size_t>(k) < code.size(); k += step) {
        if (!std::isspace(static_cast<unsigned char>(code[static_cast<size_t>(k)])))
            return code[static_cast<size_t>(k)];
    }
    return 0;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '-'; }

// "NAME.png", NAME of letters, digits, "_", "@" and "-".
bool isPictureFile(std::string_view text) {
    if (!text.ends_with(".png") || text.size() == 4) return false;
    text.remove_suffix(4);
    return std::all_of(text.begin(), text.end(), isNameChar);
}

// Code ending in "kSomethingPicture =".
bool assignsPictureConstant(std::string_view code) {
    auto trim = [&] {
        while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
    };
    trim();
    if (!code.ends_with('=')) return false;
    code.remove_suffix(1);
    trim();
    size_t start = code.size();
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_')) --start;
    const std::string_view name = code.substr(start);
    return name.starts_with('k') && name.ends_with("Picture");
}

void scan(const std::string& source, Found& found) {
    const Lexed lexed = lex(source);
    const std::string& code = lexed.code;
    // Spans of Image::named(...) calls.
    std::vector<std::pair<size_t, size_t>> calls;
    for (size_t at = code.find("Image::named("); at != std::string::npos; at = code.find("Image::named(", at + 1)) {
        size_t k = at + std::string_view("Image::named(").size();
        for (int depth = 1; k < code.size() && depth > 0; ++k) depth += code[k] == '(' ? 1 : code[k] == ')' ? -1 : 0;
        calls.emplace_back(at, k);
    }
    for (const auto& lit : lexed.literals) {
        bool inCall = false;
        for (const auto& [from, to] : calls) inCall = inCall || (lit.begin > from && lit.begin < to);
        const size_t lineStart = code.rfind('\n', lit.begin) + 1;
        const std::string_view before = std::string_view(code).substr(lineStart, lit.begin - lineStart);
        if (inCall && (neighbour(code, lit.begin, -1) == '+' || neighbour(code, lit.end - 1, 1) == '+')) {
            found.pieces.push_back(lit.text);
        } else if (inCall || isPictureFile(lit.text) || assignsPictureConstant(before)) {
            found.names.insert(lit.text);
        }
    }
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The application's own sources: every folder but tests, test support, tools and data.
Found scanApplication() {
    static const std::set<std::string> skipped{"build",   "tests",     "testkit", "bench", "fuzz",
                                               "scripts", "resources", "config",  "sample"};
    Found found;
    const std::filesystem::path root(OPERA_SOURCE_DIR);
    for (const auto& top : std::filesystem::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || skipped.count(name)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path())) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) scan(readAll(entry.path()), found);
        }
    }
    return found;
}

TEST(PictureNames, ScannerFindsNamesInCallsTablesAndConstantsButNotInComments) {
    struct Case {
        const char* source;
        std::set<std::string> names;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases{
        {R"(v->setImage(pf::Image::named("nav_right_button"));)", {"nav_right_button"}, {}},
        {R"(pf::Image::named(pad ? "ipad_face.png" : "face"))", {"ipad_face.png", "face"}, {}},
        {R"(static const Geometry phone{127, 5, "load_face.png", {36, 43}};)", {"load_face.png"}, {}},
        {R"(constexpr const char* kFacePicture = "load_face_dark";)", {"load_face_dark"}, {}},
        {R"(constexpr const char* kShowLaunchImage = "showLaunchImage";)", {}, {}},
        {"// pf::Image::named(\"in_a_comment\")\n/* \"old.png\" */", {}, {}},
        {R"(f("http://host/a.png?x=1", "IMG_%04zu.png", "file.jpg");)", {}, {}},
        {"int n = 40'000'000; char q = '\"'; pf::Image::named(\"after\")", {"after"}, {}},
        {"auto s = R\"(pf::Image::named(\"inside\"))\"; pf::Image::named(\"outside\")", {"outside"}, {}},
        {R"(pf::Image::named(name + ".png"))", {}, {".png"}},
        {R"(pf::Image::named("mivo__000" + std::to_string(i)))", {}, {"mivo__000"}},
    };
    for (const auto& c : cases) {
        Found found;
        scan(c.source, found);
        EXPECT_EQ(found.names, c.names) << c.source;
        EXPECT_EQ(found.pieces, c.pieces) << c.source;
    }
}

TEST(PictureNames, EveryPictureTheApplicationNamesIsABundledResource) {
    const Found found = scanApplication();
    EXPECT_EQ(found.pieces, std::vector<std::string>{}) << "write picture names whole";
    ASSERT_GE(found.names.size(), 10u) << "the scan found too few names to be reading the sources";
    for (const bool tablet : {false, true}) {
        tk::TestEnvironmentOptions options;
        options.tablet = tablet;
        tk::TestEnvironment t(options);
        for (const auto& name : found.names) {
            const auto image = pf::Image::named(name);
            EXPECT_FALSE(image->isMissing()) << name << (tablet ? " (tablet)" : " (phone)");
            EXPECT_FALSE(image->isEmpty()) << name;
        }
        t.env().device().scale = 1;
        for (const auto& name : found.names) EXPECT_NE(pf::Image::pathForName(name), "") << name << " at scale 1";
    }
}

} // namespace picture_names_test
