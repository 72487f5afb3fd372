#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer (under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz-clang and runs it for SECONDS on a
# copy of its seed corpus. New corpus entries and findings go to a scratch
# folder, never into the repository. Exits non-zero when the run found a
# fault. Options after SECONDS are passed on to libFuzzer.
set -euo pipefail

targets=(wave rules d857 d604 settings log phraselist recovery)
usage() {
    echo "usage: $0 TARGET SECONDS [LIBFUZZER-OPTION...]" >&2
    echo "  TARGET: ${targets[*]}" >&2
    echo "  SECONDS: how long to fuzz, a whole number above 0" >&2
    exit 2
}
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[[ " ${targets[*]} " == *" $target "* ]] || usage
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

root=$(cd "$(dirname "$0")/.." && pwd)

# libFuzzer comes with clang's compiler runtime; the rest is what the normal
# build needs.
# shellcheck source=tools/packages.sh
. "$root/tools/packages.sh"
packages=("${build_packages[@]}" "${fuzz_packages[@]}")
"$root/tools/install-packages.sh" "${packages[@]}"

build="$root/build-fuzz-clang"
# -O1 keeps the run fast; Debug keeps the program's own assertions.
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVOCATA_FUZZ=ON -DVOCATA_SANITIZE=ON -DVOCATA_BUILD_TESTS=OFF -DVOCATA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "vocata-fuzz-$target"

scratch=$(mktemp -d "/tmp/vocata-fuzz-$target.XXXXXX")
mkdir -p "$scratch/corpus" "$scratch/findings"
cp -r "$root/fuzz/corpus/$target/." "$scratch/corpus/"

# The settings and log targets write files on every run; in memory when the
# machine offers it.
files_dir=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo /tmp )/vocata-fuzz-files.XXXXXX")
trap 'rm -rf "$files_dir"' EXIT

echo "fuzzing $target for $seconds s; corpus and findings in $scratch"
set +e
TMPDIR="$files_dir" UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/vocata-fuzz-$target" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$scratch/findings/" "$@" "$scratch/corpus" 2>&1 | tee "$scratch/fuzz.log"
status=${PIPESTATUS[0]}
set -e

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/fuzz.log" | tail -n 1)
echo
echo "target $target: ${executions:-unknown} executions in up to $seconds s"
echo "corpus grown to $(find "$scratch/corpus" -type f | wc -l) inputs in $scratch/corpus"
findings=$(find "$scratch/findings" -type f | sort)
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
    echo "FINDING (libFuzzer exit status $status):"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)' "$scratch/fuzz.log" | head -n 5 || true
    [ -n "$findings" ] && printf '  input: %s\n' $findings
    echo "full log: $scratch/fuzz.log"
    exit 1
fi
echo "no findings"
