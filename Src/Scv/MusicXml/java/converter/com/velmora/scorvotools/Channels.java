package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

// The playback routes of parts: a part's MIDI instrument becomes the route its staves play through (a channel with
// a patch) and the channel's volume and pan, and an exported staff names its route's channel and patch and its
// channel's volume and pan. A route made here has no name, as those the program gives staves, so that an exported
// score imported again holds the same records.
final class Channels {
    static final int ROUTE = 0x6F744F43, ROUTE_NAME = 0x6F736F63, STAFF_ROUTES = 0x4F04504C;
    static final int CHANNEL_LEVELS = 0x6F744350;
    // The layout of the staff's routes that leaves the levels and flags of its six sources as they are.
    static final int ROUTES_ONLY_VERSION = 0x0A000000;
    static final int MOST_ROUTES = 128, CHANNELS_PER_SLOT = 16, PERCUSSION_CHANNEL = 9;
    // A patch word: the patch type above the program; the bank word: its MSB above its LSB.
    static final int PROGRAM_MASK = 0xFF, BANK_MSB_LSB = 1, BANK_MSB = 2, BANK_LSB = 3, BANK_STEP = 128;
    // A level's flags: on, absolute (else scaled); the scaled volume that leaves the music as it is, the middle pan.
    static final int ON = 0x0001, ABSOLUTE = 0x0010, SCALING = 0x0020, FULL_SCALE = 101, MIDDLE_PAN = 64;
    static final int MOST_VALUE = 127;
    static final double SIDE_DEGREES = 90;

    // The patch each channel value took in this import, and the routes it made: their empty names read as no
    // text, so the name alone does not tell that they are taken.
    private final Map<Integer, Integer> claimed = new HashMap<>();
    private final Set<Short> made = new HashSet<>();

    // The staves of the part play through the route of its instrument's channel; a channel another part of the
    // file already plays another patch on gives way to a free one (the drum channel is shared).
    void route(ScoreModel.Part part, short[] staves) {
        ScoreModel.Midi midi = part.midi;
        if (!midi.given())
            return;
        int patch = patchWord(midi), bank = bankWord(midi);
        int channel = midi.channel != 0 ? midi.channel - 1 : part.percussion ? PERCUSSION_CHANNEL : freeChannel();
        Integer taken = claimed.get(channel);
        if (taken != null && taken != patchKey(patch, bank) && channel != PERCUSSION_CHANNEL)
            channel = freeChannel();
        if (channel < 0)
            return;
        claimed.put(channel, patchKey(patch, bank));
        short route = routeOf(channel, patch, bank);
        if (route < 0)
            return;
        for (short staff : staves) {
            PlayInstData routes = new PlayInstData();
            routes.tagValue = STAFF_ROUTES;
            routes.versionValue = ROUTES_ONLY_VERSION;
            boolean stored = Pdk.loadOther(routes, staff, (short) 0, 0);
            routes.outputRouteLayer1 = routes.outputRouteLayer2 = routes.outputRouteLayer3 =
                routes.outputRouteLayer4 = routes.outputRouteChords = routes.outputRouteExpressions = route;
            if (stored)
                Pdk.saveOther(routes);
            else
                Pdk.createOther(routes, staff, (short) 0);
        }
        writeLevels(channel, midi);
    }

    // The part's instrument as its staff plays it: nothing for a staff without a route.
    static void read(ScoreModel.Part part, short staff) {
        PlayInstData routes = new PlayInstData();
        routes.tagValue = STAFF_ROUTES;
        routes.versionValue = ROUTES_ONLY_VERSION;
        if (!Pdk.loadOther(routes, staff, (short) 0, 0) || routes.outputRouteLayer1 < 0 ||
            routes.outputRouteLayer1 >= MOST_ROUTES)
            return;
        InstDefinition route = new InstDefinition();
        route.tagValue = ROUTE;
        if (!Pdk.loadOther(route, (short) (routes.outputRouteLayer1 + 1), (short) 0, 0) || route.virtChannel < 0)
            return;
        ScoreModel.Midi midi = part.midi;
        midi.channel = route.virtChannel % CHANNELS_PER_SLOT + 1;
        midi.program = (route.patchAndPatchType & PROGRAM_MASK) + 1;
        int type = (route.patchAndPatchType >> 8) & 0xFF, msb = (route.bankData >> 8) & 0xFF,
            lsb = route.bankData & 0xFF;
        midi.bank = type == BANK_MSB_LSB ? msb * BANK_STEP + lsb + 1
                    : type == BANK_MSB   ? msb * BANK_STEP + 1
                    : type == BANK_LSB   ? lsb + 1
                                         : 0;
        ChannelPlayData levels = new ChannelPlayData();
        levels.tagValue = CHANNEL_LEVELS;
        if (!Pdk.loadOther(levels, route.virtChannel, (short) 0, 0))
            return;
        // A channel's own volume and pan, not the levels every channel starts with.
        if ((levels.volControlSaveFlags & (ON | SCALING)) == (ON | SCALING) && levels.volControlLevel != FULL_SCALE)
            midi.volume = percentOf(levels.volControlLevel);
        if ((levels.panControlSaveFlags & (ON | ABSOLUTE)) == (ON | ABSOLUTE) && levels.panControlLevel != MIDDLE_PAN)
            midi.pan = (levels.panControlLevel - MIDDLE_PAN) * SIDE_DEGREES / MIDDLE_PAN;
    }

