#!/usr/bin/env bash
# Runs the fuzz targets of a TOVIK_FUZZ build, each for a bounded time on its
# corpus, several at once; fails when any of them finds a crash, a leak,
# undefined behaviour, a timeout or an allocation past the memory limit.
#
#   fuzz/run.sh [target...]      every target when none is named
#
# FUZZ_BUILD   the build folder (build-fuzz)
# FUZZ_SECONDS seconds each target runs (60)
# FUZZ_JOBS    targets run at once (half the cores, at most 6)
#
# New inputs that reach new code go to <build>/fuzz/work/<target>/, which
# later runs start from; an input that fails is written to
# <build>/fuzz/artifacts/<target>/ and its report to
# <build>/fuzz/logs/<target>.log.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores / 2 > 6 ? 6 : ( cores / 2 < 1 ? 1 : cores / 2 ) ))}

all=(png jpeg oxb ogg theora xml ini accounts resources scene game ms3d tilemap particles fontdef scenepack playlist startup)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# Longest input each target is given, in bytes: whole small images and
# sounds for the decoders, a few screens of XML or ini text for the others.
max_len() {
  case "$1" in
    png|jpeg|oxb|ogg|theora|ms3d) echo 65536 ;;
    xml) echo 16384 ;;
    *) echo 8192 ;;
  esac
}

run_target() {
  local t=$1
  local exe="$build/fuzz/fuzz_$t"
  local work="$build/fuzz/work/$t"
  local artifacts="$build/fuzz/artifacts/$t/"
  local log="$build/fuzz/logs/$t.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"

  local corpora=("$work")
  local dir
  for dir in "fuzz/corpus/$t" "$build/fuzz/seeds/$t"; do
    [ -d "$dir" ] && corpora+=("$dir")
  done
  local dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")

  # One input may take 10 s and 2 GiB at most, one allocation no more
  # than that either; leaks are looked for after every input that grew
  # memory, except those fuzz/lsan.supp names inside Debian's libraries.
  # The targets' own output is closed: reports still come through.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$t")" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${dict[@]}" "${corpora[@]}" >"$log" 2>&1
}

for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$t" ]; then
    echo "fuzz: no target $build/fuzz/fuzz_$t (build with make fuzz)" >&2
    exit 2
  fi
done

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs at once"
declare -A pids
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  run_target "$t" &
  pids[$t]=$!
done

passed=0
failed=0
for t in "${targets[@]}"; do
  log="$build/fuzz/logs/$t.log"
  if wait "${pids[$t]}"; then
    passed=$((passed + 1))
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
    echo "fuzz: $t clean, ${runs:-?} inputs in $seconds s"
  else
    failed=$((failed + 1))
    echo "fuzz: $t FAILED; report in $log, input in $build/fuzz/artifacts/$t/"
    grep -E 'ERROR:|SUMMARY:|runtime error|Test unit written' "$log" | head -20
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
