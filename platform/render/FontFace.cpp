/*
 * Turns a character or grapheme sequence into a cached coverage or colour glyph. It uses FreeType
 * to rasterise, HarfBuzz to shape multi-codepoint sequences, and ICU to compose text to NFC. At
 * construction, three faces (CJK, emoji, general) are each opened from a list of candidate files.
 * glyph keys a cache by the text and drawing parameters and calls render on a miss. render tries
 * the faces in an order set by the emoji flag and hands off to outline, composed or picture, with
 * a drawn box as the last resort. A face's remembered pixel size is shared by outline, picture and
 * baseline, so FreeType is resized only when the size changes.
 */
#include "platform/render/FontFace.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {

// An opened font file: the FreeType face that rasterises, plus a HarfBuzz font over the same file
// that is built on demand for shaping.
struct FontFace::Face {
    CHandle<FT_FaceRec_, &FT_Done_Face> face;
    CHandle<hb_font_t, &hb_font_destroy> shaper; // made when a sequence is first looked up
    std::string path;
    // For outline faces, the pixel size last set; for picture faces, the ppem of the chosen
    // strike. It is 0 until first set and lets calls skip resizing.
    int size = 0;          // the pixel size set
    bool pictures = false; // colour pictures at fixed sizes (the emoji font)
};

namespace {

// Space, tab, ideographic space and no-break space draw nothing: render returns an empty glyph and
// box draws no frame.
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Resamples an image of `channels` bytes a pixel to a new size, each new pixel the average
// of the source area it covers.
std::vector<uint8_t> resampled(const std::vector<uint8_t>& src, int srcWidth, int srcHeight, int channels, int width,
                               int height) {
    // Columns first, then rows, each as a weighted sum over the covered span.
    auto pass = [channels](const std::vector<uint8_t>& in, int inLength, int outLength, int lines, bool alongRows) {
        // Sums are kept as doubles so fractional weights accumulate before one rounding per value.
        std::vector<double> sums(static_cast<size_t>(outLength) * static_cast<size_t>(lines) *
                                 static_cast<size_t>(channels));
        // k is input pixels per output pixel. Scaling 30 to 20 gives k = 1.5, so output pixel 1
        // covers [1.5, 3): half of input 1 at weight 0.5/1.5 and all of input 2 at weight 1/1.5.
        const double k = static_cast<double>(inLength) / outLength;
        for (int o = 0; o < outLength; ++o) {
            const double a = o * k;
            const double b = (o + 1) * k;
            for (int i = static_cast<int>(a); i < inLength && i < b; ++i) {
                const double part = (std::min<double>(i + 1, b) - std::max<double>(i, a)) / k;
                for (int line = 0; line < lines; ++line) {
                    // In the row pass, each line is a row of inLength pixels. In the column pass,
                    // the image is still row-major, so pixel i of column `line` is at i * lines +
                    // line.
                    const size_t from =
                        alongRows ? static_cast<size_t>(line) * inLength + i : static_cast<size_t>(i) * lines + line;
                    const size_t to =
                        alongRows ? static_cast<size_t>(line) * outLength + o : static_cast<size_t>(o) * lines + line;
                    for (int ch = 0; ch < channels; ++ch) {
                        sums[to * channels + ch] += in[from * channels + ch] * part;
                    }
                }
            }
        }
        std::vector<uint8_t> out(sums.size());
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<uint8_t>(std::clamp(std::lround(sums[i]), 0L, 255L));
        return out;
    };
    // A dimension that is unchanged skips its pass and is copied through.
    const auto narrow = width == srcWidth ? src : pass(src, srcWidth, width, srcHeight, true);
    return height == srcHeight ? narrow : pass(narrow, srcHeight, height, width, false);
}

// The key is the character's bytes followed by 4 fixed bytes, so different text lengths cannot
// collide. With glyph's clamps, pixelSize << 16 fits in 32 bits and cellWidth << 2 (at most 32768)
// stays below bit 16, clear of the bold and emoji bits.
std::string glyphKey(std::string_view character, bool emoji, int pixelSize, bool bold, int cellWidth) {
    std::string key(character);
    const uint32_t packed = (static_cast<uint32_t>(pixelSize) << 16) | static_cast<uint32_t>(cellWidth << 2) |
                            (bold ? 2u : 0u) | (emoji ? 1u : 0u);
    key.append(reinterpret_cast<const char*>(&packed), sizeof packed);
    return key;
}

std::string utf8(char32_t c) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    // An invalid code point, such as a surrogate or one above 0x10FFFF, becomes the replacement
    // character's bytes.
    if (error) return "\xEF\xBF\xBD";
    return std::string(bytes, static_cast<size_t>(length));
}

