#!/bin/sh
# Takes the README's screenshot from a real run of Vardle under Xvfb:
# the example program loaded in the editor.
#   scripts/screenshot.sh [output.png]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/docs/main-window.png}
scripts/install-deps.sh test
if ! command -v import >/dev/null 2>&1 || ! command -v xwininfo >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick x11-utils
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vardle

# The example lies in a temporary HOME and is named from there, so the
# picture shows no folder of the machine that took it.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/music"
cp examples/sine.ck "$home/music/sine.ck"
cat > "$home/.Vardle" <<CONF
[OSCWindow]
last_chuck_file=music/sine.ck
CONF
mkdir -p "$(dirname "$out")"
case "$out" in /*) ;; *) out=$root/$out ;; esac
HOME="$home" xvfb-run -a -s "-screen 0 800x600x24" sh -c "
  cd '$home'
  '$root/build/vardle' & pid=\$!
  sleep 3
  id=\$(xwininfo -root -tree | awk '/\"Vardle\"/ {print \$1; exit}')
  import -window \"\$id\" '$out'
  kill \$pid"
echo "wrote $out"
