/*
 * Checks the size limit on exported files from both sides of its boundary. exportFileOfSize runs a
 * whole export with a single padded file and returns the success flag as a status along with the
 * captured output.
 */
#include "suites/golden/export_run.hpp"

#include <filesystem>

#include <gmock/gmock.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::suites {
namespace {

using testing::HasSubstr;
using testing::Not;

// 40 * 1024 * 1024.
constexpr std::size_t kFortyMegabytes = 41'943'040;

/// Exports one file of exactly `bytes` bytes.
test::Finished exportFileOfSize(std::size_t bytes) {
    // The text that surrounds the filler in the finished file. The digits make up the rest, so
    // bytes must not be smaller than this frame, or the unsigned subtraction wraps around.
    constexpr std::string_view kFrame = "{\n\"generator\": \"zorez goldenexport\",\n\"filler\": \n}\n";
    const test::Sandbox sandbox;
    testing::internal::CaptureStdout();
    ExportRun run(sandbox.path("out"));
    run.write({.name = "big.json", .scalars = {{"filler", RawValue(bytes - kFrame.size(), '1')}}});
    const bool succeeded = run.finish();
    const std::string output = testing::internal::GetCapturedStdout();
    // Fails if the real frame differs from kFrame, since the boundary cases would then miss their
    // sizes.
    EXPECT_EQ(std::filesystem::file_size(sandbox.path("out/big.json")), bytes);
    return {.status = succeeded ? 0 : 1, .output = output};
}

TEST(ExportRun, AFileOfFortyMegabytesIsWrittenAndListedButFailsTheRun) {
    const test::Finished justBelow = exportFileOfSize(kFortyMegabytes - 1);
    EXPECT_EQ(justBelow.status, 0);
    EXPECT_THAT(justBelow.output, Not(HasSubstr("WARNING")));

    const test::Finished atTheLimit = exportFileOfSize(kFortyMegabytes);
    EXPECT_EQ(atTheLimit.status, 1);
    // Matching across the line breaks also pins the place of the warning, directly before the
    // closing summary.
    EXPECT_THAT(atTheLimit.output, HasSubstr(" s)\nWARNING: big.json is larger than 40 MB\nDone in "));
    EXPECT_THAT(atTheLimit.output, testing::EndsWith("\n  big.json: 40.00 MB\n"));
}

}  // namespace
}  // namespace rilvo::suites
