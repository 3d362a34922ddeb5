/*
 * Turns plain records of presets, instruments, samples and sample words into the bytes of a RIFF
 * bank file. A test fills an SfBuilder by hand or starts from Sine(), edits its public fields,
 * then calls Build(), which leaves the builder unchanged. Build() flattens the nested zones and
 * generators into index-linked tables, wraps each table with Chunk() and groups them with List();
 * those two apply the omissions and replacements. Find() and SetU32() work afterwards on the
 * finished bytes, so a test can also patch a built file.
 */
#pragma once
// Builds SoundFont 2 banks byte by byte for the tests: presets, instruments and sample headers
// described as plain records, with the terminal records and indexes filled in, and hooks for damage.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

// One generator record, 4 bytes in the file. Ranges and indexes travel in the same signed 16 bits
// as plain amounts.
struct SfGen {
    uint16_t oper;
    int16_t amount;
};

// Packs the low bound into the low byte and the high bound into the high byte: 60 to 72 gives 60 +
// 72 * 256 = 18492. Both bounds must fit a byte, or they spill into each other.
inline SfGen SfRange(uint16_t oper, int lo, int hi) {
    return {oper, int16_t(uint16_t(lo | hi << 8))};
}

// Generators are written in vector order and nothing sorts them, so the caller keeps the order the
// format asks for, such as a key range first.
struct SfZone {
    std::vector<SfGen> gens;
};

struct SfPreset {
    std::string name;
    uint16_t preset = 0;
    uint16_t bank = 0;
    std::vector<SfZone> zones;
};

struct SfInstrumentDef {
    std::string name;
    std::vector<SfZone> zones;
};

// Positions count sample words from the start of the bank's sample data, not bytes, and the loop
// points are not relative to start.
struct SfSampleDef {
    std::string name;
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
    uint32_t rate = 44000;
    uint8_t pitch = 69;
    int8_t correction = 0;
    uint16_t link = 0;
    uint16_t type = 1;
};

class SfBuilder {
public:
    std::vector<SfPreset> presets;
    std::vector<SfInstrumentDef> instruments;
    std::vector<SfSampleDef> samples;
    std::vector<int16_t> data;
    uint16_t versionMajor = 2;
    std::string bankName = "Test Bank";
    // Opens the RIFF body as it stands, without a length check; a reader expects four characters
    // here.
    std::string formType = "sfbk";
    // Chunks whose bytes a test replaces (by id), and chunks to leave out.
    std::map<std::string, std::vector<uint8_t>> replace;
    // Matches chunk ids and list types alike: "INAM" drops one chunk, "pdta" a whole list.
    std::vector<std::string> omit;

