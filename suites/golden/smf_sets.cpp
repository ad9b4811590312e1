// The cases of smf.json.
#include "engine/model/grouping.hpp"
#include "engine/model/smf_reader.hpp"
#include "platform/base64.hpp"
#include "suites/cases/smf_cases.hpp"
#include "suites/golden/case_sets.hpp"
#include "suites/golden/rows.hpp"

namespace rilvo::suites {
namespace {

constexpr std::uint64_t kSmfState = 0x1D939D66D11EF3D6;

constexpr std::int64_t kRandomFiles = 100;

std::vector<SMFCase> smfCases() {
    // One generator serves all the random files, so a change in what `randomSMF` draws for one of
    // them also alters those drawn after it.
    veltrain::VRng rng(kSmfState);
    std::vector<SMFCase> cases = handSMFs();
    append(cases, generated(kRandomFiles, [&](std::int64_t index) { return randomSMF(rng, index); }));
    return cases;
}

RawValue jError(RVSMFError error) {
    // Any error other than `truncated` is written as "notMidi".
    return js(error == RVSMFError::truncated ? "truncated" : "notMidi");
}

RawValue jFile(const SMFCase& file, const Result<RVSMF, RVSMFError>& read) {
    // A rejected file has its error and null for the three lists; a file that was read has its
    // lists and null for the error. Testing `read` in each member also keeps the lists from being
    // touched when there are none.
    return jo({{"name", js(file.name)},
               {"data", js(platform::base64(file.bytes))},
               {"ties", jb(file.ties)},
               {"error", read ? kNull : jError(read.error())},
               {"notes", read ? jNotes(read->notes) : kNull},
               {"tempo", read ? jTempo(read->tempo) : kNull},
               {"timesig", read ? jTS(read->timesig) : kNull}});
}

}  // namespace

SMFSets smfSets() {
    SMFSets sets;
    for (const SMFCase& file : smfCases()) {
        const Result<RVSMF, RVSMFError> read = rvParseSMF(file.bytes);
        sets.files.push_back(jFile(file, read));
        if (!read) ++sets.rejected;
    }
    return sets;
}

}  // namespace rilvo::suites
