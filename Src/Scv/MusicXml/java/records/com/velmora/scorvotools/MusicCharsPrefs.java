package com.velmora.scorvotools;

// The converter's preference record: the music characters and their metrics.
public class MusicCharsPrefs extends Prefs {
    public int symQuartHead, symHalfHead, symWholeHead, symDwholeHead, symOteRest, symSxRest, symTRest, symSRest,
        symERest, symQRest, symHRest, symWRest, symDwRest, symDefMeasRest, symFlgUp, symFlgDn, symFlg2Up,
        symFlg2Dn, symFlg16Up, symFlg16Dn, symFlgStUp, symFlgStDn, symNatural, symFlat, symSharp, symDblFlat,
        symDblSharp, symPNatural, symPFlat, symPSharp, symPDblFlat, symPDblSharp, symChordNatural, symChordFlat,
        symChordSharp, symChordDflat, symChordDsharp, symKeysigNatural, symKeysigFlat, symKeysigSharp,
        symKeysigDblFlat, symKeysigDblSharp, symSlashBar, symQuartSlash, symHalfSlash, symWholeSlash,
        symDwholeSlash, symOneBarRepeat, symTwoBarRepeat, symDot, symForRepDot, symPlusForTimeSig, symRestLonga,
        symTimeSigPlusParts, symTimeSigAbrvCommon, symTimeSigAbrvCut, symTimeSigAbrvCommonParts,
        symTimeSigAbrvCutParts, symBackRepeatDot, symEightVaUp, symEightVbDown, symFifteenMaUp, symFifteenMbDown,
        symTrillChar, symWiggleChar;
    public short symNativeQuartHead, symNativeHalfHead, symNativeWholeHead, symNativeDwholeHead, symNativeOteRest,
        symNativeSxRest, symNativeTRest, symNativeSRest, symNativeERest, symNativeQRest, symNativeHRest,
        symNativeWRest, symNativeDwRest, symNativeDefMeasRest, symNativeFlgUp, symNativeFlgDn, symNativeFlg2Up,
        symNativeFlg2Dn, symNativeFlg16Up, symNativeFlg16Dn, symNativeFlgStUp, symNativeFlgStDn, symNativeNatural,
        symNativeFlat, symNativeSharp, symNativeDblFlat, symNativeDblSharp, symNativePNatural, symNativePFlat,
        symNativePSharp, symNativePDblFlat, symNativePDblSharp, symNativeChordNatural, symNativeChordFlat,
        symNativeChordSharp, symNativeChordDflat, symNativeChordDsharp, symNativeKeysigNatural,
        symNativeKeysigFlat, symNativeKeysigSharp, symNativeKeysigDblFlat, symNativeKeysigDblSharp,
        symNativeSlashBar, symNativeQuartSlash, symNativeHalfSlash, symNativeWholeSlash, symNativeDwholeSlash,
        symNativeOneBarRepeat, symNativeTwoBarRepeat, symNativeDot, symNativeForRepDot, symNativePlusForTimeSig;
    public int defStemLift;
    public short drop8thRest, drop16thRest, drop32ndRest, drop64thRest, drop128thRest, flgUpHadj, flgDnHadj,
        flg2UpHadj, flg2DnHadj, flg16UpHadj, flg16DnHadj, flgStUpHadj, flgStDnHadj, flgUpVadj, flgDnVadj,
        flg2UpVadj, flg2DnVadj, flg16UpVadj, flg16DnVadj, flgStUpVadj, flgStDnVadj, uFlagSepar, uFlagExtra,
        quartSlashLift, quartSlashStemLift, halfSlashStemLift, twoMeasNumLift;
    public boolean straightFlags;
}
