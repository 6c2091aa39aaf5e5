#!/bin/sh
# The instructions of the printouts (the requirement printouts and the saves of their workbooks,
# the store registers), as callgrind counts them (the same on a loaded machine as on an idle one):
# trap_bench run under callgrind, each piece of work dumped under its label by the benchmark itself.
# Prints, for each benchmark, its first printouts (one per repetition, the very first of the run
# included), the median of its later printouts and of the saves, in millions, and the ratio of
# those medians (a printout that printed nothing has no save: "-"); then all of them together.
#
#   tests/bench/countinstructions.sh build-rel/tests/trap_bench ['RequirementPrintout/form:0/goal:1']
#   tests/bench/countinstructions.sh build-rel/tests/trap_bench 'StoreRegisterPrintout/.*/year:0'
#
# The database is generated first when TRAPEVIK_BENCH_FILE names no file yet: under callgrind that
# takes hours, so generate it beforehand with an ordinary run (see the README).
set -eu
bench=$1
filter=${2:-BM_RequirementPrintout/}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ! valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$bench" --benchmark_filter="$filter" \
    --benchmark_min_time=0 >"$dir/stdout" 2>"$dir/stderr"; then
    cat "$dir/stderr" >&2
    exit 1
fi
# The dumps in the order they were taken.
for f in $(cd "$dir" && ls cg.out.* | sort -t . -k 3,3n); do
    awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); label = $0}
         /^totals:/ && label != "" {print label "\t" $2}' "$dir/$f"
done | sort -t "$(printf '\t')" -k1,1 -s | awk -F '\t' '
    function flush() {
        if (n == 0) return
        sort_values()
        if (piece == "first printout") {
            firsts[bench] = listing
        } else {
            median[bench, piece] = values[int((n + 1) / 2)]
        }
        if (!(bench in seen)) { seen[bench] = 1; order[++benches] = bench }
    }
    function sort_values(    i, j, t) {
        listing = ""
        for (i = 1; i <= n; ++i) listing = listing (i > 1 ? " " : "") sprintf("%.1f", values[i] / 1e6)
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && values[j - 1] > values[j]; --j) {
            t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
        }
    }
    {
        if ($1 != label) { flush(); label = $1; n = 0; bench = label; sub(/ .*/, "", bench); piece = label; sub(/^[^ ]* /, "", piece) }
        values[++n] = $2
    }
    END {
        flush()
        printf "%-32s %-22s %10s %10s %7s\n", "benchmark", "first printouts, M", "printout M", "save M", "ratio"
        for (i = 1; i <= benches; ++i) {
            b = order[i]; p = median[b, "printout"]; all += p
            if ((b, "save") in median) {
                s = median[b, "save"]; saves += s
                printf "%-32s %-22s %10.1f %10.1f %6.2fx\n", b, firsts[b], p / 1e6, s / 1e6, p / s
            } else
                printf "%-32s %-22s %10.1f %10s %7s\n", b, firsts[b], p / 1e6, "-", "-"
        }
        if (benches > 1)
            printf "%-32s %-22s %10.1f %10.1f %7s\n", "all of them", "", all / 1e6, saves / 1e6, ""
    }'
