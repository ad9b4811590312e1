/*
 * Checks the preset XML that the writer builds from a step, along with three presets that take no
 * step. The helpers work on lines instead of parsing XML, so they rely on one element per line and
 * three spaces of indent per level. One helper turns a preset into a short sentence for checks of
 * meaning, another lists the object IDs in text order for checks of numbering. The text puts the
 * actions before the filter while the IDs count through the filter first, and the tests pin down
 * both orders.
 */
#include "engine/daw/preset_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace rilvo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Restated rather than taken from the writer: the numbering is part of the file format, and a change to the
/// writer's constant must fail here.
constexpr std::int64_t kFirstID = 100000001;

// The line break at the end of a preset adds no empty last line, which matters because indentOf
// has no column to give for a blank line.
std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

/// Empty if the line has no such attribute.
std::string attribute(const std::string& line, const std::string& name) {
    // The leading space and the quote after the equals sign make the whole attribute name match,
    // so a longer name that merely ends in it is not taken. The value then runs from that quote to
    // the next one.
    const std::size_t found = line.find(" " + name + "=\"");
    if (found == std::string::npos) return "";
    const std::size_t start = line.find('"', found) + 1;
    return line.substr(start, line.find('"', start) - start);
}

std::size_t indentOf(const std::string& line) {
    return line.find_first_not_of(' ');
}

/// A preset in words, its actions before its filter: "start add 5 note and ( start >= 0 ... )".
std::string inWords(const std::string& preset) {
    // The keys are of two kinds: class names, looked up for lines at indent 9, and numeric codes,
    // looked up by value for the other lines down to indent 12. A code missing here is left out of
    // the sentence without an error.
    const std::map<std::string, std::string> words{{"leTypesTarget", "note"},
                                                   {"lePositionTarget", "start"},
                                                   {"leValue1Target", "pitch"},
                                                   {"leLengthTarget", "length"},
                                                   {"leValue2Target", "velocity"},
                                                   {"leActionTargetStart", "start"},
                                                   {"leActionTargetLength", "length"},
                                                   {"leActionTargetValue2", "velocity"},
                                                   {"101", "("},
                                                   {"102", ")"},
                                                   {"103", "and"},
                                                   {"104", "or"},
                                                   {"200", "=="},
                                                   {"203", ">="},
                                                   {"205", "<="},
                                                   {"304", "add"},
                                                   {"306", "subtract"},
                                                   {"309", "round"},
                                                   {"312", "set"}};
    std::string text;
    std::string operand;
    for (const std::string& line : linesOf(preset)) {
        const std::string name = attribute(line, "name");
        const std::string value = attribute(line, "value");
        // Deeper lines are kept out by the indent test below, so an amount such as 200 inside an
        // operand is not mistaken for the code of a comparison.
        const auto word = words.find(indentOf(line) == 9 ? attribute(line, "class") : value);
        if (indentOf(line) <= 12 && word != words.end()) text += " " + word->second;
        // Each line at indent 12 replaces the operand, and a closing tag there has no name and so
        // clears it. Numbers are therefore taken just from inside Value1, at indent 15; bounds
        // nested deeper, as under Lower and Upper, are not read.
        if (indentOf(line) == 12) operand = name;
        const bool isValue = name == "Value" || name == "Time" || name == "Val";
        if (indentOf(line) == 15 && operand == "Value1" && isValue) text += " " + value;
    }
    // Drops the space before the first word. At least one word must have been found, because
    // substr(1) throws on an empty string.
    return text.substr(1);
}

/// The IDs of the objects in the order of the text, counted from the first; references are left out.
std::vector<std::int64_t> objectNumbers(const std::string& preset) {
    std::vector<std::int64_t> numbers;
    for (const std::string& line : linesOf(preset)) {
        // A class attribute marks an object's definition; a reference carries a name and an ID but
        // no class.
        if (!attribute(line, "class").empty()) numbers.push_back(std::stoll(attribute(line, "ID")) - kFirstID);
    }
    return numbers;
}

TEST(PresetWriter, TheFilterTakesNotesThatMatchAnyTerm) {
    // A range gives two comparisons, as 479 to 480 does, while equal bounds give a single ==. The
    // second term sets lenLo without lenHi, and no length condition comes out of it.
    const RVStep step{.terms = {{.lo = 479, .hi = 480, .pitch = 60, .lenLo = 239, .lenHi = 241, .vel = 87},
                                {.lo = -5, .hi = -5, .lenLo = 10}}};
    EXPECT_EQ(inWords(rvStepXML(step)),
              "note == 0 and ( ( start >= 479 and start <= 480 and pitch == 60 and length >= 239 and length <= 241 "
              "and velocity == 87 ) or ( start == -5 ) )");
}

