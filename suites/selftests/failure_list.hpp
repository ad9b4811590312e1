// What a self-test found wrong.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "platform/console.hpp"

namespace rilvo::suites {

/// The first failures of a run, in order. One fault tends to fail thousands of cases, so later ones are dropped.
class FailureList {
public:
    static constexpr std::size_t kCapacity = 20;

    /// Takes a {fmt} format and its values.
    template <class... Values>
    void add(fmt::format_string<Values...> format, Values&&... values) {
        if (!full()) texts_.push_back(fmt::format(format, std::forward<Values>(values)...));
    }

    bool empty() const { return texts_.empty(); }
    bool full() const { return texts_.size() == kCapacity; }
    const std::vector<std::string>& texts() const { return texts_; }

    void print() const {
        for (const std::string& text : texts_) platform::printLine("FAIL: {}", text);
    }

private:
    std::vector<std::string> texts_;
};

}  // namespace rilvo::suites
