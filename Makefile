# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Two commands: `make run` starts the program, `make test` runs the whole test suite.
# Both first install the Debian packages that are missing, then configure and build.

BUILD      ?= build
RUN_DIR    := $(BUILD)/run
JOBS       ?= $(shell nproc)
PACKAGES   := build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev \
              libsimpleini-dev libjpeg-dev poppler-utils fonts-dejavu-core xauth xvfb libxcb1-dev \
              qt6-svg-dev desktop-file-utils appstream adwaita-icon-theme ripgrep libsodium-dev pkgconf \
              libgit2-dev openbox qt6-translations-l10n lintian dpkg-dev file reuse at-spi2-core dbus \
              python3-gi gir1.2-atspi-2.0 git openssl openssh-client openssh-server lighttpd

PREFIX     ?= /usr/local

.PHONY: all deps configure build run test install deb screenshot bench fuzz clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The start folder of `make run` is build/run/: it receives the program-wide data files and,
# the first time only, the sample notebook notes1/.
run: build
	@mkdir -p $(RUN_DIR)
	@cp data/quillmark-help.html data/tips.ini $(RUN_DIR)/
	@cp -r data/Language $(RUN_DIR)/
	@test -d $(RUN_DIR)/notes1 || cp -r data/notes1 $(RUN_DIR)/notes1
	cd $(RUN_DIR) && ../quillmark

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program, its data, desktop entry, metainfo, icons and manual page under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in a build folder of its own for /usr with Debian's hardening flags:
# build-deb/quillmark_<version>-1_<arch>.deb, checked by lintian (an error fails the target).
DEB_BUILD  ?= build-deb
deb: deps
	@test -f $(DEB_BUILD)/build.ninja || \
	  CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DBUILD_TESTING=OFF -DQUILLMARK_BENCH=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS)
	rm -f $(DEB_BUILD)/quillmark_*.deb
	cd $(DEB_BUILD) && cpack -G DEB
	dpkg-deb --info $(DEB_BUILD)/quillmark_*.deb
	lintian --fail-on error $(DEB_BUILD)/quillmark_*.deb

# docs/screenshot.png: the main window on the sample notebook under Xvfb, with the icon theme.
screenshot: build
	cmake --build $(BUILD) --target quillmark_screenshot
	XDG_CURRENT_DESKTOP=GNOME xvfb-run -a -s "-screen 0 1280x1024x24" \
	  $(BUILD)/src/quillmark_screenshot data/notes1 docs/screenshot.png

# The benchmarks print one table of medians, each against its floor; a full run takes minutes.
bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/quillmark_bench

# Each fuzz target runs FUZZ_SECONDS on a copy of its corpus (build-fuzz/corpus/<target>, where new
# inputs go); crashes land in build-fuzz/crashes/<target>/. Needs clang with libFuzzer.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(notdir $(patsubst %/,%,$(wildcard fuzz/corpus/*/)))

fuzz: deps
	@echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' | \
	  clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null || \
	  { echo "make fuzz needs clang++ with libFuzzer: apt-get install clang-14 libclang-rt-14-dev"; exit 1; }
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_FUZZ=ON -DBUILD_TESTING=OFF -DQUILLMARK_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target quillmark_fuzzers
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes/$$t; \
	  cp -n fuzz/corpus/$$t/* $(FUZZ_BUILD)/corpus/$$t/; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t/ -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$t 2>$(FUZZ_BUILD)/fuzz_$$t.log; rc=$$?; \
	  grep -E "stat::number_of_executed_units|stat::new_units_added" $(FUZZ_BUILD)/fuzz_$$t.log; \
	  if [ $$rc -ne 0 ]; then echo "fuzz_$$t FAILED (see $(FUZZ_BUILD)/fuzz_$$t.log)"; failed="$$failed $$t"; fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzz targets that found a fault:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD)
