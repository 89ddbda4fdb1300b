# Two commands do everything on a fresh Debian machine (as root): `make run` and `make test`.
PROGRAM ?= HURVEL
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: run test asan-test bench deps build build-asan

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

run: build
	./build/release/app/pcdiag $(PROGRAM) $(ARGS)

test: build
	ctest --preset release -j $(JOBS)

asan-test: build-asan
	ctest --preset asan -j $(JOBS)

# Every benchmark program in bench/, one after the other.
bench: build
	@set -e; for b in build/release/bench/*_bench; do echo "== $$b"; "$$b"; done
