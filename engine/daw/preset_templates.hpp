// The text of a Logical Editor preset, piece by piece, indented as in the file. Each `{}` takes one field, in order.
//
// A piece begins with the line feed that ends the piece before it.
#pragma once

#include <string_view>

namespace rilvo {

// Written as it is, without `fill`, so it must hold no `{}`. It ends right after the tag that
// opens the list of actions, and `LEGen::document` inserts the actions at exactly
// `kLEHeader.size()`: text added after that tag would stand before the first action. It also
// starts without a line feed, because an XML declaration has to be the very first thing in a
// document.
inline constexpr std::string_view kLEHeader = R"(<?xml version="1.0" encoding="utf-8"?>
<Logical_EditPreset>
   <list name="Version" type="list">
      <item>
         <string name="AppName" value="Cubase"/>
         <int name="AppVersion" value="12"/>
      </item>
   </list>
   <member name="Attributes">
      <int name="VersionMagic" value="16384"/>
      <member name="ExpertSetting">
         <int name="Value" value="1"/>
         <int name="Min" value="0"/>
         <int name="Max" value="1"/>
      </member>
      <member name="Info">
         <string name="s" value="" wide="true"/>
      </member>
      <list name="Actions" type="obj">)";

// The constructor of `LEGen` writes this straight after the header, before any action exists. A
// preset without actions therefore still has its list of actions, only empty. The filter grows
// behind this piece, and the actions are later inserted in front of it.
inline constexpr std::string_view kLESeparator = R"(
      </list>
      <list name="Filter" type="obj">)";

// Closes the list of the filter, so it may be appended only after `LEGen::document` has cut the
// actions from the end of the text; otherwise they would stay among the conditions. Unlike the
// other pieces, it ends with a line feed of its own.
inline constexpr std::string_view kLETrailer = R"(
      </list>
      <member name="PostName">
         <string name="s" value="" wide="true"/>
      </member>
      <member name="processType">
         <int name="Value" value="1"/>
         <int name="Min" value="0"/>
         <int name="Max" value="8"/>
      </member>
      <member name="Context">
         <int name="Value" value="0"/>
         <int name="Min" value="0"/>
         <int name="Max" value="2"/>
      </member>
      <int name="VersionMagic12" value="4608"/>
   </member>
</Logical_EditPreset>
)";

// Takes the ID, then the code of the token. After a note condition with the IDs 100000001 to
// 100000003, `LEToken::both` becomes ID 100000004 with the digit 103.
inline constexpr std::string_view kLEToken = R"(
         <obj class="leToken" ID="{}">
            <int name="Digit" value="{}"/>
         </obj>)";

// The three IDs go to the condition, its first value and its second, counting up in the order of
// the text, so here the outer object has the lowest. `kNoteConditionObjects` must equal the number
// of IDs in this piece, or the next object would repeat an ID or skip one. The piece closes its
// own object, so `kLEClosing` does not follow.
inline constexpr std::string_view kLEIsNoteCondition = R"(
         <obj class="leTypesTarget" ID="{}">
            <int name="Digit" value="100"/>
            <int name="Type" value="200"/>
            <int name="DomainType" value="0"/>
            <obj class="LeTypeValue" name="Value1" ID="{}">
               <int name="Min" value="0"/>
               <int name="Max" value="8"/>
               <int name="Val" value="0"/>
            </obj>
            <obj class="LeUIntValue" name="Value2" ID="{}">
               <int name="Min" value="0"/>
               <int name="Max" value="2147483647"/>
               <int name="Value" value="0"/>
            </obj>
            <string name="ClassName" value="" wide="true"/>
         </obj>)";

/// Two values and `kLEClosing` follow.
inline constexpr std::string_view kLEConditionOpening = R"(
         <obj class="{}" ID="{}">
            <int name="Digit" value="100"/>
            <int name="Type" value="{}"/>
            <int name="DomainType" value="0"/>)";

/// Two values and `kLEClosing` follow.
inline constexpr std::string_view kLEActionOpening = R"(
         <obj class="{}" ID="{}">
            <int name="Function" value="{}"/>
            <int name="Type" value="{}"/>)";

