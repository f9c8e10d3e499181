#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/targets) with clang and libFuzzer in a
# build tree of their own and runs each for a bounded time on a copy of its
# seed corpus (tests/fuzz/corpus/<target>), in a sandbox (in /dev/shm when
# there is one) that holds the working directory, HOME, XDG_CONFIG_HOME,
# APPDATA, TMPDIR and the caches. Fails on any crash, hang, leak or sanitizer
# report, and on any file written outside the sandbox's temporary directory.
#
#   tests/fuzz/run.sh                    # 5 seconds per target (the test)
#   tests/fuzz/run.sh --long             # 150 seconds per target
#   tests/fuzz/run.sh --seconds 600 face # one target, ten minutes
#
# Options: --seconds N (per target), --long [N] (N defaults to 150),
# --build-dir DIR (default build-fuzz at the top of the tree), --compiler
# CLANG++ (default clang++-14 or clang++), --jobs N (build jobs, default 2).
# A failing target's input is kept in <build-dir>/artifacts/<target>.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$repo/build-fuzz
compiler=""
seconds=5
jobs=${FUZZ_JOBS:-2}
targets=()

while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --long)
        seconds=150
        if [[ ${2:-} =~ ^[0-9]+$ ]]; then seconds=$2; shift; fi
        shift ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --compiler) compiler=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    settings | index | request | face) targets+=("$1"); shift ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=(settings index request face)
if [ -z "$compiler" ]; then
    compiler=$(command -v clang++-14 || command -v clang++ || true)
    [ -n "$compiler" ] || { echo "run.sh: clang++ not found (scripts/install-deps test)" >&2; exit 1; }
fi
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

# The build: only the sources the targets need, through ccache when there is one.
# ccache takes the precompiled Qt headers only with these sloppinesses.
launcher=()
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
build_log=$build_dir/build.log
build_start=$SECONDS
if ! { cmake -S "$here/targets" -B "$build_dir" -DCMAKE_CXX_COMPILER="$compiler" \
    "${launcher[@]}" && cmake --build "$build_dir" -j "$jobs"; } >"$build_log" 2>&1; then
    cat "$build_log"
    echo "run.sh: building the fuzz targets failed" >&2
    exit 1
fi
echo "Built the fuzz targets in $((SECONDS - build_start)) s"

# Saves sync their file to disk, which in memory (/dev/shm) costs nothing.
sandbox_parent=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then sandbox_parent=/dev/shm; fi
sandbox=$(mktemp -d "$sandbox_parent/horalo-fuzz.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{tmp,home/.config,appdata,cache,cwd,runtime,logs}
chmod 700 "$sandbox/runtime"

# What may change while the targets run: the sandbox's temporary directory,
# its font cache, and what libFuzzer itself writes (the corpus copies, the
# inputs that fail, the logs). Everything else in the sandbox, the source
# tree and this build tree must stay as it was. Other build trees in the
# source tree are left out: other tests write there meanwhile.
listing() {
    local prune=(-path "$repo/.git" -prune)
    local cache
    for cache in "$repo"/*/CMakeCache.txt; do
        [ -e "$cache" ] && prune+=(-o -path "$(dirname "$cache")" -prune)
    done
    {
        find "$repo" \( "${prune[@]}" \) -o -printf '%p %s %T@\n'
        find "$build_dir" -printf '%p %s %T@\n'
        find "$sandbox" \( -path "$sandbox/tmp" -o -path "$sandbox/cache" -o -path "$sandbox/corpus" \
            -o -path "$sandbox/artifacts" -o -path "$sandbox/logs" \) -prune -o -printf '%p %s %T@\n'
    } | sort
}

env_vars=(
    HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" APPDATA="$sandbox/appdata"
    TMPDIR="$sandbox/tmp" XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime"
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    LSAN_OPTIONS="suppressions=$repo/tests/lsan.supp:print_suppressions=0"
)

status=0
summary=()
for target in "${targets[@]}"; do
    corpus=$sandbox/corpus/$target
    artifacts=$sandbox/artifacts/$target
    log=$sandbox/logs/$target.log
    mkdir -p "$corpus" "$artifacts"
    cp "$here/corpus/$target"/* "$corpus/"
    before=$(listing)

    result=0
    # libFuzzer's own -timeout ends a hang on one input; timeout(1) guards
    # against anything else that never returns.
    (cd "$sandbox/cwd" && env "${env_vars[@]}" timeout -k 10 $((seconds + 120)) "$build_dir/fuzz_$target" \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus") >"$log" 2>&1 || result=$?

    problems=()
    [ "$result" -eq 0 ] || problems+=("exit code $result")
    if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|PROPERTY BROKEN|FATAL:' "$log"; then
        problems+=("a crash, hang, leak or sanitizer report")
    fi
    # An input that merely ran long (slow-unit-*, over 10 s without reaching
    # the 5 s timeout: the machine stalled meanwhile) is kept but no failure.
    failing=$(ls "$artifacts" | grep -v '^slow-unit-' || true)
    [ -z "$failing" ] || problems+=("failing inputs: $(echo $failing)")
    slow=$(ls "$artifacts" | grep -c '^slow-unit-' || true)
    note=""
    [ "$slow" -eq 0 ] || note=" ($slow slow inputs kept)"
    written=$(diff <(echo "$before") <(listing) || true)
    if [ -n "$written" ]; then
        problems+=("files written outside the temporary directory")
    fi

    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    secs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 || true)
    if [ ${#problems[@]} -eq 0 ]; then
        summary+=("$(printf '%-9s %9s runs in %4s s, %s, 0 crashes' "$target" "${runs:-?}" "${secs:-?}" "${cov:-no coverage line}")$note")
    else
        status=1
        summary+=("$(printf '%-9s FAILED: %s' "$target" "$(IFS=';'; echo "${problems[*]}")")")
        tail -n 80 "$log"
        [ -z "$written" ] || { echo "Written outside the temporary directory:"; echo "$written"; }
    fi
    if [ -n "$(ls -A "$artifacts")" ]; then
        mkdir -p "$build_dir/artifacts/$target"
        cp "$artifacts"/* "$build_dir/artifacts/$target/"
        echo "Inputs kept in $build_dir/artifacts/$target"
    fi
done

printf '%s\n' "${summary[@]}"
exit $status