using ShapedBuffer = CHandle<hb_buffer_t, &hb_buffer_destroy>;

// The text's glyphs in the font, at most `most` bytes of it shaped.
ShapedBuffer shaped(hb_font_t* font, std::string_view text, size_t most) {
    ShapedBuffer buffer(hb_buffer_create());
    // Only the first `most` bytes are shaped.
    const auto length = static_cast<int>(std::min(text.size(), most));
    hb_buffer_add_utf8(buffer.get(), text.data(), length, 0, length);
    // No script, language or direction is set, so HarfBuzz guesses them from the text.
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font, buffer.get(), nullptr, 0);
    return buffer;
}

// The emoji font's one picture for a whole sequence, or 0.
unsigned sequenceGlyph(hb_font_t* font, std::string_view sequence) {
    // The font has one picture for the sequence only when shaping merges it to a single glyph; any
    // other count gives 0, and render falls back to the first code point.
    const ShapedBuffer buffer = shaped(font, sequence, 256);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    return count == 1 ? info[0].codepoint : 0;
}

// The character composed as Unicode composes it ("e" and U+0301 as "é", jamo as their
// syllable); unchanged when it does not compose.
std::string composedForm(std::string_view character) {
    UErrorCode status = U_ZERO_ERROR;
    // The NFC instance belongs to ICU and is not deleted here.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return std::string(character);
    const auto s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(character.data(), static_cast<int32_t>(std::min<size_t>(character.size(), 64))));
    const icu::UnicodeString composed = nfc->normalize(s, status);
    if (U_FAILURE(status)) return std::string(character);
    std::string out;
    composed.toUTF8String(out);
    return out;
}

hb_font_t* shaperOf(CHandle<hb_font_t, &hb_font_destroy>& shaper, const std::string& path) {
    if (!shaper) {
        // The blob and HarfBuzz face are released at the end of this block, while the font created
        // from them holds its own references.
        CHandle<hb_blob_t, &hb_blob_destroy> blob(hb_blob_create_from_file(path.c_str()));
        CHandle<hb_face_t, &hb_face_destroy> shaping(hb_face_create(blob.get(), 0));
        shaper.reset(hb_font_create(shaping.get()));
    }
    return shaper.get();
}

} // namespace

void FontFace::Release::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }

FontFace& FontFace::shared() { return *Environment::current().service<FontFace>(); }

std::shared_ptr<FontFace> FontFace::create() { return load(systemFontFiles()); }

std::shared_ptr<FontFace> FontFace::load(const std::vector<std::string>& paths) { return load(Files{paths, {}, {}}); }

std::shared_ptr<FontFace> FontFace::load(const Files& files) { return std::make_shared<FontFace>(Token{}, files); }

FontFace::Files FontFace::systemFontFiles() { return FontFiles::system(); }

// If FreeType fails to start, m_library stays empty, open finds no face, and every glyph becomes a
// box.
FontFace::FontFace(Token, const Files& files) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_library.reset(library);
    m_cjk = open(files.cjk);
    m_emoji = open(files.emoji);
    m_general = open(files.general);
    if (!m_cjk) devLog("drawing: no CJK font found (scripts/setup installs one); text is drawn as boxes");
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace::Face> FontFace::open(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        // With no library, no face can be opened.
        if (!m_library) break;
        FT_Face face = nullptr;
        // Files FreeType cannot open are skipped; the first that opens is used, and the rest are
        // ignored.
        if (FT_New_Face(m_library.get(), path.c_str(), 0, &face) != 0) continue;
        auto f = std::make_unique<Face>();
        f->face.reset(face);
        f->path = path;
        // A face with colour data and fixed bitmap strikes is drawn through picture rather than
        // outline.
        f->pictures = FT_HAS_COLOR(face) && face->num_fixed_sizes > 0;
        return f;
    }
    return nullptr;
}

const std::string& FontFace::path() const {
    // A static empty string, so the reference stays valid when there is no CJK face.
    static const std::string none;
    return m_cjk ? m_cjk->path : none;
}

