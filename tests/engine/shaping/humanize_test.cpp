#include "engine/shaping/humanize.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/model/random.hpp"
#include "engine/shaping/feel_model.hpp"
#include "engine/shaping/rule_solver.hpp"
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

/// The rules among nodes as they read pair by pair, with no junctions between.
struct RulesPairByPair {
    std::vector<Tick> floor;
    std::vector<std::vector<std::size_t>> followers;
    std::vector<std::vector<Repeat>> repeats;
};

/// Each note is followed by every note of its track, of another pitch, that begins where it ends, and repeated by every
/// note of its track and pitch, in another node, that begins at most `widestGap` after its end.
RulesPairByPair rulesPairByPair(std::span<const NodeNote> notes, std::vector<Tick> floor, Tick widestGap) {
    const std::size_t nodeCount = floor.size();
    RulesPairByPair rules{.floor = std::move(floor),
                          .followers = std::vector<std::vector<std::size_t>>(nodeCount),
                          .repeats = std::vector<std::vector<Repeat>>(nodeCount)};
    for (const NodeNote& note : notes) {
        for (const NodeNote& next : notes) {
            if (next.track != note.track) continue;
            if (next.start == note.end && next.pitch != note.pitch) rules.followers[note.node].push_back(next.node);
            const Tick gap = next.start - note.end;
            if (next.pitch == note.pitch && next.node != note.node && gap >= 0 && gap <= widestGap)
                rules.repeats[note.node].push_back({.node = next.node, .gap = gap});
        }
    }
    return rules;
}

/// Whether a node lies below its floor or below a follower, or exceeds a repeat by more than the gap between them.
bool violatedPairByPair(std::span<const Tick> offsets, const RulesPairByPair& rules) {
    for (std::size_t node = 0; node < offsets.size(); ++node) {
        if (offsets[node] < rules.floor[node]) return true;
        for (const std::size_t follower : rules.followers[node]) {
            if (offsets[node] < offsets[follower]) return true;
        }
        for (const Repeat& repeat : rules.repeats[node]) {
            if (offsets[node] - offsets[repeat.node] > repeat.gap) return true;
        }
    }
    return false;
}

