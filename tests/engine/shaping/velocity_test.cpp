/*
 * Checks how note velocities are shaped by running the shaper on small hand-made or seeded note
 * lists and comparing the answers with orderings, exact values or a slow direct calculation. Most
 * shaping tests go through one helper that supplies the trained parameters and empty tempo and
 * time signature lists, so the notes and the amount are all that vary. Results are matched to
 * their notes by index, which is why the builders keep a fixed note layout. Later tests call the
 * parts directly: accent repair, the parameter table, melody and phrase roles, metric levels and
 * Gaussian smoothing. Random input comes from fixed seeds, so changing the number or order of
 * draws changes the notes being tested.
 */
#include "engine/shaping/velocity.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string_view>
#include <thread>

#include <gmock/gmock.h>

#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"
#include "engine/shaping/order_repair.hpp"
#include "engine/shaping/smoothing.hpp"
#include "engine/shaping/velocity_meter.hpp"

namespace rilvo {
namespace {

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::Ge;
using testing::Le;

std::vector<std::int64_t> shaped(const std::vector<RVVelNote>& notes, double amount = 1.0) {
    return rvShapeVelocities(notes, {}, {}, amount, RVVelParams::trained);
}

/// Eighth notes on one pitch.
std::vector<RVVelNote> repeatedNote(const std::vector<std::int64_t>& velocities) {
    // Eight of these notes fill 1920 ticks, one 4/4 bar, so the index modulo 8 is the place in the
    // bar. Each note ends 40 ticks before the next one starts.
    return mapped(allIndices(velocities.size()), [&](std::size_t index) {
        return RVVelNote{.pitch = 60, .pos = 240 * static_cast<Tick>(index), .len = 200, .vel = velocities[index]};
    });
}

TEST(VelocityShaping, ChangesNothingAtAmountZeroOrOnAVeryShortTrack) {
    // NaN stands beside zero and a negative amount because it fails every ordered comparison, so a
    // plain test for amount <= 0 would let it through.
    for (const double amount : {0.0, -1.0, std::nan("")}) {
        // Even unshaped velocities are brought into 1 to 127: 0 becomes 1 and 200 becomes 127,
        // while 50 and 70 stay.
        EXPECT_THAT(shaped(repeatedNote({0, 50, 200, 70}), amount), ElementsAre(1, 50, 127, 70));
    }
    // Two notes are returned as played although the amount here is the full 1.0.
    EXPECT_THAT(shaped(repeatedNote({30, 100})), ElementsAre(30, 100));
}

TEST(VelocityShaping, GivesADrawnInPartItsMetre) {
    // All 64 inputs are 90, so any difference between places in the bar must come from the
    // shaping.
    const std::vector<std::int64_t> velocities = shaped(repeatedNote(std::vector<std::int64_t>(64, 90)));
    std::array<std::int64_t, 8> byPlace{};
    for (std::size_t index = 0; index < velocities.size(); ++index) byPlace[index % 8] += velocities[index];
    // Sums over eight bars are compared, not single notes, so one note may deviate. The expected
    // ranking is downbeat (0), middle of the bar (4), another beat (2), then an off-beat eighth
    // (1).
    EXPECT_GT(byPlace[0], byPlace[4]);
    EXPECT_GT(byPlace[4], byPlace[2]);
    EXPECT_GT(byPlace[2], byPlace[1]);
}

TEST(VelocityShaping, KeepsClearAccentsInTheirOrder) {
    RVRandom random{11};
    for (int take = 0; take < 100; ++take) {
        std::vector<std::int64_t> played(40);
        // Draws lie between 104 and 127, close to the upper limit, where raising an accent soon
        // runs out of room.
        for (std::int64_t& velocity : played) velocity = 127 - static_cast<std::int64_t>(random.next() % 24);
        const std::vector<std::int64_t> velocities = shaped(repeatedNote(played));
        ASSERT_THAT(velocities, Each(AllOf(Ge(1), Le(127))));
        for (std::size_t next = 1; next < played.size(); ++next) {
            const std::int64_t difference = played[next] - played[next - 1];
            // Steps smaller than 8 are not clear accents, and shaping may level or reverse them.
            if (std::abs(difference) < 8) continue;
            // The product is positive only if both differences have the same sign, so two equal
            // shaped velocities fail as well. Played 110 then 120 needs a second result that is
            // strictly higher.
            EXPECT_GT(difference * (velocities[next] - velocities[next - 1]), 0)
                << "take " << take << ", note " << next;
        }
    }
}

/// A melody over block chords on two tracks, played with wild velocities: every kind of order pair, and a life
/// jitter on the second track, whose velocities are all one.
std::vector<RVVelNote> chordsAndMelody(std::uint64_t seed) {
    RVRandom random{seed};
    const auto velocity = [&] { return 30 + static_cast<std::int64_t>(random.next() % 98); };
    std::vector<RVVelNote> notes;
    // Each beat adds four notes in a fixed order: chord pitches 64, 55 and 48, then one melody
    // note half a beat later. Tests rely on this stride of four to find chords by index.
    for (Tick beat = 0; beat < 32 * rvPPQ; beat += rvPPQ) {
        for (const std::int64_t pitch : {64, 55, 48}) {
            const std::int64_t played = velocity();
            notes.push_back({.track = 0, .pitch = pitch, .pos = beat, .len = 400, .vel = played});
        }
        const auto step = static_cast<std::int64_t>(random.next() % 5);
        notes.push_back({.track = 1, .pitch = 72 + step, .pos = beat + 240, .len = 200, .vel = 100});
    }
    return notes;
}

TEST(VelocityShaping, KeepsClearlyDifferentChordNotesAndTopNotesInTheirOrder) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const std::vector<RVVelNote> notes = chordsAndMelody(seed);
        const std::vector<std::int64_t> velocities = shaped(notes);
        ASSERT_THAT(velocities, Each(AllOf(Ge(1), Le(127))));
        const auto keepsOrder = [&](std::size_t first, std::size_t second) {
            const std::int64_t difference = notes[first].vel - notes[second].vel;
            // A difference below 8 passes whatever the result; from 8 upwards the shaped
            // velocities must differ in the same direction.
            return std::abs(difference) < 8 || difference * (velocities[first] - velocities[second]) > 0;
        };
        for (std::size_t chord = 0; chord + 4 <= notes.size(); chord += 4) {
            // Only neighbours within the chord are compared: 64 with 55, then 55 with 48.
            // Velocities 100, 94 and 88 would therefore demand nothing, although the outer two
            // differ by 12.
            EXPECT_TRUE(keepsOrder(chord, chord + 1)) << "seed " << seed << ", chord at " << notes[chord].pos;
            EXPECT_TRUE(keepsOrder(chord + 1, chord + 2)) << "seed " << seed << ", chord at " << notes[chord].pos;
            if (chord >= 4) {
                // Index chord - 4 is the top note of the previous chord, which makes this the
                // order along the upper line of track 0.
                EXPECT_TRUE(keepsOrder(chord - 4, chord)) << "seed " << seed << ", top at " << notes[chord].pos;
            }
        }
    }
}

