#!/bin/sh
# scripts/check-layers on a small tree: a cycle between two folders is found and named with the
# include lines behind it, a module or an allowed cycle silences exactly that cycle, and a folder
# joining an allowed cycle is reported again.
set -eu
script=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/pipit-layers.XXXXXX")
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$tree/engine/a" "$tree/engine/b" "$tree/engine/c" "$tree/Classes/x"
printf '#include "engine/b/B.h"\n' >"$tree/engine/a/A.h"
printf '// b uses a\n#include "engine/a/A.h"\n' >"$tree/engine/b/B.cpp"
printf '#include "engine/a/A.h"\n' >"$tree/engine/c/C.h"
printf '#include "engine/c/C.h"\n' >"$tree/Classes/x/X.cpp"
git -C "$tree" init -q && git -C "$tree" add -A

# The a <-> b cycle, with both arrows' lines; c and Classes/x only point into it.
if "$script" --tree "$tree" --config none engine Classes 2>"$tree/err"; then fail "cycle not found"; fi
grep -q 'cycle among engine/a engine/b:' "$tree/err" || fail "cycle not named: $(cat "$tree/err")"
grep -q 'engine/a/A.h:1 (engine/a -> engine/b)' "$tree/err" || fail "arrow a -> b not shown"
grep -q 'engine/b/B.cpp:2 (engine/b -> engine/a)' "$tree/err" || fail "arrow b -> a not shown"
grep -q 'engine/c' "$tree/err" && fail "c is in no cycle"

# One module, or the cycle allowed by name: clean.
printf 'module engine/ab engine/a engine/b\n' >"$tree/modules.conf"
"$script" --tree "$tree" --config modules.conf >/dev/null || fail "module not honoured"
printf '# known\nallow engine/b engine/a  # until the split\n' >"$tree/allow.conf"
"$script" --tree "$tree" --config allow.conf >/dev/null || fail "allowed cycle reported"

# c joins the cycle: the allowed set no longer matches, so it is reported.
printf '#include "engine/c/C.h"\n' >>"$tree/engine/b/B.cpp"
printf '#include "engine/b/B.h"\n' >>"$tree/engine/c/C.h"
if "$script" --tree "$tree" --config allow.conf 2>"$tree/err"; then fail "grown cycle allowed"; fi
grep -q 'cycle among engine/a engine/b engine/c:' "$tree/err" || fail "grown cycle: $(cat "$tree/err")"
echo "check-layers test: passed"
