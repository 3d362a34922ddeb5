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

// With an item's packet current: it, its instrument and its diagrams, stored as the next item of the group.
int StoreFretItem(LIBFILE& file, int16_t group) {
    const auto* packet = dynamic_cast<const FretGroupLib*>(file.current.get());
    if (!packet)
        return MensorError::LibraryUnreadable;
    FretItem item;
    item.SetName(packet->name.c_str());
    int error = ReadNextPacket(file);
    if (error == 0 && CurrentPacketTag(file) == LibPacketType::FretInstrument) {
        const auto* instrument = dynamic_cast<const FretInstLib*>(file.current.get());
        if (!instrument)
            return MensorError::LibraryUnreadable;
        if ((item.record.fretInstID = StoreFretInstrument(*instrument)) == 0)
            return MensorError::RecordRefused;
        error = ReadNextPacket(file);
    }
    const auto n = static_cast<int16_t>(CountFretGroupItems(static_cast<uint16_t>(group)));
    if (error == 0 && !item.SaveAs(group, n, false))
        return MensorError::RecordRefused;
    while (error == 0 && CurrentPacketTag(file) == DetailTag::FretboardDiagram) {
        const auto* diagram = dynamic_cast<const RECORDLIB*>(file.current.get());
        if (!diagram)
            return MensorError::LibraryUnreadable;
        const auto cmper2 = static_cast<uint16_t>(n * kRootsPerItem + diagram->cmper2 % kRootsPerItem);
        if (AppendDetailInci(DetailTag::FretboardDiagram, static_cast<uint16_t>(group), cmper2, diagram->data.data()) <
            0)
            return MensorError::RecordRefused;
        error = ReadNextPacket(file);
    }
    return error;
}

// A suffix just stored that equals an older one goes; its fretboard items join the older one's group when that
// group has none (else the document's own diagrams stay). The number its chords are to use.
int16_t FoldSuffix(int16_t suffix) {
    for (int16_t older = 0; NextSuffixID(older) && older < suffix;) {
        if (!SuffixesEqual(older, suffix))
            continue;
        if (CountFretGroupItems(static_cast<uint16_t>(older)) == 0)
            MoveFretGroup(suffix, older);
        else
            DeleteFretGroup(static_cast<uint16_t>(suffix));
        DeleteSuffixElements(suffix);
        DeleteOtherRecords(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix));
        return older;
    }
    return suffix;
}

// With a suffix's first element packet current: the suffix, its playback notes and its group; the number its
// chords use in this document in mapped.
int ReadSuffix(LIBFILE& file, int16_t& mapped) {
    const int16_t old = CurrentSuffixPacket(file)->suffix;
    const bool noSuffix = IsNoSuffixGroup(old);
    // The groups of chords without a suffix come only into a document that has none of its own there.
    const bool keepGroup = !noSuffix || CountFretGroupItems(static_cast<uint16_t>(old)) == 0;
    const int16_t suffix = noSuffix ? old : NewSuffixID();
    if (suffix == 0)
        return MensorError::RecordRefused;
    int error = 0;
    while (error == 0 && CurrentSuffixPacket(file) && CurrentSuffixPacket(file)->suffix == old) {
        ChordSuffix element;
        std::memcpy(static_cast<void*>(&element), CurrentSuffixPacket(file)->element.data(),
                    sizeof(int16_t) * kSuffixElementWords);
        error = ReadNextPacket(file);
        if (error == 0 && CurrentPacketTag(file) == LibPacketType::FontName) {
            const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get());
            if (!font || font->font != element.font || !MapLibraryFontName(*font, element.font))
                return MensorError::RecordRefused;
            error = ReadNextPacket(file);
        }
        if (error == 0 && !noSuffix && AppendSuffixElement(element, suffix) < 0)
            return MensorError::RecordRefused;
    }
    std::vector<OTLIB> playback;
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::ChordSuffixPlayback, playback);
    if (error == 0 && !noSuffix &&
        !StoreOtherRun(OtherTag::ChordSuffixPlayback, static_cast<uint16_t>(suffix), playback))
        return MensorError::RecordRefused;
    while (error == 0 && CurrentPacketTag(file) == OtherTag::FretGroup) {
        if (keepGroup)
            error = StoreFretItem(file, suffix);
        else
            // Passed over: the item, its instrument and its diagrams.
            do
                error = ReadNextPacket(file);
            while (error == 0 && (CurrentPacketTag(file) == LibPacketType::FretInstrument ||
                                  CurrentPacketTag(file) == DetailTag::FretboardDiagram));
    }
    if (error == 0)
        mapped = noSuffix ? int16_t{0} : FoldSuffix(suffix);
    return error;
}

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

int WriteChordLibrarySection(LIBFILE& file) {
    int error = 0;
    for (int16_t suffix = 0; error == 0 && NextSuffixID(suffix);)
        error = WriteSuffix(file, suffix);
    // The groups of chords without a suffix: a suffix packet of their number with an empty element leads them.
    for (int16_t group : kNoSuffixGroups)
        if (error == 0 && CountFretGroupItems(static_cast<uint16_t>(group)) > 0) {
            ChordSuffixLib packet;
            packet.suffix = group;
            error = packet.Write(file);
            if (error == 0)
                error = WriteFretGroup(file, group);
        }
    if (error == 0)
        error = WriteLearnedChords(file);
    return error != 0 ? error : NULLPACKET().Write(file);
}

int ReadChordLibrarySection(LIBFILE& file) {
    std::map<int16_t, int16_t> suffixes;
    int error = 0;
    while (error == 0 && CurrentSuffixPacket(file)) {
        const int16_t old = CurrentSuffixPacket(file)->suffix;
        int16_t mapped = 0;
        error = ReadSuffix(file, mapped);
        suffixes[old] = mapped;
    }
    while (error == 0 && CurrentPacketTag(file) == DetailTag::LearnedChord)
        error = ReadLearnedChord(file, suffixes);
    if (error != 0)
        return error;
    return CurrentPacketTag(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
