# Zarvo PDF: `make run` sets up, builds and starts the program;
# `make test` sets up, builds and runs every test suite.
SHELL := /bin/bash
BUILD_DIR ?= build/desktop
JOBS ?= $(shell nproc)

.PHONY: all setup build build-app build-desktop run test fixtures clean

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
	  cmake -S desktop -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_APP_DIST=$(CURDIR)/app/dist >/dev/null && \
	  cmake --build $(BUILD_DIR) -j $(JOBS); \
	fi

fixtures: setup
	cd app && node scripts/make-fixtures.mjs

run: build
	@scripts/run

test: build fixtures
	@scripts/test

clean:
	rm -rf build app/dist app/tests/fixtures/generated
