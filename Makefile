# The two set-up commands. Both install what is missing first (tools/install-deps.sh, as root).
#   make test   build both presets and run every test: native, sanitized, the Windows build under
#               wine, and the aarch64 Linux build under qemu (against the native build's output)
#   make demo   build and run the main job on built-in material; results land in out/demo/, the
#               installers in out/dist/
# make test also checks formatting and lint (tools/lint.sh), runs the concurrency test under
# ThreadSanitizer and replays and briefly runs each fuzz target; `make fuzz FUZZ_SECONDS=n` runs
# every fuzz target for n seconds; `make lint` checks formatting and lint alone.
# CMAKE_ARGS passes extra cache settings to every configure (CI adds -DKALMORO_WERROR=ON).

CMAKE_ARGS ?=
OUT ?= out/demo
FUZZ_SECONDS ?= 600
DIST ?= out/dist

.PHONY: all deps linux windows arm64 sanitize tsan fuzzers web lint test fuzz demo clean

all: linux windows

deps:
	tools/install-deps.sh

linux: deps
	cmake --preset linux $(CMAKE_ARGS)
	cmake --build --preset linux

windows: deps
	cmake --preset windows $(CMAKE_ARGS)
	cmake --build --preset windows

arm64: deps
	cmake --preset linux-arm64 $(CMAKE_ARGS)
	cmake --build --preset linux-arm64

sanitize: deps
	cmake --preset linux-sanitize $(CMAKE_ARGS)
	cmake --build --preset linux-sanitize

tsan: deps
	cmake --preset linux-tsan $(CMAKE_ARGS)
	cmake --build --preset linux-tsan

fuzzers: deps
	cmake --preset linux-fuzz $(CMAKE_ARGS)
	cmake --build --preset linux-fuzz

# The browser page (web/) into build/web/page/.
web: deps
	cmake --preset web $(CMAKE_ARGS)
	cmake --build --preset web

lint: linux
	tools/lint.sh build/linux

test: linux windows sanitize tsan fuzzers web arm64 lint
	ctest --preset linux
	ctest --preset linux-sanitize
	ctest --preset linux-tsan
	ctest --preset linux-fuzz
	ctest --preset windows
	ctest --preset linux-arm64

fuzz: fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset linux-fuzz -L '^fuzz$$' --verbose --timeout $$(($(FUZZ_SECONDS) + 600))

demo: linux windows web arm64
	tools/demo.sh build/linux build/windows $(OUT)
	node tools/web-demo.mjs build/web/page out/web $(OUT)
	tools/dist.sh build/linux build/windows build/linux-arm64 $(DIST)

clean:
	rm -rf build out
