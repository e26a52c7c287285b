#!/usr/bin/env bash
# run_twice_compare.sh FRONTLINE SCENE SCRIPT DUMP
# Runs the game headless twice from SCENE on SCRIPT with the same seed, each in a fresh folder, and passes when
# both runs pass and the scene dumps (DUMP, written by the script's `dump`) are byte-equal.
set -u
bin="$1"; scene="$2"; script="$3"; dump="$4"
read -r -a extra_args <<<"${FC_RUN_ARGS:-}"  # more flags for the game, as in run_script.sh
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for run in a b; do
  mkdir -p "$work/$run/data"
  ( cd "$work/$run" && "$bin" --headless --data-dir "$work/$run/data" --seed 7 --scene "$scene" "${extra_args[@]}" --script "$script" ) \
    > "$work/$run/out.txt" 2>&1
  code=$?
  if [ "$code" -ne 0 ]; then
    cat "$work/$run/out.txt"
    echo "run_twice_compare: run $run exited $code"
    exit 1
  fi
  if [ ! -s "$work/$run/$dump" ]; then
    echo "run_twice_compare: run $run wrote no $dump"
    exit 1
  fi
done
if ! cmp -s "$work/a/$dump" "$work/b/$dump"; then
  diff <(head -c 20000 "$work/a/$dump") <(head -c 20000 "$work/b/$dump") | head -20
  echo "run_twice_compare: the two runs' dumps differ"
  exit 1
fi
echo "run_twice_compare: dumps byte-equal ($(wc -c < "$work/a/$dump") bytes)"
