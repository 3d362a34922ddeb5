/*
 * Loads a SoundFont bank from a RIFF file and turns a note into the parameter records of its
 * voices. Load walks the top-level lists, fills the bank information and the record lists, and
 * either maps the sample words in place or copies them. WalkZones then follows the indices from
 * preset to bags to generators and hands each instrument it meets to WalkInstrument, which writes
 * one record per matching sample zone. The walks only read the bank, and they check the indices
 * here because loading keeps them as the file gives them.
 */
#include "audio/SoundFontBank.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/FileMapping.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"
#include "Tutorio/kvChunkFile.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return kvLib::kvFourCC(a, b, c, d);
}

constexpr uint32_t kLIST = FourCC('L', 'I', 'S', 'T');

// Values are put together byte by byte, so a field may lie at any alignment inside a record.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

using kvLib::ChunkInfo;
using ChunkReader = kvLib::kvChunkFile;

// Stops at the first zero byte or after n bytes, so a 20-byte name field that is completely filled
// needs no terminator.
std::string NameBytes(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Leaves out the chunk's last byte, where the terminator is expected: a 6-byte chunk holding
// "Piano" and a zero reads 5 bytes. An empty chunk leaves the field as it was, and a failed read
// counts as 0 bytes and empties it.
void ReadText(ChunkReader& r, const ChunkInfo& c, std::string& out) {
    if (c.size < 1)
        return;
    std::string buf(c.size - 1, '\0');
    int32_t got = r.ReadBytes(buf.data(), int32_t(buf.size()));
    out = NameBytes(reinterpret_cast<const uint8_t*>(buf.data()), size_t(std::max(got, 0)));
}

// A chunk record for the next sub-chunk of any kind.
ChunkInfo AnyChunk() {
    ChunkInfo c;
    c.flags = kvLib::kChunkLittleEndian;
    return c;
}

// The text sub-chunks of the INFO list and the bank field each fills.
struct InfoText {
    uint32_t id;
    std::string SFBankInfo::*field;
};
constexpr InfoText kInfoTexts[] = {
    {FourCC('i', 's', 'n', 'g'), &SFBankInfo::soundEngine},  {FourCC('i', 'r', 'o', 'm'), &SFBankInfo::romName},
    {FourCC('I', 'N', 'A', 'M'), &SFBankInfo::bankName},     {FourCC('I', 'P', 'R', 'D'), &SFBankInfo::product},
    {FourCC('I', 'C', 'R', 'D'), &SFBankInfo::creationDate}, {FourCC('I', 'E', 'N', 'G'), &SFBankInfo::engineers},
    {FourCC('I', 'S', 'F', 'T'), &SFBankInfo::tool},         {FourCC('I', 'C', 'O', 'P'), &SFBankInfo::copyright},
    {FourCC('I', 'C', 'M', 'T'), &SFBankInfo::comment},
};

// Reads the sub-chunks in whatever order they come; if a text chunk is repeated, the last one that
// is not empty wins.
void ReadInfo(ChunkReader& r, const ChunkInfo& list, SFBankInfo& info) {
    ChunkInfo c = AnyChunk();
    while (r.Descend(&c, &list, 0) == 0) {
        switch (c.id) {
        case FourCC('i', 'f', 'i', 'l'):
        case FourCC('i', 'v', 'e', 'r'): {
            // The buffer starts as zeros and the read is capped at 4 bytes, so a short chunk gives
            // 0 for the missing parts and a long one cannot overrun it.
            uint8_t b[4] = {};
            r.ReadBytes(b, int32_t(std::min<uint32_t>(c.size, 4)));
            if (c.id == FourCC('i', 'f', 'i', 'l')) {
                info.versionMajor = U16(b);
                info.versionMinor = U16(b + 2);
            } else {
                info.romMajor = U16(b);
                info.romMinor = U16(b + 2);
            }
            break;
        }
        default:
            for (const InfoText& text : kInfoTexts)
                if (c.id == text.id)
                    ReadText(r, c, info.*text.field);
            break;
        }
        // Ascend leaves the chunk however much of it was read, so unknown or partly read chunks
        // need no skipping. The record is then made afresh, because it still describes the chunk
        // just left.
        r.Ascend(&c);
        c = AnyChunk();
    }
    if (info.bankName.empty())
        info.bankName = "SoundFont Bank";
}

// The words are little-endian like the host's, so they are read as they are stored, straight into the bank's
// block; a short read leaves silence after what it read.
void ReadSamples(ChunkReader& r, const ChunkInfo& c, SoundFontBank::SampleWords& samples) {
    // An odd last byte makes no whole word and is dropped.
    size_t count = c.size / 2;
    if (count < 1)
        return;
    // The allocator leaves the new words uninitialised, so the fill after the loop is needed:
    // without it a short read would leave indeterminate words to be played.
    samples.resize(count);
    // ReadBytes takes a signed 32-bit byte count, which a large chunk could exceed; a piece is at
    // most 2 MiB. A chunk of 2,500,000 words is read as 1,048,576, again 1,048,576, and 402,848
    // words.
    constexpr size_t kPiece = size_t{1} << 20;
    size_t done = 0;
    while (done < count) {
        size_t want = std::min(kPiece, count - done);
        // A negative result counts as nothing read, and half a word at the end of a short read is
        // not counted, so the fill overwrites it.
        size_t got = size_t(std::max(r.ReadBytes(samples.data() + done, int32_t(want * 2)), 0)) / 2;
        done += got;
        if (got < want)
            break;
    }
    std::fill(samples.begin() + std::ptrdiff_t(done), samples.end(), int16_t{0});
}

// Appends every whole record of the chunk, in file order.
template <size_t RecordSize, class T, class Parse>
void ReadRecords(ChunkReader& r, const ChunkInfo& c, std::vector<T>& list, Parse parse) {
    // Bytes after the last whole record are ignored: a 100-byte chunk of 38-byte records gives 2
    // records. A short read ends the list early and keeps the records already added.
    size_t count = c.size / RecordSize;
    uint8_t rec[RecordSize];
    for (size_t i = 0; i < count; ++i) {
        if (r.ReadBytes(rec, int32_t(RecordSize)) < int32_t(RecordSize))
            break;
        list.push_back(parse(rec));
    }
}

SFBag ParseBag(const uint8_t* p) {
    return {U16(p), U16(p + 2)};
}

SFModulator ParseMod(const uint8_t* p) {
    return {U16(p), U16(p + 2), int16_t(U16(p + 4)), U16(p + 6), U16(p + 8)};
}

SFGenerator ParseGen(const uint8_t* p) {
    SFGenerator g{U16(p), int16_t(U16(p + 2))};
    // The zone walks use the operator directly as an index into gen, so numbers above SFG_EndOper
    // are folded into a reserved one here.
    if (g.oper > SFG_EndOper)
        g.oper = SFG_Reserved1;
    return g;
}

// The template argument of each ReadRecords call is the size of the record in the file, and the
// offsets in its parser must stay below it. The terminal records are kept in the lists, since the
// walks need them to end the last real entry.
void ReadHydra(ChunkReader& r, const ChunkInfo& list, SoundFontBank& bank) {
    ChunkInfo c = AnyChunk();
    while (r.Descend(&c, &list, 0) == 0) {
        switch (c.id) {
        case FourCC('p', 'h', 'd', 'r'):
            ReadRecords<38>(r, c, bank.presets, [](const uint8_t* p) {
                SFPresetHeader h;
                h.name = NameBytes(p, 20);
                h.preset = U16(p + 20);
                h.bank = U16(p + 22);
                h.bagIndex = U16(p + 24);
                h.library = U32(p + 26);
                h.genre = U32(p + 30);
                h.morphology = U32(p + 34);
                return h;
            });
            break;
        case FourCC('p', 'b', 'a', 'g'):
            ReadRecords<4>(r, c, bank.presetBags, ParseBag);
            break;
        case FourCC('i', 'b', 'a', 'g'):
            ReadRecords<4>(r, c, bank.instrumentBags, ParseBag);
            break;
        case FourCC('p', 'm', 'o', 'd'):
            ReadRecords<10>(r, c, bank.presetMods, ParseMod);
            break;
        case FourCC('i', 'm', 'o', 'd'):
            ReadRecords<10>(r, c, bank.instrumentMods, ParseMod);
            break;
        case FourCC('p', 'g', 'e', 'n'):
            ReadRecords<4>(r, c, bank.presetGens, ParseGen);
            break;
        case FourCC('i', 'g', 'e', 'n'):
            ReadRecords<4>(r, c, bank.instrumentGens, ParseGen);
            break;
        case FourCC('i', 'n', 's', 't'):
            ReadRecords<22>(r, c, bank.instruments, [](const uint8_t* p) {
                return SFInstrument{NameBytes(p, 20), U16(p + 20)};
            });
            break;
        // The version comes from the INFO list, so that list has to precede this one in the file;
        // until it is read the version is 0 and the sample headers are skipped.
        case FourCC('s', 'h', 'd', 'r'):
            // Version-1 banks have no usable sample headers.
            if (bank.info.versionMajor < 2)
                break;
            ReadRecords<46>(r, c, bank.sampleHeaders, [](const uint8_t* p) {
                SFSampleHeader s;
                s.name = NameBytes(p, 20);
                s.start = U32(p + 20);
                s.end = U32(p + 24);
                s.loopStart = U32(p + 28);
                s.loopEnd = U32(p + 32);
                s.sampleRate = float(U32(p + 36));
                s.originalPitch = p[40];
                s.pitchCorrection = int8_t(p[41]);
                s.sampleLink = U16(p + 42);
                s.sampleType = U16(p + 44);
                // All four positions move by the same amount, so the sample's length and loop stay
                // as stored: a start of 1000 becomes 506.
                if (s.sampleType & kSFRomSample) {
                    s.start -= kSFRomOffset;
                    s.end -= kSFRomOffset;
                    s.loopStart -= kSFRomOffset;
                    s.loopEnd -= kSFRomOffset;
                }
                return s;
            });
            break;
        default:
            break;
        }
        r.Ascend(&c);
        c = AnyChunk();
    }
}

std::string Extension(const std::string& fileName) {
    // Separators are searched together with the dot, so a dot in a folder name is not taken for an
    // extension: "bank.v1/piano" has none. Trailing blanks are cut, so "A.SFX " still gives
    // ".SFX".
    size_t cut = fileName.find_last_of("\\:/.");
    if (cut == std::string::npos || fileName[cut] != '.')
        return std::string();
    std::string ext = fileName.substr(cut);
    while (!ext.empty() && std::isspace(uint8_t(ext.back())))
        ext.pop_back();
    return ext;
}

} // namespace

