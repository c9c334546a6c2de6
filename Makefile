# Two commands: `make run` starts the program, `make test` runs the whole test suite.
# Both first install the Debian packages that are missing, then configure and build.

BUILD      ?= build
RUN_DIR    := $(BUILD)/run
JOBS       ?= $(shell nproc)
PACKAGES   := build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev \
              libsimpleini-dev libjpeg-dev poppler-utils fonts-dejavu-core xauth xvfb libxcb1-dev

.PHONY: all deps configure build run test bench clean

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

# The benchmarks print one table of medians, each against its floor; a full run takes minutes.
bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/quillmark_bench

clean:
	rm -rf $(BUILD)
