// Figures of the log pane, measured in-process on the real main dialog while its modal loop runs:
// the round trip under maximal traffic with the pane folded and unfolded, with the event loop's
// longest stall; the first unfolding's stall; the cost of one record as the pane grows; memory
// after a million records; and event-loop stalls under a steady stream of records.
#pragma once

// Runs the program's start-up in this process (it binds the device port) and returns when done.
void RunLogBench(int argc, char** argv);
