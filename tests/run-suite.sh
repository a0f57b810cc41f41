#!/bin/sh
# Runs a test binary with HOME pointed at a fresh temporary folder, on a
# display of its own (Xvfb).
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/vardle-home.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
# Tests that act as other users reach their folders through it.
chmod 755 "$home"
export HOME="$home"
unset XDG_CONFIG_HOME
export LC_ALL=C.UTF-8
# No accessibility bus or settings daemon under Xvfb.
export NO_AT_BRIDGE=1
export GSETTINGS_BACKEND=memory
# The display repeats no key by itself, or a test process stopped between a
# press and its release would get the key again and again. The X server's
# longest delay, 65535 ms, is far past any such stop; xset cannot change it
# on this server once it runs.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -ardelay 65535 -arinterval 65535" sh -c '
  xset q | grep -q "auto repeat delay: *65535 " ||
    { echo "run-suite.sh: cannot make sure that the test display repeats no key (xset q, of x11-xserver-utils)" >&2; exit 2; }
  exec "$@"' run-suite "$@"
