// Sums, extremes and spreads. Every sum runs left to right, which the last bit of a result depends on.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/model/arithmetic.hpp"

namespace rilvo {

/// A sum of squares or a difference of scores up to this is rounding noise.
inline constexpr double kNegligible = 1e-9;

/// The sum of `valueOf(element)` over a list.
template <class List, class ValueOf = std::identity>
double sumOf(const List& list, ValueOf valueOf = {}) {
    double sum = 0.0;
    for (const auto& element : list) sum += std::invoke(valueOf, element);
    return sum;
}

/// The mean of `valueOf(element)` over a list that is not empty.
template <class List, class ValueOf = std::identity>
double mean(const List& list, ValueOf valueOf = {}) {
    return sumOf(list, valueOf) / static_cast<double>(list.size());
}

/// The population standard deviation of `valueOf(element)`; 0 for fewer than two elements.
template <class List, class ValueOf = std::identity>
double standardDeviation(const List& list, ValueOf valueOf = {}) {
    if (list.size() < 2) return 0.0;
    const double centre = mean(list, valueOf);
    return std::sqrt(mean(list, [&](const auto& element) { return square(std::invoke(valueOf, element) - centre); }));
}

/// The smallest `valueOf(element)` of a list that is not empty.
template <class List, class ValueOf = std::identity>
auto smallestOf(const List& list, ValueOf valueOf = {}) {
    auto smallest = std::invoke(valueOf, list.front());
    for (const auto& element : list) smallest = std::min(smallest, std::invoke(valueOf, element));
    return smallest;
}

/// The largest `valueOf(element)` of a list that is not empty.
template <class List, class ValueOf = std::identity>
auto largestOf(const List& list, ValueOf valueOf = {}) {
    auto largest = std::invoke(valueOf, list.front());
    for (const auto& element : list) largest = std::max(largest, std::invoke(valueOf, element));
    return largest;
}

/// The middle value of a list that is not empty; of two, the larger.
template <class Value>
Value upperMedian(std::vector<Value> values) {
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace rilvo
