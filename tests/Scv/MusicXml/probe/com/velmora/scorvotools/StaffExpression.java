package com.velmora.scorvotools;

// The probe's entry detail: an expression assigned to an entry.
public class StaffExpression extends EntryDetail {
    public short dynumber, posadd, lineadd, current, flag;
}
