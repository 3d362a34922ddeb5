// The dedicated handlers of structural records kept under Others tags: text block definitions and their page
// assignments, the channel records seen in their 12-byte form, key-signature attributes with their per-clef octave
// tables, and smart shapes with the tags of their lyric ends.

#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTextTagVersion = 0x09000000;
// From here on a channel save takes the first three words; from the next constant on it takes the
// fourth too. Below it only the masked first word is taken.
constexpr uint32_t kChannelWordsVersion = 0x0B000000;
constexpr uint32_t kChannelFourthWordVersion = 0x0F000000;
// Plug-ins below this version do not keep the flag themselves, so their saves and deletes run
// SyncKeyClefOctavesFlag.
constexpr uint32_t kKeyFlagVersion = 0x0B000000;

// Moves to a neighbouring cmper and not to another incident of the same one. Forward it starts
// behind the last incident of the current cmper, backward at incident 0, so in both directions the
// neighbour found lies under another cmper.
bool StepCmper(RecordCall& call, int16_t tag, bool forward, bool (*load)(RecordCall&)) {
    eOtherKey key(tag, static_cast<uint16_t>(call.K(0)), PlugInData::CurrentPart(), forward ? kInciToEnd : 0);
    if (!(forward ? NextOtherInci(key, tag) : PreviousOtherInci(key, tag)))
        return false;
    call.SetK(0, static_cast<int16_t>(key.cmper));
    // The new key is already in the call, so the load function fetches the record just found.
    // Without a buffer the key alone is the result.
    return !call.buffer || load(call);
}

// ---- Text block definitions ("SOTX"; Others 183): twelve words and, from 0x09000000, the text tag as the two
// characters of its text code.

constexpr int32_t kTextBlockSize = 26;
// The older form is the longer one: the same 24 bytes of words, then 24 bytes that are cleared on
// load. The newer form has only the 2-byte text tag behind the words.
constexpr int32_t kOlderTextBlockSize = 48;
constexpr int kTextBlockWords = 12;
// The tag given to blocks from plug-ins whose layout has no tag field.
constexpr int16_t kBlockTextTag = 2004;

// Load, save and create all take their size from here; a newer version does not mean a larger
// record.
int32_t TextBlockSize(const RecordCall& call) {
    return call.version >= kTextTagVersion ? kTextBlockSize : kOlderTextBlockSize;
}

bool LoadTextBlock(RecordCall& call) {
    call.ReportSize(TextBlockSize(call));
    TextBlockDef definition;
    // The sign is tested before the cast, since a negative key would otherwise turn into a large
    // unsigned id.
    if (call.K(0) <= 0 || !definition.Load(static_cast<uint16_t>(call.K(0))))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(TextBlockSize(call)))
        return false;
    // Copies the first 24 bytes of the definition as they stand, so its first twelve words must
    // remain in the record's order.
    std::memcpy(call.buffer, &definition, 2 * kTextBlockWords);
    // Word 12 is bytes 24 and 25, right behind the copied words. The older form gets zeros there
    // up to byte 47.
    if (call.version >= kTextTagVersion)
        call.SetW(12, NewTextTagToOld(definition.GetTextTag()));
    else
        std::memset(call.Bytes() + 2 * kTextBlockWords, 0, kOlderTextBlockSize - 2 * kTextBlockWords);
    return true;
}

// The caller's text block into the definition, its text tag read in the caller's layout; false for a tag that
// names no text.
bool ReadTextBlock(const RecordCall& call, TextBlockDef& definition) {
    // Only the twelve words are overwritten; the text tag is set separately below, after it has
    // been translated.
    std::memcpy(static_cast<void*>(&definition), call.buffer, 2 * kTextBlockWords);
    const int16_t tag = call.version >= kTextTagVersion ? OldTextTagToNew(call.W(12)) : kBlockTextTag;
    // Fails before anything is saved, so a block with an unknown tag is not stored.
    if (tag == kNoTag)
        return false;
    definition.SetTextTag(tag);
    return true;
}

bool SaveTextBlock(RecordCall& call) {
    if (!call.buffer || !call.Holds(TextBlockSize(call)) || call.K(0) < 0)
        return false;
    TextBlockDef definition;
    if (!ReadTextBlock(call, definition))
        return false;
    return definition.Save(static_cast<uint16_t>(call.K(0))) != 0;
}

