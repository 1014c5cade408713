#!/usr/bin/env bash
# ./setup.sh run again on a machine that has everything: it must not need
# the npm registry (here one on loopback that refuses every connection) and
# must leave the installed Node packages as they are. A package of another
# version than the lock file's is fetched again (and here fails for want of
# the registry).
#   setup_again.sh SOURCE
set -euo pipefail
src=$1
work=$(mktemp -d /tmp/zt.setup.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$src/setup.sh" "$src/package.json" "$src/package-lock.json" "$work/"
cp -a "$src/node_modules" "$work/"
export npm_config_registry=http://127.0.0.1:9/ npm_config_fetch_retries=0 npm_config_cache="$work/npm-cache"

before=$(stat -c %i:%Y "$work"/node_modules/*/package.json)
out=$("$work/setup.sh" 2>&1) || { echo "setup.sh failed on a machine that has everything:"; echo "$out"; exit 1; }
if [ -n "$out" ]; then
  echo "setup.sh had something to do on a machine that has everything:"
  echo "$out"
  exit 1
fi
[ "$before" = "$(stat -c %i:%Y "$work"/node_modules/*/package.json)" ] || { echo "node_modules was replaced"; exit 1; }

# Another version than the lock file's: setup.sh goes to the registry.
sed -i 's/"version": *"[^"]*"/"version": "0.0.1"/' "$work/node_modules/node-api-headers/package.json"
if out=$("$work/setup.sh" 2>&1); then
  echo "setup.sh kept a package of another version than the lock file's"
  exit 1
fi
echo "$out" | grep -q ECONNREFUSED || { echo "setup.sh failed for another reason:"; echo "$out"; exit 1; }
echo "ok"