// Lists are taken in file order, and unknown ones are passed over. A bank without a matching RIFF
// form fails before anything is stored.
bool SoundFontBank::Load(kvLib::kvFile& file) {
    uint32_t form = EqualsNoCaseAscii(Extension(file.GetPath().GetText()), ".SFX") ? FourCC('s', 'f', 'x', 'b')
                                                                                   : FourCC('s', 'f', 'b', 'k');
    ChunkReader r(file);
    ChunkInfo riff = AnyChunk();
    riff.formType = form;
    if (r.Descend(&riff, nullptr, kvLib::kFindRiff) != 0)
        return false;
    bool found = false;
    ChunkInfo c = AnyChunk();
    while (r.Descend(&c, &riff, 0) == 0) {
        if (c.id == kLIST) {
            if (c.formType == FourCC('I', 'N', 'F', 'O')) {
                ReadInfo(r, c, info);
            } else if (c.formType == FourCC('s', 'd', 't', 'a')) {
                ChunkInfo words = AnyChunk();
                words.id = FourCC('s', 'm', 'p', 'l');
                // The sample data is copied only when it cannot be mapped. MapSamples opens the
                // file again by its path instead of reading through r, so r still stands at the
                // start of the words for ReadSamples.
                if (r.Descend(&words, &c, kvLib::kFindChunk) == 0 && !MapSamples(file, words.dataOffset, words.size))
                    ReadSamples(r, words, samples);
                found = true;
            } else if (c.formType == FourCC('p', 'd', 't', 'a')) {
                ReadHydra(r, c, *this);
                found = true;
            }
        }
        r.Ascend(&c);
        c = AnyChunk();
    }
    return found;
}

