// The keep-alive's timing on the wire.
#pragma once

namespace wire {
class KestroProcess;
class WireClient;
} // namespace wire

// Prints the keep-alive figures: the error of each interval with a silent client, the error after
// bursts of round trips, and the first keep-alive's delay after the accept. `client` is connected
// to `app` and holds nothing unread. KESTRO_BENCH_KEEPALIVES=n measures n silent intervals (100
// by default, 200 s) and half as many bursts, for a shorter run.
void RunKeepAliveBench(wire::KestroProcess& app, wire::WireClient& client);
// The same over a copy of its own, for a run of the keep-alive figures alone (--keepalive).
void RunKeepAliveBenchAlone();
