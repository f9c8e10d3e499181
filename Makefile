# make run   - install what is missing, build horalo and start it (ARGS="..." passes options)
# make test  - install what is missing, build with sanitizers and run every test
# make deb   - install what is missing, build horalo and its Debian package (build/*.deb)
# make fuzz  - install what is missing, run the fuzz targets for minutes (tests/fuzz/run.sh --long)
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test

.PHONY: all deps test-deps package-deps build run test deb bench fuzz clean format

all: build

deps:
	@scripts/install-deps build

test-deps:
	@scripts/install-deps test

package-deps:
	@scripts/install-deps package

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORALO_BUILD_TESTS=OFF -DHORALO_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/src/horalo $(ARGS)

test: test-deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DHORALO_SANITIZE=ON -DHORALO_BUILD_BENCH=OFF
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

deb: package-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORALO_BUILD_TESTS=OFF -DHORALO_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && cpack -G DEB

bench: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORALO_BUILD_TESTS=OFF -DHORALO_BUILD_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

fuzz: test-deps
	tests/fuzz/run.sh --long

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) build-fuzz