// With a key of its own the call is an ordinary save. With kChooseKey the definition is saved
// under id 0, and the id that Save returns becomes the key.
bool CreateTextBlock(RecordCall& call) {
    if (call.K(1) > 0 || !call.buffer || !call.Holds(TextBlockSize(call)))
        return false;
    if (call.K(0) != kChooseKey)
        return SaveTextBlock(call);
    TextBlockDef definition;
    if (!ReadTextBlock(call, definition))
        return false;
    const uint16_t id = definition.Save(0);
    // Written back before the test, so the key is 0 after a failed save.
    call.SetK(0, static_cast<int16_t>(id));
    return id != 0;
}

// The block is loaded first only to learn whether it exists; deleting a missing one reports
// failure.
bool DeleteTextBlock(RecordCall& call) {
    if (call.K(0) <= 0 || !TextBlockDef().Load(static_cast<uint16_t>(call.K(0))))
        return false;
    TextBlockDef::Delete(static_cast<uint16_t>(call.K(0)));
    return true;
}

constexpr RecordHandler kTextBlockHandler{
    LoadTextBlock,
    SaveTextBlock,
    CreateTextBlock,
    DeleteTextBlock,
    [](RecordCall& call) { return StepCmper(call, OtherTag::TextBlock, false, LoadTextBlock); },
    [](RecordCall& call) { return StepCmper(call, OtherTag::TextBlock, true, LoadTextBlock); },
};

// ---- Page text assignments (O, 2, pT; Others 194, key page and index): the second position pair only with
// flag 0x800.

constexpr int32_t kPageTextSize = 24;

bool LoadPageText(RecordCall& call) {
    call.ReportSize(kPageTextSize);
    PageTextAssign assignment;
    if (!assignment.Load(call.K(0), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(kPageTextSize))
        return false;
    // Takes only the record part, as a copy, so the positions filled in below do not change the
    // loaded assignment.
    PageTextAssignRecord record = assignment;
    // Without the flag the plug-in sees the first position in both pairs: with xdisp 36 it gets
    // rightpgXdisp 36, whatever is stored there. WritePageText undoes this on the way back.
    if (!(record.flag & PageTextFlag::RightPagePosition)) {
        record.rightpgXdisp = record.xdisp;
        record.rightpgYdisp = record.ydisp;
    }
    // The record fills 16 of the 24 bytes; the last 8 are cleared so that the caller does not
    // receive leftovers.
    std::memcpy(call.buffer, &record, 16);
    std::memset(call.Bytes() + 16, 0, 8);
    return true;
}

// Loads the stored assignment first and lays the caller's 16 bytes over it, so that what the
// caller does not control can be kept.
bool WritePageText(const RecordCall& call, int16_t page, int16_t index) {
    PageTextAssign assignment;
    assignment.Load(page, index);
    PageTextAssignRecord caller;
    std::memcpy(static_cast<void*>(&caller), call.buffer, 16);
    // Saved before the assignment below overwrites them.
    const int16_t rightX = assignment.rightpgXdisp, rightY = assignment.rightpgYdisp;
    // The cast limits the assignment to the record part; whatever PageTextAssign itself adds keeps
    // its loaded state.
    static_cast<PageTextAssignRecord&>(assignment) = caller;
    // Without the flag the caller's second pair may be just the copy made by LoadPageText. If 10
    // is stored as xdisp and 50 as rightpgXdisp, the plug-in sees 10 twice, and the 50 must
    // survive its save.
    if (!(caller.flag & PageTextFlag::RightPagePosition)) {
        assignment.rightpgXdisp = rightX;
        assignment.rightpgYdisp = rightY;
    }
    return assignment.Save(page, index, false, 0);
}

// The assignment must exist already. The checks run from left to right, so nothing is read from a
// buffer that is null or too short.
bool SavePageText(RecordCall& call) {
    return call.buffer && call.Holds(kPageTextSize) && PageTextAssignExists(call.K(0), call.K(1)) &&
           WritePageText(call, call.K(0), call.K(1));
}

// Accepts only kChooseKey as the index. The place is appended first, then filled through
// WritePageText under the index it was given.
bool CreatePageText(RecordCall& call) {
    if (!call.buffer || !call.Holds(kPageTextSize) || call.K(1) != kChooseKey)
        return false;
    const int16_t index = PageTextAssign::Append(call.K(0));
    if (index < 0)
        return false;
    call.SetK(1, index);
    return WritePageText(call, call.K(0), index);
}

bool DeletePageText(RecordCall& call) {
    if (!PageTextAssignExists(call.K(0), call.K(1)))
        return false;
    DeletePageTextAssign(call.K(0), call.K(1));
    return true;
}

constexpr RecordHandler kPageTextHandler{
    LoadPageText,
    SavePageText,
    CreatePageText,
    DeletePageText,
    [](RecordCall& call) {
        return StepPairedOthers(call, OtherTag::PageTextAssign, false) && (!call.buffer || LoadPageText(call));
    },
    [](RecordCall& call) {
        return StepPairedOthers(call, OtherTag::PageTextAssign, true) && (!call.buffer || LoadPageText(call));
    },
};

// ---- Channel records (Others 185): 24 stored bytes over two incidents, of which the caller sees 12.

constexpr int32_t kChannelSize = 12;
// Twelve words are the 24 stored bytes, six words to an incident.
constexpr int kChannelStoredWords = 12;
// Masks the two highest bits of the first word in saves from the oldest plug-ins.
constexpr uint16_t kChannelTopBits = 0xC000;

bool LoadChannel(RecordCall& call) {
    call.ReportSize(kChannelSize);
    int16_t words[kChannelStoredWords] = {};
    // One incident found is enough. The words start at zero, so a missing second one does not
    // leave them undefined.
    if (LoadOtherIncis(OtherTag::Channel, static_cast<uint16_t>(call.K(0)), 0, 2, words) < 1)
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(kChannelSize))
        return false;
    std::memset(call.buffer, 0, kChannelSize);
    // Only the first four stored words reach the caller; bytes 8 to 11 of its record stay 0.
    std::memcpy(call.buffer, words, 8);
    return true;
}

