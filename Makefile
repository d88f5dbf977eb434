# Thin wrapper around CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Most tests wait (on a pty, tmux, a board's time-outs) rather than compute:
# ctest runs the soak's six sessions side by side whatever the number of
# cores, and twice as many other tests as there are cores beside them.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 + 6 )))
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
CTEST = cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(TEST_JOBS)

.PHONY: all setup configure run demo demo-c test check install deb vsix clean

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

# Every test, the fault soak included.
test: all
	$(CTEST)

# Every test but the fault soak: the quick run for everyday work.
check: all
	$(CTEST) -LE soak

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, quarx_VERSION_ARCH.deb, in this directory.
deb: all
	rm -f $(BUILD)/quarx_*.deb quarx_*.deb
	cd $(BUILD) && cpack -G DEB
	mv -f $(BUILD)/quarx_*.deb .

# The VS Code extension, $(BUILD)/quarx-debug-VERSION.vsix.
vsix: setup
	@mkdir -p $(BUILD)
	cd editors/vscode && node node_modules/@vscode/vsce/vsce package --skip-license \
	  --allow-missing-repository --out $(abspath $(BUILD))/

clean:
	rm -rf $(BUILD)
