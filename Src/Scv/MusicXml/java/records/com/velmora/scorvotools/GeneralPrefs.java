package com.velmora.scorvotools;

// The converter's preference record: the general settings.
public class GeneralPrefs extends Prefs {
    public short xpandMins;
    public boolean noVoice2, softEbeats, tdialCap, captureVelocity, captureDurations, mexprCap;
    public short resolution, fqMode, notUsed, fqTemper, splitKeyNumber;
    public boolean allowPartialMeasures;
    public short rebarStopFlags;
    public boolean rebeamOnRebar;
    public short unitsOfMeasurement, undoEnabled;
    public boolean rebarWhenTimeSigChanged;
    public short pitchRepresentationType, pitchRepresentationValue;
    public boolean showDefaultStaffNames, showDefaultGroupNames, recalcSystems, recalcMeasures,
        recalcRetainFrozenMeasures, recalcRespaceMeas, recalcAuto, useFloatQuantInEntryMover, allowRedrawInterrupt,
        redrawActiveWindowOnly, dottedRestsAreLegal;
}
