#!/usr/bin/env bash
# Builds the Debian packages, checks their control data and contents, runs lintian,
# appstreamcli and desktop-file-validate on them, extracts them into a fresh root and runs the
# extracted programs from there: they must find their presets in that root. With
# --install-cycle, and as root, also installs the packages into the system, uses them and
# removes them again.
# usage: deb_test.sh BUILD_DIR WORK_DIR VERSION [--install-cycle]
set -euo pipefail
build_dir=$1 work=$2 version=$3 install_cycle=${4:-}

fail() {
  echo "$*" >&2
  exit 1
}
need() {
  command -v "$1" > /dev/null || fail "$1 is missing (bash scripts/setup installs it)"
}
for tool in dpkg-deb lintian appstreamcli desktop-file-validate man; do need "$tool"; done

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

arch=$(dpkg --print-architecture)
deb_of() {  # deb_of PACKAGE ARCHITECTURE: the one file of that package
  local files=("$work/$1_${version}"-*"_$2.deb")
  [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "no $1 package; cpack wrote: $(ls "$work")"
  echo "${files[0]}"
}
programs=$(deb_of kelvora "$arch")
data=$(deb_of kelvora-data all)
dev=$(deb_of libkelvora-dev "$arch")
debs=("$programs" "$data" "$dev")
packages=(kelvora kelvora-data libkelvora-dev)
# The Python module's package, from builds that found pybind11.
python=""
if compgen -G "$work/python3-kelvora_*.deb" > /dev/null; then
  python=$(deb_of python3-kelvora "$arch")
  debs+=("$python")
  packages+=(python3-kelvora)
fi
[ "$(find "$work" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#debs[@]} ] ||
  fail "packages besides ${packages[*]}: $(ls "$work"/*.deb)"
deb_version=$(dpkg-deb --field "$programs" Version)

# Shared libraries found by dpkg-shlibdeps, the fonts loaded by path, the presets' package.
expect_depends() {  # expect_depends DEB PACKAGE...
  local deb=$1 depends
  depends=$(dpkg-deb --field "$deb" Depends)
  shift
  for package in "$@"; do
    grep -qE "(^|, )${package//+/\\+}( |,|$)" <<< "$depends" ||
      fail "$(basename "$deb"): Depends lacks $package: $depends"
  done
}
expect_depends "$programs" libc6 libstdc++6 libqt6gui6 libqt6widgets6 libicu72 libhpdf-2.3.0 \
  fonts-dejavu-core fonts-liberation2 kelvora-data
expect_depends "$dev" kelvora-data qt6-base-dev nlohmann-json3-dev libspdlog-dev libfmt-dev \
  libicu-dev libisal-dev
for deb in "$programs" "$dev" $python; do
  grep -qF "kelvora-data (= $deb_version)" <<< "$(dpkg-deb --field "$deb" Depends)" ||
    fail "$(basename "$deb") does not depend on kelvora-data of its own version"
done
[ -z "$python" ] || expect_depends "$python" python3 libc6 libstdc++6 libqt6gui6

# Each file in the package it belongs to.
files_of() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|'; }
! files_of "$programs" | grep -E '^/usr/(include|lib)/' || fail "kelvora holds development files"
! files_of "$data" | grep -vE '^/usr/share/(humigraph|doc/kelvora-data)/' ||
  fail "kelvora-data holds more than the presets"
! files_of "$dev" | grep -E '^/usr/(bin|share/humigraph)/' || fail "libkelvora-dev holds programs or presets"
[ -z "$python" ] || ! files_of "$python" | grep -vE '^/usr/(lib/python3/dist-packages|share/doc/python3-kelvora)/' ||
  fail "python3-kelvora holds more than the module"

root=$work/root
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
for file in usr/bin/kelvora usr/bin/kelvora-state usr/bin/humigraph \
            usr/share/kelvora/logo.png usr/share/kelvora/logo.ico \
            usr/share/humigraph/chart_styles/ashrae_chart_style.json \
            usr/share/applications/kelvora.desktop \
            usr/share/metainfo/example.merivane.kelvora.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/kelvora.svg \
            usr/share/icons/hicolor/48x48/apps/kelvora.png \
            usr/share/icons/hicolor/256x256/apps/kelvora.png \
            usr/share/man/man1/kelvora.1.gz usr/share/man/man1/kelvora-state.1.gz \
            usr/share/man/man1/humigraph.1.gz \
            usr/include/kelvora/hygrocalc/hygrocalc.hpp \
            usr/include/kelvora/humigraph/humigraph.hpp \
            usr/include/kelvora/plotting/figure.hpp; do
  [ -s "$root/$file" ] || fail "the packages lack $file"
done
for package in "${packages[@]}"; do
  for file in copyright changelog.Debian.gz; do
    [ -s "$root/usr/share/doc/$package/$file" ] || fail "$package lacks its $file"
  done
done
grep -q '^License: Expat$' "$root/usr/share/doc/kelvora/copyright" || fail "the copyright states no licence"
for package in hygrocalc humigraph; do
  find "$root/usr/lib" -name "${package}Config.cmake" | grep -q . || fail "no ${package}Config.cmake"
  find "$root/usr/lib" -name "$package.pc" | grep -q . || fail "no $package.pc"
done
for archive in libhygrocalc.a libhumigraph.a libkelvora-plotting.a libkelvora-plotting-colors.a; do
  find "$root/usr/lib" -name "$archive" | grep -q . || fail "no $archive"
done
# Nothing generic in the shared folders, no test or internal header.
[ ! -e "$root/usr/include/plotting" ] && [ ! -e "$root/usr/include/humigraph" ] ||
  fail "headers outside usr/include/kelvora"
! find "$root/usr" -name '*test*' -o -name draw_support.hpp | grep . ||
  fail "a test or internal file is installed"

desktop-file-validate "$root/usr/share/applications/kelvora.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/example.merivane.kelvora.metainfo.xml"

# The manual pages in UTF-8 as man renders them: the degree sign survives.
page=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$root/usr/share/man/man1/kelvora-state.1.gz" 2> /dev/null)
grep -qF 'dry-bulb temperature in °C' <<< "$page" || fail "man kelvora-state lacks °C: $page"
! zgrep -qF '??' "$root/usr/share/man/man1/"*.1.gz || fail "a manual page holds ??"
zcat "$root/usr/share/man/man1/humigraph.1.gz" | grep -qF 'over\-saturated' ||
  fail "the humigraph manual page lacks its options"
zcat "$root/usr/share/man/man1/kelvora.1.gz" | grep -qF 'psychro_chart.png' ||
  fail "the kelvora manual page lacks its files section"

# The extracted programs, run from the extracted root.
check_programs() {  # check_programs BIN_DIR PRESET_DIR
  local bin=$1
  for program in kelvora kelvora-state humigraph; do
    [ "$("$bin/$program" --version | head -n 1)" = "$program $version" ] || fail "$program --version"
  done
  "$bin/kelvora" --help | grep -q '^Usage: kelvora ' || fail "kelvora --help"
  "$bin/kelvora-state" --altitude 0 --tdb 25 --rh 50 | grep -q '^Humadity Ratio (g/Kg) *9.881$' ||
    fail "kelvora-state gave a wrong table"
  "$bin/humigraph" render --config ashrae --points '{"A": [25, 50]}' -o "$work/x.svg"
  grep -q 'id="point_a"' "$work/x.svg" || fail "the rendered chart lacks its point"
}
check_programs "$root/usr/bin"
bin=$root/usr/bin

# The module as Debian's python3 loads it from the given folder; it draws a preset's chart.
check_python_module() {  # check_python_module DIST_PACKAGES
  PYTHONPATH=$1 /usr/bin/python3 -c "
import kelvora
chart = kelvora.chart.Chart('ashrae')
chart.add_points({'A': [25, 50]})
assert 'id=\"point_a\"' in chart.to_svg()
print(kelvora.__file__)" > "$work/python.log" 2>&1 || { cat "$work/python.log" >&2; fail "the Python module does not work"; }
  grep -qF "$1/kelvora." "$work/python.log" || fail "python3 imported another module: $(cat "$work/python.log")"
}
[ -z "$python" ] || check_python_module "$root/usr/lib/python3/dist-packages"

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

# Lintian at its most demanding; tags that do not apply are listed, with the reason, in
# lintian-suppressed.
suppress=()
suppressed=$(awk '!/^#/ && NF {print $1}' "$(dirname "$0")/lintian-suppressed" | paste -sd, -)
[ -z "$suppressed" ] || suppress=(--suppress-tags "$suppressed")
lintian -EvIL +pedantic --fail-on error,warning "${suppress[@]}" "${debs[@]}" \
  > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian found faults"; }
grep -E '^[EWIPX]: ' "$work/lintian.log" || true
echo "lintian: no errors or warnings in $(basename -a "${debs[@]}" | paste -sd' ')"

if [ "$install_cycle" = --install-cycle ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Not root: skipping the install/remove cycle of the packages"
  elif dpkg-query -W -f='${Status}' "${packages[@]}" 2>/dev/null | grep -q 'ok installed'; then
    echo "Kelvora packages already installed here: skipping the install/remove cycle"
  else
    dpkg --install "${debs[@]}" > "$work/dpkg.log" || { cat "$work/dpkg.log" >&2; fail "dpkg --install failed"; }
    files=$(dpkg-query --listfiles "${packages[@]}" | grep -E '^/usr/(bin|share/humigraph|include/kelvora|lib/python3)/')
    check_programs /usr/bin
    [ -z "$python" ] || check_python_module /usr/lib/python3/dist-packages
    pkg-config --exists hygrocalc humigraph || fail "pkg-config finds no installed hygrocalc, humigraph"
    # Minimal images may tell dpkg to leave manual pages out.
    if ! grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
      [ "$(man -w kelvora-state)" = /usr/share/man/man1/kelvora-state.1.gz ] ||
        fail "man finds no kelvora-state page"
    fi
    dpkg --purge "${packages[@]}" >> "$work/dpkg.log" ||
      { cat "$work/dpkg.log" >&2; fail "dpkg --purge failed"; }
    while read -r file; do
      [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after the removal"
    done <<< "$files"
    echo "installed, used and removed: $(basename -a "${debs[@]}" | paste -sd' ')"
  fi
fi
echo "$(basename -a "${debs[@]}" | paste -sd' ') built, checked, extracted and run"
