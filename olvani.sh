#!/usr/bin/env bash
# Olvani's one entry point: set up a Debian machine, build, and run or test.
#   ./olvani.sh run     install what is missing, build, start the game windowed
#   ./olvani.sh test    install what is missing, build, run every test
#   ./olvani.sh bench   install what is missing, build, run the benchmarks
set -euo pipefail

# Every Debian package the project needs, in one place.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libzip-dev zip libb64-dev
  libogg-dev libvorbis-dev libopenal-dev libsdl2-dev libx11-dev libfreetype-dev
  fonts-dejavu-core fonts-quicksand librsvg2-bin
  xvfb xauth libgl1-mesa-dri xdotool openbox
)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc 2>/dev/null || echo 2)"

say() { printf 'olvani: %s\n' "$*"; }

# The wall time of each phase of a run, printed as it ends and again at the end.
PHASE_TIMES=()
record_phase() { # name, seconds
  local line; line=$(printf '%-26s %3dm%02ds' "$1" $(($2 / 60)) $(($2 % 60)))
  PHASE_TIMES+=("$line")
  say "phase: $line"
}

phase() { # name, command...
  local name="$1"; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  record_phase "$name" $((SECONDS - start))
  return $status
}

print_phase_times() {
  say "wall time of each phase:"
  local line
  for line in "${PHASE_TIMES[@]}"; do echo "  $line"; done
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    else
      say "these Debian packages are missing; install them with:"
      echo "  sudo apt-get install ${missing[*]}"
      exit 1
    fi
  fi
  say "installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() { # folder, extra cmake arguments...
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

build_main() {
  build_unity_tree "$BUILD" -- all
}

run_game() {
  build_main
  cd "$BUILD/run"
  exec ./olvani /wn "$@"
}

# The command in a process group of its own, run in the background and
# waited for: bash runs a trap only once the command in the foreground has
# returned, but a wait returns as the signal comes. A TERM, INT or HUP to
# this script then ends the whole group at once (the builds, ctest, the
# tests, the programs they play and every X server any of them started,
# wherever it was started), says so, and ends the script with the signal's
# status. A terminal's Ctrl-C and hang-up reach the script, which is in the
# terminal's group, and so the group through it.
run_as_group() { # command...
  set -m
  "$@" </dev/null &
  local group=$!
  set +m
  local signal
  for signal in TERM INT HUP; do
    trap "end_group $group $signal" "$signal"
  done
  local status=0
  wait "$group" || status=$?
  trap - TERM INT HUP
  return $status
}

end_group() { # group, signal name
  kill -TERM -- "-$1" 2>/dev/null || true
  local tries=0  # what has not ended after five seconds is killed
  while kill -0 -- "-$1" 2>/dev/null && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  kill -KILL -- "-$1" 2>/dev/null || true
  say "ended by SIG$2: its builds and tests, and their X servers, are ended"
  exit $((128 + $(kill -l "$2")))
}

# A command on a virtual display of its own. Xvfb picks a free display number
# itself and says which (-displayfd): runs side by side on one machine never
# race for a number, as xvfb-run's "-a" does between its look and its start.
# It never resets: a reset, as the last client leaves, closes a client that
# connected meanwhile, and a test starting then finds no display.
with_display() { # command...
  local dir; dir=$(mktemp -d "$BUILD/display.XXXXXX")
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 3>"$dir/number" >"$dir/xvfb.log" 2>&1 &
  local xvfb=$! number="" tries=0
  # The server goes with this shell, also when a failure ends it; a signal to
  # the script ends it with the rest of its process group (run_as_group).
  trap "kill $xvfb 2>/dev/null || true" EXIT
  # Up to two minutes: a busy machine can be slow to start a server.
  while [ -z "$number" ] && [ "$tries" -lt 1200 ] && kill -0 "$xvfb" 2>/dev/null; do
    sleep 0.1; tries=$((tries + 1))
    number=$(sed -n '1s/^\([0-9][0-9]*\)$/\1/p' "$dir/number" 2>/dev/null)
  done
  if [ -z "$number" ]; then
    say "the virtual display did not start:"; cat "$dir/xvfb.log" >&2
    kill "$xvfb" 2>/dev/null; rm -rf "$dir"; return 1
  fi
  local status=0
  DISPLAY=":$number" "$@" || status=$?
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
  trap - EXIT
  rm -rf "$dir"
  return $status
}

# ctest with a display and silent audio; its log goes to the file named first.
run_ctest() { # log, ctest arguments...
  local log="$1"; shift
  ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    with_display ctest --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

count_from() { # log -> "passed failed" from ctest's summary line
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$line" ]; then echo "0 1"; return; fi
  local failed total
  failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  echo "$((total - failed)) $failed"
}

# One fuzz target for a short, bounded time; its log goes to the folder named.
run_fuzzer() { # fuzzer, work folder
  local fuzzer="$1" work="$2" seconds="${OLVANI_FUZZ_SECONDS:-4}"
  local name; name=$(basename "$fuzzer"); name=${name#fuzz_}
  mkdir -p "$work/$name"
  # -L: a seed may be a link to a shipped file (the layouts).
  [ -d "$ROOT/fuzz/corpus/$name" ] && cp -rL "$ROOT/fuzz/corpus/$name/." "$work/$name/"
  if (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "$work/$name") >"$work/$name.log" 2>&1; then
    say "fuzz $name: ok"
  else
    say "fuzz $name: FAILED"
    tail -n 30 "$work/$name.log"
    return 1
  fi
}

run_fuzzers() { # build folder -> number of failed targets, on the last line
  local dir="$1" failed=0 pids=() pid
  local work; work=$(mktemp -d "$dir/fuzz-work.XXXXXX")
  # As many at once as there are cores, each waited for by its own id (a
  # plain "wait -n" misses a job that ended before it was called).
  for fuzzer in "$dir"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    if [ "${#pids[@]}" -ge "$JOBS" ]; then
      wait "${pids[0]}" || failed=$((failed + 1))
      pids=("${pids[@]:1}")
    fi
    run_fuzzer "$fuzzer" "$work" >&2 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  rm -rf "$work"
  echo "$failed"
}

# Every tree builds in unity batches (the game's own too: it halves the
# build). Two files of one folder that share a file-local name break their
# batch: that batch alone is then built file by file (the run goes on, a
# little slower) and the message names it.
build_unity_tree() { # folder, configure arguments..., --, targets...
  local dir="$1"; shift
  local args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  configure "$dir" "${args[@]}" -DCMAKE_UNITY_BUILD=ON -DOLVANI_UNITY_SKIP=
  local log="$dir/unity-build.log"
  cmake --build "$dir" -j "$JOBS" --target "$@" -- -k 0 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = "0" ] && return 0
  local failed
  failed=$(sed -nE 's#^FAILED: .*/Unity/unity_(.*)_cxx\.cxx\.o.*#\1#p' "$log" | sort -u | paste -sd ';' -)
  [ -n "$failed" ] || return 1  # no batch failed: a real error, shown above
  say "unity batches that failed, now built file by file: ${failed//;/ }"
  configure "$dir" "${args[@]}" -DCMAKE_UNITY_BUILD=ON "-DOLVANI_UNITY_SKIP=$failed"
  cmake --build "$dir" -j "$JOBS" --target "$@" || return 1
  say "file by file they build: two files of one batch share a file-local name (the errors above name it); rename one"
}

sanitizer_unit_tests() { # tree, log
  (cd "$1" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$2" -L unit)
}

thread_sanitizer_tests() { # tree, log
  (cd "$1" && export ALSOFT_DRIVERS=null \
     TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/tests/sound/tsan.supp" &&
     ./tests/olvani_sound_tests >"$2" 2>&1 &&
     ./tests/olvani_screens_tests --gtest_filter='SplashTest.*' >>"$2" 2>&1)
}

all_tests() { # log
  (cd "$BUILD" && run_ctest "$1")
}

run_tests() {
  # The logs the summary is read from stay in the build folder, where no
  # cleaner of /tmp can take them in the middle of a run.
  local logs="$BUILD/test-logs"
  rm -rf "$logs"; mkdir -p "$logs"
  local status=0
  phase "gcc build" build_main

  # One clang tree serves the sanitizer run of the unit tests, the fuzz
  # targets and the program (which a window test plays), so the code is
  # compiled once for all three.
  say "sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) and fuzz targets"
  local asan="$BUILD-asan"
  grep -q 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$asan/CMakeCache.txt" 2>/dev/null || rm -rf "$asan"
  phase "sanitizer build" build_unity_tree "$asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOLVANI_SANITIZE=ON -DOLVANI_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -- unit_tests fuzz_all olvani || status=1
  phase "sanitizer unit tests" sanitizer_unit_tests "$asan" "$logs/asan.log" || status=1

  say "thread sanitizer build of the sound tests and the splash screen's loader"
  local tsan_failed=0
  phase "thread sanitizer build" build_unity_tree "$BUILD-tsan" -DOLVANI_TSAN=ON -DCMAKE_BUILD_TYPE=Debug \
    -- olvani_sound_tests olvani_screens_tests || tsan_failed=1
  [ "$tsan_failed" = "1" ] || phase "thread sanitizer tests" thread_sanitizer_tests "$BUILD-tsan" "$logs/tsan.log" ||
    tsan_failed=1
  if [ "$tsan_failed" = "1" ]; then
    say "thread sanitizer: FAILED"; tail -n 60 "$logs/tsan.log" 2>/dev/null || true; status=1
  fi

  say "fuzz targets"
  local start=$SECONDS
  local fuzz_failed; fuzz_failed=$(run_fuzzers "$asan" | tail -n 1) || fuzz_failed=1
  [[ "$fuzz_failed" =~ ^[0-9]+$ ]] || fuzz_failed=1
  [ "$fuzz_failed" = "0" ] || status=1
  record_phase "fuzz targets" $((SECONDS - start))

  say "all tests"
  phase "all tests" all_tests "$logs/main.log" || status=1

  read -r ap af < <(count_from "$logs/asan.log")
  read -r mp mf < <(count_from "$logs/main.log")
  echo
  print_phase_times
  say "sanitizer build: $ap passed, $af failed; thread sanitizer failed: $tsan_failed; fuzz targets failed: $fuzz_failed"
  echo "tests: $((ap + mp)) passed, $((af + mf + tsan_failed + fuzz_failed)) failed"
  return $status
}

# Every benchmark program compares the project against a baseline of its own
# run and prints "olvani-bench|benchmark|project|baseline|ratio|goal|met"
# lines; they are gathered into one table at the end.
print_bench_summary() { # file of gathered lines
  say "benchmark summary (medians of five interleaved runs; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null))"
  awk -F'|' '
    { for (i = 2; i <= 7; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
    END {
      split("benchmark|project|baseline|ratio|goal|met", head, "|")
      for (i = 2; i <= 7; ++i) if (length(head[i - 1]) > width[i]) width[i] = length(head[i - 1])
      line = ""; rule = ""
      for (i = 2; i <= 7; ++i) {
        line = line sprintf("%-*s  ", width[i], head[i - 1])
        rule = rule sprintf("%s  ", substr("----------------------------------------------------------------------------------------------------", 1, width[i]))
      }
      print line; print rule
      for (r = 1; r <= NR; ++r) {
        line = ""
        for (i = 2; i <= 7; ++i) line = line sprintf("%-*s  ", width[i], cell[r, i])
        print line
      }
    }' "$1"
}

run_benchmarks() {
  build_main
  cmake --build "$BUILD" -j "$JOBS" --target benchmarks
  local summary log b
  summary=$(mktemp)
  log=$(mktemp)
  for b in "$BUILD"/bench/bench_*; do
    [ -x "$b" ] || continue
    # Drawing benchmarks need a display: Xvfb with Mesa's software OpenGL.
    if [ -z "${DISPLAY:-}" ]; then
      ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 with_display "$b" "$@" | tee "$log" ||
        say "$(basename "$b") failed"
    else
      "$b" "$@" | tee "$log" || say "$(basename "$b") failed"
    fi
    grep '^olvani-bench|' "$log" >>"$summary" || true
  done
  echo
  print_bench_summary "$summary"
  rm -f "$summary" "$log"
}

# Sourced (by a test of these functions), the script defines them and stops.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-}" in
  run)   shift; install_packages; run_game "$@" ;;
  test)  phase "packages" install_packages; run_as_group run_tests ;;
  bench) shift; install_packages; run_as_group run_benchmarks "$@" ;;
  *)     echo "usage: ./olvani.sh run | test | bench" >&2; exit 2 ;;
esac
