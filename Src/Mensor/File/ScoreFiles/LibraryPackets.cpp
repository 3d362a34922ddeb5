/*
 * Reads and writes the packets of library files and turns the records they carry into document
 * records. MakeNextPacket picks a packet class from the type word, and ReadNextPacket fills it,
 * converts records of older layouts and makes it the file's current packet. The run readers below
 * work on that current packet: they take packets while the type fits and leave the first one that
 * does not. Numbers in a file are those of the document that wrote it, so shapes and their lists
 * get free numbers here, and MapFontName finds the font number for a name. Font answers are shared
 * state, kept until ForgetFontSubstitutions clears them.
 */
#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/File/ScoreFiles/ClefDefLib.h"
#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/DocOptionsLib.h"
#include "Mensor/File/ScoreFiles/DrumMapLib.h"
#include "Mensor/File/ScoreFiles/PageLayoutLib.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeLibraryRecords.h"
#include "Mensor/Util/MensorErrors.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

int WriteWord(LIBFILE& file, int16_t value) {
    return file.file.Write(&value, sizeof value);
}

// Swaps the two bytes of each word in place: 12 34 56 78 with a count of 2 becomes 34 12 78 56.
void SwapWords(void* bytes, int count) {
    auto* b = static_cast<unsigned char*>(bytes);
    for (int k = 0; k < count; ++k)
        std::swap(b[2 * k], b[2 * k + 1]);
}

// Removes the list and its shape header again (a shape read only to be passed over).
void DeleteShapeRecords(uint16_t shape, uint16_t instructions, uint16_t operands) {
    // A number of 0 means that there is no such record, so a caller can clean up after a read that
    // got only part of the way.
    if (instructions)
        DeleteOtherRecords(OtherTag::ShapeInstructions, instructions);
    if (operands)
        DeleteOtherRecords(OtherTag::ShapeData, operands);
    if (shape)
        DeleteOtherRecords(OtherTag::Shape, shape);
}

// Appends the incidents of the run of generic packets of tag that follows (whatever their numbers) to the list
// under a new number of that tag; the list's number, 0 when the run is empty.
int ReadListRun(LIBFILE& file, int16_t tag, uint16_t& list) {
    list = 0;
    // The packets' own numbers are ignored; the type alone decides where the run ends.
    while (CurrentPacketType(file) == tag) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.current.get());
        if (!packet)
            return MensorError::LibraryUnreadable;
        // The number is taken when the first packet turns up, so an empty run uses none. It goes
        // straight into the caller's variable, which lets the caller delete a partly stored list
        // after an error.
        if (list == 0 && (list = GetFreeOtherCmper(tag, 1, kLastShapeListNumber, true)) == 0)
            return MensorError::RecordRefused;
        if (AppendOtherInci(tag, list, packet->data) < 0)
            return MensorError::RecordRefused;
        if (int error = ReadNextPacket(file))
            return error;
    }
    return 0;
}

} // namespace

int LIBPACKET::Read(LIBFILE& file) {
    int error = file.file.ReadInt16(type);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int LIBPACKET::Write(LIBFILE& file) {
    return WriteWord(file, type);
}

OTLIB::OTLIB(int16_t tag, uint16_t cmper, const void* incident)
    : LIBPACKET(tag, LibPacketForm::OtherIncident), cmper(cmper) {
    if (incident)
        std::memcpy(data, incident, sizeof data);
}

int OTLIB::Read(LIBFILE& file) {
    // Starts at the number, because MakeNextPacket has already consumed the type; Write puts the
    // type in front itself.
    int error = file.file.Read(&cmper, sizeof cmper);
    if (error == 0)
        error = file.file.Read(data, sizeof data);
    if (error == 0 && file.Swapped())
        SwapRecord(file);
    return error;
}

int OTLIB::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&cmper, sizeof cmper);
    if (error == 0)
        error = file.file.Write(data, sizeof data);
    return error;
}

