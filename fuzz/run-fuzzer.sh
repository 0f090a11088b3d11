#!/usr/bin/env bash
# Runs one libFuzzer program for FUZZ_SECONDS (default 60) from its seed
# corpus: run-fuzzer.sh PROGRAM WORKDIR SEEDDIR... New inputs and any crash,
# leak or time-out artefact go to WORKDIR (the seeds stay untouched); any
# finding makes the exit status non-zero.
set -u
program=${1:?usage: run-fuzzer.sh PROGRAM WORKDIR SEEDDIR...}
work=${2:?usage: run-fuzzer.sh PROGRAM WORKDIR SEEDDIR...}
shift 2
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$work"
"$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$@" 2>"$work/log.txt"
status=$?
grep -E '^(INFO: Seed|#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log.txt"
if [ $status -ne 0 ]; then
  echo "$(basename "$program"): finding (exit $status); see $work/log.txt and $work/artifacts/"
  tail -n 60 "$work/log.txt"
fi
exit $status