/// Settling read pair by pair: in the order of the nodes, a node that breaks a rule goes back to 0 with the others of
/// that rule, until a pass resets nothing.
std::vector<bool> settledPairByPair(const RulesPairByPair& rules, std::vector<Tick>& offsets) {
    const auto offendersOf = [&](std::size_t node) {
        std::vector<std::size_t> offenders;
        if (offsets[node] < rules.floor[node]) offenders.push_back(node);
        for (const std::size_t follower : rules.followers[node]) {
            if (offsets[node] < offsets[follower]) offenders.insert(offenders.end(), {node, follower});
        }
        for (const Repeat& repeat : rules.repeats[node]) {
            if (offsets[node] - offsets[repeat.node] > repeat.gap)
                offenders.insert(offenders.end(), {node, repeat.node});
        }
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

std::size_t nodeCountOf(std::span<const NodeNote> notes) {
    return 1 + std::max_element(notes.begin(), notes.end(), [](auto& left, auto& right) {
                   return left.node < right.node;
               })->node;
}

TEST(Settle, TreatsAPileOnOneTickAsEveryPairOfIt) {
    RVRandom random{11};
    for (int take = 0; take < 200; ++take) {
        const std::vector<NodeNote> notes = pilesOfNotes(random);
        const std::size_t nodeCount = nodeCountOf(notes);
        // Lower later on, as legato lines like it, and now and then a tick off.
        std::vector<Tick> offsets(nodeCount);
        for (const NodeNote& note : notes) offsets[note.node] = 3 - note.start / 120;
        for (Tick& offset : offsets) {
            const bool off = random.next() % 8 == 0;
            const Tick by = static_cast<Tick>(random.next() % 3) - 1;
            if (off) offset += by;
        }
        const std::vector<Tick> floor(nodeCount, -4);
        const TimingRules rules = findTimingRules(notes, floor, 4);
        std::vector<Tick> settled = offsets;
        std::vector<Tick> expected = offsets;
        const std::vector<bool> reset = rvSettle(settled, rules);
        ASSERT_EQ(reset, settledPairByPair(rulesPairByPair(notes, floor, 2 * 4), expected)) << "take " << take;
        ASSERT_EQ(settled, expected) << "take " << take;
        EXPECT_FALSE(violated(settled, rules)) << "take " << take;
        EXPECT_EQ(violated(offsets, rules), reset != std::vector<bool>(nodeCount)) << "take " << take;
    }
}

/// What the solver's steps read besides the offsets: the rules, the nodes in time both ways and the held ones.
struct SolvingPairByPair {
    const RulesPairByPair& rules;
    std::span<const std::size_t> forward;
    std::vector<std::size_t> backward;
    const std::vector<bool>& held;
};

/// Bounds spread from the floors and the held nodes: a leader no earlier than its followers' bounds, a repeat no
/// earlier than the bound of the note it repeats less the gap, for a few sweeps or until one raises nothing.
std::vector<Tick> boundsPairByPair(const std::vector<Tick>& offsets, const SolvingPairByPair& solving) {
    const RulesPairByPair& rules = solving.rules;
    std::vector<Tick> bound(offsets.size());
    for (std::size_t node = 0; node < bound.size(); ++node)
        bound[node] = solving.held[node] ? offsets[node] : rules.floor[node];
    constexpr int kMaxBoundSweeps = 4;
    for (int sweep = 0; sweep < kMaxBoundSweeps; ++sweep) {
        const std::vector<Tick> before = bound;
        for (const std::size_t node : solving.backward) {
            if (solving.held[node]) continue;
            for (const std::size_t follower : rules.followers[node])
                bound[node] = std::max(bound[node], bound[follower]);
        }
        for (const std::size_t node : solving.forward) {
            for (const Repeat& repeat : rules.repeats[node]) {
                if (!solving.held[repeat.node])
                    bound[repeat.node] = std::max(bound[repeat.node], bound[node] - repeat.gap);
            }
        }
        if (bound == before) break;
    }
    return bound;
}

/// A free leader below its highest follower is delayed towards it, as far as its repeats allow and no less than the
/// highest of its followers' bounds.
void delayIntoLegatoPairByPair(std::vector<Tick>& offsets, const SolvingPairByPair& solving,
                               const std::vector<Tick>& bound) {
    for (const std::size_t node : solving.backward) {
        const std::vector<std::size_t>& followers = solving.rules.followers[node];
        if (solving.held[node] || followers.empty()) continue;
        Tick highest = offsets[followers.front()];
        Tick highestBound = bound[followers.front()];
        for (const std::size_t follower : followers) {
            highest = std::max(highest, offsets[follower]);
            highestBound = std::max(highestBound, bound[follower]);
        }
        if (offsets[node] >= highest) continue;
        Tick cap = highest;
        for (const Repeat& repeat : solving.rules.repeats[node]) cap = std::min(cap, offsets[repeat.node] + repeat.gap);
        offsets[node] = std::max(highestBound, std::max(offsets[node], cap));
    }
}

/// Each leader in time pulls its free followers back to it, no lower than their bounds.
void pullFollowersPairByPair(std::vector<Tick>& offsets, const SolvingPairByPair& solving,
                             const std::vector<Tick>& bound) {
    for (const std::size_t node : solving.forward) {
        for (const std::size_t follower : solving.rules.followers[node]) {
            if (!solving.held[follower] && offsets[node] < offsets[follower])
                offsets[follower] = std::max(offsets[node], bound[follower]);
        }
    }
}

/// A free node comes back to no later than its repeats and the gap to them; then, in time, each node is lifted to its
/// bound and pushes its free repeats on to within the gap.
void keepRepeatsPairByPair(std::vector<Tick>& offsets, const SolvingPairByPair& solving,
                           const std::vector<Tick>& bound) {
    for (const std::size_t node : solving.backward) {
        if (solving.held[node]) continue;
        for (const Repeat& repeat : solving.rules.repeats[node])
            offsets[node] = std::max(std::min(offsets[repeat.node] + repeat.gap, offsets[node]), bound[node]);
    }
    for (const std::size_t node : solving.forward) {
        if (!solving.held[node]) offsets[node] = std::max(bound[node], offsets[node]);
        for (const Repeat& repeat : solving.rules.repeats[node]) {
            if (!solving.held[repeat.node])
                offsets[repeat.node] = std::max(offsets[node] - repeat.gap, offsets[repeat.node]);
        }
    }
}

/// The solver as its steps read, each rule between two nodes taken on its own. A cycle repeats until it changes
/// nothing, a few times at most.
void applyRulesPairByPair(std::vector<Tick>& offsets, const RulesPairByPair& rules, std::span<const std::size_t> order,
                          const std::vector<bool>& held) {
    const SolvingPairByPair solving{.rules = rules,
                                    .forward = order,
                                    .backward = std::vector<std::size_t>(order.rbegin(), order.rend()),
                                    .held = held};
    constexpr int kMaxCycles = 16;
    for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
        const std::vector<Tick> before = offsets;
        const std::vector<Tick> bound = boundsPairByPair(offsets, solving);
        delayIntoLegatoPairByPair(offsets, solving, bound);
        pullFollowersPairByPair(offsets, solving, bound);
        keepRepeatsPairByPair(offsets, solving, bound);
        if (offsets == before) break;
    }
}

/// The nodes in time, the earlier node first among those that begin together.
std::vector<std::size_t> inTime(const std::vector<Tick>& startOfNode) {
    std::vector<std::size_t> order(startOfNode.size());
    for (std::size_t node = 0; node < order.size(); ++node) order[node] = node;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return startOfNode[left] < startOfNode[right]; });
    return order;
}