// Reads the stored words, replaces those the caller's version knows and writes both incidents
// back. Skipping the read would wipe the words that the 12-byte form does not show.
bool WriteChannel(const RecordCall& call, uint16_t cmper) {
    // Only the first word starts at -1; the initialiser leaves the other eleven at 0. These are
    // the values of a channel that has no record yet.
    int16_t words[kChannelStoredWords] = {-1};
    LoadOtherIncis(OtherTag::Channel, cmper, 0, 2, words);
    // Without a buffer the stored or starting words are written as they are, which lets
    // CreateChannel make a record with no values from the caller.
    if (call.buffer) {
        if (!call.Holds(kChannelSize))
            return false;
        if (call.version >= kChannelWordsVersion) {
            for (int i = 0; i <= 2; ++i)
                words[i] = call.W(i);
            if (call.version >= kChannelFourthWordVersion)
                words[3] = call.W(3);
        } else {
            // Clears the top two bits: 0xC005 is stored as 0x0005. The other words keep what was
            // loaded.
            words[0] = static_cast<int16_t>(static_cast<uint16_t>(call.W(0)) & ~kChannelTopBits);
        }
    }
    return SaveOtherIncis(OtherTag::Channel, cmper, 0, 2, words);
}

bool SaveChannel(RecordCall& call) {
    return WriteChannel(call, static_cast<uint16_t>(call.K(0)));
}

// A channel record is a playback route (cmper = route + 1), which exists while its name does: a made one without a
// name gets the empty name the program's own routes start with, and a deleted one loses its name with it.
bool CreateChannel(RecordCall& call) {
    if (call.K(0) == kChooseKey) {
        // A free number is looked for among the names and not among the channel records, because
        // the name decides whether a route exists.
        const uint16_t cmper = GetFreeOtherCmper(OtherTag::ChannelName, 1, 0x7FFF, true);
        if (cmper == 0)
            return false;
        call.SetK(0, static_cast<int16_t>(cmper));
    }
    if (!WriteChannel(call, static_cast<uint16_t>(call.K(0))))
        return false;
    const int route = call.K(0) - 1;
    // A key outside the route range is accepted and gets no name, and a route that exists keeps
    // the one it has. Otherwise the result depends on saving the empty name.
    return route < 0 || route >= kRouteCount || RouteExists(route) || SaveRouteName(route, u"");
}

bool DeleteChannel(RecordCall& call) {
    const auto cmper = static_cast<uint16_t>(call.K(0));
    // If the channel record cannot be deleted the call ends here, and the name stays with it.
    if (!DeleteOtherIncis(OtherTag::Channel, cmper, 0, kInciToEnd))
        return false;
    DeleteOtherRecords(OtherTag::ChannelName, cmper);
    return true;
}

