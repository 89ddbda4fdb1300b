#!/usr/bin/env bash
# The launcher as an operator's script sees it: exit codes and what lands on stdout and stderr.
set -u
pcdiag=$1
check=$2 # the launcher with the host's check program (app/check_program.h)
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

# Headless runs: a script, a dump of the screen, the exit code.
one_line() { [ "$(wc -l <"$work/err")" = 1 ] || { echo "FAIL $1: not one line"; cat "$work/err"; fail=1; }; }
check 6 "script to the end" "$check" CHECK --work "$work/w" --keys 'Enter Enter "1" until:"DONE" Esc'
check 0 "dump" "$check" CHECK --work "$work/w" --keys 'Enter' --dump-screen
[ "$(wc -l <"$work/out")" = 25 ] || { echo "FAIL dump: not 25 rows"; fail=1; }
grep -qx 'COUNT 1' "$work/out" || { echo "FAIL dump: no COUNT 1"; cat "$work/out"; fail=1; }
head -1 "$work/out" | grep -q '^╔═ HOST CHECK ═╗$' || { echo "FAIL dump: title not in UTF-8"; fail=1; }
printf 'until:"HOST"
Enter

Enter # again
screen
' >"$work/run.keys"
check 0 "script file" "$check" CHECK --work "$work/w" --script "$work/run.keys"
grep -qx 'COUNT 2' "$work/out" || { echo "FAIL script file: no COUNT 2"; cat "$work/out"; fail=1; }
check 1 "until fails" "$check" CHECK --work "$work/w" --keys 'Esc until:"NEVER"'
one_line "until fails"
check 2 "bad token" "$check" CHECK --work "$work/w" --keys 'Enter Entr'
one_line "bad token"
grep -q "'Entr'" "$work/err" || { echo "FAIL bad token: token not named"; cat "$work/err"; fail=1; }
check 2 "no terminal" "$check" CHECK --work "$work/w" </dev/null
one_line "no terminal"

# The reference model program on its default machine.
check 0 "HURVEL main menu" "$pcdiag" HURVEL --work "$work/w" --dump-screen
grep -q '^DIAGNOSTICS MENU :$' "$work/out" || { echo "FAIL HURVEL: no main menu"; cat "$work/out"; fail=1; }
check 0 "HURVEL test menu" "$pcdiag" HURVEL --work "$work/w" --keys 'until:"MENU" Enter' --dump-screen
grep -q '^DIAGNOSTIC TEST MENU :$' "$work/out" || { echo "FAIL HURVEL: no test menu"; cat "$work/out"; fail=1; }
check 0 "HURVEL to DOS" "$pcdiag" HURVEL --work "$work/w" --keys 'until:"MENU" Esc'
exit $fail
