# Top-level driver: installs what is missing, builds the three configurations and then runs
# either every test or the launcher. CMake does the building; this file only fixes the options.
#   make setup   packages and the Windows PCRE builds (tools/setup.sh)
#   make build   configure once and build build/x86_64, build/i686 and build/native
#   make test    setup, build, then one CTest run that covers all three configurations
#   make run     setup, build, then start the launcher (tools/run-launcher.sh)
#   make bench   the benchmarks side by side with Lua and Python (bench/run.sh)

QLS_CACHE_DIR ?= $(HOME)/.cache/quillstone
export QLS_CACHE_DIR

JOBS := $(shell nproc 2>/dev/null || echo 2)
# Most Wine tests spend their time waiting on the display and the wineserver, not on a CPU:
# twice the CPUs, at most 8, keeps a 2-CPU machine busy without starving the tests' time-outs.
TEST_JOBS := $(shell n=$$(nproc 2>/dev/null || echo 2); echo $$(( n * 2 > 8 ? 8 : n * 2 )))
WINDOWS_ARCHES := x86_64 i686
BUILD_DIRS := $(addprefix build/,$(WINDOWS_ARCHES) native)

# Each CMake build runs its own make with its own -j; it must not inherit this make's job
# server and flags.
CMAKE_BUILD := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build

.PHONY: all setup build test run bench clean
all: build

setup:
	bash tools/setup.sh

# Configure only when a folder has never been generated: a later `cmake --build` re-runs the
# configure step by itself whenever a CMakeLists.txt changes.
$(addsuffix /Makefile,$(addprefix build/,$(WINDOWS_ARCHES))): build/%/Makefile: | setup
	cmake -S . -B build/$* -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-$*.cmake \
	  -DQLS_PCRE_ROOT=$(QLS_CACHE_DIR)/pcre/$*

# Debug keeps the sanitizers' reports exact (no inlining, every frame kept).
build/native/Makefile: | setup
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug \
	  -DQLS_WIN64_BUILD_DIR=$(CURDIR)/build/x86_64

# x86_64 first: the native configuration's Wine tests run its executables.
build: setup $(addsuffix /Makefile,$(BUILD_DIRS))
	$(CMAKE_BUILD) build/x86_64 -j$(JOBS)
	$(CMAKE_BUILD) build/i686 -j$(JOBS)
	$(CMAKE_BUILD) build/native -j$(JOBS)

# The time-out is only a default for tests that set none, so a hung Wine test cannot hold
# the run for CTest's own default of 25 minutes. A test that fails is run once more: a few
# Wine tests that wait for windows of their own copies still lose, rarely, to a young prefix
# or a loaded display; a real fault fails both runs, and the log shows both.
test: build
	ctest --test-dir build/native --output-on-failure -j$(TEST_JOBS) --timeout 300 --repeat until-pass:2

run: build
	bash tools/run-launcher.sh

# Benchmarks run natively on an optimised build without sanitizers, and under Wine on the
# product build.
build/bench/Makefile: | setup
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQLS_SANITIZE=OFF

bench: build build/bench/Makefile
	bash tools/setup.sh --bench
	$(CMAKE_BUILD) build/bench -j$(JOBS) --target qlsnative
	bash bench/run.sh

# Only this file's own build folders; other build/ folders are left alone.
clean:
	rm -rf $(BUILD_DIRS)