TEST(VelocityShaping, GivesEqualTakesEqualVelocitiesOnAnyThreadInAnyArrangement) {
    const std::vector<RVVelNote> notes = chordsAndMelody(7);
    // The entries are deliberately out of order by their first field (0, 16, 8), as are the
    // signatures below (12, 0, 24).
    const std::vector<RVTempo> tempo{{0, 100}, {16, 130}, {8, 90}};
    const std::vector<RVTimeSig> timesig{{12, 6, 8}, {0, 4, 4}, {24, 3, 4}};
    const std::vector<std::int64_t> velocities = rvShapeVelocities(notes, tempo, timesig, 0.8, RVVelParams::trained);
    // Guards the comparisons that follow: if shaping left the notes alone, they would agree
    // without proving anything.
    EXPECT_NE(velocities, mapped(notes, [](const RVVelNote& note) { return note.vel; }));

    // The tracks interleaved otherwise, each still in its own order, and the changes listed in another order.
    const Indices trackTwoFirst = orderBy(notes.size(), [&](std::size_t index) { return -notes[index].track; });
    const std::vector<RVVelNote> rearranged = mapped(trackTwoFirst, [&](std::size_t index) { return notes[index]; });
    const std::vector<RVTempo> tempoSorted{tempo[0], tempo[2], tempo[1]};
    const std::vector<RVTimeSig> timesigSorted{timesig[1], timesig[0], timesig[2]};
    const std::vector<std::int64_t> again =
        rvShapeVelocities(rearranged, tempoSorted, timesigSorted, 0.8, RVVelParams::trained);
    // Position place in the rearranged list holds the note that was at trackTwoFirst[place], so
    // the answers are compared note by note through that index.
    for (std::size_t place = 0; place < trackTwoFirst.size(); ++place) {
        EXPECT_EQ(again[place], velocities[trackTwoFirst[place]]) << "note " << trackTwoFirst[place];
    }

    // Training shapes from several threads at once.
    std::vector<std::vector<std::int64_t>> answers(4);
    const auto shapeOften = [&](std::vector<std::int64_t>& answer) {
        // Each run overwrites the answer, so the result of the last of the 50 is what gets
        // compared.
        for (int run = 0; run < 50; ++run) answer = rvShapeVelocities(notes, tempo, timesig, 0.8, RVVelParams::trained);
    };
    std::vector<std::thread> threads;
    threads.reserve(answers.size());
    // std::thread copies its arguments, so std::ref is needed for each thread to write into its
    // own element of answers. The vector must not be resized while they run.
    for (std::vector<std::int64_t>& answer : answers) threads.emplace_back(shapeOften, std::ref(answer));
    // Joining comes before answers is read, and before the locals that the lambda captured by
    // reference go out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_THAT(answers, Each(velocities));
}

