#!/usr/bin/env bash
# After ./run.sh in a fresh clone (fresh_clone.sh): the README's install line,
# staged with DESTDIR, puts the filter and the driver data where the machine
# has them (check_install.cmake), and the tree of ./run.sh, whose fixed paths
# point into it, refuses to install or pack.
#   readme_install.sh CLONE CHECK_INSTALL STAGE
set -euo pipefail
clone=$(realpath -m "$1")
check=$2
stage=$(realpath -m "$3")
. "$(dirname "$0")/readme.sh"

cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

tree=$(readme_install_tree "$clone")
if [ -z "$tree" ] || [ ! -f "$clone/$tree/CMakeCache.txt" ]; then
  echo "the README's install line names no tree its build lines made: '$tree'"
  exit 1
fi
if [ -n "$(cached "$clone/$tree" ZT_ROOT)" ]; then
  echo "the README's install tree $tree has ZT_ROOT=$(cached "$clone/$tree" ZT_ROOT)"
  exit 1
fi
b=$clone/$tree
cmake -DBUILD="$b" -DSTAGE="$stage" -DSERVERBIN="$(cached "$b" ZT_CUPS_SERVERBIN)" \
      -DPPD_DIR="$(cached "$b" ZT_CUPS_PPD_DIR)" -DSPOOL_DIR=/library/caches/com.vantrel.print.ZTQ510 \
      -DDRIVER_DIR=/Library/Printers/Vantrel/ZT -DPREFIX="$(cached "$b" CMAKE_INSTALL_PREFIX)" \
      -DLIBDIR="$(cached "$b" CMAKE_INSTALL_LIBDIR)" -P "$check"

# The README's removal steps on the staged install, with a stand-in sudo
# that points every absolute path into the stage (the queues and the
# linker's cache are the machine's own, left alone): nothing of the install
# is left but the driver folder's data, and no folder the install made.
# Then its removal of the driver folder leaves nothing of /Library.
fake=$(mktemp -d /tmp/zt.sudo.XXXXXX)
trap 'rm -rf "$fake" "$stage"' EXIT
DESTDIR="$stage" cmake --install "$b" > /dev/null
cat > "$fake/sudo" <<EOS
#!/usr/bin/env bash
case "\$1" in lpadmin|ldconfig) exit 0 ;; esac
args=()
for a in "\$@"; do case "\$a" in /*) args+=("$stage\$a") ;; *) args+=("\$a") ;; esac; done
exec "\${args[@]}"
EOS
chmod +x "$fake/sudo"
# The README block after the paragraph that starts with $1, line by line
# through the stand-in sudo; at least $2 lines, else $3 is the failure.
run_block() {
  local lines line
  mapfile -t lines < <(readme_block "$clone" "$1")
  if [ ${#lines[@]} -lt "$2" ]; then
    echo "$3"
    exit 1
  fi
  for line in "${lines[@]}"; do
    (cd "$clone" && PATH="$fake:$PATH" bash -eo pipefail -c "$line") || { echo "removal step failed: $line"; exit 1; }
  done
}
run_block '^Removing what `cmake --install` put in place' 3 "the README has no removal steps"
left=$(cd "$stage" && find . -mindepth 1 -not -type d -not -path './Library/*')
if [ -n "$left" ]; then
  echo "the README's removal steps leave files:"
  echo "$left"
  exit 1
fi
while IFS= read -r d; do
  [ -d "${d#.}" ] || { echo "the README's removal steps leave the folder ${d#.}"; exit 1; }
done < <(cd "$stage" && find . -mindepth 1 -type d -not -path './Library' -not -path './Library/*')
[ -n "$(ls -A "$stage/Library/Printers/Vantrel/ZT")" ] || { echo "the removal steps took the driver data"; exit 1; }
run_block '^When they are no longer needed, remove it' 2 "the README has no removal of the driver folder"
if [ -e "$stage/Library" ]; then
  echo "the driver folder's removal leaves:"
  (cd "$stage" && find Library)
  exit 1
fi

refused=0
for cache in "$clone"/build/*/CMakeCache.txt; do
  other=${cache%/CMakeCache.txt}
  [ "$other" != "$b" ] || continue
  if [ -z "$(cached "$other" ZT_ROOT)" ]; then
    echo "$other has no ZT_ROOT: ./run.sh shares the install's settings"
    exit 1
  fi
  cmake -DBUILD="$other" -DSTAGE="$stage" -P "$check"
  refused=$((refused + 1))
done
if [ $refused -eq 0 ]; then
  echo "./run.sh made no build folder of its own"
  exit 1
fi
