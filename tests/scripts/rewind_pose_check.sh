#!/usr/bin/env bash
# rewind_pose_check.sh FRONTLINE SCRIPT [SCENE [PREFIX]]
# Runs a rewind script headless in a fresh folder (from SCENE, default RewindTrack) and passes when the run passes,
# the truck wound back by the held RewindButton stands within 1 m of where it stood 3 s before (the Truck of
# PREFIXrewind_at_3s.json against PREFIXrewind_wound_back.json) and both screenshots taken while rewinding
# (PREFIXrewinding_button.png, PREFIXrewinding_slider.png) were written. When the script also dumps
# PREFIXrewind_settled.json (just after the settling) and PREFIXrewind_later.json (0.5 s on), the truck must stand
# still between them (within 5 cm) and near the wound-back pose (within 0.3 m).
set -u
bin="$1"; script="$2"; scene="${3:-RewindTrack}"; p="${4:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
( cd "$work" && "$bin" --headless --data-dir "$work/data" --seed 3 --scene "$scene" --script "$script" ) \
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
for file in "${p}rewind_at_3s.json" "${p}rewind_wound_back.json" "${p}rewinding_button.png" "${p}rewinding_slider.png"; do
  if [ ! -s "$work/$file" ]; then
    echo "rewind_pose_check: the run wrote no $file"
    exit 1
  fi
done
apart() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
    print sqrt((p[1]-q[1])^2 + (p[2]-q[2])^2 + (p[3]-q[3])^2) }'
}
before="$(truck_position "$work/${p}rewind_at_3s.json")"
after="$(truck_position "$work/${p}rewind_wound_back.json")"
distance="$(apart "$before" "$after")"
echo "rewind_pose_check: the truck 3 s before at ($before), wound back at ($after): $distance m apart"
if ! awk -v d="$distance" 'BEGIN { exit !(d != "" && d < 1.0) }'; then
  echo "rewind_pose_check: the wound-back truck is not where it stood 3 s before"
  exit 1
fi
if [ -s "$work/${p}rewind_settled.json" ]; then
  settled="$(truck_position "$work/${p}rewind_settled.json")"
  later="$(truck_position "$work/${p}rewind_later.json")"
  drift="$(apart "$settled" "$later")"
  off="$(apart "$after" "$settled")"
  echo "rewind_pose_check: settled at ($settled), 0.5 s on at ($later): $drift m; $off m from the wound-back pose"
  if ! awk -v d="$drift" -v o="$off" 'BEGIN { exit !(d != "" && d < 0.05 && o < 0.3) }'; then
    echo "rewind_pose_check: the truck does not stand still near the wound-back pose after the release"
    exit 1
  fi
fi