void OTLIB::SwapRecord(LIBFILE& file) {
    // The number has to be swapped first, since both the incident count and the field layout are
    // looked up by it.
    SwapBytes16(cmper);
    // The call advances the count, so it must be made once per packet; a second call would shift
    // the layouts of the incidents that follow.
    const int16_t index = file.NextIncidentIndex(type, cmper);
    const FIELDLAYOUT* layout = GetOtherFieldLayout(type, cmper, index, static_cast<int32_t>(file.Version()),
                                                    static_cast<int32_t>(file.programVersion));
    // Without a usable layout the incident is taken as a plain row of 16-bit words.
    if (!SwapIncidentFields(layout, sizeof data, data, nullptr))
        SwapWords(data, sizeof data / 2);
}

FONTNAMELIB::FONTNAMELIB(int16_t number) : FONTNAMELIB() {
    font = number;
    // A font without a stored name gets an empty one, which Write saves with length 0.
    if (!LoadFontName(record, number, name, sizeof name))
        name[0] = 0;
}

int FONTNAMELIB::Read(LIBFILE& file) {
    int16_t length = 0;
    int error = file.file.Read(&font, sizeof font);
    if (error == 0)
        error = file.file.Read(&record, sizeof record);
    if (error == 0)
        error = file.file.ReadInt16(length);
    if (error != 0)
        return error;
    // A name longer than the field cannot be a font's name: the file is damaged.
    if (length < 0 || length > kFontNameLength)
        return MensorError::LibraryUnreadable;
    // Clears the whole field first, so a name shorter than the field ends with a zero.
    std::memset(name, 0, sizeof name);
    if (length > 0 && (error = file.file.Read(name, length)) != 0)
        return error;
    if (file.Swapped())
        ByteSwap();
    return 0;
}

int FONTNAMELIB::Write(LIBFILE& file) {
    // The bounded count copes with a name that fills the field, and keeps the length within what
    // Read accepts.
    const auto length = static_cast<int16_t>(strnlen(name, kFontNameLength));
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&font, sizeof font);
    if (error == 0)
        error = file.file.Write(&record, sizeof record);
    if (error == 0)
        error = WriteWord(file, length);
    if (error == 0 && length > 0)
        error = file.file.Write(name, length);
    return error;
}

void FONTNAMELIB::ByteSwap() {
    SwapBytes16(font);
    record.SwapBytes();
}

int16_t LIBFILE::NextIncidentIndex(int16_t tag, uint16_t cmper) {
    // Packs number and tag into one key: number 3 and tag 5 give 0x00030005. The cast to uint16_t
    // keeps a negative tag from spreading its sign bits over the number.
    const uint32_t key = (uint32_t{cmper} << 16) | static_cast<uint16_t>(tag);
    auto [at, added] = incidentCounts.try_emplace(key, int16_t{0});
    // The first incident of a record gets 0, the next ones 1, 2 and so on. The counts live in the
    // file context, so the packets of one record need not stand together.
    return added ? int16_t{0} : ++at->second;
}

namespace {

// The record tag of a packet of the oldest files, which carry two-character tags: an Others tag, else a Details
// tag, else a text tag; none when it is no tag at all.
int16_t TagOfOldFile(int16_t old) {
    // A converted value outside the range of its store counts as no match, and the next store is
    // tried.
    const int16_t other = OldToNewOtherTag(old);
    if (other >= kFirstOtherTag && other <= kLastOtherTag)
        return other;
    if (const int16_t detail = OldToNewDetailTag(old); detail >= kFirstDetailTag && detail <= kLastDetailTag)
        return detail;
    return OldTextTagToNew(old);
}

// A record of a file of an older layout (an Others or Details record, an older articulation), converted as it is
// read by the rules of the document upgrade; false when the conversion drops it.
bool UpgradeReadRecord(const LIBFILE& file, LIBPACKET& packet) {
    // Files from this layout on need no conversion, and their records pass unchanged.
    if (file.Version() >= kLastUpgradedLibraryRecordLayout)
        return true;
    // The common form handed to the upgrade rules: tag, one number and a row of words.
    OldLibraryRecord record;
    record.tag = packet.type;
    if (auto* detail = dynamic_cast<RECORDLIB*>(&packet); detail && detail->IsDetails()) {
        record.cmper = detail->cmper1;
        // The common form has room for one key only, so the second key of a Details record travels
        // in w[0] and its data start at w[1]. The copy back below has to undo exactly this shift.
        record.w[0] = static_cast<int16_t>(detail->cmper2);
        std::memcpy(record.w + 1, detail->data.data(), kDetailInciSize);
        if (!UpgradeOldLibraryRecord(file.Version(), &record))
            return false;
        detail->cmper1 = record.cmper;
        detail->cmper2 = static_cast<uint16_t>(record.w[0]);
        std::memcpy(detail->data.data(), record.w + 1, kDetailInciSize);
        return true;
    }
    auto* other = dynamic_cast<OTLIB*>(&packet);
    auto* articulation = dynamic_cast<ArticDefLib_Pre2k7b5*>(&packet);
    // Fonts, null packets and other classes are not converted here and count as kept.
    if (!other && !articulation)
        return true;
    // Others incidents and older articulations go through the same words. Both copies use the size
    // of record.w, so either buffer must be at least that large.
    void* words = other ? static_cast<void*>(other->data) : static_cast<void*>(articulation->words);
    record.cmper = other ? other->cmper : static_cast<uint16_t>(articulation->number);
    std::memcpy(record.w, words, sizeof record.w);
    if (!UpgradeOldLibraryRecord(file.Version(), &record))
        return false;
    // The conversion may change the tag, so later tests of the packet's type see the new one; the
    // number stays as read.
    packet.type = record.tag;
    std::memcpy(words, record.w, sizeof record.w);
    return true;
}

} // namespace

