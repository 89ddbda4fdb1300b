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
display='Enter Down Down Down Enter'      # DIAGNOSTIC TEST, DISPLAY TEST
harddisk='Enter Down Down Down Down Down Down Down Enter'  # DIAGNOSTIC TEST, HARD DISK TEST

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
# HARD DISK sub-test 01 on drive 1 (the firmware's retries, no dump, no detail line), TEST LOOP NO.
run harddisk-pass --keys "$harddisk \"1\" Enter Enter Enter Enter Enter Right Enter" --dump-screen
expect harddisk-pass 'HARD DISK TEST    COMPLETED' "the run's state"
expect harddisk-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"
expect harddisk-pass 'SUB-TEST MENU :' "the sub-test menu"

# An ECC error at cylinder 100, head 2, sector 7: the track's read fails for good and the failing-sector search
# names the sector; the log page, the printed log and the floppy log (LOG UTILITIES 7, cylinder 79 of drive A,
# head 1, sector 1) hold the record with the controller's bytes.
cat >"$work/ecc.toml" <<'TOML'
[[fault]]
kind = "hard_disk.bad_sector"
drive = "C"
cylinder = 100
head = 2
sector = 7
status = "ecc"
TOML
run harddisk-fault --machine "$work/ecc.toml" --printer "$work/hd-printed.txt" \
  --keys "$harddisk \"1\" Enter Enter Enter Enter Enter Right Enter until:\"HALT OPERATION\" screen \"1\"
          Esc Esc Down Down Down Down Enter screen \"7\" \"5\" \"3\" Esc"
expect harddisk-fault 'ADDRESS   : 01000207  STATUS     : 110' "the status box of the error"
expect harddisk-fault '     HDD - ECC ERROR' "the error line"
expect harddisk-fault '001 HDD01R 0000  110 01000207 00 00 5140 HDD - ECC ERROR' "the LOG UTILITIES page"
grep -qF '001 HDD01R 0000  110 01000207 00 00 5140 HDD - ECC ERROR' "$work/hd-printed.txt" ||
  { echo "FAIL harddisk-fault: the printed log"; cat "$work/hd-printed.txt"; fail=1; }
dd if="$work/harddisk-fault/HURVEL-A.img" bs=512 skip=$(( (79 * 2 + 1) * 18 )) count=1 2>/dev/null |
  grep -qaF '001 HDD01R 0000  110 01000207 00 00 5140 HDD - ECC ERROR' ||
  { echo "FAIL harddisk-fault: the floppy log"; fail=1; }

# ASYNC TEST sub-test 01 on channel 1, which has the wrap plug, TEST LOOP NO: the result stays.
async='Enter Down Down Down Down Down Down Enter' # DIAGNOSTIC TEST, ASYNC TEST
run async-pass --keys "$async Enter Right Enter Enter" --dump-screen
expect async-pass 'ASYNC TEST        COMPLETED' "the run's state"
expect async-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"
expect async-pass 'SUB-TEST MENU :' "the sub-test menu"

# No wrap plug: the first send finds no DSR.
cat >"$work/no-plug.toml" <<'TOML'
[serial]
com1 = "nothing"
TOML
run async-fault --machine "$work/no-plug.toml" --printer "$work/async-printed.txt" \
  --keys "$async Enter Right Enter Enter until:\"HALT OPERATION\" screen \"2\" Esc Esc Down Down Down Down Enter
          screen \"5\" \"3\" Esc"
expect async-fault 'ADDRESS   : 00000000  STATUS     : 101' "the status box of the error"
expect async-fault '     RS232C - [DTR ON] TIME OUT' "the error line"
expect async-fault '001 RSC01  0000  101 00000000 20 00      RS232C - [DTR ON] TIME OUT' "the LOG UTILITIES page"
grep -qF '001 RSC01  0000  101 00000000 20 00      RS232C - [DTR ON] TIME OUT' "$work/async-printed.txt" ||
  { echo "FAIL async-fault: the printed log"; cat "$work/async-printed.txt"; fail=1; }

# DISPLAY TEST sub-test 07, TEST LOOP NO: its two graphics screens saved as pictures, then the result.
run display-pass --pictures --keys "$display Down Down Down Down Down Down Enter Right Enter screen Enter screen Enter" \
  --dump-screen
expect display-pass 'DISPLAY TEST      COMPLETED' "the run's state"
expect display-pass 'PASS COUNT: 00000     ERROR COUNT: 00000' "the counts"
for n in 001 002; do
  [ -s "$work/display-pass/picture-$n.png" ] || { echo "FAIL display-pass: no picture-$n.png"; fail=1; }
done
[ ! -e "$work/display-pass/picture-003.png" ] || { echo "FAIL display-pass: a picture of a text screen"; fail=1; }

# A stuck bit in plane 2: HALT OPERATION with the failing byte of A0000h and the step and plane line.
cat >"$work/plane-2.toml" <<'TOML'
[[fault]]
kind = "video.plane_stuck_bit"
plane = 2
address = 0x1234
bit = 3
value = 1
TOML
run display-fault --machine "$work/plane-2.toml" --keys "$display Enter Right Enter until:\"HALT OPERATION\"" \
  --dump-screen
expect display-fault 'WRITE DATA: 55        READ  DATA : 5D' "the data of the error"
expect display-fault 'ADDRESS   : 000A1234  STATUS     : 0FF' "the status box of the error"
expect display-fault '     DATA COMPARE ERROR' "the error line"
expect display-fault '[ Step = 0 , Plane/bank = 02 ]' "the step and plane line"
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

# The PCB test: the machine type confirmed, one pass (the DISPLAY TEST item's two screens, Enter for the HARD
# DISK TEST item's read order, forward, and the EXPANSION TEST item's speaker step for each slot), the verdict,
# LOG UTILITIES, and the program ends.
# The board sits in the PCB jig: wrap plugs on both serial channels the PCB list tests.
cat >"$work/pcb-jig.toml" <<'TOML'
[ports]
com2 = true

[serial]
com1 = "wrap_plug"
com2 = "wrap_plug"
TOML
run pcb-test 3 --machine "$work/pcb-jig.toml" --keys 'screen Enter Enter Enter Enter Enter Enter screen Enter screen "3"'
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

# TOSVREK: ERROR STOP YES in the SYSTEM TEST's window, then KEYBOARD TEST 01 through its overlay to HALT
# OPERATION, Test end, and the record on the LOG UTILITIES page.
"$pcdiag" TOSVREK --work "$work/tosvrek" \
  --keys '"01" "01" "01" "03" Enter Esc Esc "03" "01" "01" until:"HALT OPERATION" screen Enter Esc Esc "04"' \
  --dump-screen >"$work/tosvrek.out" 2>"$work/tosvrek.err" || { echo "FAIL tosvrek: exit $?"; cat "$work/tosvrek.err"; fail=1; }
expect tosvrek ' [ HALT OPERATION ] ' "the keyboard overlay's error"
expect tosvrek 'DETAILS=NOT AVAILABLE' "the overlay's detail text"
expect tosvrek '000 KBD01     0000   000   00000000 00       00' "the LOG UTILITIES page"
exit $fail
