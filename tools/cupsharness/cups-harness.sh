#!/usr/bin/env bash
# A private cupsd for tests: its own configuration, spool and state in one
# folder, listening on 127.0.0.1 only, stopped by its process id.
#
#   cups-harness.sh start DIR PORT     start cupsd (DIR is created, 0755)
#   cups-harness.sh add DIR NAME MAKE_MODEL DEVICE_URI [INFO [PPD]]
#                                      add an enabled queue; without PPD a tiny
#                                      raw PPD makes MAKE_MODEL the queue's
#                                      printer-make-and-model; INFO is its
#                                      printer-info (the display name)
#   cups-harness.sh stop DIR           stop the daemon started in DIR
#
# Clients reach it with CUPS_SERVER=127.0.0.1:PORT. Filters run as user lp
# with umask 0077, so DIR and every folder above it must be traversable by lp.
set -euo pipefail

sysbin=/usr/lib/cups

die() { echo "cups-harness: $*" >&2; exit 1; }

server_of() { cat "$1/server"; }

cmd_start() {
  local dir=$1 port=$2
  [[ $port =~ ^[0-9]+$ ]] || die "bad port '$port'"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  chmod 0755 "$dir"
  mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log,out,bin/daemon,bin/backend,bin/filter,data}
  chmod 0755 "$dir"/{etc,etc/ppd,cache,state,log,out,bin,bin/daemon,bin/backend,bin/filter,data}
  chmod 0710 "$dir"/spool
  chmod 1777 "$dir"/spool/tmp
  chgrp lp "$dir"/spool 2>/dev/null || true
  # Jobs fork through cups-exec from ServerBin; the backends and filters of
  # the system stay reachable by name, our own ones can be added beside them.
  # The driver's own programs, when installed on this machine, are left out:
  # tests put the build's ones there.
  cp "$sysbin/daemon/cups-exec" "$dir/bin/daemon/"
  local f
  for f in "$sysbin"/backend/*; do ln -sf "$f" "$dir/bin/backend/"; done
  for f in "$sysbin"/filter/*; do
    case ${f##*/} in ztq510*) continue ;; esac
    ln -sf "$f" "$dir/bin/filter/"
  done
  # The system's MIME rules stay as they are; raw documents reach a queue of
  # ours through the pass-through filter named in its PPD (a file: device
  # with no filter at all would get nothing written).
  ln -sf /usr/share/cups/mime/mime.types "$dir/etc/mime.types"
  ln -sf /usr/share/cups/mime/mime.convs "$dir/etc/mime.convs"
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/bin
DataDir /usr/share/cups
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
FileDevice Yes
SystemGroup root
User lp
Group lp
CONF
  cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel ${ZT_CUPS_LOGLEVEL:-warn}
Listen 127.0.0.1:$port
Browsing No
DefaultAuthType None
WebInterface No
DefaultEncryption Never
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  echo "127.0.0.1:$port" >"$dir/server"
  # Foreground daemon in its own session, so its id is the one we stop.
  setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  local pid end=$((SECONDS + 60))
  pid=$(cat "$dir/cupsd.pid")
  while ((SECONDS < end)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      die "cupsd exited at start"
    fi
    if lpstat -h "127.0.0.1:$port" -r 2>/dev/null | grep -q 'is running'; then
      # The port was free a moment ago: the answer may come from another
      # daemon that took it since, while ours failed to bind.
      if holds_listener "$pid" "$port"; then return 0; fi
      cmd_stop "$dir"
      die "another daemon answers on 127.0.0.1:$port"
    fi
    sleep 0.1
  done
  cmd_stop "$dir"
  die "cupsd did not answer on 127.0.0.1:$port"
}

# Whether process PID holds the socket listening on 127.0.0.1:PORT.
holds_listener() {
  local pid=$1 port=$2 inode
  inode=$(awk -v p="$(printf '0100007F:%04X' "$port")" \
    '$2 == p && $4 == "0A" { print $10; exit }' /proc/net/tcp)
  [[ -n $inode ]] && ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "socket:[$inode]"
}

# A minimal PPD whose NickName becomes the queue's make-and-model. Raw
# documents pass through gziptoany: a file: device with no filter at all
# would get nothing written.
write_ppd() {
  local ppd=$1 model=$2
  cat >"$ppd" <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "$model"
*ShortNickName: "$model"
*NickName: "$model"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/octet-stream 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
}

cmd_add() {
  local dir=$1 name=$2 model=$3 uri=$4 info=${5:-$2} ppd=${6:-}
  dir=$(cd "$dir" && pwd)
  if [[ -z $ppd ]]; then
    ppd="$dir/etc/$name.source.ppd"
    write_ppd "$ppd" "$model"
  fi
  lpadmin -h "$(server_of "$dir")" -p "$name" -E -v "$uri" -D "$info" -P "$ppd" \
    -o printer-error-policy=abort-job 2>&1 | grep -v -i 'deprecated' >&2 || true
  lpstat -h "$(server_of "$dir")" -v "$name" >/dev/null 2>&1 || die "queue $name was not added"
}

cmd_stop() {
  local dir=$1 pid i
  [[ -f $dir/cupsd.pid ]] || return 0
  pid=$(cat "$dir/cupsd.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/cupsd.pid"
}

case "${1:-}" in
  start) [[ $# -eq 3 ]] || die "usage: start DIR PORT"; cmd_start "$2" "$3" ;;
  add) [[ $# -ge 5 ]] || die "usage: add DIR NAME MAKE_MODEL DEVICE_URI [INFO [PPD]]"; shift; cmd_add "$@" ;;
  stop) [[ $# -eq 2 ]] || die "usage: stop DIR"; cmd_stop "$2" ;;
  *) die "usage: start DIR PORT | add DIR NAME MAKE_MODEL URI [INFO] | stop DIR" ;;
esac
