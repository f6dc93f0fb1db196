// The drive layer's handling of replies, from the SG_IO request up: a real-drive backend over a
// system whose devices answer as the input says. Reads must hand on exactly the sectors the
// device delivered (never the bytes behind a short or failed transfer), zeros for the rest,
// counted, and ask a bounded number of times; the disc size, the readiness test and the drive
// list must say what the replies said.
//
// Input: a byte of device names and that many names (a length byte, then its characters), then
// operations, each a byte of kind and what it takes; every request then takes its reply (a byte
// of kind and what that kind takes) from the bytes that follow.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drive/sg/sg_drive.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scripted_sg_system.h"

namespace reelout::fuzz {
namespace {

constexpr int kMaxOperations = 48;
constexpr int kReadAttempts = 3;

// The device numbers of the names "srN" (N without leading zeros, at most 9 digits), ascending.
std::vector<std::string> ExpectedDevices(const std::vector<std::string>& names) {
  std::vector<uint32_t> numbers;
  for (const std::string& name : names) {
    if (name.size() < 3 || name.size() > 11 || name.rfind("sr", 0) != 0) continue;
    if (name.find_first_not_of("0123456789", 2) != std::string::npos) continue;
    if (name[2] == '0' && name.size() > 3) continue;
    numbers.push_back(static_cast<uint32_t>(std::stoul(name.substr(2))));
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> paths;
  for (uint32_t n : numbers) paths.push_back("/dev/sr" + std::to_string(n));
  return paths;
}

class ScsiDriveCheck {
 public:
  explicit ScsiDriveCheck(FuzzInput& input)
      : input_(input),
        owned_(std::make_unique<ScriptedSgSystem>(input)),
        system_(*owned_),
        drive_(std::move(owned_)) {}

  void Run() {
    for (uint32_t n = input_.Byte() % 6, i = 0; i < n; ++i) {
      std::span<const uint8_t> name = input_.Bytes(input_.Byte() % 13);
      system_.names.emplace_back(name.begin(), name.end());
    }
    drive_.SelectDevice("/dev/sr0");
    for (int n = 0; n < kMaxOperations && !input_.Empty(); ++n) Operate(input_.Byte());
  }

  int OpenDevices() const { return system_.openDevices; }

 private:
  void Operate(uint8_t kind) {
    system_.last = {};  // a command never sent leaves no answer
    switch (kind % 10) {
      case 0:
        Read(1, input_.Little32());
        break;
      case 1:
        Read(kMaxSectorsPerRead, input_.Little32());
        break;
      case 2:
        Read(input_.Byte(), input_.Little32());
        break;
      case 3:
        Ready();
        break;
      case 4:
        Capacity();
        break;
      case 5:
        List();
        break;
      case 6:
        drive_.SelectListedEntry(input_.Byte() % 4 - 1);
        break;
      case 7:
        drive_.SelectDevice(input_.Byte() & 1 ? "/dev/sr1" : "e:");
        break;
      case 8:
        drive_.CloseDevice();
        break;
      default:
        system_.opensFail = !system_.opensFail;
        break;
    }
  }

  const uint8_t* ReadOf(uint32_t count, uint32_t lba) {
    if (count == 1 && (input_.Byte() & 1)) return drive_.ReadSector(lba);
    if (count == kMaxSectorsPerRead && (input_.Byte() & 1)) return drive_.Read32Sectors(lba);
    return drive_.ReadSectors(lba, count);
  }

  void Read(uint32_t count, uint32_t lba) {
    uint64_t unreadBefore = drive_.unreadSectors;
    int readsBefore = system_.reads;
    const uint8_t* sectors = ReadOf(count, lba);
    uint64_t unread = drive_.unreadSectors - unreadBefore;
    if (count > kMaxSectorsPerRead) {
      if (unread != count) Fail("a read of %u sectors was not refused whole", count);
      return;
    }
    int reads = system_.reads - readsBefore;
    if (reads > kReadAttempts * static_cast<int>(count + 1)) {
      Fail("%d requests for a read of %u sectors", reads, count);
    }
    // Untouched buffer (nothing reached a device) or every sector the disc's or zeros.
    uint64_t missing = 0;
    bool untouched = true;
    for (uint32_t i = 0; i < count; ++i) missing += !SectorIs(sectors, lba, i, untouched);
    if (unread != missing) {
      Fail("a read of %u sectors from %u: %llu missing, %llu counted", count, lba,
           static_cast<unsigned long long>(missing), static_cast<unsigned long long>(unread));
    }
    // The next read's buffer starts stale, so that an untouched one shows.
    std::memset(const_cast<uint8_t*>(sectors), 0xEE, size_t{count} * kSectorSize);
  }

  // Whether sector i is the disc's; otherwise it must be zeros, or stale when untouched.
  static bool SectorIs(const uint8_t* sectors, uint32_t lba, uint32_t i, bool& untouched) {
    const uint8_t* sector = sectors + size_t{i} * kSectorSize;
    uint64_t from = (uint64_t{lba} + i) % (uint64_t{1} << 32) * kSectorSize;
    bool disc = true, zeros = true, stale = true;
    for (uint32_t b = 0; b < kSectorSize; ++b) {
      disc = disc && sector[b] == ImageByte(from + b);
      zeros = zeros && sector[b] == 0;
      stale = stale && sector[b] == 0xEE;
    }
    untouched = untouched && stale;
    if (!disc && !zeros && !stale) Fail("sector %u of a read holds bytes of no sector", lba + i);
    return disc;
  }

  void Ready() {
    bool ready = drive_.IsReady();
    SgAnswer second = system_.last;
    // Two requests when the first did not fail with a status; the second decides then.
    bool failed = second.sent && !second.good;
    if (ready == failed) Fail("IsReady says %d after a reply that failed: %d", ready, failed);
  }

  void Capacity() {
    uint32_t sectors = drive_.GetCapacity();
    const SgAnswer& reply = system_.last;
    if (sectors == 0) return;
    if (!reply.good || reply.transferred < kCapacityReplyLength) {
      Fail("a capacity of %u from a reply without 8 bytes", sectors);
    }
  }

  void List() {
    DriveListing listing = drive_.ListDrives();
    std::vector<std::string> devices = ExpectedDevices(system_.names);
    if (listing.rows.empty()) Fail("an empty drive list");
    if (listing.rows.size() == 1 && listing.rows[0] == kNoDriveRow) return;
    if (listing.rows.size() > devices.size()) Fail("more rows than devices");
    size_t next = 0;
    for (const std::string& row : listing.rows) {
      while (next < devices.size() && row.rfind("(" + devices[next] + ") ", 0) != 0) ++next;
      if (next == devices.size()) Fail("the row \"%s\" names no device in order", row.c_str());
      ++next;
    }
  }

  FuzzInput& input_;
  std::unique_ptr<ScriptedSgSystem> owned_;
  ScriptedSgSystem& system_;
  CSgDrive drive_;
};

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  int open = 0;
  {
    ScsiDriveCheck check(input);
    check.Run();
    open = check.OpenDevices();
  }
  // The device in use stays open until the drive goes; a scan's own handles never do.
  if (open > 1) Fail("%d device files open at once", open);
  return 0;
}
