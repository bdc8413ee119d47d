# Thin wrapper around CMake so that a new user needs only `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all configure run test bench install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target synthor

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	rm -rf $(BUILD)/run
	mkdir -p $(BUILD)/run
	cp -r examples/. $(BUILD)/run/
	cd $(BUILD)/run/shop && $(abspath $(BUILD))/synthor shop.def; status=$$?; \
	  echo; echo "Run folder: $(abspath $(BUILD))/run/shop"; ls -l; exit $$status

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSYNTHOR_TESTS=OFF -DSYNTHOR_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target synthor_bench
	$(BUILD)-bench/synthor_bench

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-sanitize
