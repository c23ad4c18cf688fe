# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
PREFIX ?= /usr/local

.PHONY: all deps build run test test-fast asan bench fuzz release install deb clean

all: build

deps:
	@./tools/install-deps.sh

# The tests build with warnings as errors; a plain build (make run) keeps the setting the
# build folder already has.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAG) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A logbook with sample rides in demo/, then vltrlog on it.
run: build
	$(BUILD)/bin/vltrlog --init --sample demo
	cd demo && ../$(BUILD)/bin/vltrlog

test-fast: WERROR_FLAG = -DVLTR_WERROR=ON
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLTR_SANITIZE=ON -DVLTR_WERROR=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-fast asan

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVLTR_BENCH=ON -DVLTR_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	./bench/run.sh build-bench

# libFuzzer binaries (clang): build-fuzz/bin/fuzz_*; tests/fuzz/README.md says how to run each, e.g.
#   build-fuzz/bin/fuzz_screenlib -runs=1000000 /tmp/found tests/fuzz/corpus/screenlib
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLTR_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)

# The programs as a distribution builds them, without the tests.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVLTR_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# PREFIX/bin, PREFIX/share/vltr, PREFIX/share/man, PREFIX/share/doc/vltr.
install: release
	cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip

# The Debian package, in $(RELEASE_BUILD)/.
deb: release
	cd $(RELEASE_BUILD) && cpack -G DEB
	@ls $(RELEASE_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) build-bench build-fuzz