constexpr RecordHandler kChannelHandler{
    LoadChannel,
    SaveChannel,
    CreateChannel,
    DeleteChannel,
    [](RecordCall& call) { return StepCmper(call, OtherTag::Channel, false, LoadChannel); },
    [](RecordCall& call) { return StepCmper(call, OtherTag::Channel, true, LoadChannel); },
};

// ---- Key-signature attributes (Others 162, one incident) and the per-clef octave tables (Details 1032, 1033):
// older plug-ins leave the attribute's flag of the tables to the program.

bool LoadKeyAttributes(RecordCall& call) {
    call.ReportSize(kOtherInciSize);
    // The attributes have one incident, so a second key other than 0 names nothing.
    if (call.K(1) != 0)
        return false;
    // A call without a buffer only asks whether the incident exists; nothing is loaded.
    if (!call.buffer)
        return OtherInciExists(OtherTag::KeySigAttrib, static_cast<uint16_t>(call.K(0)), 0);
    return call.Holds(kOtherInciSize) &&
           LoadOtherInci(OtherTag::KeySigAttrib, static_cast<uint16_t>(call.K(0)), 0, call.buffer);
}

// Serves create too, but the key-signature number must be given: kChooseKey is refused.
bool SaveKeyAttributes(RecordCall& call) {
    if (call.K(1) != 0 || call.K(0) == kChooseKey || !call.buffer || !call.Holds(kOtherInciSize))
        return false;
    KeySigAttrib attributes;
    std::memcpy(&attributes, call.buffer, sizeof attributes);
    // Done on the local copy before the save, so the flag goes into the store together with the
    // rest of the attributes.
    if (call.version < kKeyFlagVersion)
        SyncKeyClefOctavesFlag(static_cast<uint16_t>(call.K(0)), &attributes);
    return SaveOtherInci(OtherTag::KeySigAttrib, static_cast<uint16_t>(call.K(0)), 0, &attributes);
}

// Deletes every incident of the key signature; the second key is not tested here.
bool DeleteKeyAttributes(RecordCall& call) {
    return DeleteOtherIncis(OtherTag::KeySigAttrib, static_cast<uint16_t>(call.K(0)), 0, kInciToEnd);
}

// The second key is the incident the walk starts from, and the one found is written back.
template <bool Forward> bool StepKeyAttributes(RecordCall& call) {
    eOtherKey key(OtherTag::KeySigAttrib, static_cast<uint16_t>(call.K(0)), PlugInData::CurrentPart(), call.K(1));
    if (!(Forward ? NextOtherInci(key, OtherTag::KeySigAttrib) : PreviousOtherInci(key, OtherTag::KeySigAttrib)))
        return false;
    call.SetK(0, static_cast<int16_t>(key.cmper));
    call.SetK(1, key.inci);
    return !call.buffer || (call.Holds(kOtherInciSize) && LoadOtherInciByKey(key, call.buffer));
}

constexpr RecordHandler kKeyAttributesHandler{LoadKeyAttributes,   SaveKeyAttributes,        SaveKeyAttributes,
                                              DeleteKeyAttributes, StepKeyAttributes<false>, StepKeyAttributes<true>};

// The tag is a template argument, so the flat and sharp tables share this code and each instance
// touches only its own table.
template <int16_t Tag> bool LoadClefOctaves(RecordCall& call) {
    call.ReportSize(kDetailInciSize);
    const auto c1 = static_cast<uint16_t>(call.K(0)), c2 = static_cast<uint16_t>(call.K(1));
    if (!call.buffer)
        return DetailInciExists(Tag, c1, c2, call.K(2));
    return call.Holds(kDetailInciSize) && LoadDetailInci(Tag, c1, c2, call.K(2), call.buffer);
}

// Also the create function. The first two keys must be given; only the incident may be left to the
// store.
template <int16_t Tag> bool SaveClefOctaves(RecordCall& call) {
    if (call.K(0) == kChooseKey || call.K(1) == kChooseKey || !call.buffer || !call.Holds(kDetailInciSize))
        return false;
    const auto c1 = static_cast<uint16_t>(call.K(0)), c2 = static_cast<uint16_t>(call.K(1));
    bool saved;
    // With kChooseKey the row is appended, and its incident goes into the third key only on
    // success. Any other value writes to exactly that incident.
    if (call.K(2) == kChooseKey) {
        const int inci = AppendDetailInci(Tag, c1, c2, call.buffer);
        saved = inci >= 0;
        if (saved)
            call.SetK(2, static_cast<int16_t>(inci));
    } else {
        saved = SaveDetailInci(Tag, c1, c2, call.K(2), call.buffer);
    }
    // Runs after the table has changed, and only if it has, since the flag concerns the tables as
    // stored. No attributes are passed here, unlike in SaveKeyAttributes.
    if (saved && call.version < kKeyFlagVersion)
        SyncKeyClefOctavesFlag(c1, nullptr);
    return saved;
}

