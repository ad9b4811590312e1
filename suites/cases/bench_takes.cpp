/*
 * Turns the JSON set files of a bench folder into cases that hold each performance twice, in beats
 * as read and in ticks. Data passes one way: a file becomes JSON values, the notes of each take
 * are read with defaults for what is absent, checked against the engine's limits, and only then
 * converted. The check comes first because clamping would hide a velocity out of range. Failure
 * travels upwards without a message: a bad note voids its take, and a voided take empties its set.
 */
#include "suites/cases/bench_takes.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/model/arithmetic.hpp"
#include "engine/model/grouping.hpp"
#include "engine/model/limits.hpp"
#include "engine/model/time_base.hpp"
#include "platform/json.hpp"

namespace rilvo::suites {
namespace {

using platform::JsonValue;

constexpr std::string_view kSetStems[] = {"set_dev_t120", "set_dev_multi", "set_test_t120", "set_test_multi"};

constexpr double kDefaultPitch = 60.0;
constexpr double kDefaultLoudness = 0.7;  ///< As a fraction of the highest velocity.

double numberOr(JsonValue value, double fallback) {
    return value.isNumber() ? *value.number() : fallback;
}

std::vector<JsonValue> objectsOf(JsonValue array) {
    return array.objects().value_or(std::vector<JsonValue>{});
}

RVCoreNote readNote(JsonValue note) {
    return {.s = numberOr(note.member("s"), 0.0),
            .e = numberOr(note.member("e"), 0.0),
            .p = truncToInt(numberOr(note.member("p"), kDefaultPitch)),
            .v = numberOr(note.member("v"), kDefaultLoudness),
            .sel = true};
}

bool withinLimits(const RVCoreNote& note) {
    return kValueLimit.admits(toTicks(note.s)) && kValueLimit.admits(toTicks(note.e)) &&
           kValueLimit.admits(toTicks(note.e - note.s)) && kValueLimit.admits(note.p) &&
           kValueLimit.admits(note.v * kMaxVelocity);
}

// Takes the length from the difference in beats, not from the two rounded ends, and lifts it to
// one tick where it rounds to zero or the end comes before the start.
RVNote inTicks(const RVCoreNote& note) {
    return {.pos = toTicks(note.s),
            .len = std::max<Tick>(1, toTicks(note.e - note.s)),
            .pitch = note.p,
            .vel = clampVelocity(roundToInt(note.v * kMaxVelocity)),
            .sel = true,
            .track = 0};
}

std::optional<BenchCase> readTake(JsonValue take, std::string_view stem) {
    const double tempo = numberOr(take.member("tempo"), kDefaultBpm);
    const std::vector<RVCoreNote> raw = mapped(objectsOf(take.member("notes")), readNote);
    // One note outside the limits rejects the whole take, while a take without notes passes, as
    // `all_of` holds for an empty list.
    if (!kTempoLimit.admits(tempo) || !std::all_of(raw.begin(), raw.end(), withinLimits)) return std::nullopt;
    return BenchCase{.name = fmt::format("{}/{}", stem, take.member("id").text().value_or("?")),
                     .tempo = tempo,
                     .raw = raw,
                     .notes = mapped(raw, inTicks)};
}

std::vector<BenchCase> readSet(const std::string& folder, std::string_view stem) {
    const auto document = platform::JsonDocument::fromFile(fmt::format("{}/{}.json", folder, stem));
    std::vector<BenchCase> takes;
    for (const JsonValue object : objectsOf(document.root())) {
        std::optional<BenchCase> take = readTake(object, stem);
        // Drops the takes already read as well, so a set is never loaded in part.
        if (!take) return {};
        takes.push_back(std::move(*take));
    }
    return takes;
}

}  // namespace

std::vector<BenchCase> loadBench(const std::string& folder) {
    std::vector<BenchCase> takes;
    for (const std::string_view stem : kSetStems) append(takes, readSet(folder, stem));
    return takes;
}

}  // namespace rilvo::suites
