#!/usr/bin/env bash
# install_test.sh BUILD_DIR TMUX
# Installs the build into a scratch prefix, checks the tree, formats every
# manual page, and starts the installed debugger to see that F1 shows the
# installed help file.
set -euo pipefail
build=$1
tmux=$2
prefix=$(mktemp -d /tmp/quarx-install-XXXXXX)
socket=quarx-install-$$
cleanup() {
  "$tmux" -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

programs=(quarx qxemu qxamap qxmlst qxdlst qxplst qxalst qxbmap qxztab qxsdcc qxgnu qxz80asm qxpasmo)
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p missing"
  [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 missing"
  warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/$p.1" 2>&1) ||
    fail "$p.1 does not format"
  [ -z "$warnings" ] || fail "$p.1: $warnings"
done
help=$prefix/share/quarx/QUARX.HLP
[ -f "$help" ] || fail "share/quarx/QUARX.HLP missing"
[ ! -e "$prefix/bin/QUARX.HLP" ] || fail "bin/ holds QUARX.HLP: only programs go there"
unexpected=$(find "$prefix/bin" -mindepth 1 ! -type f -o -type f ! -perm -u+x)
[ -z "$unexpected" ] || fail "bin/ holds more than programs: $unexpected"

# The installed debugger, started from elsewhere, finds the help in share/.
first=$(head -1 "$help" | cut -c1-10)
"$tmux" -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c /tmp \
  "$prefix/bin/quarx COM0=0; echo quarx-ended; sleep 5"
screen() { "$tmux" -L "$socket" capture-pane -p; }
# Polls the screen until it shows the text (true) or ten seconds have gone.
shows() {
  for _ in $(seq 100); do
    screen | grep -qF "$1" && return 0
    sleep 0.1
  done
  screen | grep -qF "$1"
}
shows "F1=help" || fail "the installed debugger did not start: $(screen)"
"$tmux" -L "$socket" send-keys F1
shows "$first" || fail "F1 did not show the installed help: $(screen)"
# Quit, rather than leave the debugger to the hang-up of the cleanup.
"$tmux" -L "$socket" send-keys -l Quit
"$tmux" -L "$socket" send-keys Enter
shows "quarx-ended" || fail "the installed debugger did not quit"
echo "installed ${#programs[@]} programs, their manual pages and the help file"
