# Thin wrapper around CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all setup configure run test install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@scripts/setup

configure: setup
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run: all
	$(BUILD)/src/quarx COM0=0

test: all
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
