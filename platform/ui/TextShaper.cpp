#include "platform/ui/TextShaper.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"

#include <hb.h>

#include <algorithm>

namespace pf {

struct TextShaper::Font {
    CHandle<hb_font_t, &hb_font_destroy> font;
    double unitsPerEm = 1000;
};

namespace {

constexpr size_t kRunsKept = 16384; // runs forgotten together past this many

std::unique_ptr<TextShaper::Font> openFont(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        CHandle<hb_blob_t, &hb_blob_destroy> blob(hb_blob_create_from_file_or_fail(path.c_str()));
        if (!blob || hb_blob_get_length(blob.get()) == 0) continue;
        CHandle<hb_face_t, &hb_face_destroy> face(hb_face_create(blob.get(), 0));
        if (!face || hb_face_get_glyph_count(face.get()) == 0) continue;
        auto out = std::make_unique<TextShaper::Font>();
        out->font.reset(hb_font_create(face.get()));
        out->unitsPerEm = std::max(1u, hb_face_get_upem(face.get()));
        return out;
    }
    return nullptr;
}

// Every glyph its own: ligatures would give two characters one glyph between them.
const hb_feature_t kFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

} // namespace

TextShaper& TextShaper::shared() { return *Environment::current().service<TextShaper>(); }

std::shared_ptr<TextShaper> TextShaper::create() { return load(FontFiles::system()); }

std::shared_ptr<TextShaper> TextShaper::load(const FontFiles& files) {
    return std::make_shared<TextShaper>(Token{}, files);
}

TextShaper::TextShaper(Token, const FontFiles& files) {
    m_fonts[0] = openFont(files.cjk);
    m_fonts[1] = openFont(files.emoji);
    m_fonts[2] = openFont(files.general);
}

TextShaper::~TextShaper() = default;

bool TextShaper::hasFont() const { return m_fonts[0] != nullptr; }

TextShaper::Face TextShaper::faceFor(char32_t c) const {
    if (c >= 0x10000) return lookUp(c);
    if (m_faces.empty()) m_faces.assign(0x10000, 0);
    uint8_t& known = m_faces[c];
    if (known == 0) known = static_cast<uint8_t>(static_cast<uint8_t>(lookUp(c)) + 1);
    return static_cast<Face>(known - 1);
}

TextShaper::Face TextShaper::lookUp(char32_t c) const {
    for (int i = 0; i < 3; ++i) {
        hb_codepoint_t glyph = 0;
        if (m_fonts[i] && hb_font_get_nominal_glyph(m_fonts[i]->font.get(), c, &glyph) && glyph != 0) {
            return static_cast<Face>(i + 1);
        }
    }
    return Face::None;
}

const std::vector<float>& TextShaper::measure(std::string_view run, Face face, const std::vector<uint32_t>& ends) {
    m_key.assign(1, static_cast<char>(face));
    m_key.append(run);
    if (auto found = m_runs.find(m_key); found != m_runs.end() && found->second.size() == ends.size()) {
        return found->second;
    }
    if (m_runs.size() >= kRunsKept) m_runs.clear();
    std::vector<float> ems(ends.size(), 0.0f);
    const Font* font = face == Face::None ? nullptr : m_fonts[static_cast<int>(face) - 1].get();
    if (font && !run.empty() && run.size() < INT32_MAX) {
        CHandle<hb_buffer_t, &hb_buffer_destroy> buffer(hb_buffer_create());
        const auto length = static_cast<int>(run.size());
        hb_buffer_add_utf8(buffer.get(), run.data(), length, 0, length);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font->font.get(), buffer.get(), kFeatures, sizeof kFeatures / sizeof kFeatures[0]);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        for (unsigned g = 0; g < count; ++g) {
            // The character whose bytes hold the glyph's cluster.
            const auto at = std::upper_bound(ends.begin(), ends.end(), info[g].cluster) - ends.begin();
            if (at < static_cast<ptrdiff_t>(ems.size())) {
                ems[static_cast<size_t>(at)] += static_cast<float>(pos[g].x_advance / font->unitsPerEm);
            }
        }
        for (auto& em : ems) em = std::max(em, 0.0f);
    }
    return m_runs.insert_or_assign(m_key, std::move(ems)).first->second;
}

} // namespace pf
