// The entry-frame natives: the converter reads and changes the host's entry frames in place. It never sees an
// address: a loaded frame, an entry of it and a note of an entry are 32-bit handles of the registries here, checked
// at every use against the frame that is still loaded and its arrays as they are now.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/FrameHandles.h"
#include "Scv/MusicXml/HostArrays.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include "Platform/Win32/HandleRegistry.h"

#include <cstring>
#include <map>
#include <utility>

namespace xmlbridge {
namespace {

// Frame layouts below this version are the older 20-byte frame without tuplets.
constexpr uint32_t kNewestFrameLayout = 0x0A010000;
// A note index is never negative, so -1 cannot be mistaken for one. In the items map (3, -1) is
// entry 3 itself and (3, 0) is its first note.
constexpr int16_t kNoNote = -1;

// One of these lives from loadTgf to freeTgf. It holds the frame from SX_LoadTGF until freeTgf
// passes that frame to SX_FreeTGF.
struct LoadedFrame {
    EXTGF2005a* frame = nullptr;
    // The layout the frame was loaded in: every later call on it passes its versions, whatever the converter's object
    // says by then.
    bool older = false;
    // The handles given out for its entries and notes, by (entry, note).
    std::map<std::pair<int16_t, int16_t>, uint32_t> items;
};

// The frame is kept as its handle and not as a pointer, so each use has to look it up again and
// finds out when it has been freed. Entry and note count from 0.
struct FrameItem {
    uint32_t frame;
    int16_t entry;
    int16_t note; // kNoNote for the entry itself
};

HandleRegistry<LoadedFrame>& Frames() {
    static HandleRegistry<LoadedFrame> frames;
    return frames;
}

// Entries and notes share this registry, so a note's handle can arrive where an entry's is
// expected. The users tell them apart by comparing the note with kNoNote.
HandleRegistry<FrameItem>& Items() {
    static HandleRegistry<FrameItem> items;
    return items;
}

// An older frame is loaded, measured and changed with kVersion2005 but saved and freed with
// kVersion2004 from StoreVersion. A newer frame passes kBridgeVersion in both cases.
uint32_t LoadVersion(bool older) {
    return older ? kVersion2005 : kBridgeVersion;
}
uint32_t StoreVersion(bool older) {
    return older ? kVersion2004 : kBridgeVersion;
}

// The handle is read from the object's ptr field on each call. loadTgf only returns the handle, so
// the converter has to put it into that field before it calls anything else. The result belongs to
// the registry and must not be kept past freeTgf.
LoadedFrame* FrameOf(JNIEnv* env, jobject tgf) {
    if (!tgf)
        return nullptr;
    return Frames().Get(static_cast<uint32_t>(env->GetIntField(tgf, Java().tgf.ptr)));
}

// The handle of an entry or a note of a loaded frame, made on first need.
uint32_t ItemHandle(uint32_t frameHandle, LoadedFrame& loaded, int16_t entry, int16_t note) {
    const auto key = std::make_pair(entry, note);
    // A position asked for again gets the handle it already has, so reading the same entry
    // repeatedly does not fill the registry.
    if (const auto found = loaded.items.find(key); found != loaded.items.end())
        return found->second;
    const uint32_t handle = Items().Register({frameHandle, entry, note});
    // A handle of 0 means the registry gave none. It is not remembered, so the next request tries
    // again.
    if (handle)
        loaded.items.emplace(key, handle);
    return handle;
}

// Entry and note handles name positions in the arrays as they were: once entries move they name nothing.
void ForgetItems(LoadedFrame& loaded) {
    // Clearing the map alone would leave the old handles alive in Items(). One made for entry 3
    // would then reach whatever entry stands at index 3 after the change.
    for (const auto& [key, handle] : loaded.items)
        Items().Free(handle);
    loaded.items.clear();
}

// Runs the function on the entry an entry handle names (and the note index it carries), while its frame is loaded
// and the entry is still in its array.
template <class F> bool WithEntry(uint32_t handle, F&& use) {
    const std::optional<FrameItem> item = Items().Find(handle);
    if (!item)
        return false;
    LoadedFrame* loaded = Frames().Get(item->frame);
    if (!loaded)
        return false;
    // The array and its count are taken from the frame at each call, so the stored index is tested
    // against the present length and not the one it had when the handle was made.
    LockedArray<EXENTRY> entries(loaded->frame->entries, loaded->frame->entryCount);
    EXENTRY* entry = entries.At(item->entry);
    if (!entry)
        return false;
    // The reference is good only inside this call, while the array object above exists. The result
    // true says the entry was reached, not that the function did anything with it, which is why
    // WithNote keeps a flag of its own.
    use(*entry, item->note);
    return true;
}

// The copy goes one way, from the host's frame to the Java object. No native here writes these
// fields back, so changing them in the converter does not change the frame.
void CopyHeader(JNIEnv* env, jobject tgf, const LoadedFrame& loaded) {
    const TgfMembers& t = Java().tgf;
    const EXTGF2005a& f = *loaded.frame;
    env->SetShortField(tgf, t.iuList, f.list);
    env->SetShortField(tgf, t.staffSlot, f.slot);
    env->SetShortField(tgf, t.inst, f.staff);
    env->SetShortField(tgf, t.meas, f.measure);
    env->SetShortField(tgf, t.layer, f.layer);
    env->SetBooleanField(tgf, t.isMirror, f.mirrored != 0 ? JNI_TRUE : JNI_FALSE);
    env->SetShortField(tgf, t.frame, f.frameNumber);
    env->SetIntField(tgf, t.pent, static_cast<jint>(f.entries));
    env->SetShortField(tgf, t.numEntries, f.entryCount);
    // The older frame ends before the tuplet members, so they must not be read from it. The object
    // gets 0 for both instead.
    env->SetIntField(tgf, t.ptp, loaded.older ? 0 : static_cast<jint>(f.tuplets));
    env->SetShortField(tgf, t.numTuplets, loaded.older ? 0 : f.tupletCount);
}

// Returns the new frame's handle, or 0 when the object is null, the host has no frame to give or
// the registry takes none. The object's header fields are filled on success, but its ptr field is
// left to the converter.
jint JNICALL loadTgf(JNIEnv* env, jclass, jobject tgf, jshort list, jshort slot, jshort measure, jshort layer,
                     jboolean flag) {
    return Guarded<jint>(0, [&]() -> jint {
        if (!tgf)
            return 0;
        // Compared as unsigned, since a version with its top bit set would be negative as a jint
        // and count as old. 0x0A010000 itself is already the newer layout.
        const bool older = static_cast<uint32_t>(env->GetIntField(tgf, Java().tgf.versionValue)) < kNewestFrameLayout;
        EXTGF2005a* frame = api::SX_LoadTGF(list, slot, measure, layer, flag ? 1 : 0, LoadVersion(older));
        if (!frame)
            return 0;
        const uint32_t handle = Frames().Register({frame, older, {}});
        // Without a handle freeTgf could never reach this frame, so it is given back to the host
        // here.
        if (!handle) {
            api::SX_FreeTGF(frame, StoreVersion(older));
            return 0;
        }
        CopyHeader(env, tgf, *Frames().Get(handle));
        return static_cast<jint>(handle);
    });
}

jint JNICALL freeTgf(JNIEnv* env, jclass, jobject tgf) {
    return Guarded<jint>(0, [&]() -> jint {
        if (!tgf)
            return 0;
        // Free takes the record out of the registry and hands it over. A second call with the same
        // handle finds nothing and returns 0, so the host's frame is released only once.
        std::optional<LoadedFrame> loaded = Frames().Free(static_cast<uint32_t>(env->GetIntField(tgf, Java().tgf.ptr)));
        if (!loaded)
            return 0;
        // The record is a copy that is about to vanish, and its map is the only list of the item
        // handles. They have to be freed from it now.
        ForgetItems(*loaded);
        return api::SX_FreeTGF(loaded->frame, StoreVersion(loaded->older));
    });
}

// What setEntry and setNote change stays in the loaded frame until this call hands it to the host.
// The frame remains loaded afterwards and its handles stay valid.
jboolean JNICALL saveTgf(JNIEnv* env, jclass, jobject tgf) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        LoadedFrame* loaded = FrameOf(env, tgf);
        return loaded && api::SX_SaveTGF(loaded->frame, StoreVersion(loaded->older)) != 0;
    });
}