// `LEGen::operands` writes this after the second value and only then counts the ID that the
// opening has already named. If the next free ID is 100000007 and a start condition brings the
// first domain, its first value takes 7, the domain 8 to 11 and the second value 12 (last digits),
// so the opening must name 100000013.
inline constexpr std::string_view kLEClosing = R"(
         </obj>)";

/// The last field is a domain.
inline constexpr std::string_view kLETimeValue = R"(
            <obj class="LeTTimeValue" name="{}" ID="{}">
               <member name="MinTime">
                  <float name="Time" value="0"/>
                  <member name="Domain">
                     <int name="Type" value="1"/>
                     <float name="Period" value="1"/>
                  </member>
               </member>
               <member name="MaxTime">
                  <float name="Time" value="31536000"/>
                  <member name="Domain">
                     <int name="Type" value="1"/>
                     <float name="Period" value="1"/>
                  </member>
               </member>
               <float name="Time" value="{}"/>
               {}
            </obj>)";

/// The fields on lines of their own are domains.
inline constexpr std::string_view kLETimeDifferenceValue = R"(
            <obj class="LeTTimeDiffValue" name="{}" ID="{}">
               <member name="Lower">
                  <float name="Time" value="0"/>
                  {}
               </member>
               <member name="Upper">
                  <float name="Time" value="{}"/>
                  {}
               </member>
               <int name="Value" value="{}"/>
               <int name="Min" value="0"/>
               <int name="Max" value="0"/>
            </obj>)";

// The maximum comes before the value, and both are integers, so swapped arguments would still
// compile. A grid of 240 gives the maximum 134217727 and the value 240; a velocity takes
// `kMaxVelocity` as its maximum. The minimum is fixed at 0, so a negative amount has no place
// here.
inline constexpr std::string_view kLEUnsignedValue = R"(
            <obj class="LeUIntValue" name="{}" ID="{}">
               <int name="Min" value="0"/>
               <int name="Max" value="{}"/>
               <int name="Value" value="{}"/>
            </obj>)";

// Serves pitches. The bounds are part of the text and follow the value, so it takes one field
// fewer than `kLEUnsignedValue`. Nothing compares the value with them before it is written.
inline constexpr std::string_view kLENoteValue = R"(
            <obj class="PMidiNoteValue" name="{}" ID="{}">
               <int name="Value" value="{}"/>
               <int name="Min" value="0"/>
               <int name="Max" value="127"/>
            </obj>)";

// The second value of an action whose first value is a time or a time difference; a condition
// repeats the kind of its first value instead. It has no field for a value, so the 0 that
// `LEGen::operands` passes does not show up, and it holds no domain.
inline constexpr std::string_view kLEDomainTypeValue = R"(
            <obj class="LeDomainTypeValue" name="{}" ID="{}">
               <int name="Val" value="0"/>
            </obj>)";

/// The first domain of a document. Domains are indented to fit the value that holds them.
inline constexpr std::string_view kLEDomainDefinition = R"(<member name="Domain">
   <int name="Type" value="0"/>
   <obj class="MTempoTrackEvent" name="Tempo Track" ID="{}">
      <list name="TempoEvent" type="obj">
         <obj class="MTempoEvent" ID="{}">
            <float name="BPM" value="120"/>
            <float name="PPQ" value="0"/>
         </obj>
      </list>
      <float name="RehearsalTempo" value="120"/>
      <member name="Additional Attributes">
         <int name="Lock" value="0"/>
      </member>
   </obj>
   <obj class="MSignatureTrackEvent" name="Signature Track" ID="{}">
      <list name="SignatureEvent" type="obj">
         <obj class="MTimeSignatureEvent" ID="{}">
            <int name="Flags" value="8"/>
            <float name="Start" value="0"/>
            <float name="Length" value="1"/>
            <int name="Bar" value="0"/>
            <int name="Numerator" value="4"/>
            <int name="Denominator" value="4"/>
            <int name="Position" value="0"/>
         </obj>
      </list>
      <member name="Additional Attributes">
         <int name="LocS" value="0"/>
      </member>
   </obj>
</member>)";

/// Every later domain.
inline constexpr std::string_view kLEDomainReference = R"(<member name="Domain">
   <int name="Type" value="0"/>
   <obj name="Tempo Track" ID="{}"/>
   <obj name="Signature Track" ID="{}"/>
</member>)";

}  // namespace rilvo
