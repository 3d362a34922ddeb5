// The metrics natives: where the host laid out an entry, every entry of a loaded frame, or a measure, copied into
// the converter's metrics objects with their attached items; every record the host filled is given back before the
// native returns.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/FrameHandles.h"
#include "Scv/MusicXml/HostArrays.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xmlbridge {
namespace {

// Metrics objects below this version take the older records without attachments.
constexpr uint32_t kNewerMetricsLayout = 0x0E010000;

bool NewerLayout(JNIEnv* env, jobject metrics, jfieldID version) {
    return static_cast<uint32_t>(env->GetIntField(metrics, version)) >= kNewerMetricsLayout;
}

// A new array of Attachment objects from the host's array of attachment records; null when it cannot be made.
jobjectArray Attachments(JNIEnv* env, uint32_t handle, int32_t count, bool& copied) {
    const AttachmentMembers& a = Java().metrics.attachment;
    LockedArray<PlugInAttachment> records(handle, count);
    const jsize n = count > 0 ? records.Count() : 0;
    jobjectArray array = env->NewObjectArray(n, a.cls, nullptr);
    if (!array) {
        env->ExceptionClear();
        copied = false;
        return nullptr;
    }
    for (jsize i = 0; i < n; ++i) {
        jobject item = env->NewObject(a.cls, a.make);
        if (!item) {
            env->ExceptionClear();
            continue;
        }
        const PlugInAttachment& r = *records.At(i);
        env->SetIntField(item, a.tagValue, r.tagValue);
        env->SetIntField(item, a.id, r.id);
        env->SetIntField(item, a.flags, r.flags);
        env->SetIntField(item, a.x, r.x);
        env->SetIntField(item, a.y, r.y);
        env->SetIntField(item, a.cpx, r.cpx);
        env->SetIntField(item, a.cpy, r.cpy);
        env->SetObjectArrayElement(array, i, item);
        env->DeleteLocalRef(item);
    }
    return array;
}

// The rectangle's left, top, right and bottom, copied out of the packed record first.
void CopyRect(JNIEnv* env, jobject owner, jfieldID field, const void* packed) {
    int32_t rect[4] = {};
    std::memcpy(rect, packed, sizeof rect);
    const RectMembers& r = Java().metrics.rect;
    jobject object = env->GetObjectField(owner, field);
    if (!object)
        return;
    env->SetIntField(object, r.left, rect[0]);
    env->SetIntField(object, r.top, rect[1]);
    env->SetIntField(object, r.right, rect[2]);
    env->SetIntField(object, r.bottom, rect[3]);
    env->DeleteLocalRef(object);
}

// The fields both entry layouts share; the note items through `note`, called for each item copied.
template <class Record, class CopyNote> bool CopyEntry(JNIEnv* env, jobject em, const Record& from, CopyNote&& note) {
    const EntryMetricsMembers& e = Java().metrics.entry;
    env->SetShortField(em, e.layer, from.layer);
    env->SetIntField(em, e.mdur, from.mdur);
    env->SetShortField(em, e.symDur, from.symDur);
    env->SetShortField(em, e.numNotes, from.numNotes);
    env->SetIntField(em, e.entryFlags, static_cast<jint>(from.entryFlags));
    CopyRect(env, em, e.headRect, &from.headRect);
    CopyRect(env, em, e.stemRect, &from.stemRect);
    env->SetShortField(em, e.secondsDivider, from.secondsDivider);
    env->SetIntField(em, e.lastDot, from.lastDot);
    env->SetIntField(em, e.firstAcci, from.firstAcci);
    auto reports = static_cast<jobjectArray>(env->GetObjectField(em, e.noteReports));
    const int notes = std::clamp<int>(from.numNotes, 0, kExEntryNotes);
    const NoteMetricsMembers& n = Java().metrics.note;
    bool copied = true;
    for (int i = 0; reports && i < notes && i < env->GetArrayLength(reports); ++i) {
        jobject item = env->GetObjectArrayElement(reports, i);
        if (!item)
            continue;
        const auto& r = from.noteReports[i];
        env->SetIntField(item, n.hval, r.hval);
        env->SetIntField(item, n.noteStart, r.noteStart);
        env->SetShortField(item, n.noteWidth, r.noteWidth);
        env->SetShortField(item, n.noteID, r.noteID);
        copied = note(item, r) && copied;
        env->DeleteLocalRef(item);
    }
    return copied && !env->ExceptionCheck();
}

bool CopyOlderEntry(JNIEnv* env, jobject em, const EEntryMetrics& from) {
    return CopyEntry(env, em, from, [](jobject, const PlugInNoteReport&) { return true; });
}

bool CopyNewerEntry(JNIEnv* env, jobject em, const EEntryMetrics2009a& from) {
    const NoteMetricsMembers& n = Java().metrics.note;
    const bool notes = CopyEntry(env, em, from, [&](jobject item, const PlugInNoteReport2009a& r) {
        bool copied = true;
        jobjectArray attached = Attachments(env, r.attach, r.attachCount, copied);
        env->SetIntField(item, n.attachCount, attached ? env->GetArrayLength(attached) : 0);
        env->SetObjectField(item, n.attach, attached);
        return copied;
    });
    const EntryMetricsMembers& e = Java().metrics.entry;
    bool copied = true;
    jobjectArray attached = Attachments(env, from.attach, from.attachCount, copied);
    env->SetIntField(em, e.attachCount, attached ? env->GetArrayLength(attached) : 0);
    env->SetObjectField(em, e.attach, attached);
    return notes && copied;
}

bool CopyMeasure(JNIEnv* env, jobject mm, const EMeasureMetrics& from, bool newer) {
    const MeasureMetricsMembers& m = Java().metrics.measure;
    env->SetShortField(mm, m.ssys, from.ssys);
    env->SetShortField(mm, m.iu, from.iu);
    env->SetShortField(mm, m.slot, from.slot);
    env->SetIntField(mm, m.horzPercent, from.horzPercent);
    env->SetShortField(mm, m.meWidth, from.meWidth);
    env->SetShortField(mm, m.scaleWidth, from.scaleWidth);
    const int32_t words[] = {from.percent,   from.lperc,           from.ssysTop, from.fipTop,
                             from.fipBottom, from.fipTopStaffLine, from.mePosAdj};
    const jfieldID wordFields[] = {m.percent, m.lperc, m.ssysTop, m.fipTop, m.fipBottom, m.fipTopStaffLine, m.mePosAdj};
    for (size_t i = 0; i < std::size(words); ++i)
        env->SetIntField(mm, wordFields[i], words[i]);
    env->SetShortField(mm, m.frontRepWidth, from.frontRepWidth);
    env->SetShortField(mm, m.backRepWidth, from.backRepWidth);
    env->SetShortField(mm, m.barWidth, from.barWidth);
    env->SetIntField(mm, m.top, from.top);
    env->SetIntField(mm, m.left, from.left);
    env->SetIntField(mm, m.bottom, from.bottom);
    env->SetIntField(mm, m.right, from.right);
    env->SetIntField(mm, m.topStaffLine, from.topStaffLine);
    bool copied = true;
    if (newer) {
        env->SetIntField(mm, m.leftEdge, from.leftEdge);
        jobjectArray attached = Attachments(env, from.attach, from.attachCount, copied);
        env->SetIntField(mm, m.attachCount, attached ? env->GetArrayLength(attached) : 0);
        env->SetObjectField(mm, m.attach, attached);
    }
    return copied && !env->ExceptionCheck();
}

jboolean JNICALL getEntryMetrics(JNIEnv* env, jclass, jshort a, jshort b, jint c, jobject em, jobject mm,
                                 jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!em)
            return JNI_FALSE;
        const jfieldID version = Java().metrics.entry.versionValue;
        EMeasureMetrics measure{};
        EMeasureMetrics* asked = mm ? &measure : nullptr;
        if (NewerLayout(env, em, version)) {
            EEntryMetrics2009a entry{};
            if (api::SX_GetEntryMetrics2009a(a, b, c, &entry, asked, flag ? 1 : 0, kBridgeVersion) == 0) {
                if (mm) {
                    CopyMeasure(env, mm, measure, true);
                    api::SX_FreeMeasureMetrics(&measure, kBridgeVersion);
                }
                return JNI_FALSE;
            }
            const bool copied = CopyNewerEntry(env, em, entry);
            api::SX_FreeEntryMetrics(&entry, kBridgeVersion);
            bool measured = true;
            if (mm) {
                measured = copied && CopyMeasure(env, mm, measure, true);
                api::SX_FreeMeasureMetrics(&measure, kBridgeVersion);
            }
            return copied && measured;
        }
        EEntryMetrics entry{};
        if (api::SX_GetEntryMetrics(a, b, c, &entry, asked, flag ? 1 : 0, kVersion2009) == 0) {
            if (mm && static_cast<uint32_t>(env->GetIntField(em, version)) >= kVersion2009)
                CopyMeasure(env, mm, measure, false);
            return JNI_FALSE;
        }
        return CopyOlderEntry(env, em, entry) && (!mm || CopyMeasure(env, mm, measure, false));
    });
}

