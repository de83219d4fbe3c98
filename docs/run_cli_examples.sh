#!/usr/bin/env bash
# Runs every ```sh block of a page in one empty directory, in order, and compares what it prints
# (standard output and standard error together) with the ```text block that follows it.
# run_cli_examples.sh <page.md> <directories of the programs, joined by ":"> <files to copy in...>
set -euo pipefail
page=$1 programs=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in "$@"; do cp "$file" "$work/"; done
export PATH="$programs:$PATH" LC_ALL=C.UTF-8
# Qt's programs warn on stderr without a runtime directory of their own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# Each example as two files: <n>.sh and <n>.expected.
awk -v dir="$work" '
  /^```sh$/   { n++; out = dir "/" n ".sh"; printf "" > out; next }
  /^```text$/ { out = dir "/" n ".expected"; printf "" > out; next }
  /^```$/     { out = ""; next }
  out != ""   { print >> out }
' "$page"

failed=0
for script in "$work"/*.sh; do
  expected=${script%.sh}.expected
  actual=$(cd "$work" && bash "$script" 2>&1) || true
  if [ "$actual" != "$(cat "$expected")" ]; then
    echo "example $(basename "$script" .sh) of $page printed:"
    echo "$actual"
    echo "but the page shows:"
    cat "$expected"
    failed=1
  fi
done
exit $failed
