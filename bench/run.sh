#!/usr/bin/env bash
# Builds and runs every benchmark, then prints one line per figure (the median of the runs) and
# each ratio the speed targets name, with whether it is met.
#
#   bench/run.sh [--before COMMIT] [--before-filter REGEX] [--repetitions N] [--filter REGEX]
#   bench/run.sh --report [--before COMMIT]
#
# --before also builds the benchmarks against COMMIT's sources (exported with this bench/ folder)
# and runs them in the same run over the same files: each line then shows both medians and how
# many times faster the current tree is. Generated tables and catalogues are kept in $BENCH_DATA
# (default: vantir-bench under the temporary folder) and reused by later runs. --before-filter
# narrows what runs against COMMIT (its clicks on the four-times catalogue take minutes each:
# "-x4" leaves them out). --report prints the figures of the last run again without running.
set -euo pipefail
cd "$(dirname "$0")/.."

before="" repetitions=5 filter="." beforeFilter="" report=""
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --before-filter) beforeFilter="$2"; shift 2 ;;
    --report) report=1; shift ;;
    *) echo "usage: bench/run.sh [--before COMMIT] [--before-filter REGEX] [--repetitions N]" \
         "[--filter REGEX] | --report [--before COMMIT]" >&2; exit 1 ;;
  esac
done

tmp="${TMPDIR:-/tmp}"
export BENCH_DATA="${BENCH_DATA:-$tmp/vantir-bench}"
export QT_QPA_PLATFORM=offscreen
results="$BENCH_DATA/results"
mkdir -p "$results"
jobs="${BENCH_JOBS:-8}"

build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
  cmake --build "$2" -j "$jobs" --target bench_engine >/dev/null
  cmake --build "$2" -j "$jobs" --target bench_kiosk >/dev/null 2>&1 ||
    echo "note: bench_kiosk does not build in $1" >&2
}

[ -n "$report" ] || build . build
# A build folder per older commit: its sources are extracted afresh with the commit's times, so
# objects built from another commit would look up to date and be linked in.
[ -z "$before" ] || beforeBuild="$tmp/vantir-bench-before/build-$(git rev-parse --short "$before")"
if [ -n "$before" ] && [ -z "$report" ]; then
  src="$tmp/vantir-bench-before/src"
  rm -rf "$src" && mkdir -p "$src"
  git archive "$before" | tar -x -C "$src"
  rm -rf "$src/bench" && cp -r bench "$src/bench"
  grep -q 'add_subdirectory(bench)' "$src/CMakeLists.txt" ||
    sed -i 's|^  add_subdirectory(tests)$|&\n  add_subdirectory(bench)|' "$src/CMakeLists.txt"
  build "$src" "$beforeBuild"
fi

run() {  # build folder, benchmark program, output, filter
  if [ -x "$1/bench/$2" ]; then
    "$1/bench/$2" --benchmark_filter="$4" --benchmark_repetitions="$repetitions" \
      --benchmark_report_aggregates_only=true --benchmark_format=console \
      --benchmark_color=false >"$3" 2>"$3.log" ||
      echo "note: $1/bench/$2 failed, see $3.log" >&2
  else
    : >"$3"
  fi
}

# The current tree first: it writes the generated files (the older demo generator may lack sizes).
for program in bench_engine bench_kiosk; do
  [ -z "$report" ] || break
  run build "$program" "$results/after-$program.txt" "$filter"
  if [ -n "$before" ]; then
    run "$beforeBuild" "$program" "$results/before-$program.txt" \
      "${beforeFilter:-$filter}"
  else
    : >"$results/before-$program.txt"
  fi
done

# Medians as "side name milliseconds peak_MiB" lines, from the console report's median rows:
# "BM_DumpJsonl/100000/real_time_median  175 ms  0.2 ms  5 items_per_second=... peak_MiB=10.1".
medians() {
  awk -v side="$1" '
    $1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
      t = $2; unit = $3
      if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
      peak = ""
      for (i = 4; i <= NF; i++) if ($i ~ /^peak_MiB=/) { peak = $i; sub(/^peak_MiB=/, "", peak) }
      print side, name, t, peak
    }' "${@:2}"
}

