// The text natives: raw text records with their caret commands in 8-bit or UTF-16 form, font numbers and names, the
// document's default music font and the host's reading of one caret command at a time.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>
#include <vector>

namespace xmlbridge {
namespace {

// Serves static Java methods by turning their arguments into host calls, with each body run inside
// Guarded together with a value for failure. The raw text natives hold no state of their own: tag,
// version, encoding and record number are read from the Java object on each call. Create and load
// write the record number back to the object, and save and delete later find their record by it.
// The caret parser uses the same object for its style, copying it into a host structure before the
// call and back after it. TextNatives at the end lists the functions for Java.
constexpr size_t kFontNameBytes = 256;

// The Java int is compared as unsigned, so a negative value counts as a very high version and
// selects UTF-16.
bool Utf16Form(JNIEnv* env, jobject text) {
    return static_cast<uint32_t>(env->GetIntField(text, Java().rawText.versionValue)) >= kBridgeVersion;
}

uint32_t TagOf(JNIEnv* env, jobject text) {
    return static_cast<uint32_t>(env->GetIntField(text, Java().rawText.tagValue));
}

// Hands out a new local reference that the callers do not delete; the Java VM frees it when the
// native method returns.
jstring Encoding(JNIEnv* env, jobject object) {
    return static_cast<jstring>(env->GetObjectField(object, Java().rawText.encoding));
}

// The object's text as the host keeps it: zero-terminated bytes in its encoding or zero-terminated UTF-16.
bool HostText(JNIEnv* env, jobject text, std::vector<unsigned char>& bytes) {
    auto string = static_cast<jstring>(env->GetObjectField(text, Java().rawText.text));
    if (Utf16Form(env, text)) {
        const std::optional<std::u16string> units = JavaStringToUtf16(env, string);
        if (!units)
            return false;
        // The size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8 bytes. The
        // copy below may read that far because c_str() ends in a zero unit.
        bytes.resize((units->size() + 1) * sizeof(char16_t));
        std::memcpy(bytes.data(), units->c_str(), bytes.size());
        return true;
    }
    const std::optional<std::string> encoded = JavaStringToBytesEncoded(env, string, Encoding(env, text));
    if (!encoded)
        return false;
    // The encoded bytes are taken whole, including any zero among them, and one terminator
    // follows, so three bytes make a record of four.
    bytes.assign(encoded->begin(), encoded->end());
    bytes.push_back(0);
    return true;
}

jboolean JNICALL createRawText(JNIEnv* env, jclass, jobject text, jshort number) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        std::vector<unsigned char> bytes;
        if (!text || !HostText(env, text, bytes))
            return JNI_FALSE;
        OthersKey key{number, 0, 0};
        if (api::SX_CreateEData(TagOf(env, text), &key, bytes.data(), static_cast<int32_t>(bytes.size()),
                                kBridgeVersion) == 0)
            return JNI_FALSE;
        // The number is taken from the key after the call, since the host gets the key by address
        // and may change it. A failed create returns earlier and leaves the object's number as it
        // was.
        env->SetShortField(text, Java().rawText.rawTextNumber, key.cmper);
        return JNI_TRUE;
    });
}

jboolean JNICALL saveRawText(JNIEnv* env, jclass, jobject text) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        std::vector<unsigned char> bytes;
        if (!text || !HostText(env, text, bytes))
            return JNI_FALSE;
        // The record is found by the number the object holds, so that must have been set before,
        // by a create, a load or the Java side.
        OthersKey key{env->GetShortField(text, Java().rawText.rawTextNumber), 0, 0};
        return api::SX_SaveEData(TagOf(env, text), &key, bytes.data(), static_cast<int32_t>(bytes.size()),
                                 kBridgeVersion) != 0;
    });
}

