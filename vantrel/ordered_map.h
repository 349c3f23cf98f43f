#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vantrel {

// A map that remembers insertion order. Small maps (a section record has a handful of entries) are
// searched linearly; once a map grows past kIndexThreshold a hash index is built, so a peers view of
// tens of thousands of keys still answers a lookup in constant time without paying for a hash table
// in every record.
template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    OrderedMap() = default;

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    void reserve(std::size_t n)
    {
        elements_.reserve(n);
        if (n > kIndexThreshold && index_.size() < n * 2) {
            rebuild_index(n);
        }
    }
    // Empties the map but keeps its storage for reuse.
    void clear()
    {
        elements_.clear();
        index_.clear();
    }

    bool contains(const K& key) const { return find_index(key) != npos; }

    const V& at(const K& key) const
    {
        const std::size_t i = find_index(key);
        if (i == npos) {
            throw std::out_of_range("OrderedMap::at: key not present");
        }
        return elements_[i].second;
    }

    // Returns nullptr when the key is missing.
    const V* find(const K& key) const
    {
        const std::size_t i = find_index(key);
        return i == npos ? nullptr : &elements_[i].second;
    }
    V* find(const K& key)
    {
        const std::size_t i = find_index(key);
        return i == npos ? nullptr : &elements_[i].second;
    }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(elements_.size());
        for (const auto& element : elements_) {
            result.push_back(element.first);
        }
        return result;
    }

    // An existing key keeps its position and gets the new value; a new key goes to the end.
    template <typename KK, typename VV>
    void insert_or_assign(KK&& key, VV&& value)
    {
        // Hashed once for the lookup and the index: a peer key is a long text.
        const std::size_t hash = index_.empty() ? 0 : Hash{}(key);
        const std::size_t i = index_.empty() ? find_linear(key) : find_hashed(key, hash);
        if (i != npos) {
            elements_[i].second = std::forward<VV>(value);
            return;
        }
        elements_.emplace_back(std::forward<KK>(key), std::forward<VV>(value));
        index_last(hash);
    }

    // Appends a key the caller knows to be new, skipping the lookup (the parser builds records this way).
    template <typename KK, typename VV>
    void append_new(KK&& key, VV&& value)
    {
        assert(!contains(key));
        elements_.emplace_back(std::forward<KK>(key), std::forward<VV>(value));
        index_last(index_.empty() ? 0 : Hash{}(elements_.back().first));
    }

    bool erase(const K& key)
    {
        const std::size_t i = find_index(key);
        if (i == npos) {
            return false;
        }
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(i));
        rebuild_index();
        return true;
    }

    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.elements_ == b.elements_; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexThreshold = 16;

    // Open addressing over positions into elements_: no per-key allocation and no copy of the keys.
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = npos;
    };

    std::size_t find_index(const K& key) const
    {
        return index_.empty() ? find_linear(key) : find_hashed(key, Hash{}(key));
    }

    std::size_t find_linear(const K& key) const
    {
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (elements_[i].first == key) {
                return i;
            }
        }
        return npos;
    }

    std::size_t find_hashed(const K& key, std::size_t hash) const
    {
        const std::size_t mask = index_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& s = index_[slot];
            if (s.position == npos) {
                return npos;
            }
            if (s.hash == hash && elements_[s.position].first == key) {
                return s.position;
            }
        }
    }

    // Indexes the element just appended; `hash` is its key's hash when the index exists.
    void index_last(std::size_t hash)
    {
        if (index_.empty()) {
            if (elements_.size() > kIndexThreshold) {
                rebuild_index();
            }
            return;
        }
        // Kept at most half full, so probe runs stay short.
        if (elements_.size() * 2 > index_.size()) {
            grow_index();
        }
        place(hash, elements_.size() - 1);
    }

    // Doubles the index and moves its slots over: their hashes stay valid, so no key is hashed again
    // while a map grows one key at a time.
    void grow_index()
    {
        std::vector<Slot> old(index_.size() * 2);
        old.swap(index_);
        for (const Slot& slot : old) {
            if (slot.position != npos) {
                place(slot.hash, slot.position);
            }
        }
    }

    void place(std::size_t hash, std::size_t position)
    {
        const std::size_t mask = index_.size() - 1;
        std::size_t slot = hash & mask;
        while (index_[slot].position != npos) {
            slot = (slot + 1) & mask;
        }
        index_[slot] = Slot{hash, position};
    }

    void rebuild_index(std::size_t expected = 0)
    {
        index_.clear();
        const std::size_t wanted = std::max(expected, elements_.size());
        if (wanted <= kIndexThreshold) {
            return;
        }
        std::size_t capacity = 64;
        while (capacity < wanted * 4) {
            capacity *= 2;
        }
        index_.assign(capacity, Slot{});
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            place(Hash{}(elements_[i].first), i);
        }
    }

    std::vector<value_type> elements_;
    std::vector<Slot> index_;
};

} // namespace vantrel
