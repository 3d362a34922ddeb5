package com.velmora.scorvotools;

// The callback class: the natives the bridge registers when its VM starts (the Others kinds' named natives in its
// base class, generated from the bridge's table of them).
public class Pdk extends PdkKinds {
    public static native short alertMessage(int owner, short style, int stringId, String text);
    public static native void endMassEdit(int handle, boolean flag);
    public static native boolean executeMenuItem(int command);
    public static native short getCurrentMensorDocument();
    public static native String getDocumentPath(short document);
    public static native String getScorvoPath(short kind);
    public static native short getPdkMaxLayers();
    public static native int getMeasureDuration(short staff, short measure);
    public static native short instToSlot(short staff, short list);
    public static native boolean massEditProgress(int handle, short a, short b, short c, short d);
    public static native short slotToInst(short slot, short list);
    public static native int startMassEdit(int region, int total);
    public static native void updateLayout(short page, boolean flag);
    public static native short countInstruments(short list);
    public static native short countItems(short kind);
    public static native int scorvoVersion();
    public static native String getIniFileName();
    public static native int sxtVersion();
    public static native String scorvoPlatform();
    public static native void allowBreak();
    public static native boolean runMenu(int window, int wparam, int lparam);
    public static native void cancelScorvoEdit();
    public static native boolean endScorvoEdit();
    public static native int startScorvoEdit(String caption);
    public static native int getMajorVersion();
    public static native int getMinorVersion();
    public static native void scrollTo(short measure, short staff);
    public static native short newMensorDocument();
    public static native boolean closeMensorDocument(short document);
    public static native boolean isMensorDocumentDirty(short document);
    public static native void setMensorDocumentDirty(short document, boolean dirty);
    public static native String getPartwiseDtdPath();
    public static native String getTimewiseDtdPath();
    public static native String getTimepartXslPath();
    public static native String getTo10XslPath();
    public static native boolean insertMeasures(short position, short count, boolean flag);
    public static native boolean deleteMeasures(short first, short count, boolean flag);
    public static native short getCurrentPartID();
    public static native void setCurrentPartID(short part);
    public static native short getNextPartID(short part);
    public static native int countParts();
    public static native void setCurERegion(ERegion region);
    public static native int getTextEncoding();
    public static native String autoRehearsalInsert(short expression, short measure, short number);
    public static native short getPlaybackSystem();
    public static native void setPlaybackSystem(short system, boolean flag);
    public static native String autoNumberedName(short text, short number, boolean plain);
    public static native String getPartName(short part);

    public static native boolean createOther(Other record, short cmper, short inci);
    public static native boolean loadOther(Other record, short cmper, short inci, int direction);
    public static native boolean saveOther(Other record);
    public static native boolean deleteOther(Other record);
    public static native boolean getOtherGraphicPath(Other record);
    public static native boolean loadCurrentStaffSpec(Other record, short staff, short measure, int position);
    public static native boolean createDetail(Detail record, short cmper1, short cmper2, short inci);
    public static native boolean loadDetail(Detail record, short cmper1, short cmper2, short inci, int direction);
    public static native boolean saveDetail(Detail record);
    public static native boolean deleteDetail(Detail record);
    public static native boolean getDetailGraphicPath(Detail record);
    public static native boolean createEntryDetail(EntryDetail record, int entry, short inci);
    public static native boolean loadEntryDetail(EntryDetail record, int entry, short inci, int direction);
    public static native boolean saveEntryDetail(EntryDetail record);
    public static native boolean deleteEntryDetail(EntryDetail record);
    public static native boolean loadPrefs(Prefs record, short number);
    public static native boolean savePrefs(Prefs record);

    public static native int freeTgf(Tgf frame);
    public static native int getTgfDuration(Tgf frame);
    public static native boolean insertExentry(Tgf frame, short position, short count);
    public static native int loadTgf(Tgf frame, short list, short slot, short measure, short layer, boolean flag);
    public static native boolean saveTgf(Tgf frame);
    public static native int getExentry(Tgf frame, short index);
    public static native boolean getEntry(Entry entry, Tgf frame, short index);
    public static native boolean setEntry(Entry entry);
    public static native boolean getNote(Note note, int entry, short index);
    public static native boolean setNote(Note note, int entry, short index);
    public static native short noteToMidi(int note, short staff);
    public static native short tgfNoteToMidi(Tgf frame, short entry, short note, short staff);
    public static native boolean getTupletInfo(TupletInfo info, Tgf frame, short index);
    public static native boolean deleteExentry(Tgf frame, short start, short count);

    public static native short fontNameToNum(String name);
    public static native String fontNumToName(short font);
    public static native String parseCaretCommand(RawText style, String text);
    public static native boolean createRawText(RawText text, short number);
    public static native boolean loadRawText(RawText text, short number, int direction);
    public static native boolean saveRawText(RawText text);
    public static native boolean deleteRawText(RawText text);
    public static native boolean anyRawText(RawText text);
    public static native boolean setDefaultMusicFont(short font, short size, short efx);

    public static native boolean loadSettings(Settings settings, short number);
    public static native boolean saveSettings(Settings settings, short number);
    public static native boolean loadGlobals(Globals globals, short number);
    public static native boolean saveGlobals(Globals globals);
    public static native boolean loadHeader(Header header);
    public static native boolean saveHeader(Header header);

    public static native boolean queryVespoSlot(VespoSlot slot);
    public static native boolean queryK2Slot(K2Slot slot);

    public static native boolean getEntryMetrics(short a, short b, int c, EntryMetrics entry, MeasureMetrics measure,
                                                 boolean flag);
    public static native boolean getTgfEntryMetrics(Tgf frame, EntryMetrics[] list, MeasureMetrics measure,
                                                    boolean flag);
    public static native boolean getMeasureMetrics(short a, short b, MeasureMetrics measure, boolean flag);
}