    // One preset (bank 0, program 0) playing one instrument whose zone plays one looped sine sample
    // of 100 samples per period at 44000 Hz with root key 69: 440 Hz at key 69.
    static SfBuilder Sine(std::vector<SfGen> instrumentGens = {}, std::vector<SfGen> presetGens = {}) {
        SfBuilder b;
        // The 46 zero words after the sample are the silent gap the format requires behind each
        // one.
        b.data.resize(1000 + 46);
        for (int i = 0; i < 1000; ++i)
            b.data[size_t(i)] = int16_t(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * i / 100.0)));
        SfSampleDef s;
        s.name = "Sine";
        s.start = 0;
        s.end = 1000;
        // The loop spans 800 words, exactly 8 periods, and starts at phase zero, so the wrap makes
        // no click.
        s.loopStart = 100;
        s.loopEnd = 900;
        b.samples.push_back(s);
        SfZone iz;
        iz.gens = instrumentGens;
        // The caller's generators go in first because the sample index (53) must close an
        // instrument zone, as the instrument index (41) must close a preset zone; readers ignore
        // what follows them.
        iz.gens.push_back({54, 1}); // loop
        iz.gens.push_back({53, 0});
        b.instruments.push_back({"SineInst", {iz}});
        SfZone pz;
        pz.gens = presetGens;
        pz.gens.push_back({41, 0});
        b.presets.push_back({"SinePreset", 0, 0, {pz}});
        return b;
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> info, sdta, pdta;
        info = Chunk("ifil", U16s({versionMajor, 1}));
        // An empty name writes no INAM chunk at all, and a replacement for INAM then has no effect
        // either.
        if (!bankName.empty())
            Append(info, Chunk("INAM", Text(bankName)));
        std::vector<uint8_t> smpl;
        for (int16_t v : data)
            Put16(smpl, uint16_t(v));
        sdta = Chunk("smpl", smpl);

        std::vector<uint8_t> phdr, pbag, pgen, pmod, inst, ibag, igen, imod, shdr;
        // Running counts of zones and generators written so far. Each record stores only where its
        // entries begin; they end where the next record's begin. Two zones with 3 and 2 generators
        // get the starts 0 and 3, and the terminal record holds 5. Both counts wrap beyond 65535.
        uint16_t bag = 0, gen = 0;
        for (const SfPreset& p : presets) {
            Name(phdr, p.name);
            Put16(phdr, p.preset);
            Put16(phdr, p.bank);
            Put16(phdr, bag);
            Put32(phdr, 0);
            Put32(phdr, 0);
            Put32(phdr, 0);
            for (const SfZone& z : p.zones) {
                Put16(pbag, gen);
                // The modulator index stays 0 because the modulator table holds nothing but its
                // terminal record.
                Put16(pbag, 0);
                ++bag;
                for (const SfGen& g : z.gens) {
                    Put16(pgen, g.oper);
                    Put16(pgen, uint16_t(g.amount));
                    ++gen;
                }
            }
        }
        // Without this terminal record the last preset would have no end for its zones.
        Name(phdr, "EOP");
        Put16(phdr, 0);
        Put16(phdr, 0);
        Put16(phdr, bag);
        Put32(phdr, 0);
        Put32(phdr, 0);
        Put32(phdr, 0);
        Put16(pbag, gen);
        Put16(pbag, 0);
        Put32(pgen, 0);
        pmod.assign(10, 0);
        // Instruments index their own zone and generator tables, so counting restarts.
        bag = gen = 0;
        for (const SfInstrumentDef& in : instruments) {
            Name(inst, in.name);
            Put16(inst, bag);
            for (const SfZone& z : in.zones) {
                Put16(ibag, gen);
                Put16(ibag, 0);
                ++bag;
                for (const SfGen& g : z.gens) {
                    Put16(igen, g.oper);
                    Put16(igen, uint16_t(g.amount));
                    ++gen;
                }
            }
        }
        Name(inst, "EOI");
        Put16(inst, bag);
        Put16(ibag, gen);
        Put16(ibag, 0);
        Put32(igen, 0);
        imod.assign(10, 0);
        auto sampleRecord = [&](const SfSampleDef& s) {
            Name(shdr, s.name);
            Put32(shdr, s.start);
            Put32(shdr, s.end);
            Put32(shdr, s.loopStart);
            Put32(shdr, s.loopEnd);
            Put32(shdr, s.rate);
            shdr.push_back(s.pitch);
            shdr.push_back(uint8_t(s.correction));
            Put16(shdr, s.link);
            Put16(shdr, s.type);
        };
        for (const SfSampleDef& s : samples)
            sampleRecord(s);
        // Zeros are spelled out because the defaults would put a rate, a pitch and a type into the
        // terminal record.
        sampleRecord(SfSampleDef{"EOS", 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // The format fixes this order of tables, with modulators ahead of generators.
        for (auto [id, bytes] : std::vector<std::pair<const char*, std::vector<uint8_t>*>>{{"phdr", &phdr},
                                                                                           {"pbag", &pbag},
                                                                                           {"pmod", &pmod},
                                                                                           {"pgen", &pgen},
                                                                                           {"inst", &inst},
                                                                                           {"ibag", &ibag},
                                                                                           {"imod", &imod},
                                                                                           {"igen", &igen},
                                                                                           {"shdr", &shdr}})
            Append(pdta, Chunk(id, *bytes));

        std::vector<uint8_t> body;
        for (char c : formType)
            body.push_back(uint8_t(c));
        Append(body, List("INFO", info));
        Append(body, List("sdta", sdta));
        Append(body, List("pdta", pdta));
        std::vector<uint8_t> file;
        for (char c : std::string("RIFF"))
            file.push_back(uint8_t(c));
        // The form type is already in the body, so the size covers it: the file's length less 8.
        Put32(file, uint32_t(body.size()));
        Append(file, body);
        return file;
    }

    // Offset of the first chunk with this id in a built file (its id's first byte); -1 when absent.
    static long Find(const std::vector<uint8_t>& file, const std::string& id) {
        // Starts behind the 12-byte RIFF header and compares at every byte instead of walking the
        // chunks, so equal bytes in a name or in sample data match too. The id needs at least four
        // characters. For a list type the result points at the type, 8 bytes after its "LIST".
        for (size_t i = 12; i + 4 <= file.size(); ++i)
            if (std::memcmp(file.data() + i, id.data(), 4) == 0)
                return long(i);
        return -1;
    }
    // Overwrites four bytes in place, low byte first, and never grows the file, so at + 3 must lie
    // inside it. A chunk's size field is at Find() + 4.
    static void SetU32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    }

