// Everything the tool says goes to standard output, a line at a time.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace rilvo::platform {

/// The words of a command line.
using Words = std::span<const std::string>;

/// Makes every line reach a pipe as soon as it ends. Call it before printing anything.
void bufferConsoleByLine();

/// Prints `text` as it stands, and a line feed.
void printLine(std::string_view text = {});

/// Prints a {fmt} format with its values, and a line feed. Widths count characters, not bytes.
template <class First, class... Rest>
void printLine(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    printLine(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

}  // namespace rilvo::platform
