#!/usr/bin/env bash
# Builds the Debian package, checks its control data and contents, extracts it into a fresh
# root and runs the extracted tools from there: they must find their presets in that root.
# usage: deb_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build_dir=$1 work=$2 version=$3

fail() {
  echo "$*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

deb=$work/kelvora_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$work")"

# Shared libraries found by dpkg-shlibdeps, and the fonts the programs load by path.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libc6 libstdc++6 libqt6gui6 libqt6widgets6 libicu72 libhpdf-2.3.0 \
               fonts-dejavu-core fonts-liberation2; do
  grep -q "\b$package\b" <<< "$depends" || fail "Depends lacks $package: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/kelvora usr/bin/kelvora-state usr/bin/humigraph \
            usr/share/kelvora/logo.png usr/share/kelvora/logo.ico \
            usr/share/humigraph/chart_styles/ashrae_chart_style.json \
            usr/share/applications/kelvora.desktop \
            usr/share/icons/hicolor/scalable/apps/kelvora.svg \
            usr/share/icons/hicolor/48x48/apps/kelvora.png \
            usr/share/icons/hicolor/256x256/apps/kelvora.png \
            usr/share/man/man1/kelvora.1.gz usr/share/man/man1/kelvora-state.1.gz \
            usr/share/man/man1/humigraph.1.gz \
            usr/include/hygrocalc/hygrocalc.hpp usr/include/humigraph/humigraph.hpp; do
  [ -s "$root/$file" ] || fail "the package lacks $file"
done
for package in hygrocalc humigraph; do
  find "$root/usr/lib" -name "${package}Config.cmake" | grep -q . || fail "no ${package}Config.cmake"
done
find "$root/usr/lib" -name hygrocalc.pc | grep -q . || fail "no hygrocalc.pc"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/kelvora.desktop"
fi
zcat "$root/usr/share/man/man1/humigraph.1.gz" | grep -qF 'over\-saturated' ||
  fail "the humigraph manual page lacks its options"

bin=$root/usr/bin
for program in kelvora kelvora-state humigraph; do
  [ "$("$bin/$program" --version | head -n 1)" = "$program $version" ] || fail "$program --version"
done
"$bin/kelvora-state" --altitude 0 --tdb 25 --rh 50 | grep -q '^Humadity Ratio (g/Kg) *9.881$' ||
  fail "kelvora-state gave a wrong table"

"$bin/humigraph" render --config ashrae --points '{"A": [25, 50]}' -o "$work/x.svg"
grep -q 'id="point_a"' "$work/x.svg" || fail "the rendered chart lacks its point"

# The preset must come from the extracted root: spoil it there and the error names that file.
preset=$root/usr/share/humigraph/chart_styles/ashrae_chart_style.json
echo '{' > "$preset"
if error=$("$bin/humigraph" render --config ashrae -o "$work/y.svg" 2>&1); then
  fail "a spoilt preset in the extracted root went unnoticed: the tool read another one"
fi
grep -qF "$preset" <<< "$error" || fail "the error does not name the extracted preset: $error"
[ ! -e "$work/y.svg" ] || fail "a failed render left its output behind"
# The window starts from the extracted root and keeps running until it is stopped.
status=0
(cd "$work" && timeout 5 "$bin/kelvora" > "$work/kelvora.log" 2>&1) || status=$?
[ "$status" -eq 124 ] || { cat "$work/kelvora.log" >&2; fail "kelvora ended with $status"; }
echo "$(basename "$deb") built, extracted and run"
