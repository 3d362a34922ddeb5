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

FretInstLib MakeFretInstPacket(int16_t id) {
    const FretInst instrument(id);
    FretInstLib packet;
    packet.id = id;
    std::memcpy(packet.header.data(), static_cast<const FretInstHeader*>(&instrument), kFretInstHeaderBytes);
    for (int string = 1; string <= instrument.GetStringCount(); ++string)
        packet.strings.push_back({static_cast<unsigned char>(instrument.StringPitch(string)), 0});
    return packet;
}

int WriteFretGroup(LIBFILE& file, int16_t group) {
    const int count = CountFretGroupItems(static_cast<uint16_t>(group));
    int error = 0;
    for (int n = 0; error == 0 && n < count; ++n) {
        FretItem item;
        if (!item.Load(group, static_cast<int16_t>(n), false))
            continue;
        FretGroupLib packet;
        packet.group = group;
        packet.instrument = item.record.fretInstID;
        for (int k = 0; k < FretGroupItem::kNameUnits && item.record.name[k] != 0; ++k)
            packet.name += item.record.name[k];
        error = packet.Write(file);
        if (error == 0)
            error = MakeFretInstPacket(packet.instrument).Write(file);
        for (int root = 0; error == 0 && root < kFretRoots; ++root)
            error = WriteDetailRun(file, DetailTag::FretboardDiagram, static_cast<uint16_t>(group),
                                   static_cast<uint16_t>(n * kRootsPerItem + root));
    }
    return error;
}

int WriteSuffix(LIBFILE& file, int16_t suffix) {
    int error = 0;
    ChordSuffix element;
    for (int k = 0; error == 0 && LoadSuffixElement(element, suffix, k); ++k) {
        ChordSuffixLib packet;
        packet.suffix = suffix;
        std::memcpy(packet.element.data(), &element, sizeof packet.element);
        error = packet.Write(file);
        if (error == 0 && FontNameExists(element.font))
            error = WriteFontPacket(file, element.font);
    }
    if (error == 0)
        error = WriteOtherRun(file, OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix));
    return error == 0 ? WriteFretGroup(file, suffix) : error;
}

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

// The instrument of a library's item: an equal one of the document, or a new one.
int16_t StoreFretInstrument(const FretInstLib& packet) {
    FretInst instrument;
    std::memcpy(static_cast<void*>(static_cast<FretInstHeader*>(&instrument)), packet.header.data(),
                kFretInstHeaderBytes);
    instrument.SetStringCount(static_cast<int>(packet.strings.size()));
    for (size_t k = 0; k < packet.strings.size(); ++k)
        instrument.SetStringPitch(static_cast<int>(k + 1), packet.strings[k][0]);
    for (int16_t id = 0; NextFretInst(id);)
        if (FretInst(id) == instrument)
            return id;
    instrument.id = 0;
    return instrument.Save(true) ? instrument.id : int16_t{0};
}

// An item with its instrument and its diagrams stored as the next item of the group; false when refused.
bool StoreFretItem(const FretItemGroup& packet, int16_t group) {
    FretItem item;
    item.SetName(packet.item.name.c_str());
    if (packet.hasInstrument && (item.record.fretInstID = StoreFretInstrument(packet.instrument)) == 0)
        return false;
    const auto n = static_cast<int16_t>(CountFretGroupItems(static_cast<uint16_t>(group)));
    if (!item.SaveAs(group, n, false))
        return false;
    for (const RECORDLIB& diagram : packet.diagrams) {
        const auto cmper2 = static_cast<uint16_t>(n * kRootsPerItem + diagram.cmper2 % kRootsPerItem);
        if (AppendDetailInci(DetailTag::FretboardDiagram, static_cast<uint16_t>(group), cmper2, diagram.data.data()) <
            0)
            return false;
    }
    return true;
}

} // namespace

int16_t FoldChordSuffix(int16_t suffix) {
    for (int16_t older = 0; NextSuffixID(older) && older < suffix;) {
        if (!SuffixesEqual(older, suffix))
            continue;
        MergeFretGroups(static_cast<uint16_t>(older), static_cast<uint16_t>(suffix), true);
        ReplaceSuffixInChords(suffix, older);
        DeleteSuffixElements(suffix);
        DeleteOtherRecords(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix));
        return older;
    }
    return suffix;
}