// Any earlier view is dropped first, so a failure leaves the object empty.
bool SampleView::Map(const std::string& hostPath) {
    Reset();
    const std::u16string path = PathFromUtf8(hostPath);
    HANDLE file = path.empty()
                      ? INVALID_HANDLE_VALUE
                      : CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // Under the Win32 rules the mapping keeps the file open and the view keeps the mapping alive,
    // so both handles can be closed early and Reset only has to unmap the view.
    CloseHandle(file);
    if (!mapping)
        return false;
    // The view holds the size the file had when it was opened, or is not made: every bound is checked against it.
    const size_t length = size_t(uint64_t(high) << 32 | low);
    const void* start = low == INVALID_FILE_SIZE ? nullptr : MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, length);
    CloseHandle(mapping);
    if (!start)
        return false;
    bytes = static_cast<const uint8_t*>(start);
    size = length;
    return true;
}

void SampleView::Reset() {
    if (bytes)
        UnmapViewOfFile(bytes);
    bytes = nullptr;
    size = 0;
}

// Returns false when the words must be copied instead: for a file that is not on the disk, for
// less than one word, or for an odd offset, at which int16_t words would be misaligned. The end of
// the words is computed in 64 bits, since offset plus size can wrap in 32: 0xFFFFFFF0 + 0x20 would
// give 0x10 and pass the bound.
bool SoundFontBank::MapSamples(kvLib::kvFile& file, uint32_t offset, uint32_t byteCount) {
    mappedWords = nullptr;
    mappedCount = 0;
    view.Reset();
    if (file.GetKind() != kvLib::kvFileKindDisk || byteCount < 2 || offset % 2 != 0)
        return false;
    if (!view.Map(HostPathFromAnsi(file.GetPath().GetText()).native()))
        return false;
    // Words that are not all inside the view (a file changed since its chunks were read) are read as before.
    if (uint64_t(offset) + byteCount > view.Size()) {
        view.Reset();
        return false;
    }
    mappedWords = reinterpret_cast<const int16_t*>(view.Bytes() + offset);
    mappedCount = byteCount / 2;
    return true;
}

