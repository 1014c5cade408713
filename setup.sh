#!/usr/bin/env bash
# Installs everything the build, the tests and the main job need on a fresh
# Debian 12 machine. Safe to run again: it only installs what is missing.
# The machine's own services are left as they are: the tests start their own
# cupsd and snmpd on loopback addresses and ports of their own.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libcups2-dev libcupsimage2-dev cups-daemon cups-client cups
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev nlohmann-json3-dev
  libplist-dev libsnmp-dev snmp snmpd libusb-1.0-0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev libfuzzer-14-dev
  iproute2 procps ghostscript python3 clang-format cups-filters sudo
  libgtk-3-dev xvfb
)

missing=()
# The machine image brings node 20 with its npm; Debian's nodejs is only a fall-back.
command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Node packages of the lock file, fetched only when one of them is missing
# or of another version: a machine that has them needs no registry.
npm_packages_match() {
  node -e '
    const fs = require("fs");
    const lock = JSON.parse(fs.readFileSync("package-lock.json", "utf8")).packages || {};
    for (const [where, p] of Object.entries(lock)) {
      if (!where.startsWith("node_modules/")) continue;
      let got;
      try { got = JSON.parse(fs.readFileSync(where + "/package.json", "utf8")).version; } catch { process.exit(1); }
      if (got !== p.version) process.exit(1);
    }' 2>/dev/null
}
if [ -f package-lock.json ] && ! npm_packages_match; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
