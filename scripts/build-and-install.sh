#!/usr/bin/env bash
# Builds the plug-in (Release) and installs the bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target PanoWranglerKeystone_VST3

bundle="build/release/panowrangler/PanoWranglerKeystone_artefacts/Release/VST3/PanoWrangler Keystone.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/PanoWrangler Keystone.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/PanoWrangler Keystone.vst3"