const FontFace::Glyph& FontFace::glyph(char32_t c, int pixelSize, bool bold, int cellWidth) {
    return glyph(utf8(c), false, pixelSize, bold, cellWidth);
}

const FontFace::Glyph& FontFace::glyph(std::string_view character, bool emoji, int pixelSize, bool bold,
                                       int cellWidth) {
    // Clamping keeps the key packing in glyphKey unambiguous; out-of-range requests share the
    // clamped entry.
    pixelSize = std::clamp(pixelSize, 1, 4096);
    cellWidth = std::clamp(cellWidth, 0, 8192);
    std::string key = glyphKey(character, emoji, pixelSize, bold, cellWidth);
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) return found->second;
    return m_glyphs.emplace(std::move(key), render(character, emoji, pixelSize, bold, cellWidth)).first->second;
}

FontFace::Glyph FontFace::box(char32_t c, int pixelSize, int cellWidth) {
    Glyph g;
    // A box of `line`-pixel strokes, inset cellWidth/8 (at least 1) on each side, 70% of the pixel
    // size tall (at least 3) and standing on the baseline. For pixelSize 32 and cell 32: inset 4,
    // width 24, height 22, stroke 2.
    if (isBlank(c) || cellWidth < 3) return g;
    const int inset = std::max(1, cellWidth / 8);
    g.width = cellWidth - 2 * inset;
    g.height = std::max(3, pixelSize * 7 / 10);
    g.left = inset;
    g.top = g.height;
    const int line = std::max(1, pixelSize / 16);
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const bool edge = x < line || y < line || x >= g.width - line || y >= g.height - line;
            if (edge) g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = 255;
        }
    }
    return g;
}

FontFace::Glyph FontFace::render(std::string_view character, bool emoji, int pixelSize, bool bold, int cellWidth) {
    // Text is composed first, so a base plus a mark that has a precomposed form is looked up as
    // one character; emoji text is used as given.
    const std::string composedText = emoji ? std::string(character) : composedForm(character);
    // `character` now points into composedText, which outlives every use below.
    if (!emoji) character = composedText;
    const auto* s = reinterpret_cast<const uint8_t*>(character.data());
    const auto length = static_cast<int32_t>(std::min<size_t>(character.size(), 64));
    int32_t i = 0;
    UChar32 first = 0;
    // U8_NEXT reads the first code point and moves i past it; invalid bytes give a negative value,
    // mapped to U+FFFD.
    if (length > 0) U8_NEXT(s, i, length, first);
    const char32_t c = first < 0 ? 0xFFFD : static_cast<char32_t>(first);
    // An emoji with no cell width gives an empty glyph, as does blank text.
    if (isBlank(c) || (cellWidth <= 0 && emoji)) return {};
    // Bytes left after the first code point make this a sequence.
    const bool sequence = i < length;
    // Emoji prefer the emoji font and text prefers CJK; the general font comes last in both
    // orders, and absent faces are skipped.
    Face* const emojiFirst[] = {m_emoji.get(), m_cjk.get(), m_general.get()};
    Face* const textFirst[] = {m_cjk.get(), m_emoji.get(), m_general.get()};
    for (Face* face : emoji ? emojiFirst : textFirst) {
        if (!face) continue;
        unsigned index = 0;
        // For an emoji sequence in a picture font, the merged glyph is tried first; otherwise only
        // the first code point's glyph is drawn.
        if (emoji && sequence && face->pictures) index = sequenceGlyph(shaperOf(face->shaper, face->path), character);
        if (index == 0) index = FT_Get_Char_Index(face->face.get(), c);
        // A face without the first code point passes to the next face.
        if (index == 0) continue;
        Glyph g;
        // Text that stayed a sequence after composition is shaped and merged in an outline face.
        // If that fails, the next face is tried rather than drawing the first character alone.
        if (!emoji && sequence && !face->pictures) {
            if (composed(*face, character, pixelSize, bold, cellWidth, g)) return g;
            continue;
        }
        // A picture face drawing text with no cell uses the pixel size as its cell.
        const bool drawn = face->pictures ? picture(*face, index, pixelSize, cellWidth > 0 ? cellWidth : pixelSize, g)
                                          : outline(*face, index, pixelSize, bold, cellWidth, g);
        if (drawn) return g;
    }
    // When no face drew the character, a frame marks it.
    return box(c, pixelSize, cellWidth);
}

