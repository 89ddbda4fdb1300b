#!/usr/bin/env bash
# The terminal screen as an operator sees it: the launcher started with the host's check program in a tmux pane,
# keys sent as a terminal sends them, the pane read back.
set -u
check=$1
pcdiag=${2:-} # the launcher with the suite: HURVEL's menus in the terminal, as `make run` shows them
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Each start gets a server of its own: a new session on the socket of a server still shutting down fails with
# "server exited unexpectedly".
run=0
tmux_() { tmux -u -S "$work/tmux$run.sock" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail=0

start() { # a fresh pane of 100 x 30 (or the size given) running a program (the check program unless named); the
  # shell reports its exit code after it
  tmux_ kill-server 2>/dev/null
  run=$((run + 1))
  local command=${1:-"$check CHECK"}
  tmux_ new-session -d -x "${2:-100}" -y "${3:-30}" "$command --work '$work/w'; echo \"exit=\$?\"; sleep 60"
}
pane() { tmux_ capture-pane -p; }
gone() { # text: waits up to thirty seconds for the pane to stop showing it
  for _ in $(seq 300); do pane | grep -qF -- "$1" || return 0; sleep 0.1; done
  echo "FAIL: the pane still shows '$1'"; pane; fail=1; return 1
}
shows() { # text: waits up to thirty seconds for the pane to show it (a loaded CI machine is slow)
  for _ in $(seq 300); do pane | grep -qF -- "$1" && return 0; sleep 0.1; done
  echo "FAIL: the pane never showed '$1'"; pane; fail=1; return 1
}
keys() { tmux_ send-keys "$@"; }

start
shows "╔═ HOST CHECK ═╗"
shows "Ctrl+] leaves"
keys Enter; shows "COUNT 1"
keys Enter; shows "COUNT 2"
keys F1; shows "KEY 3B00"
keys F12; shows "KEY 8600"
keys Up; shows "KEY 4800"
keys R; shows "KEY 1352"
keys M-v; shows "KEY 2F00"
keys C-c; shows "KEY 2E03"
keys 'C-\'; shows "KEY 0000"
keys 1; shows "DONE 91 TICKS"
keys 4; shows "W I D E"
keys Space; shows "BACK"
keys Escape; shows "exit=6"

start
shows "HOST CHECK"
keys 'C-]'; shows "exit=0"

# A terminal too small for the PC's screen: one line naming the size, before anything is drawn.
start "$check CHECK" 70 20
shows "needs 80x25"
shows "exit=2"
# One that becomes too small on the way says so instead of a cut screen.
start
shows "HOST CHECK"
tmux_ resize-window -x 60 -y 20
shows "this terminal is 60x20"
tmux_ resize-window -x 100 -y 30
shows "HOST CHECK"
keys 'C-]'; shows "exit=0"

if [ -n "$pcdiag" ]; then
  start "$pcdiag HURVEL"
  shows "DIAGNOSTICS MENU :"
  shows "9 - EXIT TO MS-DOS"
  keys Enter; shows "DIAGNOSTIC TEST MENU :"
  keys Escape; shows "DIAGNOSTICS MENU :"
  keys Escape; shows "exit=0"

  # The diskette key takes the floppy out of drive A; the log written to the empty drive fails with the notice,
  # which stays on the screen for its sixteen ticks of wall-clock time, long enough to be read.
  start "$pcdiag HURVEL"
  shows "DIAGNOSTICS MENU :"
  shows "Ctrl+@ diskette"
  keys C-Space; shows "Change the diskette in drive A or B?"
  keys a; shows "Image file for drive A"
  keys Enter; shows "Drive A is empty: $work/w/HURVEL-A.img came out."
  keys Down Down Down Down Enter; shows "7:FD Log Write"
  keys 7; shows "*** FD ERROR !!! *** ( 80 )"
  gone "*** FD ERROR !!!"
  keys C-Space a; shows "Image file for drive A"
  keys "$work/w/HURVEL-A.img" Enter; shows "Drive A holds $work/w/HURVEL-A.img."
  keys 'C-]'; shows "exit=0"

  # DISPLAY TEST sub-test 07: its graphics screens stand as a notice line; the picture key saves what they show.
  start "$pcdiag HURVEL"
  shows "DIAGNOSTICS MENU :"
  keys Enter; shows "DIAGNOSTIC TEST MENU :"
  keys Down Down Down Enter; shows "07 - 640*350/480 Graphics display"
  keys Down Down Down Down Down Down Enter; shows "TEST  LOOP"
  keys Right Enter; shows "Graphics mode 10h."
  keys C-_; shows "Saved $work/w/picture-001.png."
  [ -s "$work/w/picture-001.png" ] || { echo "FAIL: no picture-001.png"; fail=1; }
  keys Enter; shows "Graphics mode 12h."
  keys Enter; shows "DISPLAY TEST      COMPLETED"
  keys 'C-]'; shows "exit=0"
fi
exit $fail
