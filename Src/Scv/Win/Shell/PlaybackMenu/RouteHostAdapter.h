#pragma once
// The virtual-instrument host as the route handlers see it (registered at start-up): whether virtual playback is on,
// which plug-in each slot holds and which plug-ins the host knows.

void RegisterRouteHostServices();
