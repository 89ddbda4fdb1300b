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

# The README's headless example as an operator copies it: a single pass of a floppy sub-test, to its end.
readme="$(dirname "$0")/../README.md"
example=$(grep -m1 "^pcdiag HURVEL --keys 'until:\"MENU\" Enter" "$readme")
[ -n "$example" ] || { echo "FAIL README example: not found"; fail=1; }
eval "check 0 'README example' \"\$pcdiag\" ${example#pcdiag } --work \"\$work/w\""
grep -q '^FLOPPY DISK *COMPLETED' "$work/out" && grep -q '^SUB-TEST MENU :$' "$work/out" \
  || { echo "FAIL README example: the pass's result is not on the screen"; cat "$work/out"; fail=1; }

# A looping test after the last token: the run stops at its limit (10 virtual minutes unless --run-limit says).
check 4 "run limit" "$pcdiag" HURVEL --work "$work/w" --keys 'Enter Down Enter Enter Enter'
one_line "run limit"
grep -q 'ran 10m of virtual time without waiting for a key (--run-limit)' "$work/err" \
  || { echo "FAIL run limit: no message"; cat "$work/err"; fail=1; }
check 4 "screen at the run limit" "$pcdiag" HURVEL --work "$work/w" --run-limit 1m \
  --keys 'Enter Down Enter Enter Enter screen'
grep -q '^MEMORY TEST' "$work/out" || { echo "FAIL screen at the run limit: no screen"; cat "$work/out"; fail=1; }

# The floppy write test on a work diskette: a blank one goes into drive A, sub-test 02 writes it, the
# diagnostics floppy goes back in, and the program starts from it again.
diag="$work/w/HURVEL-A.img"
cp "$diag" "$work/diag-before.img"
truncate -s 1474560 "$work/work.img"
cat >"$work/swap.keys" <<EOF
until:"DIAGNOSTICS MENU"
insert:A=$work/work.img
Enter Down Down Down Down Enter   # FLOPPY DISK TEST
"1" Enter "3" Enter "2" Enter     # drive 1, 2HD media, 1.44 MB
Enter                             # start track 0
Down Enter Right Enter            # sub-test 02, TEST LOOP NO
screen                            # once the pass has run to its end
insert:A=$diag
Esc Esc Esc
EOF
check 0 "work floppy" "$pcdiag" HURVEL --work "$work/w" --script "$work/swap.keys"
grep -q '^FLOPPY DISK *COMPLETED' "$work/out" && grep -q 'ERROR COUNT: 00000' "$work/out" \
  || { echo "FAIL work floppy: the pass did not complete"; cat "$work/out"; fail=1; }
cmp -s "$diag" "$work/diag-before.img" || { echo "FAIL work floppy: the diagnostics floppy changed"; fail=1; }
[ "$(tail -c 512 "$work/work.img" | tr -d '\0' | wc -c)" != 0 ] \
  || { echo "FAIL work floppy: its last track was not written"; fail=1; }
check 0 "start after the work floppy" "$pcdiag" HURVEL --work "$work/w" --dump-screen
grep -q '^DIAGNOSTICS MENU :$' "$work/out" || { echo "FAIL start after the work floppy"; cat "$work/out"; fail=1; }
printf 'until:"MENU"\ninsert:A=%s\n' "$work/none.img" >"$work/bad-swap.keys"
check 2 "insert of a missing image" "$pcdiag" HURVEL --work "$work/w" --script "$work/bad-swap.keys"
one_line "insert of a missing image"
grep -q "bad-swap.keys:2: 'insert:A=" "$work/err" || { echo "FAIL missing image: no line"; cat "$work/err"; fail=1; }
cmp -s "$diag" "$work/diag-before.img" || { echo "FAIL missing image: the diagnostics floppy changed"; fail=1; }

# Without a work diskette the same test writes over the diagnostics floppy; the launcher says what to do.
check 0 "write test on the diagnostics floppy" "$pcdiag" HURVEL --work "$work/w" \
  --keys 'Enter Down Down Down Down Enter "1" Enter "3" Enter "2" Enter Enter Down Enter Right Enter'
check 2 "written-over floppy" "$pcdiag" HURVEL --work "$work/w" --dump-screen
one_line "written-over floppy"
grep -qF "(delete $diag for a fresh diagnostics floppy)" "$work/err" \
  || { echo "FAIL written-over floppy: no advice"; cat "$work/err"; fail=1; }
rm "$diag"
check 0 "fresh diagnostics floppy" "$pcdiag" HURVEL --work "$work/w" --dump-screen