    // A scaled volume as the file's percent: the whole percent that comes back as it, else the exact share.
    static double percentOf(int volume) {
        double exact = volume * ScoreModel.Midi.FULL_VOLUME / FULL_SCALE;
        long whole = Math.round(exact);
        return levelOf(whole) == volume ? whole : exact;
    }

    static int levelOf(double percent) {
        return (int) Math.round(percent * FULL_SCALE / ScoreModel.Midi.FULL_VOLUME);
    }

    private static int patchWord(ScoreModel.Midi midi) {
        int program = midi.program != 0 ? midi.program - 1 : 0;
        return midi.bank != 0 ? BANK_MSB_LSB << 8 | program : program;
    }

    private static int bankWord(ScoreModel.Midi midi) {
        int bank = midi.bank != 0 ? midi.bank - 1 : 0;
        return bank / BANK_STEP << 8 | bank % BANK_STEP;
    }

    private static int patchKey(int patch, int bank) {
        return patch << 16 | bank;
    }

    // The lowest channel of the first slot that no part of this import took, the drum channel aside; -1 for none.
    private int freeChannel() {
        for (int channel = 0; channel < CHANNELS_PER_SLOT; ++channel)
            if (channel != PERCUSSION_CHANNEL && !claimed.containsKey(channel))
                return channel;
        return -1;
    }

    // The route on the channel, given the patch; a new one where the channel has none (a route exists while its name
    // does: the program names a made one). -1 when none can be had.
    private short routeOf(int channel, int patch, int bank) {
        short free = -1;
        for (short number = 1; number <= MOST_ROUTES; ++number) {
            OtherString routeName = new OtherString();
            routeName.tagValue = ROUTE_NAME;
            if (!made.contains(number) && !Pdk.loadOther(routeName, number, (short) 0, 0)) {
                if (free < 0)
                    free = number;
                continue;
            }
            InstDefinition route = new InstDefinition();
            route.tagValue = ROUTE;
            if (Pdk.loadOther(route, number, (short) 0, 0) && route.virtChannel == channel) {
                route.patchAndPatchType = (short) patch;
                route.bankData = (short) bank;
                return Pdk.saveOther(route) ? (short) (number - 1) : -1;
            }
        }
        if (free < 0)
            return -1;
        InstDefinition route = new InstDefinition();
        route.tagValue = ROUTE;
        route.virtChannel = (short) channel;
        route.patchAndPatchType = (short) patch;
        route.bankData = (short) bank;
        if (!Pdk.createOther(route, free, (short) 0))
            return -1;
        made.add(free);
        return (short) (free - 1);
    }

    // The channel's volume (scaled: the file's full volume leaves the music as loud as it is written) and pan
    // (absolute), where the file gives them.
    private static void writeLevels(int channel, ScoreModel.Midi midi) {
        if (Double.isNaN(midi.volume) && Double.isNaN(midi.pan))
            return;
        ChannelPlayData levels = new ChannelPlayData();
        levels.tagValue = CHANNEL_LEVELS;
        Pdk.loadOther(levels, (short) channel, (short) 0, 0);
        if (!Double.isNaN(midi.volume)) {
            levels.volControlLevel = (short) levelOf(midi.volume);
            levels.volControlSaveFlags = ON | SCALING;
        }
        if (!Double.isNaN(midi.pan)) {
            long pan = MIDDLE_PAN + Math.round(midi.pan * MIDDLE_PAN / SIDE_DEGREES);
            levels.panControlLevel = (short) Math.max(0, Math.min(MOST_VALUE, pan));
            levels.panControlSaveFlags = ON | ABSOLUTE;
        }
        Pdk.saveOther(levels);
    }
}
