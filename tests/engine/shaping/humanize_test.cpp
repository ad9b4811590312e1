#include "engine/shaping/humanize.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/model/random.hpp"
#include "engine/shaping/timing_rules.hpp"

namespace rilvo {
namespace {

using testing::Each;
using testing::ElementsAre;

/// Two tracks crowded onto few pitches from tick 0 on, full of unisons, legato and close repeats.
std::vector<RVFeelNote> crowdedTake(std::uint64_t seed) {
    RVRandom random{seed};
    const auto below = [&](std::uint64_t count) { return static_cast<std::int64_t>(random.next() % count); };
    std::vector<RVFeelNote> notes;
    for (const std::int64_t track : {0, 1}) {
        for (Tick target = 0; target < 7680; target += 120 * (1 + below(2))) {
            const std::int64_t pitch = 60 + below(3);
            const Tick played = target + below(61) - 30;
            const Tick length = 120 - 5 * below(2);
            notes.push_back(
                {.track = track, .pitch = pitch, .target = target, .played = played, .end = target + length});
        }
    }
    return notes;
}

/// Names the promise that two notes break when they move by their offsets, if they break one.
std::string brokenPromise(const RVFeelNote& first, Tick firstOffset, const RVFeelNote& second, Tick secondOffset) {
    const bool samePitch = first.pitch == second.pitch;
    const Tick gap = (second.target + secondOffset) - (first.end + firstOffset);
    if (first.target + firstOffset < 0) return "before tick 0";
    if (samePitch && first.target == second.target && firstOffset != secondOffset) return "unison split";
    if (first.track != second.track) return "";
    if (!samePitch && first.end == second.target && gap > 0) return "legato opened";
    return samePitch && first.end <= second.target && gap < 0 ? "repeats overlap" : "";
}

TEST(Humanize, KeepsUnisonsLegatoRepeatsAndTheSongStart) {
    const struct {
        std::vector<RVTimeSig> timesig;
        bool sensible;  ///< Signatures that measure nothing sensible still keep the promises, if with little sway.
    } metres[] = {
        {{}, true}, {{{2, 6, 8}}, true}, {{{0, 0, 0}}, false}, {{{0, -3, -4}}, false}, {{{0, 4, 4000}}, false}};
    for (const auto& metre : metres) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            const std::vector<RVFeelNote> notes = crowdedTake(seed);
            const std::vector<Tick> offsets = rvFeelOffsets(notes, {}, metre.timesig, 0.5, 1.0, {});
            EXPECT_EQ(offsets, rvFeelOffsets(notes, {}, metre.timesig, 0.5, 1.0, {}));
            if (metre.sensible) {
                EXPECT_LT(std::count(offsets.begin(), offsets.end(), 0), std::ssize(notes) / 4);
            }
            for (std::size_t first = 0; first < notes.size(); ++first) {
                for (std::size_t second = 0; second < notes.size(); ++second) {
                    ASSERT_EQ(brokenPromise(notes[first], offsets[first], notes[second], offsets[second]), "")
                        << "seed " << seed << ", notes " << first << " and " << second;
                }
            }
        }
    }
}

TEST(Humanize, KeepsAShareOfThePlayingBelowFullStrength) {
    const std::vector<RVFeelNote> notes{
        {0, 60, 1920, 1925, 2000}, {0, 62, 2400, 2395, 2500}, {0, 64, 2880, 4000, 3000}};
    EXPECT_THAT(rvFeelOffsets(notes, {}, {}, 0.5, 0.0, {}), ElementsAre(3, -3, 432));
    EXPECT_THAT(rvFeelOffsets(notes, {}, {}, std::nan(""), -1.0, {}), ElementsAre(5, -5, 432));
    for (const auto& [strength, humanize] : {std::pair{1.0, 0.0}, {1.7, 0.0}, {1.0, -0.3}, {1.0, std::nan("")}}) {
        const RVFeelResult still = rvFeelOffsetsDetailed(crowdedTake(3), {}, {}, strength, humanize, {});
        EXPECT_THAT(still.offsets, Each(0)) << strength << ", " << humanize;
        EXPECT_EQ(still.settled, 0);
    }
}

TEST(Humanize, LeavesThePhraseStartOnTheGridUnlessEarlierNotesLeadToIt) {
    const std::vector<RVFeelNote> notes{{0, 60, 2160, 2160, 2300}};
    EXPECT_THAT(rvFeelOffsets(notes, {}, {}, 1.0, 1.0, {{0, 1680}}), ElementsAre(0));
    EXPECT_THAT(rvFeelOffsets(notes, {}, {}, 1.0, 1.0, {{0, 1681}}), ElementsAre(testing::Ne(0)));

    const std::vector<RVNote> take{
        {0, 1700, 60, 80, false, 0}, {2160, 900, 64, 80, false, 0}, {0, 99, 60, 80, false, 5}};
    EXPECT_EQ(rvEarlierEnds(take, notes), (RVEarlierEnds{{0, 1700}}));
}