bool FontFace::composed(Face& face, std::string_view character, int pixelSize, bool bold, int cellWidth,
                        Glyph& out) {
    hb_font_t* font = shaperOf(face.shaper, face.path);
    const ShapedBuffer buffer = shaped(font, character, 64);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Converts font units to pixels; the max avoids dividing by zero. For 1000 units per em at
    // pixelSize 20, one unit is 0.02 pixels.
    const double k = static_cast<double>(pixelSize) / std::max(1u, hb_face_get_upem(hb_font_get_face(font)));
    struct Placed {
        Glyph glyph;
        int x;
        int y;
    };
    std::vector<Placed> parts;
    double pen = 0;
    // The union of the parts' ink, with y pointing up, so top is a maximum and bottom a minimum.
    int left = INT32_MAX, right = INT32_MIN, top = INT32_MIN, bottom = INT32_MAX;
    for (unsigned g = 0; g < count; ++g) {
        // The pen advances in unrounded font units, and each part's position is rounded once, so
        // rounding errors do not pile up along the sequence.
        Placed p{{}, static_cast<int>(std::lround((pen + pos[g].x_offset) * k)),
                 static_cast<int>(std::lround(pos[g].y_offset * k))};
        pen += pos[g].x_advance;
        // One missing or unrenderable part fails the whole sequence, so render tries another face.
        // A cell width of 0 keeps each part at the font's own bearings.
        if (info[g].codepoint == 0 || !outline(face, info[g].codepoint, pixelSize, bold, 0, p.glyph)) return false;
        // Blank parts move the pen but add no ink.
        if (p.glyph.isEmpty()) continue;
        left = std::min(left, p.x + p.glyph.left);
        right = std::max(right, p.x + p.glyph.left + p.glyph.width);
        top = std::max(top, p.y + p.glyph.top);
        bottom = std::min(bottom, p.y + p.glyph.top - p.glyph.height);
        parts.push_back(std::move(p));
    }
    out = {};
    // A sequence of only blank parts succeeds as an empty glyph.
    if (parts.empty()) return true;
    out.width = right - left;
    out.height = top - bottom;
    // In a cell, the glyphs' advance centred in it.
    out.left = left + (cellWidth > 0 ? static_cast<int>(std::lround((cellWidth - pen * k) / 2)) : 0);
    out.top = top;
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (const auto& p : parts) {
        const int x0 = p.x + p.glyph.left - left;
        // The output's rows run from its top down, so a part's first row lies top minus its own
        // top below the output's first row.
        const int y0 = top - (p.y + p.glyph.top);
        for (int y = 0; y < p.glyph.height; ++y) {
            for (int x = 0; x < p.glyph.width; ++x) {
                uint8_t& to = out.coverage[static_cast<size_t>(y0 + y) * static_cast<size_t>(out.width) +
                                           static_cast<size_t>(x0 + x)];
                // Overlapping ink keeps the larger coverage, so shared pixels never go past 255.
                to = std::max(to, p.glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(p.glyph.width) +
                                                   static_cast<size_t>(x)]);
            }
        }
    }
    return true;
}

bool FontFace::outline(Face& face, unsigned index, int pixelSize, bool bold, int cellWidth, Glyph& g) {
    FT_Face f = face.face.get();
    // Resizing happens only when this face was last set to another size; baseline shares the same
    // record.
    if (face.size != pixelSize) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        face.size = pixelSize;
    }
    // Embedded bitmap strikes are ignored, so the outline is rasterised and can be emboldened.
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    double advance = slot->advance.x / 64.0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength is in 26.6 units: pixelSize/24 pixels, at least half a pixel. At pixelSize
        // 48 it is 128, which is 2 pixels wider, and the advance grows by the same 2 pixels.
        const FT_Pos strength = std::max<FT_Pos>(32, pixelSize * 64 / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += strength / 64.0;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.top = slot->bitmap_top;
    g.left = slot->bitmap_left;
    // Glyphs with no ink, such as a space, succeed with an empty glyph.
    if (g.width <= 0 || g.height <= 0 || !bm.buffer) {
        g = {};
        return true; // a blank glyph
    }
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        // A negative pitch means rows are stored bottom-up, so they are read from the end to keep
        // the coverage top-down.
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                                 : bm.buffer + static_cast<ptrdiff_t>(g.height - 1 - y) * -bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    }
    if (cellWidth <= 0) return true; // at the pen, as the font places it
    if (advance <= 0) {
        // A mark with no advance (drawn alone): its ink centred in the cell, not over the one before.
        g.left = static_cast<int>(std::lround((cellWidth - g.width) / 2.0));
        return true;
    }
    if (advance <= cellWidth) {
        // Centred in its cell.
        g.left += static_cast<int>(std::lround((cellWidth - advance) / 2));
        return true;
    }
    // Wider than the cell: the ink and its bearing are squeezed horizontally by cell/advance, and
    // the height is kept. An advance of 40 in a cell of 20 gives k = 0.5, so 30 pixels of ink
    // become 15.
    const double k = cellWidth / advance;
    const int width = std::max(1, static_cast<int>(std::lround(g.width * k)));
    g.coverage = resampled(g.coverage, g.width, g.height, 1, width, g.height);
    g.width = width;
    g.left = static_cast<int>(std::lround(g.left * k));
    return true;
}

