#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only what is missing, so it
# is safe to run again. Needs root (or sudo) when something is missing.
set -euo pipefail
want=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libcurl4-openssl-dev
  xvfb xauth
  python3 python3-aiosmtpd openssl poppler-utils
  fonts-dejavu-core fonts-liberation fonts-lato
  iproute2 iputils-ping bind9-host
  fio iperf3 strace nmap arp-scan
  locales desktop-file-utils
  clang-format
)
want+=("$@") # what a caller needs besides (the fuzz build: clang and its fuzzer runtime)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A comma-decimal locale, so tests can check that figures do not follow the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
