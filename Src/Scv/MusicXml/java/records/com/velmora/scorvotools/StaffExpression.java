package com.velmora.scorvotools;

// The converter's entry detail: an expression assigned to an entry.
public class StaffExpression extends EntryDetail {
    public short dynumber, posadd, lineadd, current, flag;
}
