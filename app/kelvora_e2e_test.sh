#!/usr/bin/env bash
# End-to-end run of the real program on a virtual X display: press Enter in the altitude entry
# (which runs "Show Point") and wait for the chart snapshot to appear in the working directory.
# Usage: kelvora_e2e_test.sh <path to kelvora>
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

cat > drive.sh <<DRIVE
set -euo pipefail
"$program" > program.log 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
window=\$(timeout 60 xdotool search --sync --name "Kelvora - VArevodovavi" | head -n 1)
xdotool windowfocus --sync "\$window"
# Focus starts on the "Point" button; Tab reaches the altitude entry, Enter runs "Show Point".
xdotool key --delay 100 Tab Return
for _ in \$(seq 300); do
  [ -s psychro_chart.png ] && break
  sleep 0.1
done
kill -0 \$pid  # still running after the press
DRIVE

xvfb-run -a -s "-screen 0 1600x1200x24" bash drive.sh
if [ ! -s psychro_chart.png ]; then
  echo "no snapshot written; program output:" >&2
  cat program.log >&2
  exit 1
fi
echo "snapshot: $(stat -c %s psychro_chart.png) bytes"
