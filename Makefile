# The README's commands: make run and make test; make bench, and make check, fuzz and soak for robustness.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench check check-configure check-build fuzz soak clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/kestro

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)

# BENCH_ARGS: --no-wire, --no-log, --trips or --keepalive (README).
BENCH_ARGS ?=

bench: build
	scripts/bench $(BUILD) $(BENCH_ARGS)

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of its
# own; the fuzz target and the soak run are built there too. Any finding fails the run.
CHECK_BUILD ?= build-check
CHECK_CXX ?= clang++-14
CTEST_ARGS ?=
FUZZ_SECONDS ?= 600
SOAK_SECONDS ?= 600
CHURN_SECONDS ?= 60

check-configure: deps
	@cmake -S . -B $(CHECK_BUILD) -DCMAKE_CXX_COMPILER=$(CHECK_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKESTRO_SANITIZE=ON -DKESTRO_FUZZ=ON >/dev/null

check-build: check-configure
	@cmake --build $(CHECK_BUILD) -j$(JOBS)

check: check-build
	scripts/sanitized $(CHECK_BUILD)/sanitizer-logs \
		sh -c 'cd $(CHECK_BUILD) && ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)'

# libFuzzer on the command path for FUZZ_SECONDS; what it learns stays in $(CHECK_BUILD)/fuzz-corpus.
fuzz: check-configure
	@cmake --build $(CHECK_BUILD) -j$(JOBS) --target kestro_fuzz
	scripts/fuzz $(CHECK_BUILD) $(FUZZ_SECONDS)

# The real program in-process under a steady client, clicks and log-pane folds for SOAK_SECONDS, in
# the ordinary build, so that its memory figures are the program's own; then the built program while
# peers connect and close as fast as they can for CHURN_SECONDS.
soak: build
	@cmake --build $(BUILD) -j$(JOBS) --target kestro_soak
	tests/run-isolated $(BUILD)/tests/soak/kestro_soak $(SOAK_SECONDS) 2>$(BUILD)/soak-stderr.log
	KESTRO_CHURN_SECONDS=$(CHURN_SECONDS) KESTRO_BIN=$(BUILD)/kestro tests/run-isolated \
		$(BUILD)/tests/test_e2e --gtest_filter=DeviceTest.ChurnNeverStarvesTheServedClient

clean:
	rm -rf $(BUILD) $(CHECK_BUILD)
