# Thin wrapper around CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all setup configure run demo demo-c test install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@scripts/setup

configure: setup
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run: all
	$(BUILD)/src/quarx COM0=0

# The demos of examples/: each builds its program, starts qxemu on a
# private link and the debugger on it.
demo: all
	QUARX_BUILD=$(BUILD) examples/run asm

demo-c: all
	QUARX_BUILD=$(BUILD) examples/run c

test: all
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
