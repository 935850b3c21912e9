#pragma once
// Decoded pictures by key, bounded by the bytes of their pixels: the least recently used go
// first. A picture larger than the whole bound is handed out but not kept.
#include "platform/ui/Image.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace pf {

class ImageMemoryCache {
public:
    static constexpr size_t kMaxBytes = size_t{24} << 20;

    explicit ImageMemoryCache(size_t maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}

    // Counted as decoded, so a picture whose pixels are read later costs the same.
    static size_t costOf(const std::string& key, const Image& image) {
        return static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight()) * 4 + key.size();
    }

    ImagePtr find(const std::string& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return it->second->image;
    }

    void insert(const std::string& key, ImagePtr image) {
        if (image) insert(key, image, costOf(key, *image));
    }
    // Counted at the cost given (what it holds now, for a picture that may never decode again).
    void insert(const std::string& key, ImagePtr image, size_t cost) {
        if (!image) return;
        if (auto it = m_index.find(key); it != m_index.end()) drop(it->second);
        if (cost > m_maxBytes) return;
        m_bytes += cost;
        m_order.push_front({key, std::move(image), cost});
        m_index.emplace(key, m_order.begin());
        while (m_bytes > m_maxBytes && !m_order.empty()) drop(std::prev(m_order.end()));
    }

    size_t bytes() const { return m_bytes; }

private:
    struct Entry {
        std::string key;
        ImagePtr image;
        size_t cost = 0;
    };
    using Entries = std::list<Entry>;

    void drop(Entries::iterator entry) {
        m_bytes -= entry->cost;
        m_index.erase(entry->key);
        m_order.erase(entry);
    }

    size_t m_maxBytes;

    Entries m_order; // most recent first
    std::unordered_map<std::string, Entries::iterator> m_index;
    size_t m_bytes = 0;
};

} // namespace pf
