# Zarvo PDF: `make run` sets up, builds and starts the program;
# `make test` sets up, builds and runs every test suite.
SHELL := /bin/bash
# The program people run and install carries no test hooks; the tests use a
# tree of their own built with them.
RELEASE_DIR ?= build/release
TEST_DIR ?= build/desktop
JOBS ?= $(shell nproc)

.PHONY: all setup build build-app build-probe build-desktop build-test-desktop run test fixtures fuzz clean bench

all: build

setup:
	@scripts/setup

build: setup build-app build-desktop

build-app:
	cd app && npm run --silent build

# The native shell compiles the built front end into its asset table, so it
# is built after the page.
build-desktop: build-app
	@if [ -f desktop/CMakeLists.txt ]; then \
	  cmake -S desktop -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_TEST_HOOKS=OFF -DZARVO_APP_DIST=$(CURDIR)/app/dist >/dev/null && \
	  cmake --build $(RELEASE_DIR) -j $(JOBS) --target zarvo-pdf; \
	fi

# The page side of the program suite: a probe of the page's libraries that
# only test builds serve.
build-probe:
	cd app && npm run --silent build:probe

build-test-desktop: build-app build-probe
	@if [ -f desktop/CMakeLists.txt ]; then \
	  cmake -S desktop -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_TEST_HOOKS=ON -DZARVO_APP_DIST=$(CURDIR)/app/dist -DZARVO_PROBE_DIST=$(CURDIR)/app/dist-probe >/dev/null && \
	  cmake --build $(TEST_DIR) -j $(JOBS); \
	fi

fixtures: setup
	cd app && node scripts/make-fixtures.mjs

run: build
	@scripts/run

test: build build-test-desktop fixtures
	@scripts/test

# Fuzz harnesses of the native parsers, each for a short fixed time (FUZZ_SECONDS); not part of `make test`.
fuzz: setup
	@desktop/tests/fuzz/run.sh

clean:
	rm -rf build app/dist app/dist-probe app/tests/fixtures/generated

# Every waiting and memory measure beside its reference, in the real program
# (run by hand; not part of `make test`).
bench: build-test-desktop fixtures
	@bench/run-all --program $(TEST_DIR)/zarvo-pdf
