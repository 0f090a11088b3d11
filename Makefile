# The two commands of the quick start, and the fuzz run. Each installs what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: play test fuzz reference check-content

play:
	scripts/install-deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/play

test:
	scripts/install-deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

# Loads every scene and template of content/ as the game would and lists each slip; fails on an error.
check-content:
	scripts/install-deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target groundwork
	build/dev/app/groundwork check content/

# Writes docs/components.md again from the components' descriptions in the code.
reference:
	JOBS=$(JOBS) scripts/update-reference

# Builds every fuzz target (clang-14 libFuzzer, AddressSanitizer, UBSan), with
# the picture decoders built instrumented from Debian's sources, and runs each
# for FUZZ_SECONDS from its seed corpus; any finding fails.
fuzz:
	scripts/install-deps
	JOBS=$(JOBS) scripts/fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 300 ))
