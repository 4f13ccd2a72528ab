#!/usr/bin/env bash
# Placement redraw on Lua 5.1 and on LuaJIT 2.1, side by side in one run.
#
# Builds the benchmark twice (Release; the second with QW_LUAJIT=ON, which
# needs libluajit2-5.1-dev, the 64-bit GC build that lets script states use
# their own allocator) and runs the two programs in turns, so both see the
# same machine; prints each coupling's median redraw / floor ratio per run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-3}
JOBS=${JOBS:-$(nproc)}

for pair in "build-bench-lua51:OFF" "build-bench-luajit:ON"; do
  dir=${pair%%:*}
  jit=${pair##*:}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQW_LUAJIT="$jit" > /dev/null
  cmake --build "$dir" -j "$JOBS" --target bench_placement_redraw stage > /dev/null
done

for round in $(seq 1 "$ROUNDS"); do
  for dir in build-bench-lua51 build-bench-luajit; do
    echo "== round $round: ${dir#build-bench-}"
    "$dir/bench/bench_placement_redraw" --benchmark_filter=RedrawOverFloor 2>/dev/null |
      awk '/_median/ { label = $NF; for (i = 1; i <= NF; ++i) if ($i ~ /^(ratio|redraw_us|floor_us)=/) printf "%s ", $i; print label }'
  done
done
