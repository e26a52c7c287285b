#!/usr/bin/env bash
# readme_commands.sh FRONTLINE README SOURCE_DIR
# Runs every game command line the README shows (the indented lines that start with scripts/play.sh), with the
# built executable in place of scripts/play.sh (which only installs, builds and then runs it with the same
# arguments), so the README's examples cannot rot. scripts/test.sh is the suite this test belongs to: not run.
# Each command runs from the source folder with HOME, XDG_DATA_HOME and TMPDIR in a fresh folder, and /tmp/fc-save
# points there too, so no command reaches real saves. A window command gets --max-seconds 2 and needs a display
# (skipped without one). Every command must exit 0; a script run must report no failure.
set -u
bin="$1"; readme="$2"; source_dir="$3"
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
mapfile -t commands < <(grep -E '^    scripts/play\.sh( |$)' "$readme" | sed -e 's/^    //')
if [ "${#commands[@]}" -lt 4 ]; then
  echo "readme_commands: found only ${#commands[@]} command lines in $readme"
  exit 1
fi
failed=0
for line in "${commands[@]}"; do
  args="${line#scripts/play.sh}"
  args="${args//\/tmp\/fc-save/$sandbox/fc-save}"
  if [[ " $args " != *" --headless "* && " $args " != *" --help "* ]]; then
    if [ -z "${DISPLAY:-}" ]; then
      echo "skipped (no display): $line"
      continue
    fi
    args="$args --max-seconds 2"
  fi
  out="$(cd "$source_dir" && HOME="$sandbox" XDG_DATA_HOME="$sandbox/xdg" TMPDIR="$sandbox" \
         timeout 300 bash -c "exec \"\$0\" $args" "$bin" 2>&1)"
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "FAILED (exit $code): $line"
    echo "$out" | tail -20
    failed=1
  elif [[ " $args " == *" --script "* ]] && ! grep -qE '^[0-9]+ passed, 0 failed$' <<<"$out"; then
    echo "FAILED (script did not pass): $line"
    echo "$out" | tail -20
    failed=1
  elif [[ " $args " == *" --help "* ]] && ! grep -q '^Usage: frontline' <<<"$out"; then
    echo "FAILED (no usage text): $line"
    failed=1
  else
    echo "ok: $line"
  fi
done
exit "$failed"
