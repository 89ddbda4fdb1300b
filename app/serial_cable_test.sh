#!/usr/bin/env bash
# Two pcdiag processes on one serial cable over the loopback address: HURVEL's point-to-point sub-tests, 03 on
# one machine and 04 on the other, each to its end; the same pair again gives the same screens; and with a
# peer that stops halfway the receiving side reports it. Every run is bounded in time and stops by itself.
set -u
pcdiag=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
async='until:"MENU" Enter Down Down Down Down Down Down Enter' # DIAGNOSTIC TEST, ASYNC TEST
send="$async Down Down Enter Right Enter Enter screen"         # 03, TEST LOOP NO, channel 1
receive="$async Down Down Down Enter Right Enter Enter screen" # 04
# COM1 has the cable, nothing else.
printf '[serial]\ncom1 = "nothing"\n' >"$work/cable.toml"
printf '[serial]\ncom1 = "nothing"\n\n[[fault]]\nkind = "serial.peer_stops"\nport = "COM1"\nafter = 50\n' \
  >"$work/stops.toml"

# pair NAME PROFILE: 03 listening, 04 connecting; their screens in $work/NAME-send.out and NAME-receive.out.
pair() {
  local name=$1 profile=$2 port tries
  for tries in 1 2 3 4 5; do
    port=$((20000 + (RANDOM * 7 + $$) % 40000))
    timeout 60 "$pcdiag" HURVEL --work "$work/$name-send" --machine "$profile" --serial-listen "$port" \
      --keys "$send" >"$work/$name-send.out" 2>"$work/$name-send.err" &
    local listener=$!
    timeout 60 "$pcdiag" HURVEL --work "$work/$name-receive" --machine "$work/cable.toml" --serial-connect "$port" \
      --keys "$receive" >"$work/$name-receive.out" 2>"$work/$name-receive.err"
    local got_receive=$?
    wait "$listener"
    local got_send=$?
    # A port another program holds is tried again with another.
    grep -q 'cannot listen' "$work/$name-send.err" && continue
    [ "$got_send" = 0 ] || { echo "FAIL $name: the sending side exits $got_send"; cat "$work/$name-send.err"; fail=1; }
    [ "$got_receive" = 0 ] ||
      { echo "FAIL $name: the receiving side exits $got_receive"; cat "$work/$name-receive.err"; fail=1; }
    return
  done
  echo "FAIL $name: no free port"
  fail=1
}
# expect FILE TEXT WHAT: a line of FILE holds TEXT.
expect() {
  grep -qF -- "$2" "$work/$1.out" || { echo "FAIL $1: $3 ('$2' not shown)"; cat "$work/$1.out"; fail=1; }
}

# The cable's options as the launcher takes them: one line on stderr and exit code 2 for what cannot be.
refused() { # description args...
  local what=$1; shift
  "$pcdiag" HURVEL --work "$work/refused" "$@" >"$work/refused.out" 2>"$work/refused.err"; local got=$?
  [ "$got" = 2 ] && [ "$(wc -l <"$work/refused.err")" = 1 ] ||
    { echo "FAIL $what: exit $got"; cat "$work/refused.err"; fail=1; }
}
refused "port 0" --serial-listen 0 --keys Esc
refused "both sides at once" --serial-listen 24000 --serial-connect 24000 --keys Esc
printf '[ports]\ncom1 = false\n' >"$work/no-com1.toml"
refused "no COM1" --machine "$work/no-com1.toml" --serial-listen 24000 --keys Esc
grep -qF 'the machine has no COM1' "$work/refused.err" || { echo "FAIL no COM1: not said"; fail=1; }

pair first "$work/cable.toml"
expect first-send 'ASYNC TEST        COMPLETED       703000' "03 to its end"
expect first-receive 'ASYNC TEST        COMPLETED       704000' "04 to its end"
pair again "$work/cable.toml"
cmp -s "$work/first-send.out" "$work/again-send.out" || { echo "FAIL: 03's screen differs from run to run"; fail=1; }
cmp -s "$work/first-receive.out" "$work/again-receive.out" ||
  { echo "FAIL: 04's screen differs from run to run"; fail=1; }

pair stops "$work/stops.toml"
expect stops-send '     RS232C - [RX READY] TIME OUT' "the peer that stops halfway"
expect stops-receive 'ASYNC TEST        COMPLETED       704000' "the peer itself ends"
exit $fail
