// Writes golden files into one folder and keeps the account of how it went.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/stopwatch.hpp"
#include "suites/golden/json_text.hpp"

namespace rilvo::suites {

struct GoldenFile {
    std::string_view name;
    Members scalars;  ///< Those after "generator", which opens every file.
    std::span<const ArrayMember> arrays;
    std::string remark;  ///< Follows the counts of the records in the summary line.
};

class ExportRun {
public:
    /// A file of this size is written, but fails the export.
    static constexpr std::size_t kTooManyMegabytes = 40;

    /// Starts the clock and creates the folder. A folder named by a planted link (see `platform::createFolder`) gets
    /// no file: each write of the run reports it.
    explicit ExportRun(std::string folder);

    double seconds() const { return stopwatch_.seconds(); }

    /// Writes a file and prints its summary line, or why it failed. A failure does not stop the run.
    void write(const GoldenFile& file);

    /// Prints the closing block. True when every file was written and none is too large.
    bool finish() const;

private:
    /// Finishes a file that was written: prints its summary line, keeps it for the closing block, and fails the run
    /// when the file is too large.
    void fin(const GoldenFile& file, std::size_t bytes);

    platform::Stopwatch stopwatch_;
    std::string folder_;
    std::error_code folderRefusal_;  ///< Why no file may be written into the folder.
    std::vector<std::string> summaries_;
    bool ok_ = true;
};

}  // namespace rilvo::suites
