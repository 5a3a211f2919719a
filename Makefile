# Wraps CMake: `make run` builds and starts the program, `make test` builds
# and runs every test; the other targets are listed in README.md.
JOBS      ?= $(shell nproc)
RUN_DIR   := build/release
TEST_DIR  := build/test
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: run build test test-deps install uninstall fuzz gallery clean

PREFIX    ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_DIR  := build/fuzz

build:
	@cmake -S . -B $(RUN_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(RUN_DIR) --target brenmoor -j $(JOBS)

run: build
	@$(RUN_DIR)/src/brenmoor

test-deps:
	@scripts/ensure-test-deps

test: test-deps
	cmake -S . -B $(TEST_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure --no-tests=error -j $(JOBS)

install: build
	cmake --install $(RUN_DIR) --prefix "$(PREFIX)"

# Removes what the last install put in place, as listed in its manifest.
uninstall:
	@if [ -f $(RUN_DIR)/install_manifest.txt ]; then \
	  xargs -d '\n' rm -fv < $(RUN_DIR)/install_manifest.txt; \
	else echo "nothing to uninstall: $(RUN_DIR)/install_manifest.txt is missing"; fi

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