jint JNICALL getTgfDuration(JNIEnv* env, jclass, jobject tgf) {
    return Guarded<jint>(0, [&]() -> jint {
        LoadedFrame* loaded = FrameOf(env, tgf);
        return loaded ? api::SX_GetTGFDuration(loaded->frame, LoadVersion(loaded->older)) : 0;
    });
}

// Inserting or deleting entries may move the entry array: the header is copied again and the entry and note
// handles given before name nothing any more.
template <class Change> jboolean ChangeEntries(JNIEnv* env, jobject tgf, Change&& change) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        LoadedFrame* loaded = FrameOf(env, tgf);
        if (!loaded)
            return JNI_FALSE;
        const bool done = change(*loaded) != 0;
        // Both steps run even when the host reports failure, so the object and the handles never
        // depend on how far the change got. The converter must ask for its entry handles again
        // after each insertion or deletion.
        ForgetItems(*loaded);
        CopyHeader(env, tgf, *loaded);
        return done;
    });
}

// The position goes to the host as the converter gave it, without the shift by one that
// tgfNoteToMidi makes.
jboolean JNICALL insertExentry(JNIEnv* env, jclass, jobject tgf, jshort position, jshort count) {
    return ChangeEntries(env, tgf, [&](LoadedFrame& loaded) {
        return api::SX_InsertEXENTRY(loaded.frame, position, count, LoadVersion(loaded.older));
    });
}

