#!/usr/bin/env bash
# Each device test group's main road through the built launcher, headless, as an operator runs it: a single
# pass to its result in the sub-test menu, and on a machine profile with a fault the error as the screen, the
# LOG UTILITIES page and the printed log show it.
set -u
pcdiag=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
# run NAME ARGS...: a run of its own in a fresh work folder; stdout in $work/NAME.out.
run() {
  local name=$1; shift
  "$pcdiag" HURVEL --work "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { echo "FAIL $name: exit $got"; cat "$work/$name.err"; fail=1; }
}
# expect NAME TEXT WHAT: a line of NAME's output holds TEXT.
expect() {
  grep -qF -- "$2" "$work/$1.out" || { echo "FAIL $1: $3 ('$2' not shown)"; cat "$work/$1.out"; fail=1; }
}
floppy='Enter Down Down Down Down Enter'  # DIAGNOSTIC TEST, FLOPPY DISK TEST
memory='Enter Down Enter'                 # DIAGNOSTIC TEST, MEMORY TEST

# FLOPPY DISK sub-test 01 on drive 1 (2HD, 1.44 MB mode, start track 0), TEST LOOP NO: the result stays.
run floppy-pass --keys "$floppy \"1\" Enter \"3\" Enter \"2\" Enter Enter Enter Right Enter" --dump-screen
expect floppy-pass 'FLOPPY DISK       COMPLETED' "the run's state"
expect floppy-pass 'SUB-TEST  : 01' "the sub-test"
expect floppy-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"
expect floppy-pass 'SUB-TEST MENU :' "the sub-test menu"

# A bad sector at track 10, head 0, sector 5 of drive B: the request of the whole track from sector 1 fails.
cat >"$work/bad-sector.toml" <<'TOML'
[[fault]]
kind = "floppy.bad_sector"
drive = "B"
cylinder = 10
head = 0
sector = 5
status = 0x10
times = 0
TOML
run floppy-fault --machine "$work/bad-sector.toml" --printer "$work/printed.txt" \
  --keys "$floppy \"2\" Enter \"3\" Enter Enter Enter Right Enter until:\"HALT OPERATION\" screen \"2\"
          Esc Esc Down Down Down Down Enter screen \"5\" \"3\" Esc"
expect floppy-fault 'ADDRESS   : 10001     STATUS     : 210' "the status box of the error"
expect floppy-fault '     FDD - CRC ERROR' "the error line"
expect floppy-fault '001 FDD01  0000  210 10001    00 00      FDD - CRC ERROR' "the LOG UTILITIES page"
grep -qF '001 FDD01  0000  210 10001    00 00      FDD - CRC ERROR' "$work/printed.txt" ||
  { echo "FAIL floppy-fault: the printed log"; cat "$work/printed.txt"; fail=1; }

# MEMORY TEST sub-test 01, TEST LOOP NO: base memory to its result.
run memory-pass --keys "$memory Enter Right Enter" --dump-screen
expect memory-pass 'MEMORY TEST       COMPLETED' "the run's state"
expect memory-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"
expect memory-pass 'SUB-TEST MENU :' "the sub-test menu"

# A stuck bit: the 5555h pass finds it, HALT OPERATION with the failing byte's address and data.
cat >"$work/stuck-bit.toml" <<'TOML'
[[fault]]
kind = "memory.stuck_bit"
address = 0x85432
bit = 3
value = 1
TOML
run memory-fault --machine "$work/stuck-bit.toml" --keys "$memory Enter Right Enter until:\"HALT OPERATION\"" \
  --dump-screen
expect memory-fault 'WRITE DATA: 55        READ  DATA : 5D' "the data of the error"
expect memory-fault 'ADDRESS   : 00085432  STATUS     : 0FF' "the status box of the error"
expect memory-fault '     DATA COMPARE ERROR' "the error line"
expansion='Enter Down Down Down Down Down Down Down Down Down Down Enter' # DIAGNOSTIC TEST, EXPANSION TEST

