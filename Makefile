# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
# Seconds each fuzz target runs, and the targets (all when empty).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps configure build test test-asan fuzz run bench clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ctest -j $(JOBS) --output-on-failure --timeout 600

# The libFuzzer targets, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, each run for FUZZ_SECONDS (fuzz/run.sh).
fuzz:
	@bash tools/install-deps.sh --fuzz
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOVIK_FUZZ=ON -DTOVIK_TESTS=OFF -DTOVIK_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	@FUZZ_BUILD=$(BUILD_FUZZ) FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh $(FUZZ_TARGETS)

# Builds the program alone (not the tests) and starts it in the bundled
# sample game, under Xvfb when there is no display.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tovik
	@cd examples && if [ -n "$$DISPLAY" ]; then "$(abspath $(BUILD))/main/tovik" -verbose -console; \
	else xvfb-run -a -s "-screen 0 1920x1080x24" "$(abspath $(BUILD))/main/tovik" -verbose -console; fi

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	@rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
