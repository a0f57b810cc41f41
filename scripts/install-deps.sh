#!/bin/sh
# Installs the Debian packages that Vardle needs and that are missing.
#   install-deps.sh         what building and running needs
#   install-deps.sh headless  also a virtual display (Xvfb)
#   install-deps.sh test    also what the tests, benchmarks and fuzzer need
set -eu

pkgs="cmake make g++ pkg-config libwxgtk3.2-dev libgtk-3-dev liboscpack-dev"
if [ "${1:-}" = "headless" ]; then
  pkgs="$pkgs xvfb xauth"
fi
if [ "${1:-}" = "test" ]; then
  pkgs="$pkgs xvfb xauth libgtest-dev libbenchmark-dev chuck liblo-tools liblo-dev libx11-dev libxtst-dev x11-utils x11-xserver-utils clang libclang-rt-14-dev fonts-dejavu-core poppler-utils acl strace e2fsprogs btrfs-progs locales"
fi

missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