LIBRUSED* LibrUsedList::Listed(int16_t tag, int16_t source) {
    // Tag and source together form the key, as one number may be used under several tags.
    for (LIBRUSED& element : elements)
        if (element.tag == tag && element.source == source)
            return &element;
    return nullptr;
}

bool LibrUsedList::LookupOrAdd(int16_t tag, int16_t source, int16_t& candidate) {
    // candidate works both ways. If (tag, 3) comes first with candidate 7, the pair is listed and
    // the result is false; if it comes again with candidate 9, the result is true and candidate
    // becomes 7.
    if (const LIBRUSED* listed = Listed(tag, source)) {
        candidate = listed->destination;
        return true;
    }
    elements.push_back({tag, source, candidate});
    return false;
}

bool LibrUsedList::TestAndAdd(int16_t tag, int16_t number) {
    // Lists the number as its own destination, which turns the list into a record of what was
    // already seen: false the first time, true afterwards.
    int16_t same = number;
    return LookupOrAdd(tag, number, same);
}

void LibrUsedList::SetValue(int16_t tag, int16_t source, int16_t destination) {
    // Unlike LookupOrAdd, this overwrites the destination of a pair already listed.
    if (LIBRUSED* listed = Listed(tag, source))
        listed->destination = destination;
    else
        elements.push_back({tag, source, destination});
}

bool LibrUsedList::Find(int16_t tag, int16_t source, int16_t& destination) const {
    for (const LIBRUSED& element : elements)
        if (element.tag == tag && element.source == source) {
            destination = element.destination;
            return true;
        }
    // destination keeps the caller's value when the pair is not listed.
    return false;
}

std::vector<LIBRUSED> LibrUsedList::OfTag(int16_t tag) const {
    std::vector<LIBRUSED> listed;
    // The result holds copies in the order in which they were added, so the list may change while
    // a caller walks through it.
    for (const LIBRUSED& element : elements)
        if (element.tag == tag)
            listed.push_back(element);
    return listed;
}