// Works in three steps: move the key to a neighbour if asked, ask for the size, then read the
// bytes. With direction 0, a number without a record is no failure: the size query fails, the
// object gets an empty text and the result is true. A step that finds nothing, or a read that
// fails after its size was told, returns false and changes nothing in the object.
jboolean JNICALL loadRawText(JNIEnv* env, jclass, jobject text, jshort number, jint direction) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!text || direction < -1 || direction > 1)
            return JNI_FALSE;
        const uint32_t tag = TagOf(env, text);
        OthersKey key{number, 0, 0};
        // The step passes no buffer and a size of 0, because it is needed just to move the key;
        // the text is read below at the key it arrives at.
        if (direction == -1 && api::SX_PreviousEData(tag, &key, nullptr, 0, kBridgeVersion) == 0)
            return JNI_FALSE;
        if (direction == 1 && api::SX_NextEData(tag, &key, nullptr, 0, kBridgeVersion) == 0)
            return JNI_FALSE;
        int32_t size = 0;
        const bool utf16 = Utf16Form(env, text);
        jstring loaded = nullptr;
        if (api::SX_LoadEData(tag, &key, nullptr, &size, kBridgeVersion) == 0 || size <= 0) {
            loaded = utf16 ? NewJavaStringFromUtf16(env, u"") : NewJavaString(env, "");
        } else {
            // The two extra zero bytes end the text in either form, even when the record has no
            // terminator of its own.
            std::vector<unsigned char> buffer(static_cast<size_t>(size) + sizeof(char16_t), 0);
            // The read gets its own variable for the size, so the conversions below still work
            // with the size the buffer was made for.
            int32_t room = size;
            if (api::SX_LoadEData(tag, &key, buffer.data(), &room, kBridgeVersion) == 0)
                return JNI_FALSE;
            if (utf16) {
                // Halving drops an odd last byte: a size of 7 gives 3 units, with a fourth left as
                // zero. The bytes are copied and not cast, because a byte buffer may not be read
                // as char16_t.
                std::vector<char16_t> units(static_cast<size_t>(size) / 2 + 1, u'\0');
                std::memcpy(units.data(), buffer.data(), static_cast<size_t>(size) / 2 * sizeof(char16_t));
                loaded = NewJavaStringFromUtf16(env, units.data(), static_cast<size_t>(size) / 2);
            } else {
                loaded = NewJavaStringEncoded(env, reinterpret_cast<const char*>(buffer.data()),
                                              static_cast<size_t>(size), Encoding(env, text));
            }
        }
        if (!loaded)
            return JNI_FALSE;
        // Text and number are set together after the last step that can return false, so the
        // object does not end up with the number of one record and the text of another.
        env->SetObjectField(text, Java().rawText.text, loaded);
        env->SetShortField(text, Java().rawText.rawTextNumber, key.cmper);
        return JNI_TRUE;
    });
}

jboolean JNICALL deleteRawText(JNIEnv* env, jclass, jobject text) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!text)
            return JNI_FALSE;
        // Nothing is written to the object, which keeps its text and number after the record is
        // gone.
        OthersKey key{env->GetShortField(text, Java().rawText.rawTextNumber), 0, 0};
        return api::SX_DeleteEData(TagOf(env, text), &key, kBridgeVersion) != 0;
    });
}

jboolean JNICALL anyRawText(JNIEnv* env, jclass, jobject text) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!text)
            return JNI_FALSE;
        // Steps forward from number 0 and drops the key it arrives at; the answer is simply
        // whether the step found a record.
        OthersKey key{0, 0, 0};
        return api::SX_NextEData(TagOf(env, text), &key, nullptr, 0, kBridgeVersion) != 0;
    });
}

jshort JNICALL fontNameToNum(JNIEnv* env, jclass, jstring name) {
    return Guarded<jshort>(-1, [&]() -> jshort {
        char field[kFontNameBytes] = {};
        // A name that cannot be put into the field gives -1 without asking the host; otherwise the
        // host's number is returned unchanged.
        if (!JavaStringToByteField(env, name, field, sizeof field, true))
            return -1;
        return api::SX_FontNameToNum(reinterpret_cast<const unsigned char*>(field), kBridgeVersion);
    });
}

jstring JNICALL fontNumToName(JNIEnv* env, jclass, jshort font) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        char name[kFontNameBytes] = {};
        // A number the host has no name for gives an empty string, so Java need not take null for
        // an unknown font.
        if (api::SX_FontNumToName(font, name, kBridgeVersion) == 0)
            return NewJavaString(env, "");
        // The array size bounds the reading, so a name that fills all 256 bytes without a zero is
        // not read past its end.
        return NewJavaString(env, name, sizeof name);
    });
}

jboolean JNICALL setDefaultMusicFont(JNIEnv*, jclass, jshort font, jshort size, jshort efx) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const int year = HostReleaseYear();
        if (year < 2008)
            return JNI_FALSE;
        // Hosts of 2008 and 2009 are called with the 2008 version, and those from 2010 on with the
        // bridge's own. Older ones were refused above without a call.
        const uint32_t version = year >= 2010 ? kBridgeVersion : kVersion2008;
        // Only the low byte of the answer counts: 0x0100 reads as false and 0x0101 as true.
        return (api::SX_SetDefaultMusicFont(font, size, efx, version) & 0xFF) != 0;
    });
}

// The style state of the text object as the host's caret parser takes it, and back.
PlugInTextState StateOf(JNIEnv* env, jobject style) {
    const RawTextMembers& r = Java().rawText;
    // Starts zeroed, so whatever is not filled in below reaches the host as zero.
    PlugInTextState state{};
    state.font = env->GetShortField(style, r.font);
    state.size = env->GetShortField(style, r.size);
    state.effects = env->GetShortField(style, r.efx);
    // Each colour part is cut to its low 8 bits, so 300 becomes 44. The four bytes go into
    // values[0] in memory order, and KeepState takes them out in the same order, so the pair works
    // with either byte order.
    const unsigned char colour[4] = {static_cast<unsigned char>(env->GetIntField(style, r.red)),
                                     static_cast<unsigned char>(env->GetIntField(style, r.green)),
                                     static_cast<unsigned char>(env->GetIntField(style, r.blue)), 0};
    std::memcpy(&state.values[0], colour, sizeof colour);
    state.values[1] = env->GetIntField(style, r.tracking);
    state.values[2] = env->GetIntField(style, r.baselineShift);
    state.values[3] = env->GetIntField(style, r.superscript);
    return state;
}

