#!/usr/bin/env bash
# Runs fuzz targets one after another, each for a bounded time:
#   fuzz/run.sh BUILD_FOLDER SECONDS TARGET...
# (TARGET is loader, spec, test_mode or generate). The seeds are made afresh from tests/cases and
# examples for each call; the corpus that a run grows stays in BUILD/corpus/TARGET for the next run; an input
# that crashes, hangs, leaks or runs out of memory is kept in BUILD/findings/TARGET/.
# FUZZ_TIMEOUT (seconds per input, 10), FUZZ_RSS_MB (2048) and FUZZ_FLAGS (more libFuzzer
# flags, for example -fork=4) can be set in the environment.
set -uo pipefail
cd "$(dirname "$0")/.."

build=$1
seconds=$2
shift 2
timeout=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-2048}
# The test host makes its drive folders under TMPDIR: in memory where that is possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

seeds=$(mktemp -d "$build/seeds.XXXXXX") || exit 1
trap 'rm -rf "$seeds"' EXIT
"$build/synthor_seed_corpus" tests/cases examples "$seeds" || exit 1

max_len() {
  case $1 in
    loader) echo 16384 ;;
    spec) echo 1024 ;;
    generate) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

# The words of the definition language help the targets that read definition text; the
# generate target reads its input as choices.
dict() {
  case $1 in
    generate) ;;
    *) echo "-dict=fuzz/synthor.dict" ;;
  esac
}

failed=()
summary=()
for target in "$@"; do
  binary="$build/${target}_fuzz"
  if [ ! -x "$binary" ]; then
    echo "No fuzz target $target (built: $(cd "$build" && ls ./*_fuzz 2>/dev/null | xargs))"
    exit 2
  fi
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/logs"
  log="$build/logs/$target.log"
  echo "== $target for $seconds s (log: $log)"
  # shellcheck disable=SC2086
  "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
    -max_len="$(max_len "$target")" $(dict "$target") -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" ${FUZZ_FLAGS:-} \
    "$build/corpus/$target" "$seeds/$target" >"$log" 2>&1
  status=$?
  # The last progress line of libFuzzer (of its forks too): "#RUNS ... cov: N ft: N corp: N".
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$executions" ] || executions=$(echo "$last" | grep -oE '^#[0-9]+' | tr -d '#')
  coverage=$(echo "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+')
  if [ $status -ne 0 ]; then
    failed+=("$target")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|\*\*\*|artifact_prefix|Test unit written)' "$log" | head -5
  fi
  summary+=("$target: ${executions:-?} runs, ${coverage:-no coverage line}, exit $status")
done

echo
echo "Fuzzing summary"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: $(printf "$build/findings/%s/ " "${failed[@]}")"
  exit 1
fi