TEST(PresetWriter, OperationsBecomeActionsWithoutNegativeAmounts) {
    const struct {
        RVStep step;
        std::string actions;
    } cases[] = {
        {{.pos = RVOp::round(-5, 120)}, "start subtract 5 start round 120 "},
        {{.pos = RVOp::round(0, 120), .len = RVOp::round(7, 60)}, "start round 120 length add 7 length round 60 "},
        {{.pos = RVOp::fixed(-9), .len = RVOp::fixed(9), .vel = RVOp::fixed(200)},
         "start set -9 length set 9 velocity set 127 "},
        {{.pos = RVOp::add(300), .len = RVOp::add(-300), .vel = RVOp::add(-300)},
         "start add 300 length subtract 300 velocity subtract 127 "},
        {{.vel = RVOp::fixed(-3)}, "velocity set 0 "},
        {{.vel = RVOp::add(300)}, "velocity add 127 "},
        {{.pos = RVOp::add(0), .len = RVOp::add(0), .vel = RVOp::round(1, 8)}, ""},
    };
    // The expected actions end in a space so that they join the filter text, and an empty string
    // leaves the filter alone. Without terms the brackets are still written, with nothing between
    // them.
    for (const auto& each : cases) EXPECT_EQ(inWords(rvStepXML(each.step)), each.actions + "note == 0 and ( )");
}

TEST(PresetWriter, WritesTheThreeFixedPresets) {
    // Unmarking subtracts the same 7 ticks of length that marking adds, so the two amounts have to
    // change together.
    EXPECT_EQ(inWords(rvMarkXML()), "length add 7 note == 0");
    EXPECT_EQ(inWords(rvUnmarkXML()), "length subtract 7 note == 0");
    // No note has pitch 0 and pitch 127 at once, so this filter matches nothing, and its action
    // would add 0 in any case.
    EXPECT_EQ(inWords(rvIdleXML()), "start add 0 note == 0 and pitch == 0 and pitch == 127");
}

TEST(PresetWriter, NumbersTheFilterBeforeTheActionsAndOperandsBeforeTheirOwner) {
    const RVStep step{.terms = {{.lo = 480, .hi = 480, .pitch = 60}}, .pos = RVOp::round(5, 120)};
    // The list follows the text, where an owner stands before its operands, yet the owner's number
    // is higher: the first action is 21 and its operands are 19 and 20. The filter holds 0 to 18,
    // although it is written after both actions.
    EXPECT_THAT(objectNumbers(rvStepXML(step)),
                ElementsAre(21, 19, 20, 24, 22, 23, 0, 1, 2, 3, 4, 5, 12, 6, 7, 9, 8, 10, 11, 13, 16, 14, 15, 17, 18));
    EXPECT_THAT(objectNumbers(rvMarkXML()), ElementsAre(9, 3, 4, 6, 5, 7, 8, 0, 1, 2));
    EXPECT_EQ(objectNumbers(rvUnmarkXML()), objectNumbers(rvMarkXML()));
    EXPECT_THAT(objectNumbers(rvIdleXML()), ElementsAre(17, 11, 12, 14, 13, 15, 16, 0, 1, 2, 3, 6, 4, 5, 7, 10, 8, 9));
}