TEST(VelocityShaping, RepairsOrderWithinTheRangeAlsoAtItsTop) {
    // Far out of range, so that the order is right before rounding and lost by the clamp.
    const std::vector<double> played{120, 100, 80};
    ClearAccents accents(played);
    accents.findAmong(allIndices(3));
    // Clamping alone would turn 150, 140 and 130 into three times 127. The gaps of 20 played
    // between neighbours are clear accents, so the lower notes step down by one each, there being
    // no room above.
    EXPECT_THAT(accents.keepIn({150, 140, 130}), ElementsAre(127, 126, 125));
}

TEST(VelocityParams, ListsEveryParameterOnceByNameInDeclarationOrder) {
    const RVVelParams defaults;
    // Values such as 1.5 occur several times, so this list alone can't show that two rows were
    // swapped or name the same member; the loop below tells the rows apart.
    EXPECT_THAT(
        mapped(rvVelParamFields, [&](const RVVelParamField& field) { return defaults.*field.member; }),
        ElementsAre(0.6, 0.45, 0.25, 0.1, 0.05, 0.15, 8.0, 0.7, 0.3, 2.0, 1.1, 4.0, 0.5, 1.5, 1.1, 0.5, 0.85, 0.4, 6.0,
                    0.4, 2.0, 5.0, 1.5, 1.0, 5.0, 0.2, 1.5, 3.0, 1.5, 1.0, 0.5, 10.0, 1.3, 6.0, 0.5, 12.0, 1.2));
    std::set<std::string_view> names;
    std::vector<std::string_view> alike;
    for (const RVVelParamField& field : rvVelParamFields) {
        names.insert(field.name);
        // Changing one parameter by its row changes that parameter and no other.
        RVVelParams changed = defaults;
        changed.*field.member += 1.0;
        const auto differing =
            std::count_if(rvVelParamFields.begin(), rvVelParamFields.end(),
                          [&](const RVVelParamField& row) { return changed.*row.member != defaults.*row.member; });
        // A member named by two rows would count as 2 here.
        EXPECT_EQ(differing, 1) << field.name;
        if (RVVelParams::trained.*field.member == defaults.*field.member) alike.push_back(field.name);
    }
    EXPECT_EQ(names.size(), rvVelParamFields.size());
    // Every other parameter must have a trained value different from its default, and the names
    // appear in table order.
    EXPECT_THAT(alike, ElementsAre("wFine", "trendWidth", "cap", "life"));
}

TEST(VelocityRoles, FindTheMelodyAboveItsAccompanimentAndItsPhrases) {
    const std::vector<RVVelNote> notes{
        {0, 48, 0, 900},    {0, 72, 10, 900},    // struck together
        {0, 67, 240, 200},                       // under the held note
        {0, 74, 960, 400},  {0, 50, 1440, 200},  // the bass alone
        {0, 76, 1920, 400},                      // after a rest
        {1, 30, 5000, 100},                      // a track of its own
    };
    // Note 1 leads although it starts 10 ticks after the bass, and it still sounds until 910, over
    // the 67 at 240. The 50 at 1440 sounds alone but is not taken as melody. The low 30 leads
    // because roles are found per track.
    const std::vector<RVVelRole> roles = rvVelocityRoles(notes, {}, {});
    EXPECT_THAT(indicesWhere(roles.size(), [&](std::size_t index) { return roles[index].lead; }),
                ElementsAre(1, 3, 5, 6));
    // The last sound before note 5 ends at 1640, so a rest of 280 ticks starts phrase 1 there.
    // Phrase numbers begin at 0 again on the other track.
    EXPECT_THAT(mapped(roles, [](const RVVelRole& role) { return role.phrase; }), ElementsAre(0, 0, 0, 0, 0, 1, 0));
}

