# The two commands a new user needs: `make run` and `make test`.
# Both install missing Debian packages first (apt-get, as root or via sudo).

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test build deps configure tsan clean

run: build
	./$(BUILD_DIR)/app/quillmere $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 600 -j $(JOBS) -LE slow

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The suites labelled tsan under ThreadSanitizer, in their own build folder.
# Only their executables are built, which keeps the run short enough for CI.
TSAN_TARGETS ?= state_tests

tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_TSAN=ON -DQUILLMERE_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)
	ctest --test-dir build-tsan --output-on-failure --timeout 600 -j $(JOBS) -L tsan

clean:
	rm -rf $(BUILD_DIR) build-tsan