# EXPANSION TEST sub-test 01 on both slots, TEST LOOP NO: the speaker step of each slot confirmed.
run expansion-pass --keys "$expansion Enter Right Enter \"0\" Enter Enter Enter" --dump-screen
expect expansion-pass 'EXPANSION TEST    COMPLETED' "the run's state"
expect expansion-pass 'ADDRESS   : 01000005  STATUS     : 000' "slot 2's last step"
expect expansion-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"

# A data line of slot 1's wrap card stuck low: the word 1000h comes back 0000h.
cat >"$work/stuck-line.toml" <<'TOML'
[[fault]]
kind = "pc_card.stuck_line"
controller = 0
socket = "A"
line = "D12"
value = 0
TOML
run expansion-fault --machine "$work/stuck-line.toml" \
  --keys "$expansion Enter Right Enter \"1\" Enter until:\"HALT OPERATION\" screen \"1\" Esc Esc Down Down Down Down Enter" \
  --dump-screen
expect expansion-fault '         1000 - 0000' "the words of the data lines"
expect expansion-fault 'WRITE DATA: 10        READ  DATA : 00' "the data of the error"
expect expansion-fault 'ADDRESS   : 00000002  STATUS     : 0C5' "the status box of the error"
expect expansion-fault '     DATA LINE ERROR' "the error line"
expect expansion-fault '001 EXP01  0000  0C5 00000002 10 00      DATA LINE ERROR' "the LOG UTILITIES page"

# The line test: F7 runs the counted list twice; F1 ends the end alarm; the verdict, LOG UTILITIES and its Exit.
run line-test 2 --keys 'F7 wait:30m now:F1 wait:2s screen Enter screen "3"' --dump-screen
expect line-test '[ HV40E01-A01 ] .....  HV4000M' "the verdict page's part-number line"
expect line-test 'PASS COUNT = 00002' "the run's passes in LOG UTILITIES"
expect line-test 'Press [F4]-[F10] key' "the line test menu after the Exit"

# The PCB test: the machine type confirmed, one pass (the EXPANSION TEST item's speaker step confirmed for each
# slot), the verdict, LOG UTILITIES, and the program ends.
run pcb-test 3 --keys 'screen Enter Enter Enter screen Enter screen "3"'
expect pcb-test 'Machine type OK ? (Press [Enter] key).' "the confirmation"
expect pcb-test 'PASS COUNT = 00001' "the one pass in LOG UTILITIES"
# F6: the setup program left with Esc, the CPU number, the three work disks as the prompts ask, the keys, the LED
# page, the buzzer, the white and colour screens; the verdict page (an NG page accepted with S), the diagnostics
# disk put back for the pass, and the menu again. The printer wrap plug is fitted.
truncate -s 737280 "$work/720.img"
truncate -s 1228800 "$work/120.img"
truncate -s 1474560 "$work/144.img"
printf '[printer]\nattached = "wrap_plug"\n' >"$work/plug.toml"
"$pcdiag" HURVEL --work "$work/config" 2 --keys 'wait:1s' >/dev/null 2>&1 # the diagnostics floppy made
run config 2 --machine "$work/plug.toml" --keys "F6 Esc \"10a8\" Enter \
  until:\"720KB]media\" insert:A=$work/720.img Enter until:\"1.20MB]media\" insert:A=$work/120.img Enter \
  until:\"1.44MB]media\" insert:A=$work/144.img Enter \
  until:\"KB Test\" F10 6 F9 5 d key:53E0 . m f key:51E0 \"@#\\\"\" until:\"LED test\" Enter until:\"Buzzer\" Y Enter Enter \
  until:\"System Configuration Test:\" screen now:S wait:2s until:\"Reinsert\" insert:A=$work/config/HURVEL-A.img Enter \
  Enter until:\"Line test menu\" screen"
expect config ' 1.Memory Size ( 8 MB )      :   OK  08MB       < CPU010a8 Type = F >' "the memory line and the board"
expect config ' 3.FDD Test [2DD  720KB]     :   OK     Notch signal = OK' "the 720 KB work disk"
expect config ' 4.Printer  Wrap Around Test :   OK' "the printer wrap plug"
expect config '13.PS Micom Version = V1.00  :   OK  V1.00' "the last firmware line"
expect config 'Press [F4]-[F10] key' "the line test menu after the pass"
exit $fail
