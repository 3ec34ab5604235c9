# One command each: build, test, print a job, measure, check the format.
JOBS ?= $(shell nproc)
IN ?= build/examples/sample.xps
OUT ?= build/sample.prn
TICKET ?=
# The chain that make print runs; empty means teskprint's own default, all five filters.
FILTERS ?=

# make sanitize: the whole tree under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking, with every
# test; then under ThreadSanitizer, with the tests whose code runs on several threads. Every finding fails its
# test: the builds do not recover, and a sanitized child process exits with SANITIZER_EXIT.
SANITIZER_EXIT ?= 97
ASAN_RUN = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:exitcode=$(SANITIZER_EXIT) \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=$(SANITIZER_EXIT) \
	TESK_SANITIZERS_EXPECTED=address,undefined
TSAN_RUN = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=$(SANITIZER_EXIT):suppressions=$(CURDIR)/tools/tsan-suppressions.txt \
	TESK_SANITIZERS_EXPECTED=thread
# The threaded tests, as test programs of build-tsan with a gtest filter each: teskprint and the filters it runs
# on threads, the colour transform's two threads, the colour stage's pieces of a band, the rasterization
# service's strips and its band drawn ahead, the part numbers taken on many threads, and the sanitizer canary.
# ctest runs every test they list.
TSAN_TESTS ?= tests/host/host_tests:* \
	tests/base/pagerewrite/pagerewrite_tests:NewParts.NumbersAreSharedByEveryThread \
	tests/base/imaging/base_imaging_tests:CstTest.EachThreadHasItsOwnProvider \
	tests/teskrender/teskrender_tests:DlutRasterFilter* \
	tests/render/render_tests:RasterizerTest.* \
	tests/fuzz/fuzz_replay_tests:SanitizerCanary.*
# make fuzz: every libFuzzer target (one per folder of fuzz/corpus/) for FUZZ_SECONDS, all at once, each on a
# corpus in build-fuzz/corpus/<target> seeded from fuzz/corpus/<target>; crash inputs go to build-fuzz/findings/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = $(notdir $(wildcard fuzz/corpus/*))

.PHONY: all deps build test print bench format format-check clean sanitize fuzz tidy

all: build

deps:
	@tools/install-deps

build: deps
	@test -f build/build.ninja || cmake --preset default >/dev/null
	@cmake --build build -j $(JOBS)

test: build
	@ctest --test-dir build -j $(JOBS) --output-on-failure

sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@$(ASAN_RUN) ctest --test-dir build-sanitize -j $(JOBS) --timeout 300 --output-on-failure --no-tests=error
	@cmake --preset tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@names=$$(for entry in $(TSAN_TESTS); do \
	    build-tsan/$${entry%%:*} --gtest_list_tests --gtest_filter="$${entry#*:}" | \
	        awk '/^[^ ]/ { suite = $$1 } /^  / { print suite $$1 }'; \
	done | sed 's/[.]/\\./g' | paste -sd '|'); \
	$(TSAN_RUN) ctest --test-dir build-tsan -j $(JOBS) --timeout 300 --output-on-failure --no-tests=error -R "^($$names)$$"

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz --target fuzzers -j $(JOBS)
	@status=0; pids=""; \
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p build-fuzz/corpus/$$target build-fuzz/findings/$$target; \
	    build-fuzz/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
	        -print_final_stats=1 -artifact_prefix=build-fuzz/findings/$$target/ \
	        build-fuzz/corpus/$$target fuzz/corpus/$$target >build-fuzz/fuzz-$$target.log 2>&1 & \
	    pids="$$pids $$!"; \
	done; \
	set -- $(FUZZ_TARGETS); \
	for pid in $$pids; do \
	    if wait $$pid; then echo "fuzz_$$1: $$(grep -o 'stat::number_of_executed_units: [0-9]*' build-fuzz/fuzz-$$1.log) in $(FUZZ_SECONDS) s, no finding"; \
	    else status=1; echo "fuzz_$$1 FAILED (build-fuzz/fuzz-$$1.log):"; tail -40 build-fuzz/fuzz-$$1.log; fi; \
	    shift; \
	done; \
	exit $$status

# make tidy: clang-tidy with the checks of .clang-tidy over every source file of the default build (see
# tools/tidy); any finding fails it. TIDY_FILES=REGEX takes only the files whose path it matches.
tidy: deps
	@test -f build/compile_commands.json || cmake --preset default >/dev/null
	@tools/tidy build $(JOBS) $(if $(TIDY_FILES),'$(TIDY_FILES)')

print: build
	build/teskprint $(if $(FILTERS),--filters $(FILTERS)) $(if $(TICKET),--ticket $(TICKET)) $(IN) -o $(OUT)
	@echo "wrote $(OUT)"

bench: build
	@tools/bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
