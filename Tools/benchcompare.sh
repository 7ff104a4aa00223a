#!/usr/bin/env bash
# Compares the benchmarks of two builds in one sitting: each side's Release benchmark program builds in a
# folder of its own, then runs of the two alternate, pinned to one processor, so that both meet the same
# load of the machine. Each benchmark's times (its per_frame counter where it has one, else its real
# time) are summed up per side by minimum, 10th percentile and median, with the old side's over the new.
#   bash Tools/benchcompare.sh [options] OLD [NEW]
#     OLD, NEW   revisions; NEW defaults to the working tree as it stands (uncommitted changes included)
#     -f REGEX   the benchmarks (default: the multiband core and chain at 7 bands, slope 16, 512 frames)
#     -p NAME    the benchmark program (default PluginsFiltersBenchmarks)
#     -r ROUNDS  alternations (default 5); each runs every benchmark 5 times for at least 0.1 s
#     -c CPU     the processor to pin to (default the last one)
# Revisions build from worktrees in build/benchcompare/ (kept for the next comparison); ZM_JOBS sets the
# job count.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() { sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

filter='BM_(Core|Chain)/bands:7/slope:16/frames:512/'
program=PluginsFiltersBenchmarks
rounds=5
cpu=$(($(nproc) - 1))
while getopts "f:p:r:c:h" option; do
    case $option in
        f) filter=$OPTARG ;;
        p) program=$OPTARG ;;
        r) rounds=$OPTARG ;;
        c) cpu=$OPTARG ;;
        h)
            usage
            exit 0
            ;;
        *)
            usage
            exit 2
            ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    usage
    exit 2
fi
case $rounds in '' | 0 | *[!0-9]*) echo "benchcompare: -r takes a count" >&2; exit 2 ;; esac
case $cpu in '' | *[!0-9]*) echo "benchcompare: -c takes a processor number" >&2; exit 2 ;; esac

bash "$root/Tools/setup.sh"
jobs=${ZM_JOBS:-$(nproc)}
work=$root/build/benchcompare
mkdir -p "$work"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

# Builds the benchmark program from a source tree into a build folder; prints the program's path.
build() {
    local source=$1 folder=$2 found
    CCACHE_BASEDIR=$source cmake -S "$source" -B "$folder" -G Ninja -DZM_SANITIZE=OFF -DZM_BUILD_TESTS=OFF \
        -DZM_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
    CCACHE_BASEDIR=$source cmake --build "$folder" -j "$jobs" >&2
    found=$(find "$folder/Benchmarks" -type f -name "$program" -perm -u+x | head -n 1)
    [ -n "$found" ] || { echo "benchcompare: no benchmark program $program in $folder" >&2; exit 1; }
    echo "$found"
}

# A revision's program, built once from a worktree of its own.
revision() {
    local rev
    rev=$(git -C "$root" rev-parse --short=12 --verify "$1^{commit}") ||
        { echo "benchcompare: no revision $1" >&2; exit 2; }
    if [ ! -d "$work/src-$rev" ]; then
        # A worktree whose folder was deleted stays registered until pruned.
        git -C "$root" worktree prune
        git -C "$root" worktree add --detach "$work/src-$rev" "$rev" >/dev/null
    fi
    build "$work/src-$rev" "$work/$rev"
}

old=$(revision "$1")
if [ $# -eq 2 ]; then new=$(revision "$2"); else new=$(build "$root" "$work/worktree"); fi
names=("$1" "${2:-worktree}")

results=$(mktemp)
trap 'rm -f "$results"' EXIT
pin=()
if command -v taskset >/dev/null 2>&1; then pin=(taskset -c "$cpu"); fi
echo "benchcompare: $rounds rounds of '$filter', ${names[0]} against ${names[1]}" >&2
for round in $(seq "$rounds"); do
    for side in 0 1; do
        binary=$old
        [ "$side" = 1 ] && binary=$new
        "${pin[@]}" "$binary" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_min_time=0.1 \
            2>/dev/null | awk -v side="$side" '
            # A line per run: the name, the real time and its unit, then the counters. Repetitions also
            # print their aggregates, which are left out.
            /^BM_/ && $1 !~ /_(mean|median|stddev|cv)$/ {
                scale["ns"] = 1; scale["us"] = 1e3; scale["ms"] = 1e6; scale["s"] = 1e9
                value = $2 * scale[$3]
                for (i = 4; i <= NF; ++i)
                    if ($i ~ /^per_frame=/) {
                        v = substr($i, 11)
                        unit = v; gsub(/[0-9.e+-]/, "", unit)
                        sub(/[a-z]+$/, "", v)
                        factors["ns"] = 1; factors["us"] = 1e3; factors["ms"] = 1e6; factors["s"] = 1e9
                        factors["n"] = 1; factors["u"] = 1e3; factors["m"] = 1e6; factors[""] = 1e9
                        value = v * factors[unit]
                    }
                print $1, side, value
            }' >>"$results"
    done
    echo "benchcompare: round $round done" >&2
done

# Per benchmark and side: the sorted times, then the minimum, the 10th percentile and the median.
printf '%-58s %-14s %4s %10s %10s %10s\n' benchmark side runs min p10 median
mapfile -t benches < <(awk '{print $1}' "$results" | sort -u)
for bench in "${benches[@]}"; do
    declare -A stat=()
    for side in 0 1; do
        mapfile -t times < <(awk -v b="$bench" -v s="$side" '$1 == b && $2 == s {print $3}' "$results" | sort -g)
        count=${#times[@]}
        [ "$count" -gt 0 ] || continue
        stat[$side,min]=${times[0]}
        stat[$side,p10]=${times[$(((count - 1) / 10))]}
        stat[$side,med]=${times[$(((count - 1) / 2))]}
        printf '%-58s %-14s %4d %10.1f %10.1f %10.1f\n' "$bench" "${names[$side]}" "$count" "${stat[$side,min]}" \
            "${stat[$side,p10]}" "${stat[$side,med]}"
    done
    if [ -n "${stat[1,min]:-}" ] && [ -n "${stat[0,min]:-}" ]; then
        awk -v a="${stat[0,min]}" -v b="${stat[0,p10]}" -v c="${stat[0,med]}" -v d="${stat[1,min]}" \
            -v e="${stat[1,p10]}" -v f="${stat[1,med]}" -v name="$bench" \
            'BEGIN { printf "%-58s %-14s %4s %9.3fx %9.3fx %9.3fx\n", name, "old / new", "", a / d, b / e, c / f }'
    fi
    unset stat
done
