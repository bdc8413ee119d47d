# Thin wrapper around CMake so that a new user needs only `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# More options for the first configuration of $(BUILD), for example -DSYNTHOR_TESTS=OFF.
CMAKE_FLAGS ?=

# Fuzzing: each target in turn for FUZZ_SECONDS; corpora and findings stay in $(BUILD)-fuzz.
FUZZ_SECONDS ?= 180
FUZZ_TARGETS ?= loader spec test_mode generate
FUZZ_CXX ?= clang++-14

.PHONY: all configure run test bench fuzz install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target synthor

# The tests are built where GoogleTest is found; `make run` and `make install` need only a
# compiler and CMake.
configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

run: all
	rm -rf $(BUILD)/run
	mkdir -p $(BUILD)/run
	cp -r examples/. $(BUILD)/run/
	cd $(BUILD)/run/shop && $(abspath $(BUILD))/synthor shop.def; status=$$?; \
	  echo; echo "Run folder: $(abspath $(BUILD))/run/shop"; ls -l; exit $$status

test: configure
	@grep -Eq '^SYNTHOR_TESTS:[A-Z]+=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DSYNTHOR_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSYNTHOR_TESTS=OFF -DSYNTHOR_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target synthor_bench synthor_runs
	$(BUILD)-bench/synthor_bench
	$(BUILD)-bench/synthor_runs

fuzz:
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DSYNTHOR_FUZZ=ON -DSYNTHOR_TESTS=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-sanitize $(BUILD)-fuzz
