#!/usr/bin/env bash
# The SCSI generic backend against a real kernel's CD/DVD stack: a small virtual machine (qemu,
# software emulation) boots a stock Debian cloud kernel with a busybox initramfs and reads a
# mastered disc image from an emulated DVD drive, on the IDE bus and on virtio-scsi. Results
# come back on a second raw disk. On both buses:
#   - --drives lists the drive and --info -d /dev/sr0 passes;
#   - the movies read from the drive are byte-identical to the same extraction from the image;
#   - a transient read error (once) is recovered: the files are still byte-identical;
#   - a permanent error on a few sectors is reported for exactly those sectors, the files equal
#     an extraction from an image holding zeros there, and the exit status is 3;
#   - --eject opens the tray once the job ends: the drive then holds no disc.
# Usage: scripts/drive-vm-test.sh
# Outside CI a machine that cannot run it skips it with a note; in CI (CI=true) that fails.
source "$(dirname "$0")/common.sh"

cache=${REELOUT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/reelout}/vm
source "$REPO_ROOT/scripts/vm-common.sh"

cannot_run() {
  if [ "${CI:-}" = "true" ]; then
    echo "drive-vm-test: FAILED: $*" >&2
    exit 1
  fi
  echo "drive-vm-test: skipped here: $*" >&2
  exit 0
}

install_packages "${VM_PACKAGES[@]}" || cannot_run "the packages ${VM_PACKAGES[*]} cannot be installed"
vm_prepare || cannot_run "no kernel or initramfs could be made"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Mastering a disc image of two movies"
"$VM_BUILD/tools/mkdisc/mkdisc" --edition 2210704 --movies 1,2 --frames 60 \
  --output "$work/disc.iso" >"$work/movies.txt"
cat "$work/movies.txt"
start=$(awk '/^movie 01:/ {print $NF}' "$work/movies.txt")
"$VM_BUILD/cli/reelout-cli" -q -d "$work/disc.iso" -o "$work/host" --names en 1,2 2>/dev/null

# Sectors of movie 1's records: one that fails once, three that never read.
transient=$((start + 20))
bad=($((start + 10)) $((start + 11)) $((start + 300)))
cp --sparse=always "$work/disc.iso" "$work/zeroed.iso"
for lba in "${bad[@]}"; do
  dd if=/dev/zero of="$work/zeroed.iso" bs=2048 seek="$lba" count=1 conv=notrunc status=none
done
"$VM_BUILD/cli/reelout-cli" -q -d "$work/zeroed.iso" -o "$work/zeroed" --names en 1,2 \
  2>/dev/null || true

# blkdebug counts in 512-byte sectors; errno 61 gives the guest a read error.
blkdebug_config() {  # FILE ONCE LBA...
  local file=$1 once=$2
  shift 2
  : >"$file"
  for lba in "$@"; do
    printf '[inject-error]\nevent = "read_aio"\nerrno = "61"\nsector = "%d"\nonce = "%s"\n\n' \
      $((lba * 4)) "$once" >>"$file"
  done
}
blkdebug_config "$work/transient.conf" on "$transient"
blkdebug_config "$work/permanent.conf" off "${bad[@]}"

failures=0
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "   ok: $what"
  else
    echo "   FAILED: $what"
    failures=$((failures + 1))
  fi
}

bad_list=$(printf '%s, ' "${bad[@]}")
# The frames the message names follow from the movie's index; the sectors are the test's own.
bad_message="Movie 01: ${#bad[@]} sectors could not be read from the disc (LBA ${bad_list%, }); frames* [0-9].* may be damaged\\."

for bus in ide scsi; do
  for fault in none transient permanent; do
    echo "== $bus bus, fault: $fault"
    image="$work/disc.iso"
    [ "$fault" = none ] || image="blkdebug:$work/$fault.conf:$work/disc.iso"
    out="$work/$bus-$fault"
    if ! vm_run "$bus" "$image" "$out" "1,2"; then
      echo "   FAILED: the virtual machine did not finish (log: $(tail -5 "$out.log" 2>/dev/null))"
      failures=$((failures + 1))
      continue
    fi
    check "--drives lists the drive" grep -q '^(/dev/sr0) ' "$out/drives.txt"
    check "--info -d /dev/sr0 passes" grep -qx 0 "$out/info.status"
    check "--eject ejects the disc" bash -c "! grep -q 'could not be ejected' '$out/eject.txt' &&
      grep -qx \"DVD isn't inserted.\" '$out/ejected.txt'"
    case $fault in
      none | transient)
        check "exit status 0" grep -qx 0 "$out/extract.status"
        check "nothing reported lost" bash -c "! grep -q 'could not be read' '$out/extract.txt'"
        check "files byte-identical to the image's" diff -r "$work/host" "$out/movies"
        ;;
      permanent)
        check "exit status 3" grep -qx 3 "$out/extract.status"
        check "exactly the bad sectors reported" grep -qx "$bad_message" "$out/extract.txt"
        check "files complete but for those sectors" diff -r "$work/zeroed" "$out/movies"
        ;;
    esac
  done
done

if [ "$failures" -ne 0 ]; then
  echo "drive-vm-test: $failures checks failed" >&2
  exit 1
fi
echo "drive-vm-test: all checks passed on both buses"
