#include "veltrain/objective.hpp"

#include <gmock/gmock.h>

#include "veltrain/coordinate_search.hpp"
#include "veltrain/training.hpp"

namespace rilvo::veltrain {
namespace {

TEST(Objective, GivesTheSameBitsOnOneThreadAsOnAll) {
    const std::vector<VInstance> training = vInstances(/*test=*/false);
    ASSERT_EQ(training.size(), 240U);
    // The loop runs a single performance on the calling thread alone.
    double sum = 0.0;
    for (const VInstance& instance : training) sum += vObjective(RVVelParams::trained, std::span(&instance, 1));
    const double oneThread = sum / static_cast<double>(training.size());

    for (int run = 0; run < 3; ++run) EXPECT_EQ(vObjective(RVVelParams::trained, training), oneThread);
    EXPECT_LT(oneThread, 1.0);
}

TEST(Training, TheBuiltInSetIsWhereTheSearchSettles) {
    // That set was trained on these very performances: a parameter that moves points to a change in a scenario, a
    // player or the model.
    const std::vector<VInstance> training = vInstances(/*test=*/false);
    CoordinateSearch search([&](const RVVelParams& params) { return vObjective(params, training); },
                            RVVelParams::trained);
    const double start = search.best();
    testing::internal::CaptureStdout();
    search.run(40);
    const std::string progress = testing::internal::GetCapturedStdout();
    EXPECT_EQ(search.params(), RVVelParams::trained);
    EXPECT_EQ(search.best(), start);
    EXPECT_THAT(progress, testing::HasSubstr("  restart 3\n"));
}

/// Counts the evaluations of an objective that stays the same.
struct FlatObjective {
    int* evaluations;
    double operator()(const RVVelParams& /*params*/) const {
        ++*evaluations;
        return 0.5;
    }
};

std::string progressOf(CoordinateSearch& search, std::int64_t sweeps) {
    testing::internal::CaptureStdout();
    search.run(sweeps);
    return testing::internal::GetCapturedStdout();
}

TEST(Training, TriesNoStepBeyondARangeAndStopsAfterTheThirdSettling) {
    // Three parameters of the built-in set sit on their lower bound and five on their upper one, so a sweep makes
    // 2 x 35 - 8 evaluations. Steps shrink from 15 % to 1 % of the range in 8 sweeps, and from 12 % in 7.
    int evaluations = 0;
    CoordinateSearch search(FlatObjective{&evaluations}, RVVelParams::trained);
    const std::string progress = progressOf(search, 1000);
    EXPECT_EQ(evaluations, 1 + 22 * 62);
    EXPECT_THAT(progress, testing::HasSubstr("  sweep 8: objective 0.5000\n  restart 2\n  sweep 9:"));
    EXPECT_THAT(progress, testing::HasSubstr("  sweep 15: objective 0.5000\n  restart 3\n  sweep 16:"));
    EXPECT_THAT(progress, testing::EndsWith("  sweep 22: objective 0.5000\n"));
}

TEST(Training, RunsAtLeastOneSweep) {
    for (const std::int64_t sweeps : {0, -5, 1}) {
        int evaluations = 0;
        CoordinateSearch search(FlatObjective{&evaluations}, RVVelParams::trained);
        EXPECT_EQ(progressOf(search, sweeps), "  sweep 1: objective 0.5000\n") << sweeps;
        EXPECT_EQ(evaluations, 1 + 62) << sweeps;
    }
}

TEST(Training, TakesOnlyAStepThatGainsMoreThanAMillionth) {
    // The objective falls with wMid, by less than a millionth over the first step and by more over a longer one.
    const auto objective = [](const RVVelParams& params) { return params.wMid < 0.5 ? 1.0 - 1e-7 : 1.0; };
    RVVelParams start;
    start.wMid = 0.6;
    CoordinateSearch tiny(objective, start);
    progressOf(tiny, 1);
    EXPECT_EQ(tiny.params().wMid, 0.6);

    const auto larger = [](const RVVelParams& params) { return params.wMid < 0.5 ? 1.0 - 1e-5 : 1.0; };
    CoordinateSearch paying(larger, start);
    progressOf(paying, 1);
    EXPECT_EQ(paying.params().wMid, 0.6 + -1.0 * 0.15);
    EXPECT_EQ(paying.best(), 1.0 - 1e-5);
}

TEST(Training, PrintsEveryTrainedParameterOnce) {
    const std::string source = vParamsSource(RVVelParams::trained);
    EXPECT_THAT(source, testing::StartsWith("        p.wMid = 0.752\n        p.wBeat = 0.543\n"));
    EXPECT_THAT(source, testing::EndsWith("        p.shapeTrust = 0.275\n        p.minSpread = 6.952\n"));
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 35);
    EXPECT_THAT(source, testing::Not(testing::HasSubstr("cap")));
    EXPECT_THAT(source, testing::Not(testing::HasSubstr("life")));
}

}  // namespace
}  // namespace rilvo::veltrain
