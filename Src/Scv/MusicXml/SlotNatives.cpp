// The sample-player queries: what the playback set-up holds in a slot of the Vespo player or of a K2 bank.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"

namespace xmlbridge {
namespace {

// Two native methods fill a Java slot object with what the host reports for that slot. Each reads
// the bank and slot index from the object, makes one host call with local buffers, and copies the
// results into the same object, so the caller must set those two fields first. The Vespo query
// also reads the object's version value, which selects one of two host functions with different
// parameter lists. SlotNatives ties both methods to their Java names.
constexpr int32_t kNameBytes = 64;
constexpr int32_t kProgramBytes = 512;
// The slot layout of the 2010 hosts on.
constexpr uint32_t kNewerSlotLayout = 0x0F000000;

using QueryVespoProc = int16_t (*)(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus, int32_t,
                                   int32_t* product, int32_t, int32_t, int32_t, int32_t, char* category, int32_t,
                                   char* name, int32_t, char* vendor, int32_t, char* program, int32_t,
                                   uint32_t version);
using QueryVespo2010Proc = int16_t (*)(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus,
                                       int32_t* bankId, int32_t* product, char* category, int32_t, char* name, int32_t,
                                       char* vendor, int32_t, char* program, int32_t, uint32_t version);
// The two signatures are not interchangeable. This one takes an unnamed integer between bus and
// product and four more before category, while the 2010 one has the bank id in the first place and
// nothing in the second.
Binding<QueryVespoProc> SX_QueryVespoSlot("SX_QueryVespoSlot", 0);
Binding<QueryVespo2010Proc> SX_QueryVespoSlot_2010("SX_QueryVespoSlot_2010", 0);

jboolean JNICALL queryVespoSlot(JNIEnv* env, jclass, jobject slot) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!slot)
            return JNI_FALSE;
        const VespoSlotMembers& v = Java().vespoSlot;
        const jint bank = env->GetIntField(slot, v.bank);
        const jint index = env->GetIntField(slot, v.slotIndex);
        // The older host call has no bank id parameter, so on that path bankId stays 0 and the
        // Java field is set to 0.
        int32_t result = 0, channel = 0, bus = 0, bankId = 0, product = 0;
        char category[kNameBytes] = {}, name[kNameBytes] = {}, vendor[kNameBytes] = {}, program[kProgramBytes] = {};
        int16_t answer = 0;
        // The cast makes the comparison unsigned. 0x0EFFFFFF takes the older call, and 0x0F000000
        // itself already takes the newer one.
        if (static_cast<uint32_t>(env->GetIntField(slot, v.versionValue)) < kNewerSlotLayout)
            answer =
                SX_QueryVespoSlot(bank, index, &result, &channel, &bus, 0, &product, 0, 0, 0, 0, category, kNameBytes,
                                  name, kNameBytes, vendor, kNameBytes, program, kProgramBytes, kVersion2009);
        else
            answer =
                SX_QueryVespoSlot_2010(bank, index, &result, &channel, &bus, &bankId, &product, category, kNameBytes,
                                       name, kNameBytes, vendor, kNameBytes, program, kProgramBytes, kBridgeVersion);
        // A zero answer returns before the first field is set, so the object keeps the values it
        // came with.
        if (answer == 0)
            return JNI_FALSE;
        env->SetIntField(slot, v.result, result);
        env->SetIntField(slot, v.inputMidiChannel, channel);
        env->SetIntField(slot, v.outputAudioBus, bus);
        env->SetIntField(slot, v.bankID, bankId);
        env->SetIntField(slot, v.productID, product);
        env->SetObjectField(slot, v.categoryName, NewJavaString(env, category, sizeof category));
        env->SetObjectField(slot, v.productName, NewJavaString(env, name, sizeof name));
        env->SetObjectField(slot, v.vendorName, NewJavaString(env, vendor, sizeof vendor));
        env->SetObjectField(slot, v.programName, NewJavaString(env, program, sizeof program));
        return JNI_TRUE;
    });
}

jboolean JNICALL queryK2Slot(JNIEnv* env, jclass, jobject slot) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!slot)
            return JNI_FALSE;
        const K2SlotMembers& k = Java().k2Slot;
        int32_t library = 0, channel = 0;
        char file[kProgramBytes] = {};
        // K2 slots use the same host function whatever the object's version, and the object is
        // written to after a nonzero answer.
        if (api::SX_QueryK2Slot(env->GetIntField(slot, k.bank), env->GetIntField(slot, k.slotIndex), &library, &channel,
                                file, kProgramBytes, kBridgeVersion) == 0)
            return JNI_FALSE;
        env->SetObjectField(slot, k.fileName, NewJavaString(env, file, sizeof file));
        env->SetIntField(slot, k.libraryID, library);
        env->SetIntField(slot, k.midiChannel, channel);
        return JNI_TRUE;
    });
}

} // namespace

// JNI matches each entry by method name and signature, so a change to the Java declaration has to
// be repeated here. Both take one slot object and return a boolean, the Z.
std::vector<JNINativeMethod> SlotNatives() {
    return {
        Native("queryVespoSlot", "(Lcom/velmora/scorvotools/VespoSlot;)Z", queryVespoSlot),
        Native("queryK2Slot", "(Lcom/velmora/scorvotools/K2Slot;)Z", queryK2Slot),
    };
}

} // namespace xmlbridge