TEST(Solver, AppliesTheRulesOfAPileAsEveryPairOfIt) {
    RVRandom random{23};
    const auto between = [&](Tick low, Tick high) { return low + static_cast<Tick>(random.next() % (high - low + 1)); };
    constexpr Tick kLargestOffset = 40;  // repeats 60 ticks apart are listed, those 120 apart are not
    for (int take = 0; take < 200; ++take) {
        const std::vector<NodeNote> notes = pilesOfNotes(random);
        const std::size_t nodeCount = nodeCountOf(notes);
        std::vector<Tick> floor(nodeCount);
        std::vector<Tick> offsets(nodeCount);
        std::vector<bool> held(nodeCount);
        for (std::size_t node = 0; node < nodeCount; ++node) {
            floor[node] = between(-kLargestOffset, 0);
            offsets[node] = between(floor[node], kLargestOffset);
            held[node] = random.next() % 4 == 0;
        }
        std::vector<Tick> startOfNode(nodeCount);
        for (const NodeNote& note : notes) startOfNode[note.node] = note.start;
        const std::vector<std::size_t> order = inTime(startOfNode);

        std::vector<Tick> solved = offsets;
        applyRules(solved, findTimingRules(notes, floor, kLargestOffset), order, held);
        applyRulesPairByPair(offsets, rulesPairByPair(notes, floor, 2 * kLargestOffset), order, held);
        ASSERT_EQ(solved, offsets) << "take " << take;
    }
}

/// The notes of one target and pitch, which humanize moves as one node.
struct NodesPairByPair {
    std::vector<std::size_t> nodeOf;                ///< By note.
    std::vector<std::vector<std::size_t>> members;  ///< By node, the notes in input order.
};

