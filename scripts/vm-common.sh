# Shared by drive-vm-test.sh and bench-drive.sh: a small virtual machine with a real kernel's
# CD/DVD stack. Sourced after common.sh, with $cache set to a folder outside the repository.
#   vm_prepare                         builds the static reelout-cli and mkdisc, fetches the kernel
#                                      (once, into $cache) and makes the initramfs
#   vm_run BUS IMAGE OUT MOVIES [DRIVE-OPTIONS] [READ]
#                                      boots with IMAGE on an emulated DVD drive on BUS (ide or
#                                      scsi), extracts MOVIES from /dev/sr0 and unpacks the
#                                      results into OUT; READ "LBA:COUNT" also times reading those
#                                      sectors alone
# VM_BEFORE_CLI, when set, names a second static reelout-cli that the machine also runs.

VM_BUILD="$REPO_ROOT/build-vm"
VM_KERNEL_PACKAGE=linux-image-cloud-amd64
# Loaded in this order: each after the modules it needs.
VM_MODULES=(scsi_common scsi_mod cdrom sr_mod sg libata ata_piix virtio_ring virtio
  virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci virtio_scsi virtio_blk)
VM_TIMEOUT=${VM_TIMEOUT:-300}

# The kernel package's own image package, unpacked (not installed) into $cache/kernel.
vm_fetch_kernel() {
  local kernel_dir="$cache/kernel"
  if ls "$kernel_dir"/boot/vmlinuz-* >/dev/null 2>&1; then return 0; fi
  mkdir -p "$cache/debs"
  (
    cd "$cache/debs"
    apt-get download "$VM_KERNEL_PACKAGE" 2>/dev/null || {
      [ "$(id -u)" -eq 0 ] && apt-get update -q >/dev/null
      apt-get download "$VM_KERNEL_PACKAGE"
    }
    local meta image
    meta=$(ls -t "$VM_KERNEL_PACKAGE"_*.deb | head -1)
    image=$(dpkg-deb -f "$meta" Depends | tr ',' '\n' | grep -o 'linux-image-[^ ]*' | head -1)
    apt-get download "$image"
    rm -rf "$kernel_dir.new"
    dpkg-deb -x "$(ls -t "$image"_*.deb | head -1)" "$kernel_dir.new"
  ) || return 1
  mv "$kernel_dir.new" "$kernel_dir"
}

vm_write_init() {  # FILE
  cat >"$1" <<EOF
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in ${VM_MODULES[*]}; do insmod /lib/modules/\$module.ko; done
EOF
  cat >>"$1" <<'EOF'
for i in $(seq 100); do [ -b /dev/sr0 ] && [ -b /dev/vda ] && break; sleep 0.1; done
movies=$(sed -n 's/.*reelout\.movies=\([^ ]*\).*/\1/p' /proc/cmdline)
read=$(sed -n 's/.*reelout\.read=\([^ ]*\).*/\1/p' /proc/cmdline)
mkdir -p /out /tmp
cd /out
uptime() { cut -d' ' -f1 /proc/uptime; }
reelout-cli --drives >drives.txt 2>&1
reelout-cli --info -d /dev/sr0 >info.txt 2>&1
echo $? >info.status
if [ -n "$read" ]; then
  t0=$(uptime)
  dd if=/dev/sr0 of=/dev/null bs=2048 skip=${read%:*} count=${read#*:} 2>/dev/null
  echo "$t0 $(uptime)" >read.times
fi
t0=$(uptime)
reelout-cli -q -d /dev/sr0 -o /out/movies --names en "$movies" >extract.txt 2>&1
echo $? >extract.status
echo "$t0 $(uptime)" >extract.times
# A second build to compare with, when the initramfs carries one.
if [ -x /bin/reelout-cli-before ]; then
  t0=$(uptime)
  reelout-cli-before -q -d /dev/sr0 -o /tmp/before --names en "$movies" >/dev/null 2>&1
  echo "$t0 $(uptime)" >extract-before.times
fi
# Last, as it leaves the tray open: a job that ejects the disc, and the check that finds none.
reelout-cli -q --eject -d /dev/sr0 -o /tmp/eject --names en 1 >eject.txt 2>&1
echo $? >eject.status
reelout-cli --info -d /dev/sr0 >ejected.txt 2>&1
tar -cf /dev/vda .
sync
poweroff -f
EOF
  chmod +x "$1"
}

vm_prepare() {
  command -v qemu-system-x86_64 >/dev/null && command -v cpio >/dev/null &&
    [ -x /bin/busybox ] || return 1
  echo "== Building the static reelout-cli and mkdisc (in $VM_BUILD)"
  configure_and_build build-vm -DCMAKE_BUILD_TYPE=Release -DREELOUT_TESTS=OFF \
    -DREELOUT_BENCHMARKS=OFF -DREELOUT_GUI=OFF -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null ||
    return 1
  echo "== The kernel (cached in $cache)"
  vm_fetch_kernel || return 1
  local kernel_dir="$cache/kernel" root="$cache/initramfs"
  VM_VMLINUZ=$(ls "$kernel_dir"/boot/vmlinuz-* | head -1)
  local modules
  modules=$(ls -d "$kernel_dir"/lib/modules/* | head -1)
  rm -rf "$root"
  mkdir -p "$root"/{bin,lib/modules,proc,sys,dev}
  cp /bin/busybox "$root/bin/busybox"
  cp "$VM_BUILD/cli/reelout-cli" "$root/bin/reelout-cli"
  [ -z "${VM_BEFORE_CLI:-}" ] || cp "$VM_BEFORE_CLI" "$root/bin/reelout-cli-before"
  for module in "${VM_MODULES[@]}"; do
    local file
    file=$(find "$modules" -name "$module.ko*" | head -1)
    [ -n "$file" ] || return 1
    case $file in
      *.xz) xz -dc "$file" >"$root/lib/modules/$module.ko" ;;
      *.zst) zstd -qdc "$file" >"$root/lib/modules/$module.ko" ;;
      *) cp "$file" "$root/lib/modules/$module.ko" ;;
    esac
  done
  vm_write_init "$root/init"
  VM_INITRD="$cache/initrd.gz"
  (cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 >"$VM_INITRD"
}

vm_run() {  # BUS IMAGE OUT MOVIES [DRIVE-OPTIONS] [READ]
  local bus=$1 image=$2 out=$3 movies=$4 options=${5:-} read=${6:-}
  local devices
  case $bus in
    ide) devices=(-device ide-cd,drive=cd0) ;;
    scsi) devices=(-device virtio-scsi-pci,id=scsi0 -device scsi-cd,drive=cd0,bus=scsi0.0) ;;
  esac
  rm -rf "$out" "$out.raw"
  truncate -s 128M "$out.raw"
  local append="console=ttyS0 panic=-1 quiet reelout.movies=$movies"
  [ -z "$read" ] || append+=" reelout.read=$read"
  # The machine's /dev/kvm cannot boot this kernel: always software emulation.
  timeout "$VM_TIMEOUT" qemu-system-x86_64 -M pc -accel tcg -m 384 -smp 1 -nodefaults \
    -display none -serial "file:$out.log" -no-reboot \
    -kernel "$VM_VMLINUZ" -initrd "$VM_INITRD" -append "$append" \
    -drive "if=none,id=cd0,media=cdrom,readonly=on,format=raw,file=$image$options" \
    "${devices[@]}" \
    -drive "file=$out.raw,format=raw,if=virtio" || return 1
  mkdir -p "$out"
  tar -xf "$out.raw" -C "$out" && [ -f "$out/extract.status" ]
}
