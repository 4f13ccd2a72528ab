# The two commands of the project:
#   make demo   build, stage the installation and run the host program's demo
#   make test   build and run every test
# Both install what a fresh Debian machine lacks first (apt-get only).

PACKAGES := g++ cmake ninja-build pkg-config liblua5.1-0-dev libjsoncpp-dev \
            libgtest-dev libgmock-dev libbenchmark-dev python3-ezdxf python3-matplotlib \
            clang libclang-rt-dev libcairo2-dev libpango1.0-dev libfontconfig-dev \
            fonts-nanum fonts-liberation2
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: deps build test test-asan demo run fuzz bench bench-interpreters clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQW_SANITIZE=ON -DQW_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_FUZZ=ON
	@# Keep going past a fuzzer that does not build, run the others, and
	@# still fail at the end.
	@status=0; cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers -- -k 0 || \
	  { echo "== some fuzzers did not build"; status=1; }; \
	for f in $(FUZZ_BUILD)/tests/fuzz/fuzz_*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  seeds=""; [ -d tests/fuzz/seeds/$$name ] && seeds=tests/fuzz/seeds/$$name; \
	  if "$$f" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 \
	       -artifact_prefix=$(FUZZ_BUILD)/$$name- \
	       $(FUZZ_BUILD)/corpus/$$name $$seeds > $(FUZZ_BUILD)/$$name.log 2>&1; then \
	    tail -1 $(FUZZ_BUILD)/$$name.log; \
	  else \
	    tail -30 $(FUZZ_BUILD)/$$name.log; echo "== $$name FOUND A FAULT"; status=1; \
	  fi; \
	done; exit $$status

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Placement redraw on Lua 5.1 and on LuaJIT 2.1 in one run (QW_LUAJIT=ON).
bench-interpreters: deps
	@dpkg-query -W -f='$${Status}' libluajit2-5.1-dev 2>/dev/null | grep -q "install ok installed" || { \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq libluajit2-5.1-dev; }
	tools/bench_interpreters.sh

# The demo and the interactive host build only what they need: the host
# program, the staged installation and the option tool (the demo also the
# host-installation tool).
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target cadhost stage qwoptions hostinstall
	tools/demo.sh $(BUILD)

run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target cadhost stage qwoptions hostinstall
	tools/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
