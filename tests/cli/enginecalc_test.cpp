#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/files.hpp"
#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using nlohmann::json;
using test::Finished;
using testing::MatchesRegex;

constexpr std::string_view kUntouched = "the results of an earlier run";

/// Runs `zorez enginecalc in.json out.json` on `input`, over an out.json from an earlier run.
Finished calc(const test::Sandbox& sandbox, std::string_view input) {
    sandbox.write("in.json", input);
    sandbox.write("out.json", kUntouched);
    return sandbox.zorez({"enginecalc", "in.json", "out.json"});
}

std::string casesOf(const std::vector<std::string>& cases) {
    return fmt::format(R"({{"cases": [{}]}})", fmt::join(cases, ", "));
}

/// The results of cases that all succeed.
json resultsOf(const std::vector<std::string>& cases) {
    const test::Sandbox sandbox;
    const Finished run = calc(sandbox, casesOf(cases));
    EXPECT_THAT(run.output, MatchesRegex(fmt::format("enginecalc: {} cases in [0-9]+\\.[0-9]{{2}} s\n", cases.size())));
    EXPECT_EQ(run.status, 0);
    return json::parse(sandbox.read("out.json"), nullptr, /*allow_exceptions=*/false)["results"];
}

TEST(EngineCalc, CorrectsTheExampleTakeAsExpected) {
    const test::Sandbox sandbox;
    const Finished run = sandbox.zorez({"enginecalc", test::sourcePath("examples/sloppy-take.json"), "out.json"});
    EXPECT_THAT(run.output, MatchesRegex("enginecalc: 3 cases in [0-9]+\\.[0-9]{2} s\n"));
    EXPECT_EQ(run.status, 0);
    const json expected =
        json::parse(platform::readText(test::sourcePath("examples/sloppy-take.expected.json")).value_or(""));
    EXPECT_EQ(json::parse(sandbox.read("out.json")), expected);
}

TEST(EngineCalc, WritesCompactJsonWithSortedKeys) {
    const test::Sandbox sandbox;
    const Finished run =
        calc(sandbox, R"({"cases": [{"name": "quiet – \u00fc", "notes": [[4, 0, 60, 0, 0, 480, 80, 0]]}, {}]})");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        sandbox.read("out.json"),
        R"({"results":[{"grids":"","message":"No notes selected.","moved":0,"name":"quiet – ü","selectedCount":0,)"
        R"("targets":[],"warnings":[]},{"grids":"","message":"No notes selected.","moved":0,"name":"",)"
        R"("selectedCount":0,"targets":[],"warnings":[]}]})");
}

TEST(EngineCalc, ReportsOnlyTheSelectedNotesUnderTheirOwnIds) {
    const json results = resultsOf({R"({"notes": [[9, 0, 60, 0, 10, 480, 80, 1], [8, 0, 64, 0, 950, 480, 80, 0],
                                                  [7, 0, 67, 0, 1920, 480, 80, true]], "settings": {"strength": 100}})"});
    EXPECT_EQ(results[0]["selectedCount"], 2);
    EXPECT_EQ(results[0]["targets"], json::parse("[[9, 0, 480, 80], [7, 1920, 480, 80]]"));
    EXPECT_EQ(results[0]["moved"], 1);
}

TEST(EngineCalc, ReadsTheSettingsAsTheMessageShows) {
    struct Reading {
        std::string_view settings;
        std::string_view message;
    };
    // One note that lies on the beat already, so that only the settings decide the message.
    for (const auto& [settings, message] : {
             Reading{"null", "1 note – nothing to change (starts · strength 0%)"},
             Reading{R"("full")", "1 note – nothing to change (starts · strength 0%)"},
             Reading{R"({"mode": "full", "strength": 100})", "1 note – already on the grid"},
             Reading{R"({"mode": "FULL", "strength": 100, "legato": 0})", "1 note – already on the grid"},
             Reading{R"({"strength": 100, "velocity": 40})", "1 note – nothing to change (starts · velocity 40%)"},
             Reading{R"({"strength": "-5"})", "1 note – nothing to change (starts · strength -5%)"},
             Reading{R"({"strength": "5%", "humanize": "+7"})",
                     "1 note – nothing to change (starts · strength 0% · humanize 7%)"},
             Reading{R"({"strength": 2.9, "velocity": "2.5"})", "1 note – nothing to change (starts · strength 2%)"},
             Reading{R"({"strength": -2.9, "mode": "full"})",
                     "1 note – nothing to change (starts + lengths · strength -2%)"},
             Reading{R"({"strength": true, "humanize": [30], "velocity": {}})",
                     "1 note – nothing to change (starts · strength 1%)"},
             Reading{R"({"strength": "99999999999999999999"})", "1 note – nothing to change (starts · strength 0%)"},
         }) {
        SCOPED_TRACE(settings);
        const json results =
            resultsOf({fmt::format(R"({{"notes": [[1, 0, 60, 0, 0, 480, 80, 1]], "settings": {}}})", settings)});
        EXPECT_EQ(results[0]["message"], message);
    }
}