TEST(VelocityMeter, RanksThePlacesOfABar) {
    const struct {
        RVTimeSig signature;
        Tick inBar;
        MetricLevel level;
    } cases[] = {
        {{0, 4, 4}, 1919, MetricLevel::downbeat},  {{0, 4, 4}, 975, MetricLevel::midBar},
        {{0, 4, 4}, 460, MetricLevel::beat},       {{0, 4, 4}, 459, MetricLevel::offGrid},
        {{0, 4, 4}, 260, MetricLevel::halfBeat},   {{0, 4, 4}, 140, MetricLevel::quarterBeat},
        {{0, 4, 4}, 141, MetricLevel::triplet},    {{0, 6, 8}, 720, MetricLevel::beat},
        {{0, 6, 8}, 480, MetricLevel::halfBeat},   {{0, 6, 8}, 160, MetricLevel::offGrid},
        {{0, 12, 8}, 1440, MetricLevel::midBar},   {{0, 0, 0}, 960, MetricLevel::halfBeat},
        {{0, -3, -4}, 960, MetricLevel::halfBeat}, {{0, 3, 0}, 1920, MetricLevel::beat},
        {{0, 7, 4000}, 3, MetricLevel::downbeat},
    };
    for (const auto& test : cases) {
        const RVVMeter meter = rvvMeter(SignatureMap({&test.signature, 1}), test.inBar);
        EXPECT_EQ(rvvLevel(test.inBar, meter), test.level) << test.signature.num << " at " << test.inBar;
    }
}

TEST(Smoothing, GivesTheBitsOfTheDirectSumAlsoForChordsOfManyNotes) {
    RVRandom random{5};
    // With 1 the remainder is always 0, so time is drawn anew for each note; with 40 that happens
    // about once in 40 notes, giving large chords.
    for (const std::uint64_t notesPerOnset : {1, 40}) {
        std::vector<double> times{0.0};
        while (times.size() < 400) {
            const bool struckTogether = random.next() % notesPerOnset != 0;
            times.push_back(times.back() + (struckTogether ? 0.0 : toBeats(static_cast<Tick>(random.next() % 5 * 80))));
        }
        const std::vector<double> values = mapped(times, [&](double) { return 127 * random.unit(); });
        const std::vector<double> direct = mapped(times, [&](double time) {
            double weights = 0.0;
            double sum = 0.0;
            for (std::size_t other = 0; other < times.size(); ++other) {
                // The window is three widths of 1.5 on each side, and a time exactly 4.5 away
                // still counts. A note is always in its own window with weight 1, so weights can't
                // be zero.
                if (std::abs(times[other] - time) > 4.5) continue;
                const double weight = std::exp(-0.5 * square((times[other] - time) / 1.5));
                weights += weight;
                sum += weight * values[other];
            }
            return sum / weights;
        });
        GaussianKernel kernel(1.5);
        // Equality is exact, with no tolerance. Floating-point sums depend on the order of
        // addition, so a faster rvvSmooth must still add up to the same bits as this loop in index
        // order.
        EXPECT_EQ(rvvSmooth(times, values, kernel), direct) << notesPerOnset << " notes per onset";
    }
}

TEST(Smoothing, SplitsTheTimesAtANaN) {
    const std::vector<double> times{0.0, 0.1, std::nan(""), 0.2, 0.3};
    const std::vector<double> values{10.0, 20.0, 30.0, 40.0, 80.0};
    GaussianKernel kernel(1.5);
    const std::vector<double> before = rvvSmooth(std::span(times).first(2), values, kernel);
    const std::vector<double> after = rvvSmooth(std::span(times).last(2), std::span(values).last(2), kernel);
    // The parts on either side of the NaN are smoothed as if alone, and the value at the NaN
    // itself, 30, passes through unchanged.
    EXPECT_THAT(rvvSmooth(times, values, kernel), ElementsAre(before[0], before[1], 30.0, after[0], after[1]));
    // Shows that smoothing did mix neighbours within each part. Without this, a function returning
    // its input would also pass the check above.
    EXPECT_NE(before[1], 20.0);
    EXPECT_NE(after[0], 40.0);
}

}  // namespace
}  // namespace rilvo