private:
    static void Put16(std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static void Put32(std::vector<uint8_t>& b, uint32_t v) {
        Put16(b, uint16_t(v));
        Put16(b, uint16_t(v >> 16));
    }
    static void Append(std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
    }
    // Always writes 20 bytes: short names are padded with zeros, longer ones cut, and a name of 20
    // or more characters ends without a zero.
    static void Name(std::vector<uint8_t>& b, const std::string& n) {
        for (size_t i = 0; i < 20; ++i)
            b.push_back(i < n.size() ? uint8_t(n[i]) : 0);
    }
    static std::vector<uint8_t> U16s(std::initializer_list<uint16_t> v) {
        std::vector<uint8_t> b;
        for (uint16_t x : v)
            Put16(b, x);
        return b;
    }
    static std::vector<uint8_t> Text(const std::string& s) {
        std::vector<uint8_t> b(s.begin(), s.end());
        b.push_back(0);
        return b;
    }
    std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& bytes) const {
        std::vector<uint8_t> c;
        // Omission wins over replacement; the empty result then appends nothing to the parent.
        for (const std::string& o : omit)
            if (o == id)
                return c;
        auto r = replace.find(id);
        const std::vector<uint8_t>& body = r != replace.end() ? r->second : bytes;
        for (char ch : id)
            c.push_back(uint8_t(ch));
        Put32(c, uint32_t(body.size()));
        Append(c, body);
        // Chunks start at even offsets, but the pad byte is not counted: 5 bytes of data give a
        // size of 5 and 14 bytes in all.
        if (body.size() & 1)
            c.push_back(0);
        return c;
    }
    std::vector<uint8_t> List(const std::string& type, const std::vector<uint8_t>& body) const {
        std::vector<uint8_t> c;
        for (const std::string& o : omit)
            if (o == type)
                return c;
        for (char ch : std::string("LIST"))
            c.push_back(uint8_t(ch));
        // The size includes the four characters of the type: a body of 10 bytes is stored as 14.
        // No padding is needed, as the chunks inside already have even lengths.
        Put32(c, uint32_t(body.size() + 4));
        for (char ch : type)
            c.push_back(uint8_t(ch));
        Append(c, body);
        return c;
    }
};

// A bank of one sine instrument written under the name in a scratch folder; its path.
template <class Folder> std::string WriteSineBank(Folder& folder, const std::string& name = "bank.sf2") {
    // Kept in a variable so that begin() and end() below come from the same vector; the range
    // constructor keeps the zero bytes.
    const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
    folder.Write(name, std::string(bank.begin(), bank.end()));
    return folder.File(name);
}
