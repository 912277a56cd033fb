#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: does nothing when they are
# all present. Runs apt-get through sudo when not root.
#   --with-test-hosts  also installs what only the tests need (a DAW the tests drive, the layout
#                      checker), which the build and the installed plug-in do not need.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    juce-modules-source juce-tools
    libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev
    fonts-open-sans fonts-font-awesome fonts-dejavu-extra
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth
    clang libfuzzer-14-dev
)

# The DAW the end-to-end tests run the bundle in: Ardour 7's headless Lua runner (ardour7-lua); the
# layout checker of scripts/check-format.sh; the window manager under which the editor's keyboard
# tests run.
test_host_packages=(
    ardour
    clang-format
    openbox
)

if [ "${1:-}" = "--with-test-hosts" ]; then
    packages+=("${test_host_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
