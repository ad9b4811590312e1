/*
 * Writes files one after another and gathers a single verdict. The folder is created once at the
 * start and a refusal is kept, to be reported for each file. A failed or oversized file clears the
 * shared flag, and nothing sets it again.
 */
#include "suites/golden/export_run.hpp"

#include <optional>
#include <utility>

#include <fmt/core.h>

#include "engine/model/grouping.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace rilvo::suites {

using platform::printLine;

// `folder_` has to be declared before `folderRefusal_`: members are initialized in the order of
// declaration, and the second reads the first.
ExportRun::ExportRun(std::string folder)
    : folder_(std::move(folder)), folderRefusal_(platform::createFolder(folder_)) {}

void ExportRun::write(const GoldenFile& file) {
    Members scalars{{"generator", js("zorez goldenexport")}};
    append(scalars, file.scalars);
    // The folder as it was given, unlike `platform::joinPath`: "out/" names "out//core.json", in a failure's line too.
    const std::string path = fmt::format("{}/{}", folder_, file.name);
    if (folderRefusal_) {
        platform::reportCannotWrite(path, folderRefusal_.message());
        ok_ = false;
        return;
    }
    const std::optional<std::size_t> bytes = writeJSON(path, scalars, file.arrays);
    if (bytes) {
        fin(file, *bytes);
    } else {
        ok_ = false;
    }
}

void ExportRun::fin(const GoldenFile& file, std::size_t bytes) {
    constexpr std::size_t kMegabyte = 1 << 20;
    std::string summary = fmt::format("{}: {:.2f} MB", file.name, static_cast<double>(bytes) / kMegabyte);
    for (const ArrayMember& array : file.arrays) summary += fmt::format(", {} {}", array.key, array.records.size());
    if (!file.remark.empty()) summary += ", " + file.remark;
    printLine("{}  ({:.1f} s)", summary, seconds());
    // The line is printed before it is moved away. The one kept for the closing block has no time.
    summaries_.push_back(std::move(summary));
    // The bound itself is too large: 40 * 1048576 = 41943040 bytes fail the run, though the file
    // stays in the closing list.
    if (bytes >= kTooManyMegabytes * kMegabyte) {
        printLine("WARNING: {} is larger than {} MB", file.name, kTooManyMegabytes);
        ok_ = false;
    }
}

bool ExportRun::finish() const {
    printLine("Done in {:.1f} s", seconds());
    for (const std::string& summary : summaries_) printLine("  {}", summary);
    return ok_;
}

}  // namespace rilvo::suites