// Deletes one incident only. For older plug-ins the flag is brought up to date afterwards, because
// the row may have been the last.
template <int16_t Tag> bool DeleteClefOctaves(RecordCall& call) {
    const auto c1 = static_cast<uint16_t>(call.K(0));
    const bool deleted = DeleteDetailInci(Tag, c1, static_cast<uint16_t>(call.K(1)), call.K(2));
    if (deleted && call.version < kKeyFlagVersion)
        SyncKeyClefOctavesFlag(c1, nullptr);
    return deleted;
}

// Walks all three keys, so a step can end under another clef or another key signature. The caller
// must read all of them back.
template <int16_t Tag, bool Forward> bool StepClefOctaves(RecordCall& call) {
    eDetailKey key(Tag, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)), PlugInData::CurrentPart(),
                   call.K(2));
    if (!(Forward ? NextDetailInci(key, Tag) : PreviousDetailInci(key, Tag)))
        return false;
    call.SetK(0, static_cast<int16_t>(key.cmper1));
    call.SetK(1, static_cast<int16_t>(key.cmper2));
    call.SetK(2, key.inci);
    return !call.buffer || (call.Holds(kDetailInciSize) && LoadDetailInciByKey(key, call.buffer));
}

// One constant handler for each tag, created where FindClefOctavesHandler names it.
template <int16_t Tag>
constexpr RecordHandler kClefOctavesHandler{LoadClefOctaves<Tag>,        SaveClefOctaves<Tag>,
                                            SaveClefOctaves<Tag>,        DeleteClefOctaves<Tag>,
                                            StepClefOctaves<Tag, false>, StepClefOctaves<Tag, true>};

// ---- Smart shapes (Others 217, key the shape id, k1 0): 92 bytes, the lyric tags of the ends as two-character
// Details tags.

constexpr int32_t kShapeSize = SmartShape::kRecordBytes;

// A 0 means that the end has no lyric tag. It bypasses the translation, so it comes back as 0 from
// both directions.
int16_t OldDetailTag(int16_t tag) {
    return tag == 0 ? int16_t{0} : NewDetailTagToOld(tag);
}
// The inverse of OldDetailTag; every lyric tag passes through one on load and the other on save.
int16_t NewDetailTag(int16_t old) {
    return old == 0 ? int16_t{0} : OldToNewDetailTag(old);
}