// Must mirror StateOf index by index, or a style would change merely by passing through the
// parser. The fourth colour byte is copied out but has no field to go to.
void KeepState(JNIEnv* env, jobject style, const PlugInTextState& state, int16_t literal) {
    const RawTextMembers& r = Java().rawText;
    unsigned char colour[4] = {};
    std::memcpy(colour, &state.values[0], sizeof colour);
    env->SetShortField(style, r.font, state.font);
    env->SetShortField(style, r.size, state.size);
    env->SetShortField(style, r.efx, state.effects);
    env->SetIntField(style, r.red, colour[0]);
    env->SetIntField(style, r.green, colour[1]);
    env->SetIntField(style, r.blue, colour[2]);
    env->SetIntField(style, r.tracking, state.values[1]);
    env->SetIntField(style, r.baselineShift, state.values[2]);
    env->SetIntField(style, r.superscript, state.values[3]);
    env->SetBooleanField(style, r.singleCaret, literal != 0 ? JNI_TRUE : JNI_FALSE);
}

jstring JNICALL parseCaretCommand(JNIEnv* env, jclass, jobject style, jstring text) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (!style || !text)
            return nullptr;
        // The host works on this copy, so the returns for a text that cannot be converted leave
        // the style object as it was.
        PlugInTextState state = StateOf(env, style);
        const int32_t tag = static_cast<int32_t>(TagOf(env, style));
        int16_t literal = 0;
        jstring rest = nullptr;
        const auto version = static_cast<uint32_t>(env->GetIntField(style, Java().rawText.versionValue));
        if (version >= kBridgeVersion) {
            const std::optional<std::u16string> units = JavaStringToUtf16(env, text);
            if (!units)
                return nullptr;
            const char16_t* after =
                api::SX_ParseCaretCommand_UTF16(units->c_str(), &literal, tag, &state, kBridgeVersion);
            // The host answers a place inside the text; anything else is taken as its end.
            const char16_t* end = units->c_str() + units->size();
            if (!after || after < units->c_str() || after > end)
                after = end;
            // The rest is what lies between the host's place and the end: with 12 units and a
            // place 9 units in, 3 are left, and a place at the end gives a length of 0. The
            // pointer leads into units, which must live until this string is made.
            rest = NewJavaStringFromUtf16(env, after, static_cast<size_t>(end - after));
        } else {
            // The same encoding turns the text into bytes and the rest back into a string, so the
            // characters after the command come back as they went in.
            const jstring encoding = Encoding(env, style);
            const std::optional<std::string> bytes = JavaStringToBytesEncoded(env, text, encoding);
            if (!bytes)
                return nullptr;
            // Versions before 2009 are parsed as 2008; those from 2009 up to the bridge's own
            // version use the 8-bit text version.
            const uint32_t older = version < kVersion2009 ? kVersion2008 : kVersion8BitText;
            const char* after = api::SX_ParseCaretCommand(bytes->c_str(), &literal, tag, &state, older);
            const char* end = bytes->c_str() + bytes->size();
            if (!after || after < bytes->c_str() || after > end)
                after = end;
            rest = NewJavaStringEncoded(env, after, static_cast<size_t>(end - after), encoding);
        }
        KeepState(env, style, state, literal);
        return rest;
    });
}

} // namespace

std::vector<JNINativeMethod> TextNatives() {
    return {
        Native("fontNameToNum", "(Ljava/lang/String;)S", fontNameToNum),
        Native("fontNumToName", "(S)Ljava/lang/String;", fontNumToName),
        Native("parseCaretCommand", "(Lcom/velmora/scorvotools/RawText;Ljava/lang/String;)Ljava/lang/String;",
               parseCaretCommand),
        Native("createRawText", "(Lcom/velmora/scorvotools/RawText;S)Z", createRawText),
        Native("loadRawText", "(Lcom/velmora/scorvotools/RawText;SI)Z", loadRawText),
        Native("saveRawText", "(Lcom/velmora/scorvotools/RawText;)Z", saveRawText),
        Native("deleteRawText", "(Lcom/velmora/scorvotools/RawText;)Z", deleteRawText),
        Native("anyRawText", "(Lcom/velmora/scorvotools/RawText;)Z", anyRawText),
        Native("setDefaultMusicFont", "(SSS)Z", setDefaultMusicFont),
    };
}

} // namespace xmlbridge