TEST(PresetWriter, NumbersEveryObjectOnceAndDefinesTheTracksOnceInEveryDocument) {
    const RVStep full{.terms = {{479, 480, 60, 239, 241, 87}, {.lo = 7, .hi = 7}, {.lo = 9, .hi = 12, .vel = 3}},
                      .pos = RVOp::fixed(960),
                      .len = RVOp::round(-5, 120),
                      .vel = RVOp::add(-20)};
    // Without terms the filter has no start comparison, so this step checks the case where an
    // action has to define the tracks itself.
    const RVStep timeOnlyInActions{.len = RVOp::add(5)};
    const RVStep noTimeAnywhere{.pos = RVOp::round(0, 60), .vel = RVOp::fixed(5)};
    for (const std::string& preset : {rvStepXML(full), rvStepXML(timeOnlyInActions), rvStepXML(noTimeAnywhere),
                                      rvMarkXML(), rvUnmarkXML(), rvIdleXML()}) {
        // Once sorted, the numbers must be 0, 1, 2 and so on. A repeated ID, a gap or a count
        // carried over from the preset before would each break the match.
        std::vector<std::int64_t> numbers = objectNumbers(preset);
        std::sort(numbers.begin(), numbers.end());
        std::vector<std::int64_t> consecutive(numbers.size());
        std::iota(consecutive.begin(), consecutive.end(), 0);
        EXPECT_EQ(numbers, consecutive);

        // A multimap keeps repeated names, so a track defined twice is counted twice and does not
        // overwrite the first entry.
        std::multimap<std::string, std::string> definitions;
        std::multimap<std::string, std::string> references;
        for (const std::string& line : linesOf(preset)) {
            const std::string track = attribute(line, "name");
            if (track != "Tempo Track" && track != "Signature Track") continue;
            (attribute(line, "class").empty() ? references : definitions).emplace(track, attribute(line, "ID"));
        }
        // The expected count is taken from the text itself: a preset with a time value needs both
        // tracks defined, and one without must define neither.
        const bool holdsTime = preset.find("LeTTime") != std::string::npos;
        EXPECT_EQ(definitions.size(), holdsTime ? 2U : 0U);
        for (const auto& [track, id] : references) {
            // Stops the test before the next line would read through the end iterator for a track
            // that has no definition.
            ASSERT_EQ(definitions.count(track), 1U) << track;
            EXPECT_EQ(id, definitions.find(track)->second) << track;
        }
    }
    EXPECT_EQ(rvStepXML(full), rvStepXML(full));
}

TEST(PresetWriter, ActionsReferAheadToTheTracksThatTheFilterDefines) {
    // The action stands first in the text, so its tracks appear as bare references without a
    // class. Their IDs 100000008 and 100000009 can be known at that point because the filter,
    // written further down, is numbered before the actions.
    EXPECT_THAT(rvStepXML({.terms = {{.lo = 0, .hi = 0}}, .len = RVOp::fixed(77)}), HasSubstr(R"(
         <obj class="leActionTargetLength" ID="100000018">
            <int name="Function" value="312"/>
            <int name="Type" value="4001"/>
            <obj class="LeTTimeDiffValue" name="Value1" ID="100000016">
               <member name="Lower">
                  <float name="Time" value="0"/>
                  <member name="Domain">
                     <int name="Type" value="0"/>
                     <obj name="Tempo Track" ID="100000008"/>
                     <obj name="Signature Track" ID="100000009"/>
                  </member>
               </member>
               <member name="Upper">
                  <float name="Time" value="77"/>
)"));
}

// Keeps a stack of open element names. A closing tag is popped before the indent check and an
// opening tag is pushed after it, so both are measured at the same depth: with three elements
// open, a line must start at column 9.
TEST(PresetWriter, EveryElementIsClosedAtTheIndentWhereItOpened) {
    const RVStep step{{{479, 480, 60, 239, 241, 87}}, RVOp::fixed(1), RVOp::round(1, 5), RVOp::add(1)};
    for (const std::string& preset : {rvStepXML(step), rvStepXML({}), rvMarkXML(), rvIdleXML()}) {
        std::vector<std::string> open;
        for (const std::string& line : linesOf(preset)) {
            const std::string tag = line.substr(indentOf(line) + 1);
            if (tag.starts_with('/')) {
                // Needed before back() is called, which is undefined on an empty vector.
                ASSERT_FALSE(open.empty());
                ASSERT_EQ(tag, "/" + open.back() + ">");
                open.pop_back();
            }
            ASSERT_EQ(indentOf(line), 3 * open.size()) << line;
            // Closing tags, the XML declaration and self-closing elements hold no children, so
            // they leave the depth as it is.
            const bool opens = !tag.starts_with('/') && !tag.starts_with('?') && !tag.ends_with("/>");
            if (opens) open.push_back(tag.substr(0, tag.find_first_of(" >")));
        }
        // The root's closing tag at column 0 ends the text. As the loop has matched that indent to
        // the depth, no element is left open.
        EXPECT_THAT(preset, testing::EndsWith("\n</Logical_EditPreset>\n"));
    }
}

}  // namespace
}  // namespace rilvo