std::unique_ptr<LIBPACKET> MakeNextPacket(LIBFILE& file, int& error) {
    int16_t type = 0;
    // A null result comes with error set, here by the failed read and further down for an unknown
    // type.
    if ((error = file.file.ReadInt16(type)) != 0)
        return nullptr;
    // The order of the tests matters. Packets special to library files come first, by the type as
    // read. In files of the oldest versions the next test replaces type with its converted tag as
    // a side effect, so the tests after it see the new tag; with no such tag, packet stays null.
    std::unique_ptr<LIBPACKET> packet;
    // The special classes for articulations, options and chords must be tried before the plain
    // OTLIB and RECORDLIB, whose tag ranges would otherwise claim their types. The version tests
    // among them let older files fall through to a later class.
    if (type == LibPacketType::Null)
        packet = std::make_unique<NULLPACKET>();
    else if (type == LibPacketType::FontName)
        packet = std::make_unique<FONTNAMELIB>();
    else if (type == LibPacketType::DrumMap)
        packet = std::make_unique<DRUMMAPLIB>();
    else if ((packet = MakePageLayoutPacket(type)) != nullptr)
        packet->type = type;
    else if ((packet = MakeClipPacket(type)) != nullptr)
        packet->type = type;
    else if (file.detailKinds && (packet = MakeEntryDetailKind(type)) != nullptr)
        packet->type = type;
    else if (file.shapeAndFloatKinds && (packet = MakeShapeAndFloatKind(type)) != nullptr)
        packet->type = type;
    else if (file.Version() <= LibraryVersion::LastOldTags && (type = TagOfOldFile(type)) == kNoTag)
        packet = nullptr;
    else if (type == OtherTag::ArticDef && file.Version() > LibraryVersion::LastOlderArticulations)
        packet = std::make_unique<ArticDefLib>();
    else if (type == OtherTag::ArticDef)
        packet = std::make_unique<ArticDefLib_Pre2k7b5>();
    else if (type == OtherTag::OptionBlock95)
        packet = std::make_unique<ClefDefListLib>();
    else if (file.Version() >= kFirstOptionTableVersion && (packet = MakeOptionTablePacket(type)) != nullptr)
        packet->type = type;
    else if (type == OtherTag::ChordSuffix && file.Version() >= kFirstChordLibPacketVersion)
        packet = std::make_unique<ChordSuffixLib>();
    else if (type == OtherTag::FretGroup && file.Version() >= kFirstChordLibPacketVersion)
        packet = std::make_unique<FretGroupLib>();
    else if (type == LibPacketType::FretInstrument && file.Version() >= kFirstChordLibPacketVersion)
        packet = std::make_unique<FretInstLib>();
    else if ((packet = MakeRecordPacket(type)) != nullptr)
        packet->type = type;
    else if (type >= kFirstOtherTag && type <= kLastOtherTag)
        packet = std::make_unique<OTLIB>(type);
    else if (type >= kFirstDetailTag && type <= kLastDetailTag)
        packet = std::make_unique<RECORDLIB>(MakeDTLIB(type));
    // No common length follows the type, so a packet of unknown layout cannot be skipped and
    // reading has to stop.
    if (!packet) {
        error = MensorError::LibraryUnreadable;
        return nullptr;
    }
    // Gives the packet the type after conversion, whichever branch made it.
    packet->type = type;
    return packet;
}

int ReadNextPacket(LIBFILE& file) {
    // The old packet goes first, so after an error nothing is current and loops over
    // CurrentPacketType come to an end. Pointers into the former packet are invalid from here on.
    file.current.reset();
    if (!file.file.handle)
        return MensorError::LibraryUnreadable;
    // Goes round again when the upgrade drops a record, so callers do not get to see dropped
    // records.
    for (;;) {
        int error = 0;
        std::unique_ptr<LIBPACKET> packet = MakeNextPacket(file, error);
        if (!packet)
            return error;
        if ((error = packet->Read(file)) != 0)
            return error;
        if (UpgradeReadRecord(file, *packet)) {
            file.current = std::move(packet);
            return 0;
        }
    }
}

int16_t CurrentPacketType(const LIBFILE& file) {
    // 0 stands for no current packet, as after a failed read or a release.
    return file.current ? file.current->type : int16_t{0};
}

int SkipToPacketType(LIBFILE& file, int16_t a, int16_t b, int16_t c) {
    // The current packet is tested before anything is read, so one that already fits stays where
    // it is.
    while (file.current) {
        // An argument of 0 is an unused slot. The null packet stops the search too, which keeps it
        // within the section; the caller has to look at the type to learn which of them was found.
        const int16_t type = CurrentPacketType(file);
        if (type == LibPacketType::Null || (a != 0 && type == a) || (b != 0 && type == b) || (c != 0 && type == c))
            return 0;
        if (int error = ReadNextPacket(file))
            return error;
    }
    return 0;
}

void ReleaseCurrentPacket(LIBFILE& file) {
    file.current.reset();
}