NodesPairByPair nodesPairByPair(std::span<const RVFeelNote> notes) {
    NodesPairByPair nodes{.nodeOf = std::vector<std::size_t>(notes.size()), .members = {}};
    for (std::size_t note = 0; note < notes.size(); ++note) {
        nodes.nodeOf[note] = nodes.members.size();
        for (std::size_t earlier = 0; earlier < note; ++earlier) {
            if (notes[earlier].target == notes[note].target && notes[earlier].pitch == notes[note].pitch) {
                nodes.nodeOf[note] = nodes.nodeOf[earlier];
                break;
            }
        }
        if (nodes.nodeOf[note] == nodes.members.size()) nodes.members.emplace_back();
        nodes.members[nodes.nodeOf[note]].push_back(note);
    }
    return nodes;
}

/// The offset that a node starts from: that of its leading member (the smallest in size, the earlier of two
/// opposite ones; among an anchor's members the anchors alone), within the floor and the ceilings of them all, and for
/// an anchor no lower than the floors carried back along the legato line after it.
Tick startingOffsetPairByPair(std::span<const std::size_t> members, std::span<const FirstOffset> first, bool anchored,
                              Tick floor, Tick carriedFloor) {
    const FirstOffset* best = nullptr;
    Tick ceiling = std::numeric_limits<Tick>::max();
    for (const std::size_t member : members) {
        ceiling = std::min(ceiling, first[member].ceiling);
        if (anchored && !first[member].anchor) continue;
        const Tick offset = first[member].offset;
        if (best == nullptr || std::abs(offset) < std::abs(best->offset) ||
            (std::abs(offset) == std::abs(best->offset) && offset < best->offset))
            best = &first[member];
    }
    const Tick offset = std::min(std::max(best->offset, floor), ceiling);
    return anchored ? std::max(carriedFloor, offset) : offset;
}

/// The second phase of humanize as it reads, pair by pair: notes of one target and pitch are a node that starts from
/// `startingOffsetPairByPair`; the rules are applied with the anchors held, then only the anchors that stand alone,
/// then none, until they hold; what still breaks one goes back to 0.
RVFeelResult feelPairByPair(std::span<const RVFeelNote> notes, std::span<const FirstOffset> first) {
    const NodesPairByPair nodes = nodesPairByPair(notes);
    const std::size_t nodeCount = nodes.members.size();
    std::vector<Tick> floor(nodeCount, std::numeric_limits<Tick>::min());
    std::vector<Tick> startOfNode(nodeCount);
    std::vector<bool> anchored(nodeCount);
    std::vector<NodeNote> nodeNotes;
    Tick largestOffset = 0;
    for (std::size_t note = 0; note < notes.size(); ++note) {
        const std::size_t node = nodes.nodeOf[note];
        floor[node] = std::max(floor[node], first[note].floor);
        startOfNode[node] = notes[note].target;
        anchored[node] = anchored[node] || first[note].anchor;
        largestOffset = std::max(largestOffset, std::abs(first[note].offset));
        nodeNotes.push_back({.track = notes[note].track,
                             .pitch = notes[note].pitch,
                             .start = notes[note].target,
                             .end = notes[note].end,
                             .node = node});
    }
    const RulesPairByPair rules = rulesPairByPair(nodeNotes, floor, 2 * largestOffset);
    const std::vector<std::size_t> order = inTime(startOfNode);
    std::vector<Tick> carriedFloor = floor;
    for (const std::size_t node : std::vector<std::size_t>(order.rbegin(), order.rend())) {
        for (const std::size_t follower : rules.followers[node])
            carriedFloor[node] = std::max(carriedFloor[node], carriedFloor[follower]);
    }
    std::vector<Tick> offsets(nodeCount);
    for (std::size_t node = 0; node < nodeCount; ++node) {
        offsets[node] =
            startingOffsetPairByPair(nodes.members[node], first, anchored[node], floor[node], carriedFloor[node]);
    }

    const auto attempt = [&](auto isHeld) {
        std::vector<bool> held(nodeCount);
        for (std::size_t node = 0; node < nodeCount; ++node) held[node] = isHeld(node);
        applyRulesPairByPair(offsets, rules, order, held);
    };
    attempt([&](std::size_t node) { return anchored[node]; });
    if (violatedPairByPair(offsets, rules))
        attempt([&](std::size_t node) { return anchored[node] && nodes.members[node].size() == 1; });
    if (violatedPairByPair(offsets, rules)) attempt([](std::size_t) { return false; });
    const std::vector<bool> reset = settledPairByPair(rules, offsets);

    RVFeelResult result;
    for (const std::size_t node : nodes.nodeOf) {
        result.offsets.push_back(offsets[node]);
        if (reset[node]) ++result.settled;
    }
    return result;
}