// Empties the bank for another Load, which appends to the record lists and so needs them empty.
// Pointers obtained from SampleData are invalid afterwards.
void SoundFontBank::Reset() {
    presets.clear();
    presetBags.clear();
    presetGens.clear();
    presetMods.clear();
    instruments.clear();
    instrumentBags.clear();
    instrumentGens.clear();
    instrumentMods.clear();
    sampleHeaders.clear();
    path.clear();
    info = SFBankInfo();
    samples.clear();
    // Clearing alone keeps the vector's capacity, so the large sample block is asked to be given
    // back.
    samples.shrink_to_fit();
    mappedWords = nullptr;
    mappedCount = 0;
    view.Reset();
}

int SoundFontBank::FindPreset(int bankNumber, int presetNumber) const {
    // Adding 1 to i, rather than subtracting 1 from the size, keeps an empty list from wrapping to
    // a huge bound.
    for (size_t i = 0; i + 1 < presets.size(); ++i)
        if (presets[i].bank == bankNumber && presets[i].preset == presetNumber)
            return int(i);
    return -1;
}

bool SoundFontBank::GetPresetName(int bankNumber, int presetNumber, std::string& name) const {
    int p = FindPreset(bankNumber, presetNumber);
    if (p < 0 || presets[size_t(p)].name.empty())
        return false;
    name = presets[size_t(p)].name;
    return true;
}

bool SoundFontBank::GetZoneName(int bankNumber, int presetNumber, int key, std::string& name) const {
    int p = FindPreset(bankNumber, presetNumber);
    if (p < 0)
        return false;
    VoiceParams v;
    // Room for one record makes the walk stop at the first voice. The instrument and sample
    // indices it returns were checked by the walk, so they can be used directly below.
    if (WalkZones(p, key, 64, &v, 1) < 1)
        return false;
    name = instruments[size_t(v.instrument)].name + " - " + sampleHeaders[size_t(v.sample)].name;
    return true;
}

// Sets the values an instrument zone has before its own generators apply. Times are in timecents,
// so -12000 means 2^(-12000/1200) = 1/1024 second; a root key of -1 lies outside 0 to 127 and so
// means no override.
void VoiceParams::SetDefaults() {
    std::fill(std::begin(gen), std::end(gen), 0);
    gen[SFG_InitialFilterFc] = 13500;
    for (int op :
         {SFG_DelayModLFO, SFG_DelayVibLFO, SFG_DelayModEnv, SFG_AttackModEnv, SFG_HoldModEnv, SFG_DecayModEnv,
          SFG_ReleaseModEnv, SFG_DelayVolEnv, SFG_AttackVolEnv, SFG_HoldVolEnv, SFG_DecayVolEnv, SFG_ReleaseVolEnv})
        gen[op] = -12000;
    gen[SFG_ScaleTuning] = 100;
    gen[SFG_OverridingRootKey] = -1;
    rootKey = 60;
    rootPitch = 6000;
}

