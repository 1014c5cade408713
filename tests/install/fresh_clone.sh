#!/usr/bin/env bash
# A new user's fresh clone: the checkout's files as a commit would leave them
# (tracked and new ones, none it ignores), then ./run.sh, then the README's
# install section's configure and build lines word for word. The tests that
# need that tree (Install.Readme, Install.Package) run after this one.
#   fresh_clone.sh SOURCE CLONE
set -euo pipefail
src=$1
clone=$(realpath -m "$2")
. "$(dirname "$0")/readme.sh"

rm -rf "$clone"
mkdir -p "$clone"
git -c safe.directory="$src" -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && tar --null --ignore-failed-read --files-from=- -cf - 2>/dev/null) | tar -xf - -C "$clone"

# The machine is set up already (the tests run after ./setup.sh); in the
# clone it would only fetch the npm packages again, from the network. Without
# them the clone's builds leave the addons out.
# The stand-in speaks as the real one does, which must not reach run.sh's JSON.
printf '#!/bin/sh\necho "setup: nothing to install"\nexit 0\n' > "$clone/setup.sh"

cd "$clone"
echo "== ./run.sh"
./run.sh > run.json || { echo "./run.sh failed ($?)"; cat run.json; exit 1; }
python3 -m json.tool run.json > /dev/null || { echo "./run.sh printed more than its JSON:"; head -c 2000 run.json; exit 1; }

# The same cache for both trees, as run.sh has it: only the sources that
# name the fixed paths build twice.
export CCACHE_BASEDIR="$clone"
mapfile -t lines < <(readme_install_lines "$clone" | grep '^cmake ')
if [ ${#lines[@]} -lt 2 ]; then
  echo "the README's install section has no configure and build lines"
  exit 1
fi
for line in "${lines[@]}"; do
  echo "== $line"
  eval "$line" > readme-build.log 2>&1 || { tail -n 50 readme-build.log; exit 1; }
done