{
  medians after "$results"/after-*.txt
  medians before "$results"/before-*.txt
} | awk -v haveBefore="${before:+1}" '
  { ms[$1 "|" $2] = $3; peak[$1 "|" $2] = $4; if ($1 == "after") order[++n] = $2 }
  function fig(side, name) { return ms[side "|" name] }
  function line(name,   a, b) {
    a = fig("after", name); b = fig("before", name)
    if (haveBefore && b != "")
      printf "%-42s %10.3f ms   before %10.3f ms   %7.2fx faster\n", name, a, b, b / a
    else
      printf "%-42s %10.3f ms\n", name, a
  }
  # A target on the ratio x / y of two figures: "max" (at most `limit`) or "min" (at least).
  function ratio(side, label, x, y, kind, limit,   r) {
    if (fig(side, x) == "" || fig(side, y) == "" || fig(side, y) == 0) return
    r = fig(side, x) / fig(side, y)
    met = (kind == "max") ? r <= limit : r >= limit
    printf "  %-6s %-58s %8.2f  target %s %g  %s\n", side, label, r,
      kind == "max" ? "<=" : ">=", limit, met ? "met" : "NOT met"
  }
  function under(side, name, limit) {
    if (fig(side, name) == "") return
    printf "  %-6s %-58s %8.2f ms  target < %g ms  %s\n", side, name, fig(side, name), limit,
      fig(side, name) < limit ? "met" : "NOT met"
  }
  function peakUnder(side, name, limit) {
    if (peak[side "|" name] == "") return
    printf "  %-6s %-58s %8.2f MiB  target < %g MiB  %s\n", side, name " peak", peak[side "|" name],
      limit, peak[side "|" name] < limit ? "met" : "NOT met"
  }
  END {
    print "Medians (real time):"
    for (i = 1; i <= n; i++) line(order[i])
    print ""
    print "Targets:"
    split("after before", sides, " ")
    for (s = 1; s <= 2; s++) {
      side = sides[s]
      if (side == "before" && !haveBefore) continue
      m = "1000000"
      ratio(side, "BM_CursorScan / BM_RawRead", "BM_CursorScan/" m, "BM_RawRead/" m, "max", 2)
      ratio(side, "BM_PxlibDecodeScan / BM_DecodeScan", "BM_PxlibDecodeScan/" m, "BM_DecodeScan/" m, "min", 100)
      ratio(side, "BM_FilterScan/range / BM_CursorScan", "BM_FilterScan/range/" m, "BM_CursorScan/" m, "max", 2)
      ratio(side, "BM_FilterScan/upper / BM_CursorScan", "BM_FilterScan/upper/" m, "BM_CursorScan/" m, "max", 2)
      ratio(side, "BM_DumpJsonl / BM_RawRead", "BM_DumpJsonl/" m, "BM_RawRead/" m, "max", 15)
      ratio(side, "BM_Import / BM_DumpJsonl", "BM_Import/" m, "BM_DumpJsonl/" m, "max", 3)
      split("100000 1000000", counts, " ")
      for (c = 1; c <= 2; c++) {
        peakUnder(side, "BM_DumpJsonl/" counts[c], 16)
        peakUnder(side, "BM_Import/" counts[c], 16)
      }
      for (i = 1; i <= n; i++) {
        name = order[i]
        if (name ~ /^BM_StartUp\/large$/) under(side, name, 200)
        else if (name ~ /\/large$/) under(side, name, 20)
        else if (name ~ /^BM_StartUp\/x4$/) under(side, name, 200)
        else if (name ~ /\/x4$/) under(side, name, 40)
      }
    }
  }'
