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
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include "platform/foundation/SourceDirectory.h"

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
    const std::filesystem::path root(pf::sourceDirectory());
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

// The drawn pictures' table: name -> size in points, and whether it has one file only (read by
// path) rather than a 1x and a 2x file.
struct Drawn {
    int width = 0;
    int height = 0;
    bool oneScale = false;
};

std::map<std::string, Drawn> readArtTable() {
    std::map<std::string, Drawn> table;
    const std::filesystem::path art = std::filesystem::path(pf::sourceDirectory()) / "resources" / "art";
    std::istringstream pictures(readAll(art / "pictures.txt"));
    const std::regex size("([0-9]+)x([0-9]+)");
    for (std::string line; std::getline(pictures, line);) {
        std::istringstream words(line);
        std::string name, dimensions, word;
        if (!(words >> name >> dimensions) || name.starts_with("#")) continue;
        std::smatch m;
        if (!std::regex_match(dimensions, m, size)) {
            ADD_FAILURE() << "no size in: " << line;
            continue;
        }
        Drawn drawn{std::stoi(m[1]), std::stoi(m[2]), false};
        while (words >> word && word != "#") drawn.oneScale = drawn.oneScale || word == "1x";
        table[name] = drawn;
    }
    std::istringstream faces(readAll(art / "faces.txt"));
    for (std::string line; std::getline(faces, line);) {
        if (!line.empty() && line[0] != '#') table[line.substr(0, line.find(' '))] = {32, 32, false};
    }
    return table;
}

// The table's key of a name as the code writes it: "NAME" or "NAME.png" for a PNG, "NAME.jpg".
std::string artKey(std::string name, const std::map<std::string, Drawn>& table) {
    if (name.ends_with(".png")) name.resize(name.size() - 4);
    if (!table.count(name) && table.count(name + ".jpg")) name += ".jpg";
    return name;
}

TEST(PictureNames, EveryNamedPictureIsDrawnAtItsSizeInPointsAtBothScales) {
    const auto table = readArtTable();
    std::set<std::string> named;
    for (const auto& name : scanApplication().names) named.insert(artKey(name, table));
    // The faces the face keyboard and the status text name through their list.
    const std::string faceList = readAll(std::filesystem::path(pf::sourceDirectory()) / "resources" / "sinaweiboface.plist");
    const std::regex face("<string>(face[0-9]+\\.png)</string>");
    for (std::sregex_iterator it(faceList.begin(), faceList.end(), face), end; it != end; ++it)
        named.insert(artKey((*it)[1], table));
    ASSERT_GE(named.size(), 300u);
    for (const auto& name : named) EXPECT_TRUE(table.count(name)) << name << " is named but not drawn";

    const std::filesystem::path resources = std::filesystem::path(pf::sourceDirectory()) / "resources";
    for (const auto& [name, drawn] : table) {
        const bool jpeg = name.ends_with(".jpg");
        const std::string stem = jpeg ? name.substr(0, name.size() - 4) : name;
        for (const int scale : drawn.oneScale ? std::vector<int>{1} : std::vector<int>{1, 2}) {
            const std::string file = stem + (scale == 2 ? "@2x" : "") + (jpeg ? ".jpg" : ".png");
            const auto image = pf::Image::fromFileDeferred((resources / file).string());
            if (!image) {
                ADD_FAILURE() << file << " is missing or no picture";
                continue;
            }
            EXPECT_EQ(image->sourceFormat(), jpeg ? "jpeg" : "png") << file;
            EXPECT_EQ(image->pixelWidth(), drawn.width * scale) << file;
            EXPECT_EQ(image->pixelHeight(), drawn.height * scale) << file;
            const std::string head = readAll(resources / file).substr(0, 512);
            EXPECT_EQ(head.find("placeholder"), std::string::npos) << file << " is still a placeholder";
            EXPECT_NE(head.find(jpeg ? "art " : std::string("tEXtart\0", 8)), std::string::npos)
                << file << " was not drawn by scripts/art";
        }
    }
}

} // namespace picture_names_test
