# Two commands do everything on a fresh Debian machine (as root): `make run` and `make test`.
PROGRAM ?= HURVEL
ARGS ?=
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 600

.PHONY: run test asan-test bench fuzz deps build build-asan build-fuzz

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

run: build
	./build/release/app/pcdiag $(PROGRAM) $(ARGS)

test: build
	ctest --preset release -j $(JOBS)

asan-test: build-asan
	ctest --preset asan -j $(JOBS)

# Every benchmark program in bench/, one after the other.
bench: build
	@set -e; for b in build/release/bench/*_bench; do echo "== $$b"; "$$b"; done

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer, ASan and UBSan): `make fuzz FUZZ_SECONDS=60`.
fuzz: build-fuzz
	fuzz/run $(FUZZ_SECONDS)