namespace {

// With a learned chord's first incident current: the chord (two incidents) under its own key with the suffix this
// document gives the library's, unless the document has learned that chord already.
int ReadLearnedChord(LIBFILE& file, const std::map<int16_t, int16_t>& suffixes) {
    LearnedChord chord;
    unsigned char bytes[sizeof(LearnedChordRecord)] = {};
    for (int k = 0; k < LearnedChordRecord::kIncis; ++k) {
        const auto* packet = dynamic_cast<const RECORDLIB*>(file.current.get());
        if (!packet || packet->type != DetailTag::LearnedChord ||
            (k > 0 && (packet->cmper1 != chord.cmp1 || packet->cmper2 != chord.cmp2)))
            return MensorError::LibraryUnreadable;
        chord.cmp1 = packet->cmper1;
        chord.cmp2 = packet->cmper2;
        std::memcpy(bytes + k * kDetailInciSize, packet->data.data(), kDetailInciSize);
        if (int error = ReadNextPacket(file))
            return error;
    }
    std::memcpy(static_cast<void*>(static_cast<LearnedChordRecord*>(&chord)), bytes, sizeof bytes);
    // A suffix the section does not carry gives none.
    const auto found = suffixes.find(chord.suffix);
    chord.suffix = chord.suffix != 0 && found != suffixes.end() ? found->second : int16_t{0};
    LearnedChord existing;
    for (int n = 0; existing.Load(chord.cmp1, chord.cmp2, n); ++n)
        if (existing == chord)
            return 0;
    chord.n = -1;
    return chord.Save() ? 0 : MensorError::RecordRefused;
}

const GlobalReset chordSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::ChordSuffixes, OtherTag::ChordSuffix, WriteChordLibrarySection,
                               ReadChordLibrarySection);
    },
    ResetRound::StartUp);

} // namespace

int WriteChordSuffixPackets(LIBFILE& file, int16_t suffix) {
    if (!IsNoSuffixGroup(suffix))
        return WriteSuffix(file, suffix);
    // The groups of chords without a suffix: a suffix packet of their number with an empty element leads them.
    if (CountFretGroupItems(static_cast<uint16_t>(suffix)) == 0)
        return 0;
    ChordSuffixLib packet;
    packet.suffix = suffix;
    const int error = packet.Write(file);
    return error == 0 ? WriteFretGroup(file, suffix) : error;
}

int StoreChordSuffixGroup(const ChordSuffixGroup& group, int16_t& mapped, bool fold) {
    const bool noSuffix = IsNoSuffixGroup(group.suffix);
    // The groups of chords without a suffix come only into a document that has none of its own there.
    const bool keepGroup = !noSuffix || CountFretGroupItems(static_cast<uint16_t>(group.suffix)) == 0;
    const int16_t suffix = noSuffix ? group.suffix : NewSuffixID();
    if (suffix == 0)
        return MensorError::RecordRefused;
    for (const ChordSuffixElementPacket& packet : group.elements) {
        if (noSuffix)
            break;
        ChordSuffix element;
        std::memcpy(static_cast<void*>(&element), packet.element.element.data(), sizeof(int16_t) * kSuffixElementWords);
        if (packet.hasFont && (packet.font.font != element.font || !MapLibraryFontName(packet.font, element.font)))
            return MensorError::RecordRefused;
        if (AppendSuffixElement(element, suffix) < 0)
            return MensorError::RecordRefused;
    }
    if (!noSuffix && !StoreOtherRun(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix), group.playback))
        return MensorError::RecordRefused;
    for (const FretItemGroup& item : group.items)
        if (keepGroup && !StoreFretItem(item, suffix))
            return MensorError::RecordRefused;
    mapped = noSuffix ? int16_t{0} : fold ? FoldChordSuffix(suffix) : suffix;
    return 0;
}

int WriteChordLibrarySection(LIBFILE& file) {
    int error = 0;
    for (int16_t suffix = 0; error == 0 && NextSuffixID(suffix);)
        error = WriteSuffix(file, suffix);
    for (int16_t group : kNoSuffixGroups)
        if (error == 0)
            error = WriteChordSuffixPackets(file, group);
    if (error == 0)
        error = WriteLearnedChords(file);
    return error != 0 ? error : NULLPACKET().Write(file);
}

int ReadChordLibrarySection(LIBFILE& file) {
    std::map<int16_t, int16_t> suffixes;
    int error = 0;
    while (error == 0 && CurrentSuffixPacket(file)) {
        ChordSuffixGroup group;
        if ((error = ReadChordSuffixGroup(file, group)) == 0)
            error = StoreChordSuffixGroup(group, suffixes[group.suffix], true);
    }
    while (error == 0 && CurrentPacketTag(file) == DetailTag::LearnedChord)
        error = ReadLearnedChord(file, suffixes);
    if (error != 0)
        return error;
    return CurrentPacketTag(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
