#!/usr/bin/env bash
# End-to-end run of the real program on a virtual X display, driven by the keyboard first:
# negative entries typed over their selection, Enter for "Show Point", Tab out of the property
# table, Ctrl+S for the report, F1 and Alt+H A for About; then by the mouse: the pointer moved
# over the chart, its read-out taken from the status bar with Ctrl+Shift+C, a click that shows
# the state under it; Ctrl+Q to quit.
# Usage: kelvora_e2e_test.sh <path to kelvora>
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CACHE_HOME="$work/cache"
export XDG_CONFIG_HOME="$work/config"  # the user's settings stay untouched
mkdir -m 700 "$XDG_RUNTIME_DIR"

cat > drive.sh <<DRIVE
set -euo pipefail
"$program" > program.log 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
# A window is found once it exists, which may be before it can take the focus.
focus() {
  for _ in \$(seq 50); do xdotool windowfocus --sync "\$1" 2>/dev/null && return 0; sleep 0.1; done
  xdotool windowfocus --sync "\$1"
}
window=\$(timeout 60 xdotool search --sync --name "^Kelvora - VArevodovavi\\\$" | head -n 1)
focus "\$window"
sleep 0.5
keys() { xdotool key --delay 80 "\$@"; }
wait_for_file() {
  for _ in \$(seq 300); do [ -s "\$1" ] && return 0; sleep 0.1; done
  echo "no \$1 written" >&2; return 1
}
wait_for_window() { timeout 20 xdotool search --sync --name "\$1" | head -n 1; }

# Focus starts in the altitude entry; each value is typed over the selected old one.
keys ctrl+a; xdotool type -- "-430"
keys Tab Tab ctrl+a; xdotool type -- "-10"
keys Tab Tab ctrl+a; xdotool type -- "-12"
keys Return
wait_for_file psychro_chart.png

# Value entry, Show Point, the table (Add Point is disabled); two more Tabs must leave the table
# for the mode and then the altitude entry, where 1000 m is shown.
keys Tab Tab Tab Tab ctrl+a
xdotool type "1000"
keys Return
sleep 1

keys ctrl+s
dialog=\$(wait_for_window "^Save As PDF\\\$")
focus "\$dialog"
xdotool type "\$PWD/report"
keys Return
wait_for_file report.pdf

# Without a window manager the main window gets the keyboard back only when told.
focus "\$window"
keys F1
about=\$(wait_for_window "^About Kelvora - VArevodovavi\\\$")
focus "\$about"
keys Escape
sleep 0.5
focus "\$window"
keys alt+h a
about=\$(wait_for_window "^About Kelvora - VArevodovavi\\\$")
focus "\$about"
keys Escape
sleep 0.5

# The mouse: the read-out of two spots gives the chart's scale, by which the pointer goes to
# 30 °C and 10 g/kg; a click there shows that state, and the report holds it.
focus "\$window"
eval \$(xdotool getwindowgeometry --shell "\$window")
readout_at() {
  xdotool mousemove --sync "\$1" "\$2"
  sleep 0.3
  keys ctrl+shift+c
  sleep 0.3
  xclip -o -selection clipboard
  echo  # the clipboard's text has no line end, which read needs
}
# "Dry bulb 19.7 °C, humidity ratio 16.86 g/kg, ..." -> "19.7 16.86"
spot_of() { sed -E 's/^(P[0-9]+: )?Dry bulb (-?[0-9.]+) °C, humidity ratio (-?[0-9.]+) g\/kg.*/\2 \3/'; }
x0=\$((X + WIDTH * 6 / 10)); y0=\$((Y + HEIGHT / 2))
read -r t0 w0 < <(readout_at \$x0 \$y0 | spot_of)
read -r t1 w1 < <(readout_at \$((x0 + 120)) \$((y0 + 120)) | spot_of)
target=\$(awk -v x0=\$x0 -v y0=\$y0 -v t0="\$t0" -v w0="\$w0" -v t1="\$t1" -v w1="\$w1" \
  'BEGIN { printf "%d %d", x0 + (30 - t0) * 120 / (t1 - t0), y0 + (10 - w0) * 120 / (w1 - w0) }')
read -r tx ty <<<"\$target"
readout=\$(readout_at \$tx \$ty)
echo "\$readout" > readout.txt
xdotool click 1
sleep 2
keys ctrl+s
dialog=\$(wait_for_window "^Save As PDF\\\$")
focus "\$dialog"
xdotool type "\$PWD/clicked"
keys Return
wait_for_file clicked.pdf

focus "\$window"
keys ctrl+q
for _ in \$(seq 100); do kill -0 \$pid 2>/dev/null || exit 0; sleep 0.1; done
echo "Ctrl+Q did not end the program" >&2
exit 1
DRIVE

fail() {
  echo "$1; program output:" >&2
  cat program.log >&2 || true
  exit 1
}
xvfb-run -a -s "-screen 0 1600x1200x24" bash ${KELVORA_E2E_TRACE:+-x} drive.sh || fail "the keyboard run failed"
text=$(pdftotext -layout report.pdf -)
grep -q "Altitude 1000 m, pressure 89.875 kPa" <<<"$text" || fail "Tab did not leave the table: $text"
grep -q "Dry Bulb (°C) *-10.0" <<<"$text" || fail "the negative dry bulb is not in the report"
grep -q "Wet Bulb (°C) *-12.0" <<<"$text" || fail "the negative wet bulb is not in the report"
readout=$(cat readout.txt)
read -r dry_bulb hum_ratio <<<"$(sed -E 's/^Dry bulb (-?[0-9.]+) °C, humidity ratio ([0-9.]+) g\/kg.*/\1 \2/' <<<"$readout")"
awk -v t="$dry_bulb" -v w="$hum_ratio" 'BEGIN { exit !(t > 29.7 && t < 30.3 && w > 9.8 && w < 10.2) }' ||
  fail "the pointer did not reach 30 °C, 10 g/kg: $readout"
grep -q "relative humidity .* %, wet bulb .* °C, dew point .* °C, enthalpy .* kJ/kg, specific volume .* m³/kg" \
  <<<"$readout" || fail "the read-out lacks properties: $readout"
clicked=$(pdftotext -layout clicked.pdf -)
grep -q "Dry Bulb (°C) *$dry_bulb" <<<"$clicked" || fail "the click did not show $dry_bulb °C: $clicked"
echo "report: $(stat -c %s report.pdf) bytes; read-out at the click: $readout"
