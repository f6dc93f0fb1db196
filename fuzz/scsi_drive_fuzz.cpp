// The drive layer's handling of replies, from the SG_IO request up: a real-drive backend over a
// system whose devices answer as the input says. Reads must hand on exactly the sectors the
// device delivered (never the bytes behind a short or failed transfer), zeros for the rest,
// counted, and ask a bounded number of times, a single sector exactly as often as the read
// attempts set and the replies allow; the disc size, the readiness test, the eject and the drive
// list must say what the replies said, and no reply may make the backend fail as a whole.
//
// Input: a byte of device names and that many names (a length byte, then its characters), then
// operations, each a byte of kind and what it takes; every request then takes its reply (a byte
// of kind and what that kind takes) from the bytes that follow. The kinds of kind % 10 = 9 are,
// by kind / 10 % 3: the opens' failing turned over, an eject, and the read attempts set (a
// signed byte % 8, which they take).

#include <algorithm>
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
// The sense keys after which a read is worth asking again: no sense, medium error, hardware
// error, unit attention, aborted command.
constexpr uint32_t kRetriedSenseKeys = 1u << 0x0 | 1u << 0x3 | 1u << 0x4 | 1u << 0x6 | 1u << 0xB;

// The Linux backend, with the transport in reach of the check.
class CheckedSgDrive : public CSgDrive {
 public:
  using CSgDrive::CSgDrive;
  using ScsiDrive::Transport;
};

// Whether a reply to a one-sector read leaves the sector worth asking for again.
bool AsksAgain(const SgAnswer& answer) {
  if (!answer.sent) return false;
  if (answer.good) return answer.transferred < kSectorSize;
  return (kRetriedSenseKeys >> answer.senseKey & 1) != 0;
}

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
        drive_(std::move(owned_)) {
    // The Linux backend has no message to show: a modal one would stop the worker.
    drive_.SetMessageHandler(
        [](const std::string& text) { Fail("the drive showed \"%s\"", text.c_str()); });
  }

  void Run() {
    for (uint32_t n = input_.Byte() % 6, i = 0; i < n; ++i) {
      std::span<const uint8_t> name = input_.Bytes(input_.Byte() % 13);
      system_.names.emplace_back(name.begin(), name.end());
    }
    drive_.SelectDevice("/dev/sr0");
    for (int n = 0; n < kMaxOperations && !input_.Empty(); ++n) Operate(input_.Byte());
    // Readers beside this one would only add seeks on a device, and the system reads no file
    // ahead for it.
    if (drive_.OpenAnother() || drive_.IsImageFile()) Fail("a device passed for an image file");
  }

  int OpenDevices() const { return system_.openDevices; }

 private:
  void Operate(uint8_t kind) {
    system_.last = {};  // a command never sent leaves no answer
    system_.exchanges.clear();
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
        Close();
        break;
      default:
        Other(kind / 10 % 3);
        break;
    }
  }

  void Other(uint32_t which) {
    if (which == 1) return Eject();
    if (which == 2) return SetAttempts(static_cast<int8_t>(input_.Byte()) % 8);
    system_.opensFail = !system_.opensFail;
  }

  void SetAttempts(int attempts) {
    drive_.SetReadAttempts(attempts);
    attempts_ = std::max(attempts, 1);  // a sector is always asked for once
  }

  // Once the device is let go of, no command reaches it until one is chosen again, not even
  // one handed to the transport itself.
  void Close() {
    drive_.CloseDevice();
    ScsiReply reply =
        drive_.Transport().Send(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds);
    if (reply.result != ScsiResult::kNotSent || !system_.exchanges.empty()) {
      Fail("a command reached a device let go of");
    }
  }

  // The tray's lock goes first (PREVENT ALLOW MEDIUM REMOVAL, Prevent 0), whatever its answer;
  // then START STOP UNIT with LoEj 1 and Start 0, whose good answer alone is an eject.
  void Eject() {
    bool ejected = drive_.Eject();
    const std::vector<SgExchange>& sent = system_.exchanges;
    size_t expected = system_.openDevices > 0 ? 2 : 0;
    if (sent.size() != expected) Fail("%zu requests for an eject, not %zu", sent.size(), expected);
    if (drive_.Failure() != DriveFailure::kNone) Fail("the replies made the backend fail");
    if (expected == 0) {
      if (ejected) Fail("an eject with no device in use");
      return;
    }
    if (sent[0].cdb[0] != 0x1E || (sent[0].cdb[4] & 3) != 0 || sent[0].length != 0) {
      Fail("an eject that did not first let go of the tray");
    }
    if (sent[1].cdb[0] != 0x1B || (sent[1].cdb[4] & 3) != 2 || sent[1].length != 0) {
      Fail("an eject without a START STOP UNIT that ejects");
    }
    if (ejected != sent[1].answer.good) {
      Fail("Eject says %d after an answer that was good: %d", ejected, sent[1].answer.good);
    }
  }

  // The requests a one-sector read makes: until a reply ends it or the attempts run out.
  size_t SingleReadRequests() const {
    if (system_.openDevices == 0) return 0;
    const std::vector<SgExchange>& sent = system_.exchanges;
    size_t n = 1;
    while (n < static_cast<size_t>(attempts_) && n <= sent.size() &&
           AsksAgain(sent[n - 1].answer)) {
      ++n;
    }
    return n;
  }

  const uint8_t* ReadOf(uint32_t count, uint32_t lba) {
    if (count == 1 && (input_.Byte() & 1)) return drive_.ReadSector(lba);
    if (count == kMaxSectorsPerRead && (input_.Byte() & 1)) return drive_.Read32Sectors(lba);
    return drive_.ReadSectors(lba, count);
  }

  void Read(uint32_t count, uint32_t lba) {
    uint64_t unreadBefore = drive_.unreadSectors;
    const uint8_t* sectors = ReadOf(count, lba);
    uint64_t unread = drive_.unreadSectors - unreadBefore;
    if (count > kMaxSectorsPerRead) {
      if (unread != count) Fail("a read of %u sectors was not refused whole", count);
      return;
    }
    size_t requests = system_.exchanges.size();
    if (count == 1 && requests != SingleReadRequests()) {
      Fail("%zu requests for one sector, not %zu", requests, SingleReadRequests());
    }
    if (requests > size_t{count + 1} * static_cast<size_t>(attempts_)) {
      Fail("%zu requests for a read of %u sectors", requests, count);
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
  CheckedSgDrive drive_;
  int attempts_ = 3;  // the drive's own until the input sets them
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
