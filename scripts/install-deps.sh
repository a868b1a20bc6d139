#!/usr/bin/env bash
# Installs the Debian packages the build needs, when some are missing and we
# may (root). Anything else: say what is missing and let the build report it.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libbenchmark-dev libcfitsio-dev libpng-dev nlohmann-json3-dev pkg-config python3
          qt6-base-dev fonts-dejavu-core libmypaint-dev valgrind xvfb xdotool x11-apps libcfitsio-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages (install them as root): ${missing[*]}" >&2
  exit 0
fi
echo "installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
