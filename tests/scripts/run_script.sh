#!/usr/bin/env bash
# run_script.sh FRONTLINE SCENE SCRIPT EXIT_CODE [TEXT...]
# Runs the game headless from SCENE ("-": the first scene) on SCRIPT in a fresh data folder; passes when the exit
# code matches and every TEXT appears in the output.
# Optional: FC_RUN_ARGS holds more flags for the game (e.g. "--memory-mb 2048" for a device tier).
# Optional: when FC_EXPECT_DATA_FILE is set, that file must exist in the data folder after the run and contain
# FC_EXPECT_DATA_TEXT (the game writes some results, such as analytics lines, only there).
set -u
bin="$1"; scene="$2"; script="$3"; want="$4"; shift 4
scene_args=()
if [ "$scene" != "-" ]; then scene_args=(--scene "$scene"); fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
read -r -a extra_args <<<"${FC_RUN_ARGS:-}"
out="$("$bin" --headless --data-dir "$data" --seed 1 "${scene_args[@]}" "${extra_args[@]}" --script "$script" 2>&1)"
code=$?
echo "$out"
if [ "$code" -ne "$want" ]; then
  echo "run_script: exit code $code, wanted $want"
  exit 1
fi
for text in "$@"; do
  if ! grep -qF -- "$text" <<<"$out"; then
    echo "run_script: output lacks: $text"
    exit 1
  fi
done
if [ -n "${FC_EXPECT_DATA_FILE:-}" ]; then
  file="$data/$FC_EXPECT_DATA_FILE"
  if [ ! -f "$file" ]; then
    echo "run_script: the data folder lacks $FC_EXPECT_DATA_FILE"
    exit 1
  fi
  if ! grep -qF -- "${FC_EXPECT_DATA_TEXT:-}" "$file"; then
    echo "run_script: $FC_EXPECT_DATA_FILE lacks: ${FC_EXPECT_DATA_TEXT:-}"
    exit 1
  fi
fi
