package com.velmora.scorvotools;

// The converter's smart-shape centre: two break adjustments and a control-point adjustment.
public class CenterShape extends Detail {
    public SsEndPtAdj breakAdj1 = new SsEndPtAdj(), breakAdj2 = new SsEndPtAdj();
    public SsCtlPtAdj ctlPtAdj = new SsCtlPtAdj();
}
