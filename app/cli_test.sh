#!/usr/bin/env bash
# The launcher as an operator's script sees it: exit codes and what lands on stdout and stderr.
set -u
pcdiag=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # expected-code description command...
  local want=$1 what=$2; shift 2
  "$@" >"$work/out" 2>"$work/err"; local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $what: exit $got, expected $want"; cat "$work/err"; fail=1
  fi
}
check 0 "list" "$pcdiag" list --work "$work/w"
check 0 "help" "$pcdiag" --help
check 0 "version" "$pcdiag" --version
grep -q '^pcdiag [0-9]' "$work/out" || { echo "FAIL version text"; fail=1; }
check 2 "unknown program" "$pcdiag" NO-SUCH-PROGRAM --work "$work/w"
[ "$(wc -l <"$work/err")" = 1 ] || { echo "FAIL unknown program: not one line"; cat "$work/err"; fail=1; }
check 2 "bad option" "$pcdiag" list --no-such-option
[ "$(wc -l <"$work/err")" = 1 ] || { echo "FAIL bad option: not one line"; cat "$work/err"; fail=1; }
check 2 "no program" "$pcdiag"
exit $fail