bool FontFace::picture(Face& face, unsigned index, int pixelSize, int cellWidth, Glyph& g) {
    FT_Face f = face.face.get();
    // The largest picture size the font holds, scaled down to the text.
    if (face.size == 0) {
        int best = 0;
        for (int i = 1; i < f->num_fixed_sizes; ++i) {
            if (f->available_sizes[i].y_ppem > f->available_sizes[best].y_ppem) best = i;
        }
        if (FT_Select_Size(f, best) != 0) return false;
        face.size = static_cast<int>(f->size->metrics.y_ppem);
    }
    if (face.size <= 0 || FT_Load_Glyph(f, index, FT_LOAD_COLOR) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    // A glyph that is not already a bitmap is rendered first.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    // Anything but a BGRA bitmap fails, so render tries the next face.
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || w <= 0 || h <= 0 || !bm.buffer) return false;
    // The advance is taken as at least the picture's width, so the scaled picture fits in the
    // cell.
    const double advance = std::max(slot->advance.x / 64.0, static_cast<double>(w));
    // The smaller of matching the text size and fitting the advance in the cell. A 136-ppem strike
    // at pixelSize 34 in a 30-pixel cell with advance 136 gives min(0.25, 0.22) = 0.22, so the
    // picture becomes 30 pixels wide.
    const double k = std::min(static_cast<double>(pixelSize) / face.size, cellWidth / advance);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                                 : bm.buffer + static_cast<ptrdiff_t>(h - 1 - y) * -bm.pitch;
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x, row += 4, out += 4) {
            // Bytes 0 and 2 are swapped to turn BGRA into RGBA.
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = row[3];
        }
    }
    g.width = std::max(1, static_cast<int>(std::lround(w * k)));
    g.height = std::max(1, static_cast<int>(std::lround(h * k)));
    g.colour = resampled(rgba, w, h, 4, g.width, g.height);
    // The scaled advance is centred in the cell, then moved by the scaled bearing.
    g.left = static_cast<int>(std::lround((cellWidth - advance * k) / 2 + slot->bitmap_left * k));
    g.top = static_cast<int>(std::lround(slot->bitmap_top * k));
    return true;
}

int FontFace::baseline(int pixelSize, int lineHeight) {
    pixelSize = std::clamp(pixelSize, 1, 4096);
    // lineHeight is clamped below 65536, so each pair of pixel size and line height has its own
    // key.
    const int key = pixelSize * 65536 + std::clamp(lineHeight, 0, 65535);
    auto found = m_baselines.find(key);
    if (found != m_baselines.end()) return found->second;
    // Proportions used when there is no CJK face or it cannot be resized.
    double ascender = pixelSize * 0.8;
    double descender = pixelSize * 0.2;
    if (m_cjk) {
        FT_Face f = m_cjk->face.get();
        if (m_cjk->size == pixelSize || FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
            m_cjk->size = pixelSize;
            // FreeType's metrics are in 26.6 units, and the descender is negative, so it is
            // negated.
            ascender = f->size->metrics.ascender / 64.0;
            descender = -f->size->metrics.descender / 64.0;
        }
    }
    // Ascent plus descent is centred in the line, with the baseline an ascent below the top of
    // that span. With the defaults at pixelSize 20 (16 + 4) and lineHeight 28: (28 − 20)/2 + 16 =
    // 20.
    const int b = static_cast<int>(std::lround((lineHeight - (ascender + descender)) / 2 + ascender));
    m_baselines.emplace(key, b);
    return b;
}

} // namespace pf