namespace {

// While this is null, MapFontName adds missing fonts without asking.
MissingFontQuestion missingFontQuestion = nullptr;

// The answers given while one file is read: each name once.
struct FontSubstitutions {
    std::vector<std::pair<std::string, int16_t>> chosen;
    bool cancelled = false;
};
FontSubstitutions& Substitutions() {
    static FontSubstitutions substitutions;
    return substitutions;
}
const GlobalReset substitutionsReset([] { Substitutions() = FontSubstitutions{}; });

const int16_t* ChosenFor(const char* name) {
    // The returned pointer leads into the vector and holds only until the next answer is added, so
    // MapFontName copies the number at once.
    for (const auto& [chosenName, number] : Substitutions().chosen)
        if (EqualsNoCaseAscii(chosenName, name))
            return &number;
    return nullptr;
}

} // namespace

void SetMissingFontQuestion(MissingFontQuestion question) {
    missingFontQuestion = question;
}

void ForgetFontSubstitutions() {
    Substitutions() = FontSubstitutions{};
}

bool FontChoiceCancelled() {
    return Substitutions().cancelled;
}

bool MapFontName(const FONTNAMELIB& packet, int16_t& font) {
    FontSubstitutions& substitutions = Substitutions();
    // After a cancel, further fonts fail without another question.
    if (substitutions.cancelled)
        return false;
    // A negative number means not found; 0 is a valid result.
    int16_t mapped = FindFontWithEncoding(packet.record, packet.name);
    // The question is asked only for a named font that the document lacks, that has no answer yet
    // and that is not installed either. The other cases go on to the plain add below.
    if (mapped < 0 && packet.name[0] != 0) {
        if (const int16_t* chosen = ChosenFor(packet.name))
            mapped = *chosen;
        else if (missingFontQuestion &&
                 !Subsystem<ApplicationServices>().IsFontInstalled(packet.name, packet.record.encoding)) {
            int16_t other = 0;
            const int answer = missingFontQuestion(packet.name, other);
            if (answer == MissingFontAnswer::Cancel) {
                // Remembered beyond this call, so that LoadLibraryFile can report the cancel even
                // if a reader passes over the failure.
                substitutions.cancelled = true;
                return false;
            }
            mapped = answer == MissingFontAnswer::UseOther ? other : FindOrAddFont(packet.record, packet.name, 1);
            // Keeps the answer under the name, so that later packets with the same name get the
            // same font without a question.
            if (mapped >= 0)
                substitutions.chosen.emplace_back(packet.name, mapped);
        }
    }
    // Reached by fonts that are installed, have no name or could not be asked about, and also when
    // the answer gave no usable number.
    if (mapped < 0)
        mapped = FindOrAddFont(packet.record, packet.name, 1);
    // font is left untouched on failure.
    if (mapped < 0)
        return false;
    font = mapped;
    return true;
}

bool ReadFontNamePacket(LIBFILE& file, FontNameRecord& record, char* name, int size, int16_t* number, int& error) {
    error = 0;
    const auto* head = dynamic_cast<const OTLIB*>(file.current.get());
    // Returns with error 0 and nothing consumed, so the caller can tell a different packet from a
    // failed read.
    if (!head || head->type != OtherTag::FontName || size <= 0)
        return false;
    // Number and record are copied out before the loop, because ReadNextPacket frees the packet
    // that head points to.
    const uint16_t cmper = head->cmper;
    std::memcpy(&record, head->data, sizeof record);
    if (number)
        *number = static_cast<int16_t>(cmper);
    std::memset(name, 0, static_cast<size_t>(size));
    int at = 0;
    while ((error = ReadNextPacket(file)) == 0) {
        const auto* part = dynamic_cast<const OTLIB*>(file.current.get());
        // A font name packet with another number begins the next font, so the number is compared
        // as well as the type.
        if (!part || part->type != OtherTag::FontName || part->cmper != cmper)
            break;
        // The last byte of name stays 0: with a size of 64 at most 63 bytes are copied. Longer
        // names are cut, but their packets are still consumed.
        for (unsigned char byte : part->data)
            if (at < size - 1)
                name[at++] = static_cast<char>(byte);
    }
    return error == 0;
}

int WriteFontPacket(LIBFILE& file, int16_t font) {
    // Font 0 writes no packet and counts as success, so a reader must not expect a name for it.
    return font == 0 ? 0 : FONTNAMELIB(font).Write(file);
}

