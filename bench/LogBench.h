// Figures of the log pane, measured in-process on the real main dialog while its modal loop runs:
// the cost of one record as the pane grows, the round trip with the pane folded and unfolded,
// memory after a million records, and event-loop stalls under a steady stream of records.
#pragma once

// Runs the program's start-up in this process (it binds the device port) and returns when done.
void RunLogBench(int argc, char** argv);
