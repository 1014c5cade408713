#!/usr/bin/env bash
# The Debian packages of the README's install tree (cpack -G DEB), installed,
# reinstalled, removed and purged with dpkg in a temporary root and database,
# never the machine's: the driver package's maintainer scripts copy the data
# files the driver folder lacks and keep every file there that differs from
# what the package shipped; the libraries come with their version links and
# pkg-config files a program builds against; ldconfig runs after install and
# after removal; the drop window's program and GTK are a package of their own.
#   check_package.sh CLONE
set -euo pipefail
clone=$(realpath -m "$1")
. "$(dirname "$0")/readme.sh"
tree=$clone/$(readme_install_tree "$clone")

work=$(mktemp -d "${TMPDIR:-/tmp}/zt-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work/packages" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
driver=$(echo "$work"/packages/vantrel-zt_*.deb)
window=$(echo "$work"/packages/vantrel-zt-transparency_*.deb)
[ -f "$driver" ] && [ -f "$window" ] || fail "packages: $(ls "$work/packages")"

# What each package holds and needs.
dpkg-deb -c "$driver" | awk '{print $6}' > "$work/driver.list"
dpkg-deb -c "$window" | awk '{print $6}' > "$work/window.list"
! grep -q 'zttransparency' "$work/driver.list" || fail "the driver package holds zttransparency"
! grep -q '^\./Library/' "$work/driver.list" || fail "the driver package owns files in the driver folder"
grep -q '^\./usr/share/vantrel-zt/driver-data/.' "$work/driver.list" || fail "the driver package ships no data files"
grep -qx '\./usr/bin/zttransparency' "$work/window.list" || fail "no zttransparency in its package"
! dpkg-deb -f "$driver" Depends | grep -qi gtk || fail "the driver package needs GTK: $(dpkg-deb -f "$driver" Depends)"
if readelf -d "$tree/utilities/ZTTransparency/zttransparency" | grep -q 'libgtk-3'; then
  dpkg-deb -f "$window" Depends | grep -q 'libgtk-3-0' || fail "the drop window's package does not name GTK"
fi
dpkg-deb -I "$driver" shlibs | grep -q '^libZTQ510Api 1 vantrel-zt ' || fail "no shlibs entry for libZTQ510Api.so.1"

# dpkg on a root and database of its own, maintainer scripts run without
# chroot (they take the root from DPKG_ROOT). ldconfig is a stand-in that
# notes which script called it.
root=$work/root
admin=$work/admin
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers" "$work/bin"
touch "$admin/status" "$admin/available"
cat > "$work/bin/ldconfig" <<STUB
#!/bin/sh
echo "\${DPKG_MAINTSCRIPT_NAME:-?} \$*" >> "$work/ldconfig.log"
STUB
chmod 755 "$work/bin/ldconfig"
: > "$work/ldconfig.log"
run_dpkg() {
  PATH="$work/bin:/usr/sbin:/usr/bin:/sbin:/bin" dpkg --root="$root" --admindir="$admin" \
    --force-script-chrootless --force-depends --log="$work/dpkg.log" "$@" > "$work/dpkg.out" 2>&1 ||
    { cat "$work/dpkg.out"; fail "dpkg $*"; }
}
ldconfig_calls() { tr '\n' ' ' < "$work/ldconfig.log"; }

folder=$root/Library/Printers/Vantrel/ZT
shipped=$root/usr/share/vantrel-zt/driver-data
run_dpkg -i "$driver"
mapfile -t names < <(cd "$shipped" && ls)
[ ${#names[@]} -ge 5 ] || fail "the package shipped ${#names[@]} data files"
for n in "${names[@]}"; do
  cmp -s "$shipped/$n" "$folder/$n" || fail "not copied into the driver folder: $n"
  [ "$(stat -c %a "$folder/$n")" = 644 ] || fail "mode of $n: $(stat -c %a "$folder/$n")"
done
[ "$(stat -c '%a %U' "$root/library/caches/com.vantrel.print.ZTQ510")" = "1777 lp" ] || fail "spool folder mode and owner"
[ "$(ldconfig_calls)" = "postinst -r $root " ] || fail "ldconfig after install: $(ldconfig_calls)"

# Measured data over one generated file, another one gone, a file of the
# user's own beside them; then the same package again.
measured=${names[0]}
lost=${names[1]}
echo measured > "$folder/$measured"
rm "$folder/$lost"
echo mine > "$folder/custom.xvl"
run_dpkg -i "$driver"
[ "$(cat "$folder/$measured")" = measured ] || fail "the reinstall replaced the measured $measured"
cmp -s "$shipped/$lost" "$folder/$lost" || fail "the reinstall did not bring back $lost"
[ "$(cat "$folder/custom.xvl")" = mine ] || fail "the reinstall touched a file of the user's"

# A program against the installed headers and libraries, found through the
# pkg-config files, linked to the SONAMEs, run with them.
lib=$root/usr/lib
for l in ZTQ510Api ztbidi Tintsheet; do
  [ "$(readlink "$lib/lib$l.so")" = "lib$l.so.1" ] && [ "$(readlink "$lib/lib$l.so.1")" = "lib$l.so.1.0.0" ] &&
    [ -f "$lib/lib$l.so.1.0.0" ] || fail "lib$l links: $(ls -l "$lib" | grep "lib$l")"
done
cat > "$work/uses.cpp" <<'SRC'
#include <ZTQ510Api.h>
#include <ZTQ510PrintJob.h>
#include <ztbidi.h>
#include <Tintsheet.h>
int main() { _ZTQ510_OPTION o; DefaultOption(&o); return o.uiCopies == 1 ? 0 : 1; }
SRC
flags=$(PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$lib/pkgconfig" pkg-config --cflags --libs ZTQ510Api ztbidi Tintsheet) ||
  fail "pkg-config does not know the installed libraries"
# shellcheck disable=SC2086
c++ -std=c++17 "$work/uses.cpp" $flags -o "$work/uses" || fail "a program does not build against the package"
readelf -d "$work/uses" | grep -q 'NEEDED.*\[libZTQ510Api\.so\.1\]' || fail "the program does not need libZTQ510Api.so.1"
LD_LIBRARY_PATH=$lib "$work/uses" || fail "the program built against the package fails"

# Removal takes the files still as shipped and leaves the others; purge too.
run_dpkg -r vantrel-zt
[ "$(cat "$folder/$measured")" = measured ] || fail "the removal took the measured $measured"
[ "$(cat "$folder/custom.xvl")" = mine ] || fail "the removal took a file of the user's"
[ "$(cd "$folder" && ls | sort | tr '\n' ' ')" = "$(printf '%s\n' custom.xvl "$measured" | sort | tr '\n' ' ')" ] ||
  fail "left after removal: $(ls "$folder")"
[ ! -e "$lib/libZTQ510Api.so.1" ] && [ ! -e "$shipped" ] || fail "the removal left the package's files"
[ "$(ldconfig_calls)" = "postinst -r $root postinst -r $root postrm -r $root " ] || fail "ldconfig after removal: $(ldconfig_calls)"
run_dpkg -i "$driver"
run_dpkg --purge vantrel-zt
[ "$(cat "$folder/$measured")" = measured ] || fail "the purge took the measured $measured"

# With nothing of its own left in it, the driver folder goes too.
rm "$folder/$measured" "$folder/custom.xvl"
run_dpkg -i "$driver"
run_dpkg -r vantrel-zt
[ ! -e "$root/Library" ] || fail "the removal left $(find "$root/Library")"

# The drop window's program alone.
run_dpkg -i "$window"
[ -x "$root/usr/bin/zttransparency" ] || fail "zttransparency not installed"
[ ! -e "$lib/libZTQ510Api.so.1" ] || fail "the drop window's package brings the driver"
echo "packages checked: $(basename "$driver") $(basename "$window")"
