// Ordering and grouping by index. Every order here is total, so none depends on the sorting algorithm.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace rilvo {

using Indices = std::vector<std::size_t>;
using IndexSpan = std::span<const std::size_t>;

/// Stands where there is no index.
inline constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

/// A list of lists in two flat vectors.
template <class Item>
class Lists {
public:
    class Iterator {
    public:
        Iterator(const Lists& lists, std::size_t position) : lists_(&lists), position_(position) {}
        std::span<const Item> operator*() const { return (*lists_)[position_]; }
        void operator++() { ++position_; }
        bool operator==(const Iterator&) const = default;

    private:
        const Lists* lists_;
        std::size_t position_;
    };

    Lists() = default;

    /// `items` cut into consecutive lists; `ends` holds the position after each list.
    Lists(std::vector<Item> items, Indices ends) : items_(std::move(items)), ends_(std::move(ends)) {}

    /// `count` lists, filled from (list, item) pairs in the pairs' order.
    Lists(std::size_t count, const std::vector<std::pair<std::size_t, Item>>& entries)
        : items_(entries.size()), ends_(count) {
        for (const auto& entry : entries) ++ends_[entry.first];
        std::exclusive_scan(ends_.begin(), ends_.end(), ends_.begin(), std::size_t{0});
        for (const auto& [list, item] : entries) items_[ends_[list]++] = item;
    }

    void append(std::span<const Item> list) {
        items_.insert(items_.end(), list.begin(), list.end());
        ends_.push_back(items_.size());
    }

    std::span<const Item> operator[](std::size_t list) const {
        const std::size_t start = list == 0 ? 0 : ends_[list - 1];
        return {items_.data() + start, ends_[list] - start};
    }

    std::size_t size() const { return ends_.size(); }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    std::vector<Item> items_;
    Indices ends_;
};

using Groups = Lists<std::size_t>;

/// 0, 1, ..., count - 1.
inline Indices allIndices(std::size_t count) {
    Indices indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    return indices;
}

/// The indices below `count` that satisfy `keep`, ascending.
template <class Predicate>
Indices indicesWhere(std::size_t count, Predicate keep) {
    Indices indices;
    indices.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        if (keep(index)) indices.push_back(index);
    }
    return indices;
}

/// `indices` by ascending `keyOf(index)`, equal keys by ascending index. A key may be a pair or a tuple.
template <class KeyOf>
Indices orderBy(Indices indices, KeyOf keyOf) {
    const auto precedes = [&](std::size_t left, std::size_t right) {
        return std::pair{keyOf(left), left} < std::pair{keyOf(right), right};
    };
    if (!std::is_sorted(indices.begin(), indices.end(), precedes)) std::sort(indices.begin(), indices.end(), precedes);
    return indices;
}

template <class KeyOf>
Indices orderBy(std::size_t count, KeyOf keyOf) {
    return orderBy(allIndices(count), keyOf);
}

/// `ordered` cut wherever `keyOf(index)` changes.
template <class KeyOf>
Groups runsOf(Indices ordered, KeyOf keyOf) {
    Indices ends;
    for (std::size_t end = 1; end <= ordered.size(); ++end) {
        if (end == ordered.size() || keyOf(ordered[end]) != keyOf(ordered[end - 1])) ends.push_back(end);
    }
    return {std::move(ordered), std::move(ends)};
}

/// The indices below `count` grouped by `keyOf(index)`: the groups by ascending key, each in ascending index.
template <class KeyOf>
Groups groupBy(std::size_t count, KeyOf keyOf) {
    return runsOf(orderBy(count, keyOf), keyOf);
}

/// For each number below `count`, the indices at which `numbers` holds it, ascending. Takes linear time.
inline Groups groupByNumber(std::size_t count, IndexSpan numbers) {
    std::vector<std::pair<std::size_t, std::size_t>> entries(numbers.size());
    for (std::size_t index = 0; index < numbers.size(); ++index) entries[index] = {numbers[index], index};
    return {count, entries};
}

/// The indices of `notes` grouped by track.
template <class Notes>
Groups groupByTrack(const Notes& notes) {
    return groupBy(notes.size(), [&](std::size_t index) { return notes[index].track; });
}

/// `convert` applied to every element of a list, in order.
template <class List, class Convert>
auto mapped(const List& list, Convert convert) {
    std::vector<std::decay_t<decltype(convert(*list.begin()))>> converted;
    converted.reserve(list.size());
    for (const auto& element : list) converted.push_back(convert(element));
    return converted;
}

/// `make(0)`, `make(1)`, ..., `make(count - 1)`, called in this order.
template <class Make>
auto generated(std::int64_t count, Make make) {
    std::vector<decltype(make(count))> items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int64_t nth = 0; nth < count; ++nth) items.push_back(make(nth));
    return items;
}

/// Puts `more` at the end of `list`.
template <class Item>
void append(std::vector<Item>& list, std::vector<Item> more) {
    list.insert(list.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace rilvo
