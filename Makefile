# The two commands of the README: `make run` and `make test`.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
BENCHDIR  ?= build-bench
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-plain test-asan bench clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: CMAKE_ARGS += -DBRINDLOW_TESTS=OFF
run:
	@scripts/install-deps --run
	cmake -S . -B $(BUILD)-run $(CMAKE_ARGS)
	cmake --build $(BUILD)-run -j $(JOBS) --target brindlow
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  exec $(BUILD)-run/brindlow; \
	else \
	  echo "No display found: starting Brindlow on a virtual X display."; \
	  exec xvfb-run -a $(BUILD)-run/brindlow; \
	fi

test: deps test-plain test-asan

# The test builds keep line tables and function names only (-g1): enough for the
# sanitizers' and a crash's backtraces, at a fraction of the compile and link
# cost of full debug information. `make build` keeps full debug information.
TEST_ARGS ?= -DBRINDLOW_WERROR=ON -DBRINDLOW_DEBUG_INFO=-g1

test-plain:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) $(TEST_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer run builds with clang, the plain run with GCC: every change meets
# both compilers' warnings. Clang also compiles these instrumented Debug sources in
# about half the time and memory of GCC, and reads precompiled headers lazily.
ASAN_CXX ?= clang++

test-asan:
	cmake -S . -B $(ASAN) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DCMAKE_BUILD_TYPE=Debug $(TEST_ARGS) -DBRINDLOW_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCHDIR) -DCMAKE_BUILD_TYPE=Release -DBRINDLOW_TESTS=OFF -DBRINDLOW_BENCH=ON
	cmake --build $(BENCHDIR) -j $(JOBS) --target brindlow_bench
	@# The benchmarks get a home and working folder of their own, never the real ones.
	tmp=$$(mktemp -d) && cd $$tmp && HOME=$$tmp QT_QPA_PLATFORM=offscreen $(CURDIR)/$(BENCHDIR)/bench/brindlow_bench; status=$$?; rm -rf $$tmp; exit $$status

clean:
	rm -rf $(BUILD) $(BUILD)-run $(ASAN) $(BENCHDIR)
