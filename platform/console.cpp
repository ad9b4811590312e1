/*
 * Lines go out through stdout's own buffer, written by length since a string_view need not be
 * zero-terminated.
 */
#include "platform/console.hpp"

#include <cstdio>

namespace rilvo::platform {

void bufferConsoleByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void printLine(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace rilvo::platform