namespace {

bool InRange(int16_t amount, int value) {
    // The amount is made unsigned before the shift, so a high bound of 128 or more does not turn
    // negative. 0x7F3C gives 60 to 127, which lets key 64 through and refuses key 59.
    int lo = uint16_t(amount) & 0xFF, hi = uint16_t(amount) >> 8;
    return lo <= value && value <= hi;
}

// The half-open range [first, next) of a list entry, kept inside a list of count entries whose last
// entry only bounds the one before it.
bool BoundedRange(size_t first, size_t next, size_t count, size_t& begin, size_t& end) {
    begin = first;
    // Indices that run backwards leave begin at or past end, which callers can treat as an empty
    // range.
    end = std::min(next, count);
    return begin < end;
}

} // namespace

// Goes through the preset's zones in order and returns the number of records filled, 0 for a bad
// index or the terminal preset.
int SoundFontBank::WalkZones(int presetIndex, int key, int velocity, VoiceParams* out, int maxVoices) const {
    if (presetIndex < 0 || size_t(presetIndex) + 1 >= presets.size() || maxVoices < 1)
        return 0;
    size_t bagBegin, bagEnd;
    // The empty test comes first because size() - 1 would wrap. The last bag is left out of the
    // count since the loop reads bag b + 1 to find where the generators of bag b end.
    if (presetBags.empty() ||
        !BoundedRange(presets[size_t(presetIndex)].bagIndex, presets[size_t(presetIndex) + 1].bagIndex,
                      presetBags.size() - 1, bagBegin, bagEnd))
        return 0;
    VoiceParams base;
    // Preset generators are amounts added to the instrument's values, so they start at zero and
    // not at the defaults.
    std::fill(std::begin(base.gen), std::end(base.gen), 0);
    int count = 0;
    for (size_t b = bagBegin; b < bagEnd && count < maxVoices; ++b) {
        VoiceParams zone = base;
        bool ended = false;
        size_t genBegin, genEnd;
        // The result can be ignored: an empty range simply gives the loop below no turns.
        BoundedRange(presetBags[b].genIndex, presetBags[b + 1].genIndex, presetGens.size(), genBegin, genEnd);
        for (size_t g = genBegin; g < genEnd && !ended; ++g) {
            const SFGenerator& gen = presetGens[g];
            switch (gen.oper) {
            case SFG_Keynum:
            case SFG_Velocity:
                break;
            case SFG_KeyRange:
                ended = !InRange(gen.amount, key);
                break;
            case SFG_VelRange:
                ended = !InRange(gen.amount, velocity);
                break;
            case SFG_Instrument:
                // The running count goes in and the new total comes out, so voices of several
                // instruments follow one another in out under one limit.
                count = WalkInstrument(uint16_t(gen.amount), zone, key, velocity, out, count, maxVoices);
                ended = true;
                break;
            default:
                zone.gen[gen.oper] = gen.amount;
                break;
            }
        }
        // A zone that reaches its end without an instrument or a failed range is global: its
        // generators become the starting values of the zones after it, which may still replace
        // them. One that ended leaves base untouched.
        if (!ended)
            base = zone;
    }
    return count;
}

