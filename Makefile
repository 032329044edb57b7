# The two commands of a new user: `make run` plays the game, `make test` builds and runs every test.
# Each first installs the Debian packages it needs that are missing (tools/setup says which).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Configuring again each time is cheap, and finds libraries installed since the last time.
CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) --log-level=NOTICE

.PHONY: all build run test bench sanitize format clean

all: build

build:
	@tools/setup test bench
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

run:
	@tools/setup run
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quillmeres
	$(BUILD)/quillmeres $(ARGS)

test:
	@tools/setup test
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target quillmere_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@tools/setup bench
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quillmere_bench
	$(BUILD)/quillmere_bench $(ARGS)

sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DQM_SANITIZE=ON -DQM_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-ci build-ci-asan build-ci-run
