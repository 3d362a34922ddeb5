#pragma once
// The output stream of a Type 1 font program: plain text, the eexec-encrypted section as hexadecimal digits, and
// charstrings encrypted into a buffer of their own, each then written as one entry of the CharStrings dictionary.

#include <cstdint>
#include <functional>
#include <string>

struct MENSORFILE;

namespace Type1Mode {
inline constexpr int Plain = 0;
inline constexpr int Eexec = 1;
inline constexpr int CharString = 2;
} // namespace Type1Mode

// The starting keys of the two encryptions of the Type 1 font format.
inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharStringKey = 4330;

class Type1OutputStream {
public:
    // The bytes go to the sink in pieces; the sink answers false when it could not take them.
    using Sink = std::function<bool(const char* bytes, int32_t count)>;
    explicit Type1OutputStream(Sink sink);
    // Straight to an open file.
    explicit Type1OutputStream(MENSORFILE& file);
    ~Type1OutputStream();
    Type1OutputStream(const Type1OutputStream&) = delete;
    Type1OutputStream& operator=(const Type1OutputStream&) = delete;

    // Mode 2 (charstring) also starts a new charstring: its key and its buffer.
    void SetMode(int mode);
    int Mode() const { return mode; }
    // By the mode: the plain byte, the eexec cipher as two hexadecimal digits, the charstring cipher into the
    // buffer; nothing in any other mode.
    void PutByte(uint8_t byte);
    void PutBytes(const uint8_t* data, int32_t count);
    // The charstring number encoding: one byte for -107..107, two for -1131..1131, else 255 and the four bytes of
    // the value, most significant first (every value is written).
    void PutNumber(int32_t value);
    // A double truncated toward zero, limited to the range of int32 (never wrapped).
    void PutReal(double value);
    // Every byte through PutByte; length 0 means up to the terminating NUL.
    void PutString(const char* text, int32_t length = 0);
    // The charstring built in mode 2 as the entry "/name  count RD bytes ND" of the eexec section.
    void WriteCharString(const char* name);
    // Hands the buffered bytes to the sink; false once any write failed.
    bool Flush();
    bool Failed() const { return failed; }
    int32_t CharStringLength() const { return static_cast<int32_t>(charString.size()); }

private:
    void Put(char byte);

    Sink sink;
    std::string pending;
    std::string charString;
    int mode = Type1Mode::Plain;
    uint16_t eexecKey = kEexecKey;
    uint16_t charStringKey = kCharStringKey;
    bool failed = false;
};

// One step of the encryption of the Type 1 font format: the cipher byte of a plain byte, advancing the key.
uint8_t Type1Encrypt(uint8_t plain, uint16_t& key);
// The inverse, for readers of the output.
uint8_t Type1Decrypt(uint8_t cipher, uint16_t& key);
