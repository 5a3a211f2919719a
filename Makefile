# Wraps CMake: `make run` builds and starts the program, `make test` builds
# and runs every test; the other targets are listed in README.md.
JOBS      ?= $(shell nproc)
RUN_DIR   := build/release
TEST_DIR  := build/test
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: run build build-deps test test-deps install uninstall package fuzz gallery clean \
        test-aarch64 test-s390x test-riscv64 test-i686 wasm test-wasm web npm

# The install prefix is set when the build is configured, so that
# GNUInstallDirs picks its folders (with PREFIX=/usr on Debian, the multiarch
# library folder); DESTDIR, if given, is put before it when installing.
PREFIX    ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_DIR  := build/fuzz

build: build-deps
	@cmake -S . -B $(RUN_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	       -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@cmake --build $(RUN_DIR) --target brenmoor -j $(JOBS)

run: build
	@$(RUN_DIR)/src/brenmoor

build-deps:
	@scripts/ensure-deps build

test-deps:
	@scripts/ensure-deps test

# The tests of the npm package install the one make npm packs; pip's build
# of the Python module, in its tests, takes JOBS jobs too.
test: test-deps npm
	cmake -S . -B $(TEST_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	      -DBRENMOOR_NPM_PACKAGE=$(CURDIR)/$(WASM_DIR)/src/npm/brenmoor.tgz
	cmake --build $(TEST_DIR) -j $(JOBS)
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) \
	  ctest --test-dir $(TEST_DIR) --output-on-failure --no-tests=error -j $(JOBS)

# Cross builds: the agreement tests of tests/platform and the files of the
# target's program compared byte for byte with those of the native one (make
# build). Under qemu only a representative subset runs, unless
# QEMU_SUBSET=OFF.
QEMU_SUBSET ?= ON
QEMU_TARGETS := aarch64 s390x riscv64
# libpng, zlib and libtiff for a target, built from Debian's sources by
# scripts/build-libpng into build/deps/TOOLCHAIN/prefix.
CROSS_LIBS = $(CURDIR)/build/deps/$(1)/prefix
CROSS_PNG = -DPNG_LIBRARY=$(call CROSS_LIBS,$(1))/lib/libpng16.a \
	-DPNG_PNG_INCLUDE_DIR=$(call CROSS_LIBS,$(1))/include \
	-DZLIB_LIBRARY=$(call CROSS_LIBS,$(1))/lib/libz.a -DZLIB_INCLUDE_DIR=$(call CROSS_LIBS,$(1))/include \
	-DTIFF_LIBRARY=$(call CROSS_LIBS,$(1))/lib/libtiff.a -DTIFF_INCLUDE_DIR=$(call CROSS_LIBS,$(1))/include
CROSS_DEPS = JOBS=$(JOBS) scripts/build-libpng $(1) build/deps/$(1)
CROSS_CONFIGURE = $(call CROSS_DEPS,$(2)) && \
	cmake -S . -B build/$(1) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	-DBUILD_TESTING=ON -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(2).cmake \
	-DBRENMOOR_NATIVE_EXE=$(CURDIR)/$(RUN_DIR)/src/brenmoor $(call CROSS_PNG,$(2)) $(3)
CROSS_TEST = cmake --build build/$(1) -j $(JOBS) && \
	ctest --test-dir build/$(1) --output-on-failure --no-tests=error -j $(JOBS)

# test-aarch64, test-s390x (big-endian), test-riscv64: under qemu-user.
$(addprefix test-,$(QEMU_TARGETS)): test-%: build
	@scripts/ensure-deps $*
	$(call CROSS_CONFIGURE,$*,$*-linux-gnu,-DBRENMOOR_PLATFORM_SUBSET=$(QEMU_SUBSET))
	$(call CROSS_TEST,$*)

test-i686: build
	@scripts/ensure-deps i686
	$(call CROSS_CONFIGURE,i686,i686-linux-gnu,)
	$(call CROSS_TEST,i686)

# The WebAssembly module for the browser, build/wasm/src/wasm/brenmoor.js, and
# its tests under node. em++ runs node, and Debian's emscripten under a newer
# node finds its acorn only through NODE_PATH.
WASM_DIR := build/wasm
wasm test-wasm web npm: export NODE_PATH := /usr/share/nodejs

wasm:
	@scripts/ensure-deps wasm
	$(call CROSS_DEPS,wasm32-emscripten)
	cmake -S . -B $(WASM_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-emscripten.cmake \
	      $(call CROSS_PNG,wasm32-emscripten)
	cmake --build $(WASM_DIR) --target brenmoor_wasm -j $(JOBS)

test-wasm: build
	@scripts/ensure-deps wasm
	$(call CROSS_CONFIGURE,wasm-test,wasm32-emscripten,)
	$(call CROSS_TEST,wasm-test)

# The npm package brenmoor, build/wasm/src/npm/brenmoor.tgz (npm install
# or npm publish it as it is).
npm: wasm
	cmake --build $(WASM_DIR) --target npm_package

# The workshop page, docs/web/index.html: one file with the module inside.
web: wasm
	@scripts/ensure-deps web
	cmake --build $(WASM_DIR) --target web_page

# The program, the library and its package: everything the release tree builds.
# Its manifest, with DESTDIR put before every name, is the record of what
# make uninstall removes.
INSTALLED := $(RUN_DIR)/installed_files.txt
install: build
	cmake --build $(RUN_DIR) -j $(JOBS)
	cmake --install $(RUN_DIR)
	@sed 's|^|$(DESTDIR)|' $(RUN_DIR)/install_manifest.txt > $(INSTALLED)

# Removes what the last install put in place, as it recorded.
uninstall:
	@if [ -f $(INSTALLED) ]; then \
	  xargs -d '\n' rm -fv < $(INSTALLED) && rm -f $(INSTALLED); \
	else echo "nothing to uninstall: $(INSTALLED) is missing"; fi

# The Debian packages and the source tarball, in build/package/packages,
# from a tree of their own configured for /usr.
PACKAGE_DIR := build/package
package: build-deps
	@scripts/ensure-deps package
	cmake -S . -B $(PACKAGE_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	      -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cmake --build $(PACKAGE_DIR) --target package package_source

# Each fuzz target for FUZZ_SECONDS (default 60), built with clang.
fuzz: test-deps
	cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENMOOR_FUZZ=ON -DBUILD_TESTING=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_dialogue fuzz_options fuzz_gif_writer fuzz_pipeline
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

# Draws docs/gallery/ and the README's gallery section from the table of
# answers in scripts/make-gallery.
gallery: build
	scripts/make-gallery $(RUN_DIR)/src/brenmoor

clean:
	rm -rf build