jboolean JNICALL deleteExentry(JNIEnv* env, jclass, jobject tgf, jshort start, jshort count) {
    return ChangeEntries(env, tgf, [&](LoadedFrame& loaded) {
        return api::SX_DeleteEXENTRY(loaded.frame, start, count, LoadVersion(loaded.older));
    });
}

// The handle of entry `index` of the frame, 0 when there is no such entry.
uint32_t EntryHandle(JNIEnv* env, jobject tgf, jshort index) {
    LoadedFrame* loaded = FrameOf(env, tgf);
    if (!loaded)
        return 0;
    LockedArray<EXENTRY> entries(loaded->frame->entries, loaded->frame->entryCount);
    // The index is tested before a handle is made, so no handle is registered for an entry that
    // does not exist.
    if (!entries.At(index))
        return 0;
    // FrameOf returns the record and not its number, but an item must store the frame's handle, so
    // the field is read once more.
    const auto frameHandle = static_cast<uint32_t>(env->GetIntField(tgf, Java().tgf.ptr));
    return ItemHandle(frameHandle, *loaded, index, kNoNote);
}

jint JNICALL getExentry(JNIEnv* env, jclass, jobject tgf, jshort index) {
    return Guarded<jint>(0, [&]() -> jint { return static_cast<jint>(EntryHandle(env, tgf, index)); });
}

jboolean JNICALL getEntry(JNIEnv* env, jclass, jobject entryObject, jobject tgf, jshort index) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        // A null object or a missing entry gives handle 0. WithEntry finds nothing under it, so
        // the native returns false without touching any field.
        const uint32_t handle = entryObject ? EntryHandle(env, tgf, index) : 0;
        const EntryMembers& e = Java().entry;
        return WithEntry(handle, [&](const EXENTRY& entry, int16_t) {
            // The handle is stored in the object because setEntry receives no frame and no index.
            // It finds the entry through this field alone.
            env->SetIntField(entryObject, e.exentry, static_cast<jint>(handle));
            env->SetIntField(entryObject, e.entnum, entry.entryNumber);
            env->SetShortField(entryObject, e.dura, entry.notatedDuration);
            env->SetShortField(entryObject, e.orgposi, entry.beforeDuration);
            env->SetIntField(entryObject, e.ef, static_cast<jint>(entry.flags));
            env->SetShortField(entryObject, e.xef, static_cast<jshort>(entry.flags2));
            env->SetShortField(entryObject, e.numNotes, entry.noteCount);
            // This field and the two after it are for reading only: setEntry does not write them
            // back.
            env->SetIntField(entryObject, e.elldur, entry.elapsed);
            env->SetIntField(entryObject, e.actdur, entry.actualDuration);
            env->SetShortField(entryObject, e.clef, entry.layoutValue);
        });
    });
}

jboolean JNICALL setEntry(JNIEnv* env, jclass, jobject entryObject) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!entryObject)
            return JNI_FALSE;
        const EntryMembers& e = Java().entry;
        const auto handle = static_cast<uint32_t>(env->GetIntField(entryObject, e.exentry));
        return WithEntry(handle, [&](EXENTRY& entry, int16_t note) {
            // A note's handle leads to its entry as well. Such a handle is not meant for entry
            // fields, so nothing is written.
            if (note != kNoNote)
                return;
            entry.entryNumber = env->GetIntField(entryObject, e.entnum);
            entry.notatedDuration = env->GetShortField(entryObject, e.dura);
            entry.beforeDuration = env->GetShortField(entryObject, e.orgposi);
            // Java has no unsigned int. Flags of 0x80000000 reach the converter as a negative
            // number, and the cast restores the same bits.
            entry.flags = static_cast<uint32_t>(env->GetIntField(entryObject, e.ef));
            entry.flags2 = static_cast<uint16_t>(env->GetShortField(entryObject, e.xef));
            entry.noteCount = env->GetShortField(entryObject, e.numNotes);
        });
    });
}