TEST(EngineCalc, ReadsIntegersFromNumbersBooleansAndDecimalStrings) {
    const json results = resultsOf({
        R"({"notes": [[5, 0, 60, 0, 10, 480, 80, 1], [6, 0, 64, 0, 950, 470, 70, 1], [2, 0, 64, 0, 1900, 480, 70, 0]]})",
        R"({"notes": [["5", "0", "+60", null, "10", 480.9, "80", true], [6.5, false, 64, 0, "+950", 470, 70, "1"],
                      [2, 0, 64, 0, 1900, 480, 70, "yes"]]})",
    });
    EXPECT_EQ(results[1]["targets"], results[0]["targets"]);
    EXPECT_EQ(results[1]["message"], results[0]["message"]);
}

TEST(EngineCalc, ReadsABpmFromANumberOrAStringAndElseTakes120) {
    const auto withTempo = [](std::string_view tempo) {
        return fmt::format(R"({{"tempo": {}, "notes": [[1, 0, 60, 0, 7, 879, 65, 1], [2, 0, 64, 0, 0, 228, 64, 1],
                  [3, 0, 67, 0, 213, 224, 71, 1], [4, 0, 72, 0, 501, 213, 62, 1], [5, 0, 67, 0, 740, 167, 94, 1],
                  [6, 0, 43, 0, 933, 910, 52, 1], [7, 0, 64, 0, 943, 197, 84, 1]],
                  "settings": {{"mode": "full", "strength": 100, "humanize": 30, "velocity": 60}}}})",
                           tempo);
    };
    const json results =
        resultsOf({withTempo(R"([[0, 96.5]])"), withTempo(R"([["0", "96.5"]])"),
                   withTempo(R"([[0.9, "96.5", "ignored"]])"), withTempo("[]"), withTempo(R"([[0, [96.5]]])"),
                   withTempo(R"([[0, {}]])"), withTempo(R"([[0, "96.5 bpm"]])"), withTempo(R"([[0, 120]])")});
    ASSERT_EQ(results.size(), 8);
    EXPECT_NE(results[0]["targets"], results[3]["targets"]);  // the tempo matters to these notes
    for (std::size_t spelled = 1; spelled < 3; ++spelled) EXPECT_EQ(results[spelled], results[0]) << spelled;
    for (std::size_t other = 4; other < 8; ++other) EXPECT_EQ(results[other], results[3]) << other;
}

