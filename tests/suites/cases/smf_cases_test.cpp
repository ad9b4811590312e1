/*
 * Checks the raw MIDI file writer byte by byte, then runs its reader counterpart over the case
 * files. trackChunk turns a list of timed events into a track chunk, and its options control
 * running status and the end-of-track event. The last test feeds the handmade and random files to
 * rvParseSMF and compares acceptance with the file name.
 */
#include "suites/cases/smf_cases.hpp"

#include <gmock/gmock.h>

#include "engine/model/smf_reader.hpp"
#include "suites/cases/raw_smf_writer.hpp"

namespace rilvo::suites {
namespace {

using testing::ElementsAre;

Bytes dataOf(const Bytes& chunk) {
    // Skips the four letters of the chunk type and the four length bytes, so the chunk must hold
    // at least 8 bytes.
    return {chunk.begin() + 8, chunk.end()};
}

TEST(RawSmfWriter, OrdersEventsByTickAndKeepsTheOrderWithinOne) {
    // At tick 128 the note-off precedes a note-on of the same pitch; swapped, it would end the new
    // note. The delta of 128 needs two bytes, 0x81 0, and the data adds up to 4 + 5 + 4 + 4 = 17
    // bytes.
    const SEv events[] = {{128, {0x80, 60, 0}}, {128, {0x90, 60, 90}}, {0, {0x90, 60, 100}}};
    EXPECT_THAT(trackChunk(events), ElementsAre('M', 'T', 'r', 'k', 0, 0, 0, 17,                          //
                                                0, 0x90, 60, 100, 0x81, 0, 0x80, 60, 0, 0, 0x90, 60, 90,  //
                                                0, 0xFF, 0x2F, 0));
}

TEST(RawSmfWriter, RunningStatusCrossesAMetaEventOnlyOnRequest) {
    // The second note-on drops its status byte in both runs. The one after the meta event drops it
    // only with rsAfterMeta.
    const SEv events[] = {{0, {0x90, 60, 1}}, {0, {0x90, 61, 1}}, {0, {0xFF, 1, 0}}, {0, {0x90, 62, 1}}};
    EXPECT_THAT(dataOf(trackChunk(events, {.running = true, .eot = false})),
                ElementsAre(0, 0x90, 60, 1, 0, 61, 1, 0, 0xFF, 1, 0, 0, 0x90, 62, 1));
    EXPECT_THAT(dataOf(trackChunk(events, {.running = true, .rsAfterMeta = true, .eot = false})),
                ElementsAre(0, 0x90, 60, 1, 0, 61, 1, 0, 0xFF, 1, 0, 0, 62, 1));
}

TEST(SmfCases, TheReaderRefusesExactlyTheFilesNamedAsErrors) {
    std::vector<SMFCase> files = handSMFs();
    veltrain::VRng rng(0);
    for (std::int64_t index = 0; index < 100; ++index) files.push_back(randomSMF(rng, index));
    for (const SMFCase& file : files) {
        // Comparing the two booleans catches both a refused file without the prefix and an
        // accepted file with it.
        EXPECT_EQ(!rvParseSMF(file.bytes), file.name.starts_with("error-")) << file.name;
    }
}

}  // namespace
}  // namespace rilvo::suites
