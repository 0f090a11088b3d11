# The two commands of the quick start. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test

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
