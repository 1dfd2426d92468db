# The two commands: `make run` and `make test`. Each installs what is missing,
# configures, builds and then starts the windowed game or runs every test.

BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
JOBS      ?= $(shell nproc)

# The generator for a build folder: none named where the folder has been
# configured already (CMake keeps the one it was made with), else Ninja
# where it is installed. Expanded as a recipe runs, so after the set-up,
# which may have just installed it.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

# What the game needs to start: both programs, the back end, and the
# pictures, sounds and manifest (their generator is built on the way).
GAME_TARGETS := quolm-windowed quolm-fullscreen lime assets

.PHONY: run test setup configure build build-game configure-asan build-asan test-unit test-asan clean

run: build-game
	cd $(BUILD_DIR)/out && ./quolm-windowed

test: build test-unit build-asan test-asan

setup:
	@tools/setup/install-deps.sh

# Configured each time (a second, where nothing changed), so a folder whose
# first configuring was cut short is finished rather than built half made.
configure: setup
	cmake -S . -B $(BUILD_DIR) $(call generator,$(BUILD_DIR)) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build-game: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(GAME_TARGETS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test-unit: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Everything again under AddressSanitizer and UndefinedBehaviorSanitizer: the
# programs, lime.ndll, the generators (which make this build's assets) and
# the tests of every label but "tool": what the generator wrote is checked
# in the plain build. Configured each time, so a folder made for the unit
# tests alone is widened.
configure-asan: setup
	cmake -S . -B $(ASAN_DIR) $(call generator,$(ASAN_DIR)) -DCMAKE_BUILD_TYPE=Debug \
	    -DQUOLM_SANITIZE=ON -DQUOLM_UNIT_TESTS_ONLY=OFF

build-asan: configure-asan
	cmake --build $(ASAN_DIR) -j $(JOBS)

test-asan: build-asan
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) -LE tool

# The manifest reader under libFuzzer, AddressSanitizer and UBSan (clang).
# New inputs go to $(FUZZ_DIR)/corpus; the committed seeds are only read.
# Inputs reach past the target's scaled-down limits (512 bytes, 64 deep).
FUZZ_DIR  ?= build-fuzz
FUZZ_RUNS ?= 10000000

.PHONY: fuzz
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(call generator,$(FUZZ_DIR)) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUOLM_FUZZ=ON -DQUOLM_UNIT_TESTS_ONLY=ON
	cmake --build $(FUZZ_DIR) --target manifest_reader_fuzz
	mkdir -p $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/out/manifest_reader_fuzz -runs=$(FUZZ_RUNS) -max_len=600 -dict=shell/manifest/fuzz/manifest.dict \
	    -artifact_prefix=$(FUZZ_DIR)/ -print_final_stats=1 $(FUZZ_DIR)/corpus shell/manifest/fuzz/corpus

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