// Runs the function on note `index` of the entry an entry handle names, when the entry has that note.
template <class F> bool WithNote(uint32_t entryHandle, jshort index, F&& use) {
    bool found = false;
    WithEntry(entryHandle, [&](EXENTRY& entry, int16_t note) {
        // With a noteCount of 2, the indexes 0 and 1 pass and 2 is refused. The limit
        // kExEntryNotes is tested too, because setEntry stores the count as the converter gave it
        // and the notes array has a fixed size.
        if (note != kNoNote || index < 0 || index >= kExEntryNotes || index >= entry.noteCount)
            return;
        found = true;
        use(entry.notes[index]);
    });
    return found;
}

jboolean JNICALL getNote(JNIEnv* env, jclass, jobject noteObject, jint entryHandle, jshort index) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!noteObject)
            return JNI_FALSE;
        const NoteMembers& n = Java().note;
        return WithNote(static_cast<uint32_t>(entryHandle), index, [&](const EXNOTE& note) {
            // Stays 0 when no handle can be made. The note's values are still copied and the
            // result is still true.
            uint32_t noteHandle = 0;
            // WithNote passes on only the note itself, so the entry's position and frame are
            // looked up again to make the note's handle.
            if (const std::optional<FrameItem> item = Items().Find(static_cast<uint32_t>(entryHandle)))
                if (LoadedFrame* loaded = Frames().Get(item->frame))
                    noteHandle = ItemHandle(item->frame, *loaded, item->entry, index);
            env->SetIntField(noteObject, n.exnote, static_cast<jint>(noteHandle));
            env->SetShortField(noteObject, n.tcd, note.displacement);
            env->SetShortField(noteObject, n.alteration, note.alteration);
            env->SetShortField(noteObject, n.noteID, note.noteId);
            env->SetIntField(noteObject, n.flag, static_cast<jint>(note.flags));
        });
    });
}

// The note is named by its entry's handle and an index from 0. The handle getNote puts into exnote
// is refused here, since WithNote takes entry handles only.
jboolean JNICALL setNote(JNIEnv* env, jclass, jobject noteObject, jint entryHandle, jshort index) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!noteObject)
            return JNI_FALSE;
        const NoteMembers& n = Java().note;
        return WithNote(static_cast<uint32_t>(entryHandle), index, [&](EXNOTE& note) {
            note.displacement = env->GetShortField(noteObject, n.tcd);
            note.alteration = env->GetShortField(noteObject, n.alteration);
            note.noteId = env->GetShortField(noteObject, n.noteID);
            note.flags = static_cast<uint32_t>(env->GetIntField(noteObject, n.flag));
        });
    });
}

jboolean JNICALL getTupletInfo(JNIEnv* env, jclass, jobject info, jobject tgf, jshort index) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        LoadedFrame* loaded = FrameOf(env, tgf);
        // An older frame is turned away before its tuplet members are read, because it has none.
        if (!info || !loaded || loaded->older)
            return JNI_FALSE;
        LockedArray<EXTUPLET> tuplets(loaded->frame->tuplets, loaded->frame->tupletCount);
        const EXTUPLET* tuplet = tuplets.At(index);
        const TupletInfoMembers& ti = Java().tupletInfo;
        // The definition object must already be in the info object: it is filled here, not
        // created. It is fetched only when the tuplet exists.
        jobject definition = tuplet ? env->GetObjectField(info, ti.tpDef) : nullptr;
        if (!definition)
            return JNI_FALSE;
        env->SetShortField(info, ti.stoff, tuplet->words[0]);
        env->SetShortField(info, ti.enoff, tuplet->words[1]);
        env->SetShortField(info, ti.logInci, tuplet->words[2]);
        env->SetIntField(info, ti.tupPeriod, tuplet->position);
        for (size_t i = 0; i < std::size(ti.definition); ++i)
            env->SetShortField(definition, ti.definition[i], tuplet->definition[i]);
        // Set to 0 on every call, so an object used again keeps no earlier value here.
        env->SetShortField(definition, ti.endEnt, 0);
        env->DeleteLocalRef(definition);
        return JNI_TRUE;
    });
}

