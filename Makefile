# One command each: build, test, print a job, measure, check the format.
JOBS ?= $(shell nproc)
IN ?= build/examples/sample.xps
OUT ?= build/sample.prn
TICKET ?=
# The chain that make print runs; empty means teskprint's own default, all five filters.
FILTERS ?= spooltap

.PHONY: all deps build test print bench format format-check clean

all: build

deps:
	@tools/install-deps

build: deps
	@test -f build/build.ninja || cmake --preset default >/dev/null
	@cmake --build build -j $(JOBS)

test: build
	@ctest --test-dir build -j $(JOBS) --output-on-failure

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
