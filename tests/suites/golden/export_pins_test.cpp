#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/files.hpp"
#include "suites/golden/export.hpp"
#include "tests/support/sandbox.hpp"
#include "tests/support/sha256.hpp"

namespace rilvo::suites {
namespace {

/// The digests of the six files of an export without bench takes, as sha256sum prints them. They change with every
/// change of the engine's answers; scripts/renew-golden-pins writes them anew.
constexpr std::string_view kPinsFile = "tests/suites/golden/pins.txt";

/// File name to digest. Lines that begin with "#" explain the file.
std::map<std::string, std::string> readPins() {
    std::istringstream lines(platform::readText(test::sourcePath(kPinsFile)).value_or(""));
    std::map<std::string, std::string> pins;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('#')) continue;
        std::istringstream words(line);
        std::string digest;
        std::string name;
        if (words >> digest >> name) pins[name] = digest;
    }
    return pins;
}

TEST(Sha256, MatchesTheStandardExamples) {
    EXPECT_EQ(test::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(test::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block.
    EXPECT_EQ(test::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(test::sha256Hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(GoldenPins, AnExportWithoutBenchTakesKeepsItsBytes) {
#ifndef __GLIBC__
    GTEST_SKIP() << "The pins hold for glibc's math library, and this machine has another; "
                    "scripts/renew-golden-pins makes pins for it";
#endif
    const std::map<std::string, std::string> pins = readPins();
    ASSERT_THAT(pins, testing::SizeIs(6)) << "in " << kPinsFile;

    const test::Sandbox sandbox;
    const std::vector<std::string> words{"--bench", sandbox.path("no bench")};
    testing::internal::CaptureStdout();
    const bool written = goldenExport(sandbox.path("out"), words);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(written) << output;
    EXPECT_THAT(output, testing::StartsWith("bench: 0 performances from "));

    for (const auto& [name, digest] : pins) {
        EXPECT_EQ(test::sha256Hex(sandbox.read("out/" + name)), digest)
            << name << " has changed. If the engine's answers were meant to change, run scripts/renew-golden-pins "
            << "and commit " << kPinsFile << " with the change.";
    }
}

}  // namespace
}  // namespace rilvo::suites