/// Piles of notes on the two eighths before a bar line and on the bar line, of two tracks, as a correction hands them
/// over: some without length, some ending on the next pile, unisons across the tracks, each played up to 30 ticks off.
/// The first notes of a track are anchors and the bar line has a floor of its own, so floors carry along the lines.
std::vector<RVFeelNote> pileToHumanize(RVRandom& random) {
    const auto below = [&](std::uint64_t count) { return static_cast<std::int64_t>(random.next() % count); };
    constexpr std::array<Tick, 3> kTicks{1680, 1800, 1920};
    constexpr std::array<Tick, 4> kLengths{0, 60, 120, 240};
    std::vector<RVFeelNote> notes;
    const std::int64_t count = 4 + below(20);
    for (std::int64_t index = 0; index < count; ++index) {
        const std::int64_t track = below(2);
        const std::int64_t pitch = 60 + below(12);
        const Tick target = kTicks[static_cast<std::size_t>(below(kTicks.size()))];
        const Tick played = target + below(61) - 30;
        const Tick length = kLengths[static_cast<std::size_t>(below(kLengths.size()))];
        notes.push_back({.track = track, .pitch = pitch, .target = target, .played = played, .end = target + length});
    }
    return notes;
}

TEST(Solver, HumanizesAPileOnOneTickAsEveryPairOfIt) {
    struct Case {
        std::vector<RVFeelNote> notes;
        std::vector<RVTempo> tempo;
        double strength;
        double humanize;
        RVEarlierEnds before;
    };
    // A take of four notes at 60 bpm, corrected in full at strength 90 and humanize 50: three of them quantized onto
    // 1560, the fourth unselected and ending at 1319 on track 2. The anchored unison of 88 leads the note of 90 on
    // track 2, which would like to be 8 ticks late, back to its own -1.
    const Case worked{.notes = {{2, 90, 1560, 1551, 1565}, {0, 88, 1560, 1547, 1560}, {2, 88, 1560, 1547, 1560}},
                      .tempo = {{0, 60}},
                      .strength = 0.9,
                      .humanize = 0.5,
                      .before = {{2, 1319}}};
    EXPECT_THAT(rvFeelOffsets(worked.notes, worked.tempo, {}, worked.strength, worked.humanize, worked.before),
                ElementsAre(-1, -1, -1));
    std::vector<Case> cases{worked};
    RVRandom random{29};
    for (int take = 0; take < 300; ++take) {
        std::vector<RVFeelNote> notes = pileToHumanize(random);
        const double strength = random.next() % 2 == 0 ? 0.5 : 0.9;
        const double humanize = random.next() % 2 == 0 ? 0.5 : 1.0;
        cases.push_back(
            {.notes = std::move(notes), .tempo = {}, .strength = strength, .humanize = humanize, .before = {}});
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& take = cases[index];
        const RVFeelResult result =
            rvFeelOffsetsDetailed(take.notes, take.tempo, {}, take.strength, take.humanize, take.before);
        const std::vector<FirstOffset> first =
            firstOffsets(take.notes, TempoMap(take.tempo), SignatureMap(std::span<const RVTimeSig>{}),
                         {.strength = take.strength, .humanize = take.humanize}, take.before);
        const RVFeelResult expected = feelPairByPair(take.notes, first);
        ASSERT_EQ(result.offsets, expected.offsets) << "case " << index;
        ASSERT_EQ(result.settled, expected.settled) << "case " << index;
    }
}

}  // namespace
}  // namespace rilvo
