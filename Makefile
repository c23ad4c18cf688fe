# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
DEB_BUILD ?= build-deb
PREFIX ?= /usr/local
VERSION := $(shell sed -n 's/^project.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: all deps deps-test deps-package build run test test-fast asan bench fuzz release install uninstall deb clean

all: build

# What building and running the programs needs; the tests and the package need more.
deps:
	@./tools/install-deps.sh run
deps-test:
	@./tools/install-deps.sh test
deps-package:
	@./tools/install-deps.sh package

# The tests build with warnings as errors; a plain build (make run) keeps the setting the
# build folder already has, and builds no tests when it makes the folder.
TESTS_FLAG = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DVLTR_TESTS=OFF)
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAG) $(TESTS_FLAG) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A logbook with sample rides in demo/, then vltrlog on it.
run: build
	$(BUILD)/bin/vltrlog --init --sample demo
	cd demo && ../$(BUILD)/bin/vltrlog

test-fast: WERROR_FLAG = -DVLTR_WERROR=ON
test-fast: TESTS_FLAG = -DVLTR_TESTS=ON
test-fast: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLTR_SANITIZE=ON -DVLTR_WERROR=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-fast asan

bench: deps deps-test
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVLTR_BENCH=ON -DVLTR_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	./bench/run.sh build-bench

# libFuzzer binaries (clang): build-fuzz/bin/fuzz_*; tests/fuzz/README.md says how to run each, e.g.
#   build-fuzz/bin/fuzz_screenlib -runs=1000000 /tmp/found tests/fuzz/corpus/screenlib
fuzz: deps deps-test
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLTR_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)

# The programs as a distribution builds them, without the tests, with the hardening flags of
# dpkg-buildflags where it is installed (given on every run, so a folder configured before
# gets them too).
buildflag = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
HARDENING = $(if $(shell command -v dpkg-buildflags), \
  -DCMAKE_C_FLAGS="$(call buildflag,CFLAGS) $(call buildflag,CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(call buildflag,CXXFLAGS) $(call buildflag,CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(call buildflag,LDFLAGS)")
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVLTR_TESTS=OFF $(HARDENING) >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# PREFIX/bin, PREFIX/share/vltr, PREFIX/share/man, PREFIX/share/doc/vltr and the bash
# completions; as root, or through sudo where it is there. uninstall removes what install
# wrote (the list cmake keeps in $(RELEASE_BUILD)/install_manifest.txt).
SUDO = $(if $(filter 0,$(shell id -u)),,$(if $(shell command -v sudo),sudo,))
install: release
	$(SUDO) cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip

uninstall:
	@test -f $(RELEASE_BUILD)/install_manifest.txt || { echo "uninstall: nothing installed from $(RELEASE_BUILD)"; exit 1; }
	xargs -d '\n' $(SUDO) rm -f -- < $(RELEASE_BUILD)/install_manifest.txt
	-$(SUDO) rmdir --ignore-fail-on-non-empty $(PREFIX)/share/vltr $(PREFIX)/share/doc/vltr $(PREFIX)/libexec/vltr

# The Debian package and its -dbgsym package, built by dpkg-buildpackage from a copy of
# the source tree in $(DEB_BUILD)/ (where the .deb files land), then checked by lintian.
deb: deps deps-package
	@test "$$(dpkg-parsechangelog -S Version)" = "$(VERSION)" || \
	  { echo "deb: debian/changelog's version is not $(VERSION), the project's"; exit 1; }
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/vltr-$(VERSION)
	tar -cf - --exclude-vcs --exclude='./build' --exclude='./build-*' --exclude='./demo' \
	  --exclude='./tests/import/node_modules' . | tar -xf - -C $(DEB_BUILD)/vltr-$(VERSION)
	cd $(DEB_BUILD)/vltr-$(VERSION) && dpkg-buildpackage -us -uc -b -j$(JOBS)
	lintian -E --pedantic --fail-on error,warning $(DEB_BUILD)/vltr_$(VERSION)_*.changes
	@ls $(DEB_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(DEB_BUILD) build-bench build-fuzz
