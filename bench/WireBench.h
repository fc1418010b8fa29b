// Figures of the built program seen from outside: round trips against a floor, keep-alive period,
// start-up, memory and CPU when idle. Prints; never judges.
#pragma once

// With bTripsOnly, only the round trips.
void RunWireBench(bool bTripsOnly = false);
