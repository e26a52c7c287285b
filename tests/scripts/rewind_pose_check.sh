#!/usr/bin/env bash
# rewind_pose_check.sh FRONTLINE SCRIPT
# Runs the RewindTrack script headless in a fresh folder and passes when the run passes, the truck wound back by
# the held RewindButton stands within 1 m of where it stood 3 s before (the Truck of rewind_at_3s.json against
# rewind_wound_back.json) and both screenshots taken while rewinding were written.
set -u
bin="$1"; script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
( cd "$work" && "$bin" --headless --data-dir "$work/data" --seed 3 --scene RewindTrack --script "$script" ) \
  > "$work/out.txt" 2>&1
code=$?
cat "$work/out.txt"
if [ "$code" -ne 0 ]; then
  echo "rewind_pose_check: the run exited $code"
  exit 1
fi
# The three numbers after the Truck's name line ("children" sort before "name", "position" after it).
truck_position() {
  awk '/"name": "Truck",/ { found = 1; next } found && /^ *-?[0-9]/ { gsub(/[ ,]/, ""); printf "%s ", $0; if (++n == 3) exit }' "$1"
}
for file in rewind_at_3s.json rewind_wound_back.json rewinding_button.png rewinding_slider.png; do
  if [ ! -s "$work/$file" ]; then
    echo "rewind_pose_check: the run wrote no $file"
    exit 1
  fi
done
before="$(truck_position "$work/rewind_at_3s.json")"
after="$(truck_position "$work/rewind_wound_back.json")"
distance="$(awk -v a="$before" -v b="$after" 'BEGIN { split(a, p, " "); split(b, q, " ");
  print sqrt((p[1]-q[1])^2 + (p[2]-q[2])^2 + (p[3]-q[3])^2) }')"
echo "rewind_pose_check: the truck 3 s before at ($before), wound back at ($after): $distance m apart"
if ! awk -v d="$distance" 'BEGIN { exit !(d != "" && d < 1.0) }'; then
  echo "rewind_pose_check: the wound-back truck is not where it stood 3 s before"
  exit 1
fi
