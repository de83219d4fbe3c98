#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds the consumer project against it, runs the
# consumer from its build tree and from the prefix, and checks that the installed copy finds
# the presets of the prefix. Building it also compiles every installed header on its own.
# usage: consumer_test.sh BUILD_DIR CONSUMER_SOURCE WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE
set -euo pipefail
build_dir=$1 consumer=$2 work=$3 generator=$4 compiler=$5 build_type=$6

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log"

cmake -S "$consumer" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
  > "$work/configure.log"
cmake --build "$work/build" > "$work/build.log"
cmake --install "$work/build" > /dev/null

expect_equal() {
  if [ "$1" != "$2" ]; then
    echo "$3: expected '$2', got '$1'" >&2
    exit 1
  fi
}

expect_equal "$("$work/build/state_consumer")" 9.881 "humidity ratio through pkg-config"
expect_equal "$("$prefix/bin/state_consumer")" 9.881 "humidity ratio of the installed copy"

"$work/build/chart_consumer" "$work/from_build.svg" > /dev/null
"$work/build/chart_consumer_pc" "$work/through_pkg_config.svg" > /dev/null
styles=$("$prefix/bin/chart_consumer" "$work/installed.svg")
expect_equal "$(realpath "$styles")" "$(realpath "$prefix")/share/humigraph/chart_styles" \
  "presets of the installed consumer"
for svg in "$work/from_build.svg" "$work/through_pkg_config.svg" "$work/installed.svg"; do
  grep -q 'id="point_a"' "$svg" || { echo "$svg lacks the point" >&2; exit 1; }
done
echo "consumer project built and run against $prefix"
