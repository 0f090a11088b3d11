# The two commands of the quick start, and the fuzz run. Each installs what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: play test fuzz reference check-content web serve-web web-test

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

# The browser build (WebAssembly + WebGL2, Debian's emscripten) into build/web/. The first run installs
# the toolchain and builds the libraries from Debian's source packages (scripts/install-web-deps).
WEB_JOBS ?= $(shell j=$(JOBS); [ $$j -gt 6 ] && j=6; echo $$j)
web:
	scripts/install-web-deps
	cmake --preset web
	cmake --build --preset web -j $(WEB_JOBS)

# Serves build/web/ on 127.0.0.1:$(WEB_PORT) (cross-origin isolated, as its threads need) and the studio's
# sample site, readable from the page, on 127.0.0.1:$(STUDIO_PORT) (the game's default studio address).
WEB_PORT ?= 8000
STUDIO_PORT ?= 8080
serve-web:
	scripts/install-deps
	cmake --preset dev
	cmake --build --preset dev -j $(WEB_JOBS) --target studio-server
	scripts/serve-web $(WEB_PORT) $(STUDIO_PORT)

# Plays the browser build in headless Chromium and runs the console scenarios on its console build under
# Node (the CTests labelled web; they skip while build/web is missing).
web-test:
	scripts/install-deps
	cmake --preset dev
	cmake --build --preset dev -j $(WEB_JOBS)
	ctest --preset dev -L web -j $(WEB_JOBS)