// The host gets a copy of the note, so the call cannot change the entry in the frame. The bytes
// are copied as they lie, which needs both structures to keep the same layout. The assertion
// checks only their size.
jshort MidiKeyOf(const EXNOTE& note, jshort staff) {
    PlugInNote asked{};
    static_assert(sizeof asked == sizeof note);
    std::memcpy(&asked, &note, sizeof asked);
    return api::SX_NoteToMidi(&asked, static_cast<uint16_t>(staff), kBridgeVersion);
}

jshort JNICALL noteToMidi(JNIEnv*, jclass, jint noteHandle, jshort staff) {
    return Guarded<jshort>(0, [&]() -> jshort {
        const std::optional<FrameItem> item = Items().Find(static_cast<uint32_t>(noteHandle));
        // Remains the answer when the handle names no note. tgfNoteToMidi answers -1 in that case.
        jshort key = 0;
        if (item && item->note != kNoNote) {
            LoadedFrame* loaded = Frames().Get(item->frame);
            // WithNote refuses note handles, so the handle of the note's entry is fetched first.
            // For an item (4, 2) that is the handle of (4, -1), and note 2 is then read through
            // it.
            const uint32_t entryHandle = loaded ? ItemHandle(item->frame, *loaded, item->entry, kNoNote) : 0;
            WithNote(entryHandle, item->note, [&](const EXNOTE& note) { key = MidiKeyOf(note, staff); });
        }
        return key;
    });
}

jshort JNICALL tgfNoteToMidi(JNIEnv* env, jclass, jobject tgf, jshort entry, jshort note, jshort staff) {
    return Guarded<jshort>(-1, [&]() -> jshort {
        LoadedFrame* loaded = FrameOf(env, tgf);
        // Entry and note count from 1 here, unlike in the other natives. Entry 1 and note 1 become
        // entries.At(0) and notes[0].
        if (!loaded || entry < 1 || note < 1 || note > kExEntryNotes)
            return -1;
        LockedArray<EXENTRY> entries(loaded->frame->entries, loaded->frame->entryCount);
        const EXENTRY* held = entries.At(entry - 1);
        // Since note counts from 1, it may equal the count: with two notes, 2 passes and 3 is
        // refused.
        if (!held || note > held->noteCount)
            return -1;
        return MidiKeyOf(held->notes[note - 1], staff);
    });
}

} // namespace

// The flag is written only when a frame is found, so callers must test the pointer first. The
// frame stays with the registry: it must not be freed by the caller or used after freeTgf.
EXTGF2005a* LoadedFrameOf(JNIEnv* env, jobject tgf, bool& older) {
    LoadedFrame* loaded = FrameOf(env, tgf);
    if (!loaded)
        return nullptr;
    older = loaded->older;
    return loaded->frame;
}

std::vector<JNINativeMethod> FrameNatives() {
    return {
        Native("freeTgf", "(Lcom/velmora/scorvotools/Tgf;)I", freeTgf),
        Native("getTgfDuration", "(Lcom/velmora/scorvotools/Tgf;)I", getTgfDuration),
        Native("insertExentry", "(Lcom/velmora/scorvotools/Tgf;SS)Z", insertExentry),
        Native("loadTgf", "(Lcom/velmora/scorvotools/Tgf;SSSSZ)I", loadTgf),
        Native("saveTgf", "(Lcom/velmora/scorvotools/Tgf;)Z", saveTgf),
        Native("getExentry", "(Lcom/velmora/scorvotools/Tgf;S)I", getExentry),
        Native("getEntry", "(Lcom/velmora/scorvotools/Entry;Lcom/velmora/scorvotools/Tgf;S)Z", getEntry),
        Native("setEntry", "(Lcom/velmora/scorvotools/Entry;)Z", setEntry),
        Native("getNote", "(Lcom/velmora/scorvotools/Note;IS)Z", getNote),
        Native("setNote", "(Lcom/velmora/scorvotools/Note;IS)Z", setNote),
        Native("noteToMidi", "(IS)S", noteToMidi),
        Native("tgfNoteToMidi", "(Lcom/velmora/scorvotools/Tgf;SSS)S", tgfNoteToMidi),
        Native("getTupletInfo", "(Lcom/velmora/scorvotools/TupletInfo;Lcom/velmora/scorvotools/Tgf;S)Z", getTupletInfo),
        Native("deleteExentry", "(Lcom/velmora/scorvotools/Tgf;SS)Z", deleteExentry),
    };
}

} // namespace xmlbridge