bool ReadLibraryShape(LIBFILE& file, bool apply, int16_t& shape, int& error) {
    shape = 0;
    error = 0;
    const auto* head = dynamic_cast<const OTLIB*>(file.current.get());
    if (!head || head->type != OtherTag::Shape)
        return false;
    ShapeHeader header;
    // Copied before the next read, which frees the packet behind head.
    std::memcpy(&header, head->data, sizeof header);
    const uint16_t number = Shape::GetFreeNumber();
    uint16_t instructions = 0, operands = 0;
    // The instructions must come before the data, the order in which WriteShapePackets puts them.
    // The first error skips the remaining reads.
    if ((error = ReadNextPacket(file)) == 0 &&
        (error = ReadListRun(file, OtherTag::ShapeInstructions, instructions)) == 0)
        error = ReadListRun(file, OtherTag::ShapeData, operands);
    // The header still names the lists by their numbers in the file. If it came with 12 and 15 and
    // the lists were stored here under 3 and 4, it now gets 3 and 4, and 0 for a list that was
    // empty.
    header.instructionList = static_cast<int16_t>(instructions);
    header.operandList = static_cast<int16_t>(operands);
    // The header is saved last, once its lists are stored, so no shape is left pointing to lists
    // that failed.
    if (error != 0 || number == 0 || !Shape::SaveHeader(number, header)) {
        // The shape number is given as 0 because no header was stored; only the lists have to go.
        DeleteShapeRecords(0, instructions, operands);
        if (error == 0)
            error = MensorError::RecordRefused;
        return false;
    }
    // A shape to be passed over is stored and deleted again, which moves the file past its packets
    // with the same code. The result is true with shape 0.
    if (!apply) {
        DeleteShapeRecords(number, instructions, operands);
        return true;
    }
    shape = static_cast<int16_t>(number);
    return true;
}

int WriteOthersRecord(LIBFILE& file, int16_t tag, uint16_t cmper) {
    const int count = CountOtherIncis(tag, cmper);
    for (int16_t k = 0; k < count; ++k) {
        OTLIB packet(tag, cmper);
        // An incident that cannot be loaded is left out and the rest still written. A record
        // without incidents writes nothing and succeeds.
        if (!LoadOtherInci(tag, cmper, k, packet.data))
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ReadOtherRun(LIBFILE& file, int16_t tag, std::vector<OTLIB>& out) {
    while (CurrentPacketType(file) == tag) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.current.get());
        if (!packet)
            return MensorError::LibraryUnreadable;
        // Takes a copy, since the next read frees the current packet. out is added to, not cleared
        // first.
        out.push_back(*packet);
        if (int error = ReadNextPacket(file))
            return error;
    }
    return 0;
}

bool StoreOtherRun(int16_t tag, uint16_t cmper, const std::vector<OTLIB>& incidents) {
    // The incidents go under the number given here, whatever numbers they had in the file. After a
    // refusal, those appended before it remain stored.
    for (const OTLIB& incident : incidents)
        if (AppendOtherInci(tag, cmper, incident.data) < 0)
            return false;
    return true;
}

int WriteShapePackets(LIBFILE& file, int16_t shape) {
    ShapeHeader header;
    // No shape is no error: nothing is written, and ReadLibraryShape answers false with error 0
    // when it finds another packet in that place.
    if (shape == 0 || !Shape::LoadHeader(static_cast<uint16_t>(shape), header))
        return 0;
    // The header goes out with this document's list numbers; the reader replaces them with its
    // own.
    int error = OTLIB(OtherTag::Shape, static_cast<uint16_t>(shape), &header).Write(file);
    const std::pair<int16_t, int16_t> lists[] = {{OtherTag::ShapeInstructions, header.instructionList},
                                                 {OtherTag::ShapeData, header.operandList}};
    // The order of the lists is fixed by ReadLibraryShape, which looks for the instructions first
    // and then the data.
    for (const auto& [tag, list] : lists) {
        if (list == 0)
            continue;
        SCVLIST<OTHERINCI> incidents;
        LoadOtherIncisToList(tag, static_cast<uint16_t>(list), incidents);
        // Testing error in the condition also keeps the second list from being written after a
        // failure in the first or in the header.
        for (int i = 0; error == 0 && i < incidents.GetSize(); ++i)
            error = OTLIB(tag, static_cast<uint16_t>(list), incidents.GetPointer(i)).Write(file);
    }
    return error;
}
