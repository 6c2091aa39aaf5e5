#!/usr/bin/env bash
# What scripts/run builds needs no test, test support or benchmark, and does hold the program
# with what it lays beside itself.
#
#   run_builds_no_test.sh <source folder> <build folder>
set -euo pipefail
source_dir="$1"
build_dir="$2"

# The targets of the scripts/build line of scripts/run.
targets=$(sed -n 's/^[[:space:]]*scripts\/build[[:space:]]\+//p' "$source_dir/scripts/run")
if [ -z "$targets" ]; then
    echo "scripts/run names no target for scripts/build, so it would build everything"
    exit 1
fi
# Every command the build of those targets takes, whether or not it is up to date.
# shellcheck disable=SC2086
commands=$(ninja -C "$build_dir" -t commands $targets)
found_tests=$(grep -oE '[^ ]*(tests/|test_|trap_test_support|trap_bench)[^ ]*' <<<"$commands" | sort -u || true)
if [ -n "$found_tests" ]; then
    echo "scripts/run builds tests:"
    head -20 <<<"$found_tests"
    exit 1
fi
for needed in "-o bin/trapevik " "-o bin/trapevik-xls " "trap_make_templates " "trap_make_samples " "Помощник"; do
    if ! grep -qF -- "$needed" <<<"$commands"; then
        echo "scripts/run does not build what \"$needed\" makes"
        exit 1
    fi
done
echo "scripts/run builds: $targets"