TEST(EngineCalc, RefusesAFileWithoutAListOfCasesAndLeavesTheOutputAlone) {
    for (const std::string_view input :
         {"", "{", "[]", "{}", R"({"cases": {}})", R"({"cases": "all"})", R"({"cases": [{}, 1]})"}) {
        SCOPED_TRACE(input);
        const test::Sandbox sandbox;
        const Finished run = calc(sandbox, input);
        EXPECT_EQ(run.output, "enginecalc: cannot read in.json\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(sandbox.read("out.json"), kUntouched);
    }
    const Finished missing = test::Sandbox().zorez({"enginecalc", "missing.json", "out.json"});
    EXPECT_EQ(missing.output, "enginecalc: cannot read missing.json\n");
    EXPECT_EQ(missing.status, 1);
}

TEST(EngineCalc, RefusesValuesThatTheEngineCannotTakeAndSaysWhere) {
    struct Refusal {
        std::string_view secondCase;
        std::string_view reason;
    };
    const std::string sound = R"({"name": "sound", "notes": [[1, 0, 60, 0, 0, 480, 80, 1]]})";
    for (const auto& [secondCase, reason] : {
             Refusal{R"({"notes": [[1, 0, 60, 0, 0, 480, 80, 1], [2, 0, 60, 0, 0, 480, 80]]})",
                     "case 1, notes row 1: 7 items where 8 are needed"},
             Refusal{R"({"tempo": [[0]]})", "case 1, tempo row 0: 1 items where 2 are needed"},
             Refusal{R"({"timesig": [[0, 4]]})", "case 1, timesig row 0: 2 items where 3 are needed"},
             Refusal{R"({"notes": [[1e19, 0, 60, 0, 0, 480, 80, 1]]})",
                     "case 1, notes row 0: id 1e+19 does not fit 64 bits"},
             Refusal{R"({"notes": [[1, 0, 60, 0, 0, 480, 80, 18446744073709551615]]})",
                     "case 1, notes row 0: sel 1.8446744073709552e+19 does not fit 64 bits"},
             Refusal{R"({"settings": {"velocity": -1e300}})",
                     "case 1, settings: velocity -1e+300 does not fit 64 bits"},
             Refusal{R"({"notes": [[1, 1000000000000001, 60, 0, 0, 480, 80, 1]]})",
                     "case 1, notes row 0: track 1000000000000001 is beyond ±1000000000000000"},
             Refusal{R"({"notes": [[1, 0, "-1000000000000001", 0, 0, 480, 80, 1]]})",
                     "case 1, notes row 0: pitch -1000000000000001 is beyond ±1000000000000000"},
             Refusal{R"({"notes": [[1, 0, 60, 0, 2e15, 480, 80, 1]]})",
                     "case 1, notes row 0: pos 2000000000000000 is beyond ±1000000000000000"},
             Refusal{R"({"notes": [[1, 0, 60, 0, 0, 9e18, 80, 1]]})",
                     "case 1, notes row 0: len 9000000000000000000 is beyond ±1000000000000000"},
             Refusal{R"({"notes": [[1, 0, 60, 0, 0, 480, -1e16, 0]]})",
                     "case 1, notes row 0: vel -10000000000000000 is beyond ±1000000000000000"},
             Refusal{R"({"tempo": [[1e16, 120]]})",
                     "case 1, tempo row 0: tick 10000000000000000 is beyond ±1000000000000000"},
             Refusal{R"({"timesig": [[0, 1000001, 4]]})", "case 1, timesig row 0: num 1000001 is beyond ±1000000"},
             Refusal{R"({"timesig": [[0, 4, "-1000001"]]})", "case 1, timesig row 0: den -1000001 is beyond ±1000000"},
             Refusal{R"({"tempo": [[0, 120], [960, 1000000001]]})",
                     "case 1, tempo row 1: bpm 1000000001 is beyond ±1000000000"},
             Refusal{R"({"tempo": [[0, -1e10]]})", "case 1, tempo row 0: bpm -10000000000 is beyond ±1000000000"},
             Refusal{R"({"tempo": [[0, "nan"]]})", "case 1, tempo row 0: bpm nan is not a finite number"},
             Refusal{R"({"tempo": [[0, "-inf"]]})", "case 1, tempo row 0: bpm -inf is not a finite number"},
             Refusal{R"({"tempo": [[0, "1e400"]]})", "case 1, tempo row 0: bpm inf is not a finite number"},
         }) {
        SCOPED_TRACE(secondCase);
        const test::Sandbox sandbox;
        const Finished run = calc(sandbox, casesOf({sound, std::string(secondCase)}));
        EXPECT_EQ(run.output, fmt::format("enginecalc: cannot read in.json: {}\n", reason));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(sandbox.read("out.json"), kUntouched);
    }
}

TEST(EngineCalc, CorrectsValuesOnTheLimits) {
    const json results = resultsOf({R"({"tempo": [[1000000000000000, 1e9], [-1000000000000000, -1e9], [0, 0]],
        "timesig": [[-1000000000000000, -1000000, 1000000], [0, 0, 0]],
        "settings": {"mode": "full", "strength": -9223372036854775808, "humanize": 9223372036854775807,
                     "velocity": 9223372036854775807},
        "notes": [[-9223372036854775808, 1000000000000000, -1000000000000000, 0, 1000000000000000, 1000000000000000,
                   1000000000000000, 1],
                  [9223372036854775807, -1000000000000000, 1000000000000000, 0, -1000000000000000,
                   -1000000000000000, -1000000000000000, 1]]})"});
    EXPECT_EQ(results[0]["selectedCount"], 2);
    EXPECT_EQ(results[0]["targets"].size(), 2);
}

TEST(EngineCalc, ReportsAWriteThatFails) {
    const test::Sandbox sandbox;
    sandbox.write("in.json", casesOf({R"({"notes": [[1, 0, 60, 0, 0, 480, 80, 1]]})"}));
    for (const auto& [path, reason] : {std::pair{"/dev/full", "No space left on device"},
                                       std::pair{"missing/out.json", "No such file or directory"}}) {
        const Finished run = sandbox.zorez({"enginecalc", "in.json", path});
        EXPECT_EQ(run.output, fmt::format("enginecalc: cannot write {}: {}\n", path, reason));
        EXPECT_EQ(run.status, 1);
    }
}

TEST(EngineCalc, SurvivesJsonNestedAMillionDeep) {
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    const json results = resultsOf({fmt::format(R"({{"name": {}, "settings": {}}})", deep, deep)});
    EXPECT_EQ(results[0]["name"], "");

    const test::Sandbox sandbox;
    const Finished unclosed = calc(sandbox, R"({"cases": )" + std::string(1'000'000, '['));
    EXPECT_EQ(unclosed.output, "enginecalc: cannot read in.json\n");
    EXPECT_EQ(unclosed.status, 1);
}

}  // namespace
}  // namespace rilvo::cli