// Appends the voices of one instrument after the count already in out and returns the new total.
// presetZone holds the amounts to add to each voice.
int SoundFontBank::WalkInstrument(int instrumentIndex, const VoiceParams& presetZone, int key, int velocity,
                                  VoiceParams* out, int count, int maxVoices) const {
    // The terminal record has no following record to bound its zones.
    if (size_t(instrumentIndex) + 1 >= instruments.size())
        return count;
    size_t bagBegin, bagEnd;
    if (instrumentBags.empty() ||
        !BoundedRange(instruments[size_t(instrumentIndex)].bagIndex, instruments[size_t(instrumentIndex) + 1].bagIndex,
                      instrumentBags.size() - 1, bagBegin, bagEnd))
        return count;
    VoiceParams base;
    base.SetDefaults();
    base.key = key;
    base.velocity = velocity;
    // Range tests use these values, which a Keynum or Velocity generator replaces for the
    // generators after it. With key 60 played, Keynum 40 followed by a range of 36 to 47 passes,
    // yet the voice's key stays 60.
    int testKey = key, testVel = velocity;
    for (size_t b = bagBegin; b < bagEnd && count < maxVoices; ++b) {
        VoiceParams zone = base;
        int zoneKey = testKey, zoneVel = testVel;
        bool ended = false;
        size_t genBegin, genEnd;
        BoundedRange(instrumentBags[b].genIndex, instrumentBags[b + 1].genIndex, instrumentGens.size(), genBegin,
                     genEnd);
        for (size_t g = genBegin; g < genEnd && !ended; ++g) {
            const SFGenerator& gen = instrumentGens[g];
            switch (gen.oper) {
            case SFG_Keynum:
                zoneKey = gen.amount;
                break;
            case SFG_Velocity:
                zoneVel = gen.amount;
                break;
            case SFG_KeyRange:
                ended = !InRange(gen.amount, zoneKey);
                break;
            case SFG_VelRange:
                ended = !InRange(gen.amount, zoneVel);
                break;
            case SFG_SampleID: {
                ended = true;
                // The cast restores indices above 32767, which the signed amount holds as
                // negative: -25536 is sample 40000. An index outside the list ends the zone
                // without a voice.
                size_t s = uint16_t(gen.amount);
                if (s >= sampleHeaders.size())
                    break;
                const SFSampleHeader& sh = sampleHeaders[s];
                // A zone writes at most one record, and the loop condition has already left room
                // for it.
                VoiceParams& v = out[count++];
                v = zone;
                v.instrument = instrumentIndex;
                v.sample = int32_t(s);
                v.romSample = (sh.sampleType & kSFRomSample) != 0;
                int32_t* f = v.gen;
                const int32_t* pz = presetZone.gen;
                // The positions must be worked out before the preset amounts are added to f below,
                // or the preset's fine offset would count twice. A header start of 1000 with fine
                // offset 20, coarse offset 1 and preset offset 5 gives 20 + 32768 + 1000 + 5 =
                // 33793. The 64-bit sums keep negative offsets from wrapping against the unsigned
                // header fields.
                v.start = int64_t(f[SFG_StartAddrsOffset]) + int64_t(f[SFG_StartAddrsCoarseOffset]) * 32768 + sh.start +
                          pz[SFG_StartAddrsOffset];
                v.end = int64_t(f[SFG_EndAddrsOffset]) + int64_t(f[SFG_EndAddrsCoarseOffset]) * 32768 + sh.end +
                        pz[SFG_EndAddrsOffset];
                v.loopStart = int64_t(f[SFG_StartloopAddrsOffset]) +
                              int64_t(f[SFG_StartloopAddrsCoarseOffset]) * 32768 + sh.loopStart +
                              pz[SFG_StartloopAddrsOffset];
                v.loopEnd = int64_t(f[SFG_EndloopAddrsOffset]) + int64_t(f[SFG_EndloopAddrsCoarseOffset]) * 32768 +
                            sh.loopEnd + pz[SFG_EndloopAddrsOffset];
                for (int op = 0; op < 60; ++op)
                    f[op] += pz[op];
                v.sampleRate = sh.sampleRate;
                // Read after the sum, so a preset amount shifts the override too.
                int override = f[SFG_OverridingRootKey];
                if (override >= 0 && override <= 127) {
                    v.rootKey = override;
                    v.rootPitch = override * 100;
                } else if (sh.originalPitch >= 128) {
                    // Header pitches from 128 up are no key numbers, so key 60 stands in for them.
                    // rootPitch is in cents: key 60 with a correction of 5 gives 5995, whereas an
                    // override takes no correction.
                    v.rootKey = 60;
                    v.rootPitch = 6000 - sh.pitchCorrection;
                } else {
                    v.rootKey = sh.originalPitch;
                    v.rootPitch = sh.originalPitch * 100 - sh.pitchCorrection;
                }
                break;
            }
            default:
                zone.gen[gen.oper] = gen.amount;
                break;
            }
        }
        // As in the preset walk, a zone without a sample is global; here it also passes on its
        // replaced key and velocity for the range tests.
        if (!ended) {
            base = zone;
            testKey = zoneKey;
            testVel = zoneVel;
        }
    }
    return count;
}