# Bad input from outside: one clear line and exit code 2, no hang, and the user's files as they were.
bad=$work/bad
mkdir -p "$bad"
cp "$diag" "$bad/damaged.img"
printf '\x00\x00\x00' | dd of="$bad/damaged.img" bs=1 seek=11 conv=notrunc status=none # bytes per sector 0
head -c 100000 "$diag" >"$bad/truncated.img"
awk 'BEGIN { srand(7); for (i = 0; i < 1474560; ++i) printf "%c", int(rand() * 256) }' >"$bad/random.img"
printf '[memory]\nbase_kb = "640"\nextended_kb = -1\n[cpu]\nmhz = 1e9\n[drive.A]\ntype = 5\n' >"$bad/wrong.toml"
awk 'BEGIN { for (i = 0; i < 100000; ++i) printf "Enter "; print "Entr" }' >"$bad/long.keys"
awk 'BEGIN { for (i = 0; i < 4096; ++i) printf "%c", (i * 37 + 11) % 256 }' >"$bad/binary.keys"
printf '"\x1b[2J\x07"' >"$bad/escape.keys"
(cd "$bad" && sha256sum ./*) >"$work/bad.sums"
bad_input() { # description args...: one line, exit 2, within a minute, no control byte on the terminal
  local what=$1; shift
  check 2 "$what" timeout 60 "$pcdiag" HURVEL --work "$work/w" "$@"
  one_line "$what"
  if LC_ALL=C grep -q '[[:cntrl:]]' "$work/err"; then echo "FAIL $what: control bytes on stderr"; fail=1; fi
}
bad_input "damaged image" --drive "A=$bad/damaged.img"
bad_input "truncated image" --drive "A=$bad/truncated.img"
bad_input "random floppy" --drive "A=$bad/random.img"
bad_input "wrong profile" --machine "$bad/wrong.toml"
bad_input "100,000 tokens" --script "$bad/long.keys"
grep -q "long.keys:1: 'Entr'" "$work/err" \
  || { echo "FAIL 100,000 tokens: the bad token not named"; cat "$work/err"; fail=1; }
bad_input "binary script" --script "$bad/binary.keys"
bad_input "escapes in a script" --script "$bad/escape.keys"
grep -qF "'\"\\x1B[2J\\x07\"'" "$work/err" \
  || { echo "FAIL escapes in a script: not shown escaped"; cat "$work/err"; fail=1; }
bad_input "printer file a folder" --printer "$bad" --keys Enter
(cd "$bad" && sha256sum -c --quiet "$work/bad.sums") || { echo "FAIL bad input: a user's file changed"; fail=1; }
"$check" CHECK --work "$work/w" --keys 'Enter' --dump-screen >/dev/full 2>"$work/err"
[ $? = 2 ] || { echo "FAIL screen to a full disk: not exit 2"; fail=1; }
one_line "screen to a full disk"
# A run killed in a long test keeps the screen it printed before.
timeout 5 "$pcdiag" HURVEL --work "$work/w" --run-limit 100h \
  --keys 'until:"MENU" screen Enter Down Enter Enter Enter' >"$work/out" 2>/dev/null
grep -q '^DIAGNOSTICS MENU :$' "$work/out" || { echo "FAIL killed run: its screen was lost"; fail=1; }
if [ "$(id -u)" != 0 ]; then # the superuser may write anything
  touch "$work/read-only.txt" && chmod a-w "$work/read-only.txt"
  check 2 "read-only printer file" "$pcdiag" HURVEL --work "$work/w" --printer "$work/read-only.txt" --keys Enter
  one_line "read-only printer file"
fi
mkdir -p "$work/w-cmos/cmos.bin"
check 0 "cmos.bin a folder" "$pcdiag" HURVEL --work "$work/w-cmos" --keys 'until:"MENU" Esc'
if ls "$work/w-cmos" | grep -q part; then echo "FAIL cmos.bin a folder: a half-written file left"; fail=1; fi

# A bad sector on cylinder 0 of drive B: sequential read from track 0 reports it. The 2HD mode question is
# drive 1's alone, so drive 2's answers are one fewer: a "2" typed for it answers the start track instead, and
# the test then rightly begins at cylinder 2.
printf '[[fault]]\nkind = "floppy.bad_sector"\ndrive = "B"\ncylinder = 0\nhead = 0\nsector = 5\nstatus = 0x10\n' \
  >"$work/b-cylinder-0.toml"
floppy_b='Enter Down Down Down Down Enter "2" Enter "3" Enter'
check 0 "bad sector on cylinder 0 of B" "$pcdiag" HURVEL --work "$work/w" --machine "$work/b-cylinder-0.toml" \
  --keys "$floppy_b Enter Enter Right Enter until:\"HALT OPERATION\"" --dump-screen
grep -q 'ADDRESS   : 00001     STATUS     : 210' "$work/out" \
  || { echo "FAIL cylinder 0 of B: not reported"; cat "$work/out"; fail=1; }
check 0 "drive B from track 2" "$pcdiag" HURVEL --work "$work/w" --machine "$work/b-cylinder-0.toml" \
  --keys "$floppy_b \"2\" Enter Enter Right Enter screen" --dump-screen
grep -q '^FLOPPY DISK *COMPLETED' "$work/out" && grep -q 'ERROR COUNT: 00000' "$work/out" \
  || { echo "FAIL drive B from track 2: the pass did not complete without errors"; cat "$work/out"; fail=1; }

# Runs sharing one work folder: each ends as it would alone, and the folder's files stay whole.
shared=$work/shared
pids=()
for i in 1 2 3 4 5 6 7 8; do
  "$pcdiag" HURVEL --work "$shared" --keys 'until:"MENU" Esc' >"$work/shared-$i.out" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" \
    || { echo "FAIL shared work folder: run $((i + 1)) failed"; cat "$work/shared-$((i + 1)).out"; fail=1; }
done
if ls "$shared" | grep -q 'part\|new'; then
  echo "FAIL shared work folder: files left half-made"; ls "$shared"; fail=1
fi
fsck.fat -n "$shared/HURVEL-A.img" >/dev/null || { echo "FAIL shared work folder: the floppy is damaged"; fail=1; }
check 0 "after the shared runs" "$pcdiag" HURVEL --work "$shared" --dump-screen
grep -q '^DIAGNOSTICS MENU :$' "$work/out" || { echo "FAIL after the shared runs: no main menu"; fail=1; }
exit $fail