TEST(Settle, ResetsBothSidesOfABrokenRuleAndWhatThatBreaksInTurn) {
    const std::vector<NodeNote> line{
        {0, 60, 0, 100, 0}, {0, 62, 100, 200, 1}, {0, 64, 200, 300, 2}, {0, 65, 900, 999, 3}};
    std::vector<Tick> offsets{-2, -5, 5, 7};
    EXPECT_THAT(rvSettle(offsets, findTimingRules(line, {-9, -9, -9, -9}, 7)), ElementsAre(true, true, true, false));
    EXPECT_THAT(offsets, ElementsAre(0, 0, 0, 7));
}

/// Piles of notes on three ticks of two tracks, some of them without length and some ending on a pile.
std::vector<NodeNote> pilesOfNotes(RVRandom& random) {
    const auto below = [&](std::uint64_t count) { return static_cast<std::int64_t>(random.next() % count); };
    constexpr std::array<Tick, 3> kTicks{0, 120, 240};
    constexpr std::array<Tick, 4> kLengths{0, 60, 120, 240};  // a note of 60 ends where none begins
    std::vector<NodeNote> notes;
    std::map<std::pair<Tick, std::int64_t>, std::size_t> nodeOf;  // notes of one pitch on one tick are one node
    for (int count = 0; count < 40; ++count) {
        const Tick start = kTicks[static_cast<std::size_t>(below(kTicks.size()))];
        const std::int64_t pitch = 60 + below(48);
        const Tick end = start + kLengths[static_cast<std::size_t>(below(kLengths.size()))];
        const std::size_t node = nodeOf.try_emplace({start, pitch}, nodeOf.size()).first->second;
        notes.push_back({.track = below(2), .pitch = pitch, .start = start, .end = end, .node = node});
    }
    return notes;
}

/// The rule read pair by pair: each note is followed by every note of its track, of another pitch, that begins where
/// it ends.
std::vector<std::vector<std::size_t>> followersPairByPair(std::span<const NodeNote> notes, std::size_t nodeCount) {
    std::vector<std::vector<std::size_t>> followers(nodeCount);
    for (const NodeNote& note : notes) {
        for (const NodeNote& next : notes) {
            if (next.track == note.track && next.start == note.end && next.pitch != note.pitch)
                followers[note.node].push_back(next.node);
        }
    }
    return followers;
}

/// Settling with the legato of `followersPairByPair` and the other rules of `rules`.
std::vector<bool> settledPairByPair(const std::vector<std::vector<std::size_t>>& followers, std::vector<Tick>& offsets,
                                    const TimingRules& rules) {
    const auto offendersOf = [&](std::size_t node) {
        std::vector<std::size_t> offenders;
        for (const std::size_t follower : followers[node]) {
            if (offsets[node] < offsets[follower]) offenders.insert(offenders.end(), {node, follower});
        }
        for (const Repeat& repeat : rules.repeats[node]) {
            if (offsets[node] - offsets[repeat.node] > repeat.gap)
                offenders.insert(offenders.end(), {node, repeat.node});
        }
        if (offsets[node] < rules.floor[node]) offenders.push_back(node);
        return offenders;
    };
    std::vector<bool> reset(offsets.size());
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t node = 0; node < offsets.size(); ++node) {
            for (const std::size_t offender : offendersOf(node)) {
                if (offsets[offender] == 0) continue;
                offsets[offender] = 0;
                reset[offender] = true;
                changed = true;
            }
        }
    }
    return reset;
}

TEST(Settle, TreatsAPileOnOneTickAsEveryPairOfIt) {
    RVRandom random{11};
    for (int take = 0; take < 200; ++take) {
        const std::vector<NodeNote> notes = pilesOfNotes(random);
        const std::size_t nodeCount = 1 + std::max_element(notes.begin(), notes.end(), [](auto& left, auto& right) {
                                              return left.node < right.node;
                                          })->node;
        // Lower later on, as legato lines like it, and now and then a tick off.
        std::vector<Tick> offsets(nodeCount);
        for (const NodeNote& note : notes) offsets[note.node] = 3 - note.start / 120;
        for (Tick& offset : offsets) {
            const bool off = random.next() % 8 == 0;
            const Tick by = static_cast<Tick>(random.next() % 3) - 1;
            if (off) offset += by;
        }
        const TimingRules rules = findTimingRules(notes, std::vector<Tick>(nodeCount, -4), 4);
        std::vector<Tick> settled = offsets;
        std::vector<Tick> expected = offsets;
        const std::vector<bool> reset = rvSettle(settled, rules);
        ASSERT_EQ(reset, settledPairByPair(followersPairByPair(notes, nodeCount), expected, rules)) << "take " << take;
        ASSERT_EQ(settled, expected) << "take " << take;
        EXPECT_FALSE(violated(settled, rules)) << "take " << take;
        EXPECT_EQ(violated(offsets, rules), reset != std::vector<bool>(nodeCount)) << "take " << take;
    }
}

}  // namespace
}  // namespace rilvo