jboolean JNICALL getTgfEntryMetrics(JNIEnv* env, jclass, jobject tgf, jobjectArray list, jobject mm, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        bool olderFrame = false;
        EXTGF2005a* frame = LoadedFrameOf(env, tgf, olderFrame);
        if (!frame || !list)
            return JNI_FALSE;
        const jsize listed = env->GetArrayLength(list);
        // The host writes one record per entry of the frame: the records are as many as that, whatever the list holds.
        const size_t records = static_cast<size_t>(std::max<int>({listed, frame->entryCount, 1}));
        const int copies = std::min<int>(listed, std::max<int16_t>(frame->entryCount, 0));
        jobject first = listed > 0 ? env->GetObjectArrayElement(list, 0) : nullptr;
        const bool newer = !first || NewerLayout(env, first, Java().metrics.entry.versionValue);
        if (first)
            env->DeleteLocalRef(first);
        EMeasureMetrics measure{};
        EMeasureMetrics* asked = mm ? &measure : nullptr;
        const auto item = [&](int j) { return env->GetObjectArrayElement(list, j); };
        if (newer) {
            std::vector<EEntryMetrics2009a> entries(records);
            if (api::SX_GetTGFEntryMetrics2009a(frame, entries.data(), asked, flag ? 1 : 0, kBridgeVersion) == 0)
                return JNI_FALSE;
            bool copied = true;
            for (size_t j = 0; j < records; ++j) {
                if (copied && static_cast<int>(j) < copies) {
                    jobject em = item(static_cast<int>(j));
                    copied = em && CopyNewerEntry(env, em, entries[j]);
                    if (em)
                        env->DeleteLocalRef(em);
                }
                api::SX_FreeEntryMetrics(&entries[j], kBridgeVersion);
            }
            bool measured = true;
            if (mm) {
                measured = copied && CopyMeasure(env, mm, measure, true);
                api::SX_FreeMeasureMetrics(&measure, kBridgeVersion);
            }
            return copied && measured;
        }
        std::vector<EEntryMetrics> entries(records);
        const uint32_t version = olderFrame ? kVersion2005 : kVersion2009;
        if (api::SX_GetTGFEntryMetrics(frame, entries.data(), asked, flag ? 1 : 0, version) == 0)
            return JNI_FALSE;
        for (int j = 0; j < copies; ++j) {
            jobject em = item(j);
            const bool copied = em && CopyOlderEntry(env, em, entries[static_cast<size_t>(j)]);
            if (em)
                env->DeleteLocalRef(em);
            if (!copied)
                return JNI_FALSE;
        }
        return !mm || CopyMeasure(env, mm, measure, false);
    });
}

