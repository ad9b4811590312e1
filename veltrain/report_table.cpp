/*
 * Sums the metrics of performances in a `VAgg` and turns such a row into one line of fixed-width
 * text. Titles and values both come from `kColumns` by way of `tableLine`, which keeps them
 * aligned. Sums become means only while a row is formatted, so a row can take more performances
 * until then.
 */
#include "veltrain/report_table.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "engine/model/arithmetic.hpp"

namespace rilvo::veltrain {
namespace {

constexpr int kLabelWidth = 26;

// The share of the error that was removed: sums of 10 in and 8 out give 20%, and more error out
// than in gives a negative figure. The number of performances cancels, so the sums serve as they
// are. Without error in, the text is 0% instead of a division by zero.
std::string gainText(const VAgg& row) {
    return vFmt(row.rmseIn > 0 ? (1 - row.rmseOut / row.rmseIn) * 100 : 0.0, 0) + "%";
}

std::string shareText(std::int64_t part, std::int64_t whole) {
    if (whole == 0) return "–";
    return fmt::format("{}%", roundToInt(static_cast<double>(part) * 100 / static_cast<double>(whole)));
}

struct Column {
    std::string_view title;
    int width;
    std::string (*text)(const VAgg& row);
};

// Each width includes the gap to the column before. `maxChange` and `level` are maxima and `inv`
// is a total, so these skip `each`.
constexpr Column kColumns[] = {
    {"RMSE", 6, [](const VAgg& row) { return vFmt(row.each(row.rmseIn), 1); }},
    {"→", 7, [](const VAgg& row) { return vFmt(row.each(row.rmseOut), 1); }},
    {"gain", 7, gainText},
    {"r in", 7, [](const VAgg& row) { return vFmt(row.each(row.corrIn), 2); }},
    {"→", 6, [](const VAgg& row) { return vFmt(row.each(row.corrOut), 2); }},
    {"|Δ|", 7, [](const VAgg& row) { return vFmt(row.each(row.change), 1); }},
    {"max", 5, [](const VAgg& row) { return vFmt(row.maxChange, 0); }},
    {"acc", 6, [](const VAgg& row) { return shareText(row.accIn, row.acc); }},
    {"→", 6, [](const VAgg& row) { return shareText(row.accOut, row.acc); }},
    {"inv", 5, [](const VAgg& row) { return std::to_string(row.inv); }},
    {"lvl", 6, [](const VAgg& row) { return vFmt(row.level, 1); }},
    {"sd in", 6, [](const VAgg& row) { return vFmt(row.each(row.spreadIn), 1); }},
    {"out", 6, [](const VAgg& row) { return vFmt(row.each(row.spreadOut), 1); }},
    {"ref", 6, [](const VAgg& row) { return vFmt(row.each(row.spreadRef), 1); }},
};

template <class TextOf>
std::string tableLine(std::string_view label, TextOf textOf) {
    // A longer label pushes its columns out of line with the titles.
    std::string line = fmt::format("{:<{}}", label, kLabelWidth);
    for (const Column& column : kColumns) line += fmt::format("{:>{}}", textOf(column), column.width);
    return line;
}

}  // namespace

void VAgg::add(const VMetrics& metrics) {
    ++n;
    rmseIn += metrics.rmseIn;
    rmseOut += metrics.rmseOut;
    corrIn += metrics.corrIn;
    corrOut += metrics.corrOut;
    change += metrics.change;
    maxChange = std::max(maxChange, metrics.maxChange);
    acc += metrics.acc;
    accIn += metrics.accIn;
    accOut += metrics.accOut;
    inv += metrics.inv;
    // Compared by size, so that -4 after 3 gives 4; the direction is lost.
    level = std::max(level, std::abs(metrics.level));
    spreadIn += metrics.spreadIn;
    spreadOut += metrics.spreadOut;
    spreadRef += metrics.spreadRef;
}

std::string vFmt(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string vHeader() {
    return tableLine("", [](const Column& column) { return column.title; });
}

std::string vRow(std::string_view label, const VAgg& row) {
    return tableLine(label, [&](const Column& column) { return column.text(row); });
}

}  // namespace rilvo::veltrain
