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
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
