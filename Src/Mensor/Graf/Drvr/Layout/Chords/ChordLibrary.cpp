/*
 * Moves chord suffixes, fretboard groups, fretted instruments and learned chords between the
 * current document and a stream of library packets. Writing walks the document suffix by suffix,
 * adds the learned chords and closes with a null packet. Reading stores each suffix under a number
 * of this document and notes old and new number in a map, which the learned chords then need, so
 * suffixes must come first. A section that opens with a raw OTLIB packet is collected whole and
 * converted before its records are stored. The first error ends either direction.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/ChordLibrary.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeChordSuffixes.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The fretboard groups of chords without a suffix travel under these suffix numbers, without elements.
constexpr int16_t kNoSuffixGroups[] = {static_cast<int16_t>(ChordAssign::kLowercaseGroup),
                                       static_cast<int16_t>(ChordAssign::kUppercaseGroup)};
// The current packet as a suffix element's; null for another.
const ChordSuffixLib* CurrentSuffixPacket(const LIBFILE& file) {
    return dynamic_cast<const ChordSuffixLib*>(file.current.get());
}

bool IsNoSuffixGroup(int16_t group) {
    return group == kNoSuffixGroups[0] || group == kNoSuffixGroups[1];
}

// Each item goes out as a packet with its name and instrument number, the instrument itself, then
// its diagrams for every root. Items that share an instrument each carry it; StoreFretInstrument
// finds the equal one on loading.
int WriteFretGroups(LIBFILE& file, int16_t group) {
    const int count = CountFretGroupItems(static_cast<uint16_t>(group));
    int error = 0;
    for (int n = 0; error == 0 && n < count; ++n) {
        FretItem item;
        if (!item.Load(group, static_cast<int16_t>(n), false))
            continue;
        FretGroupLib packet;
        packet.group = group;
        packet.instrument = item.record.fretInstID;
        // The name ends at its first zero unit, or after kNameUnits units when it fills the whole
        // field.
        for (int k = 0; k < FretGroupItem::kNameUnits && item.record.name[k] != 0; ++k)
            packet.name += item.record.name[k];
        error = packet.Write(file);
        if (error == 0)
            error = MakeFretInstPacket(packet.instrument).Write(file);
        // The second key holds item and root together: with 16 keys to an item, root 3 of item 2
        // is 2 x 16 + 3 = 35.
        for (int root = 0; error == 0 && root < kFretRoots; ++root)
            error = WriteDetailRun(file, DetailTag::FretboardDiagram, static_cast<uint16_t>(group),
                                   static_cast<uint16_t>(n * kRootsPerItem + root));
    }
    return error;
}

int WriteSuffix(LIBFILE& file, int16_t suffix) {
    int error = 0;
    ChordSuffix element;
    // The first element number that does not load ends the suffix, so elements must be numbered
    // from 0 without gaps.
    for (int k = 0; error == 0 && LoadSuffixElement(element, suffix, k); ++k) {
        ChordSuffixLib packet;
        packet.suffix = suffix;
        std::memcpy(packet.element.data(), &element, sizeof packet.element);
        error = packet.Write(file);
        // A font number means something only within its own document, so the name follows the
        // element and lets the reader find the matching number.
        if (error == 0 && FontNameExists(element.font))
            error = WriteFontPacket(file, element.font);
    }
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix));
    return error == 0 ? WriteFretGroups(file, suffix) : error;
}

// A learned chord takes more than one incident, so the search meets its key pair repeatedly. The
// set keeps each pair once, and WriteDetailRun then writes the whole run.
int WriteLearnedChords(LIBFILE& file) {
    std::set<std::pair<uint16_t, uint16_t>> keys;
    eDetailKey key(DetailTag::LearnedChord, 0, 0, static_cast<int16_t>(GetCurrentPartId()), -1);
    while (NextDetailInci(key, DetailTag::LearnedChord))
        keys.emplace(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
    for (const auto& [c1, c2] : keys)
        if (int error = WriteDetailRun(file, DetailTag::LearnedChord, c1, c2))
            return error;
    return 0;
}

// An item with its instrument and its diagrams stored as the next item of the group; false when refused.
bool StoreFretItem(const FretItemGroup& packet, int16_t group) {
    FretItem item;
    item.SetName(packet.item.name.c_str());
    // The instrument is stored first because the item's record holds its number; 0 means it was
    // refused.
    if (packet.hasInstrument && (item.record.fretInstID = StoreFretInstrument(packet.instrument)) == 0)
        return false;
    // The count before saving is the number the new item gets, and the diagrams below are keyed
    // with it.
    const auto n = static_cast<int16_t>(CountFretGroupItems(static_cast<uint16_t>(group)));
    if (!item.SaveAs(group, n, false))
        return false;
    for (const RECORDLIB& diagram : packet.diagrams) {
        // Only the root part of the packet's key is kept. With 16 keys to an item, key 35 (item 2,
        // root 3) becomes 5 x 16 + 3 = 83 when the item is stored as number 5.
        const auto cmper2 = static_cast<uint16_t>(n * kRootsPerItem + diagram.cmper2 % kRootsPerItem);
        if (AppendDetailInci(DetailTag::FretboardDiagram, static_cast<uint16_t>(group), cmper2, diagram.data.data()) <
            0)
            return false;
    }
    return true;
}

} // namespace

FretInstLib MakeFretInstPacket(int16_t id) {
    const FretInst instrument(id);
    FretInstLib packet;
    packet.id = id;
    std::memcpy(packet.header.data(), static_cast<const FretInstHeader*>(&instrument), kFretInstHeaderBytes);
    // Strings count from 1 in the instrument and from 0 in the packet. The second value of each
    // pair is written as 0 and is not read back here.
    for (int string = 1; string <= instrument.GetStringCount(); ++string)
        packet.strings.push_back({static_cast<unsigned char>(instrument.StringPitch(string)), 0});
    return packet;
}

FretInst FretInstOfPacket(const FretInstLib& packet) {
    FretInst instrument;
    std::memcpy(static_cast<void*>(static_cast<FretInstHeader*>(&instrument)), packet.header.data(),
                kFretInstHeaderBytes);
    // Set after the header copy, so the number of strings the packet really carries decides the
    // count.
    instrument.SetStringCount(static_cast<int>(packet.strings.size()));
    for (size_t k = 0; k < packet.strings.size(); ++k)
        instrument.SetStringPitch(static_cast<int>(k + 1), packet.strings[k][0]);
    // The packet's number belongs to the document it came from, so it is not taken over.
    instrument.id = 0;
    return instrument;
}

// Gives back the first equal instrument of the document, so loading a library twice adds no second
// copy. Only without a match is the instrument saved, and its new number is read from the object
// after Save.
int16_t StoreFretInstrument(const FretInstLib& packet) {
    FretInst instrument = FretInstOfPacket(packet);
    for (int16_t id = 0; NextFretInst(id);)
        if (FretInst(id) == instrument)
            return id;
    return instrument.Save(true) ? instrument.id : int16_t{0};
}

// The search stops at the suffix's own number, so it is never compared with itself and the lower
// number survives. If suffix 12 equals 5, the items of 12 join group 5, chords that used 12 get 5,
// the records of 12 are deleted and 5 is returned. Without a match the suffix stays as it is.
int16_t FoldChordSuffix(int16_t suffix) {
    for (int16_t older = 0; NextSuffixID(older) && older < suffix;) {
        if (!SuffixesEqual(older, suffix))
            continue;
        // Items are merged and chords redirected before the records go, so that no chord is left
        // naming a deleted suffix.
        MergeFretGroups(static_cast<uint16_t>(older), static_cast<uint16_t>(suffix), true);
        ReplaceSuffixInChords(suffix, older);
        DeleteSuffixElements(suffix);
        DeleteOtherRecords(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix));
        return older;
    }
    return suffix;
}

namespace {

// A learned chord (its two incidents' bytes) under its own key with the suffix this document gives the library's,
// unless the document has learned that chord already.
int StoreLearnedChord(uint16_t cmper1, uint16_t cmper2, const unsigned char* bytes,
                      const std::map<int16_t, int16_t>& suffixes) {
    LearnedChord chord;
    chord.cmp1 = cmper1;
    chord.cmp2 = cmper2;
    std::memcpy(static_cast<void*>(static_cast<LearnedChordRecord*>(&chord)), bytes, sizeof(LearnedChordRecord));
    // A suffix the section does not carry gives none.
    const auto found = suffixes.find(chord.suffix);
    // Must precede the comparison below, because the document's learned chords hold the document's
    // suffix numbers, not the file's.
    chord.suffix = chord.suffix != 0 && found != suffixes.end() ? found->second : int16_t{0};
    LearnedChord existing;
    // Several learned chords can share one key, so each one stored there is compared. Finding an
    // equal one counts as success.
    for (int n = 0; existing.Load(chord.cmp1, chord.cmp2, n); ++n)
        if (existing == chord)
            return 0;
    chord.n = -1;
    return chord.Save() ? 0 : MensorError::RecordRefused;
}

// With a learned chord's first incident current: the chord stored, the packet after it current.
int ReadLearnedChord(LIBFILE& file, const std::map<int16_t, int16_t>& suffixes) {
    // The incidents are joined before anything is stored. Each must be a learned chord packet with
    // the key of the first, otherwise the file counts as unreadable.
    uint16_t cmper1 = 0, cmper2 = 0;
    unsigned char bytes[sizeof(LearnedChordRecord)] = {};
    for (int k = 0; k < LearnedChordRecord::kIncis; ++k) {
        const auto* packet = dynamic_cast<const RECORDLIB*>(file.current.get());
        if (!packet || packet->type != DetailTag::LearnedChord ||
            (k > 0 && (packet->cmper1 != cmper1 || packet->cmper2 != cmper2)))
            return MensorError::LibraryUnreadable;
        cmper1 = packet->cmper1;
        cmper2 = packet->cmper2;
        // Copied out before ReadNextPacket makes another packet current.
        std::memcpy(bytes + k * kDetailInciSize, packet->data.data(), kDetailInciSize);
        if (int error = ReadNextPacket(file))
            return error;
    }
    return StoreLearnedChord(cmper1, cmper2, bytes, suffixes);
}

// The chord section of files older than the chord packets: raw Others and Details incidents of the suffixes (one
// incident an element, 8-bit characters), their playback notes, the fretboard items (five incidents each, an 8-bit
// name), the fretted instruments, the diagrams and the learned chords, with the fonts by name. All is read before
// anything is stored.
struct OlderChordSection {
    // Kept in file order, which the storing steps rely on: neighbouring elements or instruments
    // with one cmper form one suffix or instrument, and five items in a row form one fretboard
    // item.
    std::vector<OTLIB> elements, playback, items, instruments;
    std::vector<RECORDLIB> diagrams, learned;
    std::map<int16_t, int16_t> fonts;
};

// The learned chords of the files before this version are one incident: the first four words of today's record.
constexpr uint32_t kFirstTwoIncidentLearnedChordVersion = 0x07000208;
constexpr size_t kOneIncidentLearnedChordBytes = 8;

int MapOlderFont(const FONTNAMELIB& packet, OlderChordSection& section) {
    int16_t mapped = 0;
    if (!MapFontName(packet, mapped))
        return MensorError::RecordRefused;
    section.fonts[packet.font] = mapped;
    return 0;
}

int CollectOlderChordSection(LIBFILE& file, OlderChordSection& section) {
    for (;;) {
        const int16_t type = CurrentPacketType(file);
        if (type == LibPacketType::Null)
            return 0;
        int error = 0;
        if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get())) {
            error = MapOlderFont(*font, section);
        } else if (const auto* other = dynamic_cast<const OTLIB*>(file.current.get())) {
            if (type == OtherTag::FontName) {
                // A font record of its own packets: the next packet is current after it.
                FONTNAMELIB packet;
                if (!ReadFontNamePacket(file, packet.record, packet.name, sizeof packet.name, &packet.font, error))
                    return error != 0 ? error : MensorError::LibraryUnreadable;
                if ((error = MapOlderFont(packet, section)) != 0)
                    return error;
                // ReadFontNamePacket has already moved on, so reaching ReadNextPacket below would
                // lose a packet.
                continue;
            }
            std::vector<OTLIB>* list = type == OtherTag::ChordSuffix           ? &section.elements
                                       : type == OtherTag::ChordSuffixPlayback ? &section.playback
                                       : type == OtherTag::FretGroup           ? &section.items
                                       : type == OtherTag::FretInstrument      ? &section.instruments
                                                                               : nullptr;
            // Records of other types have no list and are read past.
            if (list)
                list->push_back(*other);
        } else if (const auto* detail = dynamic_cast<const RECORDLIB*>(file.current.get());
                   detail && detail->IsDetails()) {
            if (type == DetailTag::FretboardDiagram)
                section.diagrams.push_back(*detail);
            else if (type == DetailTag::LearnedChord)
                section.learned.push_back(*detail);
        }
        if (error == 0)
            error = ReadNextPacket(file);
        if (error != 0)
            return error;
    }
}

// Fretted instruments, run by run of one number: each under a new number, or the document's equal one.
bool StoreOlderInstruments(const OlderChordSection& section, std::map<int16_t, int16_t>& instruments) {
    // Each turn takes one run of incidents with the same number. The run is stored first and read
    // back as a FretInst, because whole instruments are compared, not raw incidents.
    for (size_t at = 0; at < section.instruments.size();) {
        const uint16_t old = section.instruments[at].cmper;
        const int16_t id = GetFreeFretInstID();
        if (id <= 0)
            return false;
        for (; at < section.instruments.size() && section.instruments[at].cmper == old; ++at)
            if (AppendOtherInci(OtherTag::FretInstrument, static_cast<uint16_t>(id), section.instruments[at].data) < 0)
                return false;
        const FretInst stored(id);
        instruments[static_cast<int16_t>(old)] = id;
        for (int16_t older = 0; NextFretInst(older) && older < id;)
            if (FretInst(older) == stored) {
                // If number 7 was just stored and equals 3, the records of 7 are deleted and the
                // file's number leads to 3.
                DeleteOtherRecords(OtherTag::FretInstrument, static_cast<uint16_t>(id));
                instruments[static_cast<int16_t>(old)] = older;
                break;
            }
    }
    return true;
}

// Fretboard items, five incidents each, under the group of their suffix; false when one could not be stored.
bool StoreOlderItems(const OlderChordSection& section, const std::map<int16_t, int16_t>& groups,
                     const std::map<int16_t, int16_t>& instruments) {
    for (size_t at = 0; at + kOldFretItemIncis <= section.items.size(); at += kOldFretItemIncis) {
        const OTLIB& head = section.items[at];
        unsigned char old[kOldFretItemBytes];
        for (int k = 0; k < kOldFretItemIncis; ++k)
            std::memcpy(old + k * kOtherInciSize, section.items[at + static_cast<size_t>(k)].data, kOtherInciSize);
        const auto group = groups.find(static_cast<int16_t>(head.cmper));
        // No entry means that the section carries no such suffix, or that the document already has
        // items for this group of chords without a suffix.
        if (group == groups.end())
            continue;
        FretItem item;
        static_assert(sizeof item.record == kFretItemBytes);
        WidenOlderFretItem(old, &item.record);
        const auto instrument = instruments.find(item.record.fretInstID);
        // An instrument the section does not carry becomes 0, as its old number could name a
        // different instrument here.
        item.record.fretInstID = instrument != instruments.end() ? instrument->second : int16_t{0};
        const auto n = static_cast<int16_t>(CountFretGroupItems(static_cast<uint16_t>(group->second)));
        if (!item.SaveAs(group->second, n, false))
            return false;
    }
    return true;
}

// Stores records in the order in which they refer to each other: suffixes give the group numbers,
// instruments the numbers the items need. Folding waits for items and diagrams, since it takes the
// items along and groups still holds the unfolded numbers. Learned chords come last, when suffixes
// holds the final numbers.
int ReadOlderChordLibrary(LIBFILE& file) {
    OlderChordSection section;
    if (int error = CollectOlderChordSection(file, section))
        return error;
    // Old suffix number to the document's; the groups of chords without a suffix keep theirs, and come only into a
    // document without items there.
    std::map<int16_t, int16_t> suffixes, groups, instruments;
    // Items and diagrams of a group left out of this map find no entry later and are dropped
    // without an error.
    for (int16_t group : kNoSuffixGroups)
        if (CountFretGroupItems(static_cast<uint16_t>(group)) == 0)
            groups[group] = group;
    for (size_t at = 0; at < section.elements.size();) {
        const auto old = static_cast<int16_t>(section.elements[at].cmper);
        const bool special = IsNoSuffixGroup(old);
        const int16_t suffix = special ? int16_t{0} : NewSuffixID();
        if (!special && suffix <= 0)
            return MensorError::RecordRefused;
        for (; at < section.elements.size() && static_cast<int16_t>(section.elements[at].cmper) == old; ++at) {
            if (special)
                continue;
            const OTLIB& packet = section.elements[at];
            // Font 0 and fonts the section does not name keep their number; the others get the
            // document's.
            int16_t font = OlderSuffixElementFont(packet.data);
            if (const auto mapped = section.fonts.find(font); font != 0 && mapped != section.fonts.end())
                font = mapped->second;
            ChordSuffix element;
            WidenOlderSuffixElement(packet.data, font, &element);
            if (AppendSuffixElement(element, suffix) < 0)
                return MensorError::RecordRefused;
        }
        if (!special)
            suffixes[old] = groups[old] = suffix;
    }
    for (const OTLIB& notes : section.playback)
        if (const auto found = suffixes.find(static_cast<int16_t>(notes.cmper)); found != suffixes.end())
            if (AppendOtherInci(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(found->second), notes.data) < 0)
                return MensorError::RecordRefused;
    // The instruments must run first, as they fill the map in which the items look up their
    // instrument numbers.
    if (!StoreOlderInstruments(section, instruments) || !StoreOlderItems(section, groups, instruments))
        return MensorError::RecordRefused;
    // The second key goes over unchanged, so a diagram meets its item only if the item has the
    // number it had in the file. StoreOlderItems appends in file order, which keeps this true for
    // a group that starts empty.
    for (const RECORDLIB& diagram : section.diagrams)
        if (const auto found = groups.find(static_cast<int16_t>(diagram.cmper1)); found != groups.end())
            if (AppendDetailInci(DetailTag::FretboardDiagram, static_cast<uint16_t>(found->second), diagram.cmper2,
                                 diagram.data.data()) < 0)
                return MensorError::RecordRefused;
    // Suffixes equal to older ones fold into them, their items and chords with them.
    for (auto& [old, suffix] : suffixes)
        suffix = FoldChordSuffix(suffix);
    // Learned chords of the older layouts are one incident, of which the four words they had are read.
    const bool oneIncident = file.Version() < kFirstTwoIncidentLearnedChordVersion;
    const size_t incis = oneIncident ? 1 : LearnedChordRecord::kIncis;
    // The condition keeps learned[at + 1] inside the list and leaves out an incomplete chord at
    // the end.
    for (size_t at = 0; at + incis <= section.learned.size(); at += incis) {
        const RECORDLIB& first = section.learned[at];
        unsigned char bytes[sizeof(LearnedChordRecord)] = {};
        if (oneIncident) {
            // The buffer starts as zeros, so the words these files lack read as 0.
            std::memcpy(bytes, first.data.data(), kOneIncidentLearnedChordBytes);
        } else {
            const RECORDLIB& second = section.learned[at + 1];
            // Both halves of a chord must share one key; otherwise the list is out of step and
            // later chords would be paired wrongly.
            if (second.cmper1 != first.cmper1 || second.cmper2 != first.cmper2)
                return MensorError::LibraryUnreadable;
            std::memcpy(bytes, first.data.data(), kDetailInciSize);
            std::memcpy(bytes + kDetailInciSize, second.data.data(), kDetailInciSize);
        }
        if (int error = StoreLearnedChord(first.cmper1, first.cmper2, bytes, suffixes))
            return error;
    }
    return 0;
}

const GlobalReset chordSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::ChordSuffixes, OtherTag::ChordSuffix, WriteChordLibrarySection,
                               ReadChordLibrarySection);
    },
    ResetRound::StartUp);

} // namespace

int WriteChordSuffix(LIBFILE& file, int16_t suffix) {
    if (!IsNoSuffixGroup(suffix))
        return WriteSuffix(file, suffix);
    // The groups of chords without a suffix: a suffix packet of their number with an empty element leads them.
    if (CountFretGroupItems(static_cast<uint16_t>(suffix)) == 0)
        return 0;
    // Reading looks for a suffix packet to begin a group, so this one is needed although its
    // element is empty. StoreChordSuffixGroup drops that element again.
    ChordSuffixLib packet;
    packet.suffix = suffix;
    const int error = packet.Write(file);
    return error == 0 ? WriteFretGroups(file, suffix) : error;
}

int StoreChordSuffixGroup(const ChordSuffixGroup& group, int16_t& mapped, bool fold) {
    const bool noSuffix = IsNoSuffixGroup(group.suffix);
    // The groups of chords without a suffix come only into a document that has none of its own there.
    const bool keepGroup = !noSuffix || CountFretGroupItems(static_cast<uint16_t>(group.suffix)) == 0;
    // A group of chords without a suffix keeps its number, since chords find it by that number.
    // Other suffixes get a new one, and 0 means none was given.
    const int16_t suffix = noSuffix ? group.suffix : NewSuffixID();
    if (suffix == 0)
        return MensorError::RecordRefused;
    for (const ChordSuffixElementPacket& packet : group.elements) {
        if (noSuffix)
            break;
        ChordSuffix element;
        std::memcpy(static_cast<void*>(&element), packet.element.element.data(), sizeof(int16_t) * kSuffixElementWords);
        // The font packet must carry the element's own font number; MapFontName then puts the
        // document's number in its place. An element without a font packet keeps its number.
        if (packet.hasFont && (packet.font.font != element.font || !MapFontName(packet.font, element.font)))
            return MensorError::RecordRefused;
        if (AppendSuffixElement(element, suffix) < 0)
            return MensorError::RecordRefused;
    }
    if (!noSuffix && !StoreOtherRun(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix), group.playback))
        return MensorError::RecordRefused;
    // If the document has its own items in this group, the packet's are skipped and the result is
    // still success.
    for (const FretItemGroup& item : group.items)
        if (keepGroup && !StoreFretItem(item, suffix))
            return MensorError::RecordRefused;
    // A suffix stored as 12 that equals the document's 5 gives 5 with fold and 12 without.
    mapped = noSuffix ? int16_t{0} : fold ? FoldChordSuffix(suffix) : suffix;
    return 0;
}

int WriteChordLibrarySection(LIBFILE& file) {
    int error = 0;
    for (int16_t suffix = 0; error == 0 && NextSuffixID(suffix);)
        error = WriteSuffix(file, suffix);
    for (int16_t group : kNoSuffixGroups)
        if (error == 0)
            error = WriteChordSuffix(file, group);
    if (error == 0)
        error = WriteLearnedChords(file);
    // The null packet tells the reader where the section ends, and is written only if everything
    // before it succeeded.
    return error != 0 ? error : NULLPACKET().Write(file);
}

int ReadChordLibrarySection(LIBFILE& file) {
    // Files older than the chord packets carry the records themselves.
    if (dynamic_cast<const OTLIB*>(file.current.get()))
        return ReadOlderChordLibrary(file);
    // File number to document number. Indexing it below creates an entry of 0, which
    // StoreChordSuffixGroup fills through the reference.
    std::map<int16_t, int16_t> suffixes;
    int error = 0;
    while (error == 0 && CurrentSuffixPacket(file)) {
        ChordSuffixGroup group;
        if ((error = ReadChordSuffixGroup(file, group)) == 0)
            error = StoreChordSuffixGroup(group, suffixes[group.suffix], true);
    }
    // ReadLearnedChord leaves the packet after its chord current, and that is the one tested here.
    while (error == 0 && CurrentPacketType(file) == DetailTag::LearnedChord)
        error = ReadLearnedChord(file, suffixes);
    if (error != 0)
        return error;
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
