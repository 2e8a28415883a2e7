#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for SECONDS seconds (default 60), FUZZ_JOBS targets at a time
# (default 2), each on its own corpus seeded from the project's tests and fixtures and from the
# Paradox corpus. Exits non-zero when any target finds a crash, a sanitizer report, a leak, a
# hang or an out-of-memory input; the input is kept in build-fuzz/findings/TARGET/.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_table fuzz_filter fuzz_import fuzz_writes fuzz_rtf)
jobs=${FUZZ_JOBS:-2}
build=build-fuzz
corpus_dir=${PARADOX_CORPUS_DIR:-$PWD/../shared/paradox-corpus}

bash scripts/deps.sh fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DBUILD_FUZZING=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-8}" --target "${targets[@]}"

work=$build/work
python3 fuzz/seeds.py "$work" "$corpus_dir"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
run_one() {
  local t=$1
  mkdir -p "$work/$t/corpus" "$build/findings/$t"
  # RTF documents are laid out by Qt: larger inputs, and no per-input leak check, since Qt's
  # caches (fonts, formats) keep what the first documents of a kind allocate.
  local extra=()
  [ "$t" = fuzz_rtf ] && extra=(-max_len=65536 -detect_leaks=0)
  [ "$t" = fuzz_table ] && extra=(-max_len=262144)
  local rc=0
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t/" "${extra[@]}" \
    "$work/$t/corpus" "$work/$t/seeds" >"$work/$t.log" 2>&1 || rc=$?
  local execs corpus
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo 0)
  corpus=$(find "$work/$t/corpus" -type f | wc -l)
  echo "$t: ${execs:-0} executions, corpus $corpus inputs, exit $rc"
  return $rc
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || { status=1; echo "FINDING in ${names[0]}: see $work/${names[0]}.log" >&2; }
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { status=1; echo "FINDING in ${names[$i]}: see $work/${names[$i]}.log" >&2; }
done
exit $status