jboolean JNICALL getMeasureMetrics(JNIEnv* env, jclass, jshort a, jshort b, jobject mm, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!mm)
            return JNI_FALSE;
        EMeasureMetrics measure{};
        if (api::SX_GetMeasureMetrics(a, b, &measure, flag ? 1 : 0, kBridgeVersion) == 0)
            return JNI_FALSE;
        const bool copied = CopyMeasure(env, mm, measure, true);
        api::SX_FreeMeasureMetrics(&measure, kBridgeVersion);
        return copied;
    });
}

} // namespace

std::vector<JNINativeMethod> MetricsNatives() {
    return {
        Native("getEntryMetrics",
               "(SSILcom/velmora/scorvotools/EntryMetrics;Lcom/velmora/scorvotools/MeasureMetrics;Z)Z",
               getEntryMetrics),
        Native("getTgfEntryMetrics",
               "(Lcom/velmora/scorvotools/Tgf;[Lcom/velmora/scorvotools/EntryMetrics;"
               "Lcom/velmora/scorvotools/MeasureMetrics;Z)Z",
               getTgfEntryMetrics),
        Native("getMeasureMetrics", "(SSLcom/velmora/scorvotools/MeasureMetrics;Z)Z", getMeasureMetrics),
    };
}

} // namespace xmlbridge