bool LoadShape(RecordCall& call) {
    call.ReportSize(kShapeSize);
    SmartShape shape;
    if (call.K(1) != 0 || !shape.Load(call.K(0)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(kShapeSize))
        return false;
    // The tags are translated in this copy, so the loaded shape keeps the tags the program uses.
    SmartShapeRecord record = shape;
    record.startLyricTag = OldDetailTag(record.startLyricTag);
    record.endLyricTag = OldDetailTag(record.endLyricTag);
    std::memcpy(call.buffer, &record, kShapeSize);
    return true;
}

// Shared by save and create. Without a buffer a default shape is saved under the id; with one, the
// record must be held in full before anything is read.
bool WriteShape(const RecordCall& call, int16_t id) {
    SmartShape shape;
    if (call.buffer) {
        if (!call.Holds(kShapeSize))
            return false;
        SmartShapeRecord record;
        std::memcpy(&record, call.buffer, kShapeSize);
        // Translated before the record enters the shape, so that no two-character tag gets into
        // the store.
        record.startLyricTag = NewDetailTag(record.startLyricTag);
        record.endLyricTag = NewDetailTag(record.endLyricTag);
        static_cast<SmartShapeRecord&>(shape) = record;
    }
    return shape.Save(id);
}

bool SaveShape(RecordCall& call) {
    // Ids start at 1, so 0 and negative keys fail before the write.
    return call.K(1) == 0 && call.K(0) > 0 && WriteShape(call, call.K(0));
}

bool CreateShape(RecordCall& call) {
    if (call.K(1) != 0)
        return false;
    // The free id goes straight into the key. If it is not positive, the test below fails and
    // nothing is written.
    if (call.K(0) == kChooseKey)
        call.SetK(0, SmartShape::GetFreeId());
    return call.K(0) > 0 && WriteShape(call, call.K(0));
}

bool DeleteShape(RecordCall& call) {
    return call.K(1) == 0 && SmartShape::Delete(call.K(0));
}

template <bool Forward> bool StepShape(RecordCall& call) {
    int16_t id = call.K(0);
    if (!(Forward ? SmartShape::GetNextId(id) : SmartShape::GetPreviousId(id)))
        return false;
    call.SetK(0, id);
    // The second key is set to 0 because LoadShape refuses any other value, and a caller may have
    // left something there.
    call.SetK(1, 0);
    return !call.buffer || LoadShape(call);
}

constexpr RecordHandler kShapeHandler{LoadShape,   SaveShape,        CreateShape,
                                      DeleteShape, StepShape<false>, StepShape<true>};

// Bookmarks (k0 the bookmark number): the 24-byte or the older 72-byte form, by the caller's version; exactly that
// count with a buffer, the count never written back.
uint16_t BookmarkNumber(const RecordCall& call) {
    // Read as unsigned, so a key of -1 becomes 65535 and not a negative number.
    return static_cast<uint16_t>(call.K(0));
}

// The layout and the count are judged in the called function. No size is reported from here, so
// the caller has to know it.
bool LoadBookmarkCall(RecordCall& call) {
    return LoadBookmarkEData(BookmarkNumber(call), call.buffer, call.count, call.version) != 0;
}

bool SaveBookmarkCall(RecordCall& call) {
    return SaveBookmarkEData(BookmarkNumber(call), call.buffer, call.count, call.version) != 0;
}

// The number returned replaces the key. A result of 0 means failure and leaves the key as it was.
bool CreateBookmarkCall(RecordCall& call) {
    const int number = CreateBookmarkEData(BookmarkNumber(call), call.buffer, call.count, call.version);
    if (number == 0)
        return false;
    call.SetK(0, static_cast<int16_t>(number));
    return true;
}

bool DeleteBookmarkCall(RecordCall& call) {
    return DeleteBookmarkEData(BookmarkNumber(call)) != 0;
}

// Passes the buffer along with the step, so no separate load follows, in contrast to the other
// step functions here.
template <bool Forward> bool StepBookmark(RecordCall& call) {
    const int number = Forward ? NextBookmarkEData(BookmarkNumber(call), call.buffer, call.count, call.version)
                               : PreviousBookmarkEData(BookmarkNumber(call), call.buffer, call.count, call.version);
    if (number == 0)
        return false;
    call.SetK(0, static_cast<int16_t>(number));
    return true;
}

constexpr RecordHandler kBookmarkHandler{LoadBookmarkCall,   SaveBookmarkCall,    CreateBookmarkCall,
                                         DeleteBookmarkCall, StepBookmark<false>, StepBookmark<true>};

} // namespace

// Looks up by record code and returns null for codes it does not handle. The records found by tag
// have their own lookups below.
const RecordHandler* FindOtherRecordHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SOTX:
        return &kTextBlockHandler;
    case RecordCode::SOBK:
        return &kBookmarkHandler;
    case RecordCode::O2pT:
        return &kPageTextHandler;
    default:
        return nullptr;
    }
}

// The same kind of lookup by Others tag: a channel, key attribute or smart shape is not found
// through FindOtherRecordHandler.
const RecordHandler* FindOtherRecordTagHandler(int16_t tag) {
    switch (tag) {
    case OtherTag::Channel:
        return &kChannelHandler;
    case OtherTag::KeySigAttrib:
        return &kKeyAttributesHandler;
    case OtherTag::SmartShape:
        return &kShapeHandler;
    default:
        return nullptr;
    }
}

// Each tag must return the instance made for it; the instances differ only in the table they
// address.
const RecordHandler* FindClefOctavesHandler(int16_t tag) {
    if (tag == DetailTag::KeyClefOctavesFlat)
        return &kClefOctavesHandler<DetailTag::KeyClefOctavesFlat>;
    if (tag == DetailTag::KeyClefOctavesSharp)
        return &kClefOctavesHandler<DetailTag::KeyClefOctavesSharp>;
    return nullptr;
}
