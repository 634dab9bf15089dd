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
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libminizip-dev libb64-dev
  libogg-dev libvorbis-dev libopenal-dev libsdl2-dev libfreetype-dev
  fonts-dejavu-core fonts-quicksand librsvg2-bin
  xvfb xauth libgl1-mesa-dri
)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc 2>/dev/null || echo 2)"

say() { printf 'olvani: %s\n' "$*"; }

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
  configure "$BUILD"
  cmake --build "$BUILD" -j "$JOBS"
}

run_game() {
  build_main
  cd "$BUILD/run"
  exec ./olvani /wn "$@"
}

# ctest with a display and silent audio; its log goes to the file named first.
run_ctest() { # log, ctest arguments...
  local log="$1"; shift
  ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$log"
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

run_fuzzers() { # build folder -> number of failed targets
  local dir="$1" failed=0 seconds="${OLVANI_FUZZ_SECONDS:-4}"
  local work; work=$(mktemp -d)
  for fuzzer in "$dir"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    local name; name=$(basename "$fuzzer"); name=${name#fuzz_}
    mkdir -p "$work/$name"
    # -L: a seed may be a link to a shipped file (the layouts).
    [ -d "$ROOT/fuzz/corpus/$name" ] && cp -rL "$ROOT/fuzz/corpus/$name/." "$work/$name/"
    if (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "$work/$name") >"$work/$name.log" 2>&1; then
      say "fuzz $name: ok" >&2
    else
      say "fuzz $name: FAILED" >&2
      tail -n 30 "$work/$name.log" >&2
      failed=$((failed + 1))
    fi
  done
  rm -rf "$work"
  echo "$failed"
}

run_tests() {
  build_main
  local logs; logs=$(mktemp -d)
  local status=0

  # One clang tree serves the sanitizer run of the unit tests and the fuzz
  # targets, so the code is compiled once for both.
  say "sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) and fuzz targets"
  local asan="$BUILD-asan"
  grep -q 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$asan/CMakeCache.txt" 2>/dev/null || rm -rf "$asan"
  configure "$asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOLVANI_SANITIZE=ON -DOLVANI_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$asan" -j "$JOBS" --target unit_tests fuzz_all
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     run_ctest "$logs/asan.log" -L unit) || status=1

  say "thread sanitizer build of the sound tests and the splash screen's loader"
  configure "$BUILD-tsan" -DOLVANI_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$BUILD-tsan" -j "$JOBS" --target olvani_sound_tests olvani_screens_tests
  local tsan_failed=0
  (cd "$BUILD-tsan" && export ALSOFT_DRIVERS=null \
     TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/tests/sound/tsan.supp" &&
     ./tests/olvani_sound_tests >"$logs/tsan.log" 2>&1 &&
     ./tests/olvani_screens_tests --gtest_filter='SplashTest.*' >>"$logs/tsan.log" 2>&1) || tsan_failed=1
  if [ "$tsan_failed" = "1" ]; then
    say "thread sanitizer: FAILED"; tail -n 60 "$logs/tsan.log"; status=1
  fi

  say "fuzz targets"
  local fuzz_failed; fuzz_failed=$(run_fuzzers "$asan" | tail -n 1) || fuzz_failed=1
  [[ "$fuzz_failed" =~ ^[0-9]+$ ]] || fuzz_failed=1
  [ "$fuzz_failed" = "0" ] || status=1

  say "all tests"
  (cd "$BUILD" && run_ctest "$logs/main.log") || status=1

  read -r ap af < <(count_from "$logs/asan.log")
  read -r mp mf < <(count_from "$logs/main.log")
  rm -rf "$logs"
  echo
  say "sanitizer build: $ap passed, $af failed; thread sanitizer failed: $tsan_failed; fuzz targets failed: $fuzz_failed"
  echo "tests: $((ap + mp)) passed, $((af + mf + tsan_failed + fuzz_failed)) failed"
  return $status
}

run_benchmarks() {
  build_main
  cmake --build "$BUILD" -j "$JOBS" --target benchmarks
  for b in "$BUILD"/bench/bench_*; do
    [ -x "$b" ] || continue
    # Drawing benchmarks need a display: Xvfb with Mesa's software OpenGL.
    if [ -z "${DISPLAY:-}" ]; then
      ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x800x24" "$b"
    else
      "$b"
    fi
  done
}

case "${1:-}" in
  run)   shift; install_packages; run_game "$@" ;;
  test)  install_packages; run_tests ;;
  bench) install_packages; run_benchmarks ;;
  *)     echo "usage: ./olvani.sh run | test | bench" >&2; exit 2 ;;
esac
