# make demo   builds what the demo runs (the host and the module, in the release
#             tree) and runs it on its built-in default; no test program
# make test   installs missing build packages, builds and runs every test, in a
#             release build and in an AddressSanitizer/UBSan build
# make bench  builds and runs the benchmarks

JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/sanitize

.PHONY: deps configure release sanitize test demo bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release > /dev/null

release: configure
	cmake --build $(RELEASE) -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" > /dev/null
	cmake --build $(SANITIZE) -j $(JOBS)

test: release sanitize
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

# The demo runs the host program and the module it loads, nothing else.
demo: configure
	cmake --build $(RELEASE) -j $(JOBS) --target corvane-host Corvane-pxm
	$(RELEASE)/bin/corvane-host demo

bench: release
	$(RELEASE)/bench/corvane_bench
	$(RELEASE)/bench/corvane_display_bench

clean:
	rm -rf build
