#!/usr/bin/env bash
# same_seed_same_state.sh FRONTLINE SCRIPT
# Plays SCRIPT twice headless with the same seed, each in a fresh data folder,
# and passes when both runs pass and write the same scene dump (its @STATE@).
set -u
bin="$1"; script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for run in 1 2; do
  sed "s#@STATE@#$work/state$run.json#" "$script" > "$work/script$run.txt"
  mkdir -p "$work/data$run"
  if ! "$bin" --headless --data-dir "$work/data$run" --seed 5 --scene MainMenu --script "$work/script$run.txt" > "$work/out$run.txt" 2>&1; then
    cat "$work/out$run.txt"
    echo "same_seed_same_state: run $run failed"
    exit 1
  fi
done
if ! cmp -s "$work/state1.json" "$work/state2.json"; then
  diff "$work/state1.json" "$work/state2.json" | head -40
  echo "same_seed_same_state: the two runs ended in different states"
  exit 1
fi
echo "same_seed_same_state: both runs ended in the same state ($(wc -c < "$work/state1.json") bytes of dump)"
