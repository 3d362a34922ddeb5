/*
 * Turns bytes into the text of a Type 1 font program and hands them to a sink in pieces. The mode
 * decides the path of a byte: plain and eexec bytes go to the pending buffer, charstring bytes
 * gather encrypted in a separate one. A glyph is written by entering charstring mode, putting its
 * numbers and operators, then calling WriteCharString, which sends the result through the eexec
 * encryption as well.
 */
#include "Type1OutputStream.h"

#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {
constexpr uint16_t kEncryptC1 = 52845;
constexpr uint16_t kEncryptC2 = 22719;
// The bytes are handed on in pieces of this size.
constexpr size_t kPieceSize = 4096;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Unsigned: the product leaves the range of int, and only its low 16 bits are kept.
uint16_t NextEncryptKey(uint8_t cipher, uint16_t key) {
    // With key 4330 the plain byte 0 becomes cipher 16 (4330 >> 8), and the next key is (16 +
    // 4330) * 52845 + 22719 cut to 16 bits, 48945.
    return static_cast<uint16_t>((uint32_t{cipher} + key) * kEncryptC1 + kEncryptC2);
}
} // namespace

uint8_t Type1Encrypt(uint8_t plain, uint16_t& key) {
    const uint8_t cipher = static_cast<uint8_t>(plain ^ (key >> 8));
    key = NextEncryptKey(cipher, key);
    return cipher;
}

uint8_t Type1Decrypt(uint8_t cipher, uint16_t& key) {
    const uint8_t plain = static_cast<uint8_t>(cipher ^ (key >> 8));
    // The key advances by the cipher byte here too, which keeps it in step with the encrypting
    // side.
    key = NextEncryptKey(cipher, key);
    return plain;
}

Type1OutputStream::Type1OutputStream(Sink out) : sink(std::move(out)) {}

Type1OutputStream::Type1OutputStream(MENSORFILE& file)
    : sink([&file](const char* bytes, int32_t count) { return file.Write(bytes, count) == 0; }) {}

Type1OutputStream::~Type1OutputStream() {
    Flush();
}

bool Type1OutputStream::Flush() {
    // After one failure the sink is not called again, yet the buffer is still emptied, so it
    // cannot grow without end.
    if (!pending.empty() && !failed && !sink(pending.data(), static_cast<int32_t>(pending.size())))
        failed = true;
    pending.clear();
    return !failed;
}

void Type1OutputStream::Put(char byte) {
    pending.push_back(byte);
    if (pending.size() >= kPieceSize)
        Flush();
}

void Type1OutputStream::SetMode(int value) {
    mode = value;
    if (mode == Type1Mode::CharString) {
        // The eexec key is not restarted here: its chain has to run on through the whole section,
        // across the charstrings built in between.
        charStringKey = kCharStringKey;
        charString.clear();
    }
}

void Type1OutputStream::PutByte(uint8_t byte) {
    switch (mode) {
    case Type1Mode::Eexec: {
        const uint8_t cipher = Type1Encrypt(byte, eexecKey);
        Put(kHexDigits[cipher >> 4]);
        Put(kHexDigits[cipher & 0xF]);
        break;
    }
    case Type1Mode::CharString:
        charString.push_back(static_cast<char>(Type1Encrypt(byte, charStringKey)));
        break;
    case Type1Mode::Plain:
        Put(static_cast<char>(byte));
        break;
    default:
        // A mode the format does not know writes nothing.
        break;
    }
}

void Type1OutputStream::PutBytes(const uint8_t* data, int32_t count) {
    for (int32_t i = 0; data && i < count; ++i)
        PutByte(data[i]);
}

void Type1OutputStream::PutNumber(int32_t v) {
    if (v >= -107 && v <= 107) {
        PutByte(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
        // 1000 gives 892, written as 3 + 247 = 250 and then 124.
        PutByte(static_cast<uint8_t>((v - 108) / 256 + 247));
        PutByte(static_cast<uint8_t>((v - 108) % 256));
    } else if (v >= -1131 && v <= -108) {
        PutByte(static_cast<uint8_t>((-v - 108) / 256 + 251));
        PutByte(static_cast<uint8_t>((-v - 108) % 256));
    } else {
        const uint32_t word = static_cast<uint32_t>(v);
        PutByte(255);
        for (int shift = 24; shift >= 0; shift -= 8)
            PutByte(static_cast<uint8_t>(word >> shift));
    }
}

void Type1OutputStream::PutReal(double value) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value))
        value = 0;
    PutNumber(static_cast<int32_t>(std::trunc(std::clamp<double>(value, INT32_MIN, INT32_MAX))));
}

void Type1OutputStream::PutString(const char* text, int32_t length) {
    if (!text)
        return;
    for (int32_t i = 0; length > 0 ? i < length : text[i] != 0; ++i)
        PutByte(static_cast<uint8_t>(text[i]));
}

void Type1OutputStream::WriteCharString(const char* name) {
    const std::string body = charString;
    // From here the already encrypted body is encrypted a second time, and the stream is left in
    // eexec mode.
    SetMode(Type1Mode::Eexec);
    PutString("/");
    PutString(name);
    PutString(" ");
    char count[32];
    std::snprintf(count, sizeof count, " %d RD ", static_cast<int>(body.size()));
    PutString(count);
    for (char byte : body)
        PutByte(static_cast<uint8_t>(byte));
    PutString(" ND\n");
}
