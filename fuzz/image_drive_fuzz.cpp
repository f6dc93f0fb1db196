// The disc-image reader over an image held in memory, against a plain model of it: an image
// that reports one size and delivers the bytes of another (it shrank or grew since it was
// opened), reads that come back in pieces or interrupted, an unreadable stretch, opens and seeks
// that fail. Every read must deliver exactly the whole sectors the image gave, zeros in place of
// the rest, and count those; a buffer returned earlier keeps its sectors until its own operation
// reads again. Or, as the input chooses, the image is a file of the system, read by the system's
// own calls through its path: the same model holds for what a real file does (opens that fail
// while the path names nothing, a file cut short or grown since it was opened), and no
// descriptor stays open. An image never ejects.
//
// Input: flags (bit 0 the end seek fails, bit 1 the image is past 2^32 sectors, bit 2 the image
// is a file of the system), the reported size (16-bit sectors and a byte of 8-byte steps), the
// delivered size (the same), a 16-bit start of the unreadable stretch in 512-byte steps (0:
// none), a byte of read-call size in 64-byte steps, a byte of interruption period, then
// operations: a byte of kind and a 16-bit LBA each, and for some a byte of count. A file of the
// system holds the delivered size (its sectors % 65) and reports what it holds; bits 0 and 1,
// the stretch, the call size and the period do not apply to it, nor do the operations that
// make seeks fail and set the call size. The operation that sets the delivered size cuts or
// grows it, to the LBA % 65 sectors and as many bytes as its byte says.

#include <cstring>
#include <memory>
#include <vector>

#include "drive/image/image_drive.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/memory_image_files.h"
#include "fuzz/system_image_file.h"

namespace reelout::fuzz {
namespace {

constexpr int kMaxOperations = 64;
constexpr uint64_t kHugeSectors = uint64_t{1} << 32;

// What the drive must do, seen from the files alone.
struct ImageModel {
  explicit ImageModel(MemoryImageFiles& f) : files(f) {}
  MemoryImageFiles& files;
  bool open = false;
  uint64_t sectors = 0;
  uint64_t unread = 0;
  std::vector<uint32_t> named;

  bool Reopen() {
    open = !files.opensFail;
    sectors = open && !files.endSeekFails ? files.reportedSize / kSectorSize : 0;
    return open;
  }
  bool EnsureOpen() { return open || Reopen(); }
  void Unread(uint32_t lba, uint32_t count) {
    for (uint32_t i = 0; i < count && named.size() < kNamedUnreadSectors; ++i) {
      named.push_back(lba + i);
    }
    unread += count;
  }
  // The whole sectors a read from lba delivers when no seek failed.
  uint32_t Delivered(uint32_t lba, uint32_t count) const {
    uint64_t onImage = lba < sectors ? sectors - lba : 0;
    uint64_t wanted = std::min<uint64_t>(count, onImage) * kSectorSize;
    uint64_t from = uint64_t{lba} * kSectorSize;
    uint64_t end = std::min(files.dataSize, files.failFrom);
    uint64_t got = std::min(wanted, end > from ? end - from : 0);
    return static_cast<uint32_t>(got / kSectorSize);
  }
};

// The bytes a read of count sectors from lba holds when delivered of them came.
std::vector<uint8_t> Expected(uint32_t lba, uint32_t count, uint32_t delivered) {
  std::vector<uint8_t> bytes(size_t{count} * kSectorSize, 0);
  uint64_t from = uint64_t{lba} * kSectorSize;
  for (size_t i = 0; i < size_t{delivered} * kSectorSize; ++i) bytes[i] = ImageByte(from + i);
  return bytes;
}

// A buffer the drive returned, and what it must hold until its operation reads again.
struct Returned {
  const uint8_t* at = nullptr;
  std::vector<uint8_t> bytes;
  void Check(const char* what) const {
    if (at && std::memcmp(at, bytes.data(), bytes.size()) != 0) {
      Fail("the buffer of %s does not hold what it read", what);
    }
  }
};

// With a file of the system, `files` only holds what the model needs to know of it.
class ImageDriveCheck {
 public:
  ImageDriveCheck(FuzzInput& input, MemoryImageFiles& files, SystemImageFile* real)
      : input_(input),
        files_(files),
        real_(real),
        path_(real ? real->Path() : "memory.iso"),
        drive_(path_, real ? SystemImageFiles() : files),
        model_(files) {}

  void Run() {
    // As the command line does for any source: an image has nothing to try again.
    drive_.SetReadAttempts(1);
    for (int n = 0; n < kMaxOperations && !input_.Empty(); ++n) {
      seeksBefore_ = files_.failedSeeks;
      Operate(input_.Byte(), input_.Little16());
      sector_.Check("ReadSector");
      read32_.Check("Read32Sectors");
      readSectors_.Check("ReadSectors");
      if (drive_.unreadSectors != model_.unread) {
        Fail("%llu sectors counted as unread, the model %llu",
             static_cast<unsigned long long>(drive_.unreadSectors),
             static_cast<unsigned long long>(model_.unread));
      }
    }
    for (size_t i = 0; i < model_.named.size(); ++i) {
      if (drive_.firstUnreadLbas[i] != model_.named[i]) Fail("unread sector %zu misnamed", i);
    }
    // An image has no tray: the eject is refused and the image stays in use.
    Same(drive_.Eject(), false, "Eject");
    Same(drive_.IsImageFile(), true, "IsImageFile");
    Capacity();
  }

 private:
  void Operate(uint8_t kind, uint32_t lba) {
    switch (kind % 12) {
      case 0:
        Read(sector_, lba, 1, drive_.ReadSector(lba));
        break;
      case 1:
        Read(read32_, lba, kMaxSectorsPerRead, drive_.Read32Sectors(lba));
        break;
      case 2:
        ReadSome(lba, input_.Byte());
        break;
      case 3:
        ReadInto(lba, 1 + input_.Byte() % kMaxSectorsPerRead);
        break;
      case 4:
        Same(drive_.IsReady(), model_.Reopen(), "IsReady");
        break;
      case 5:
        Capacity();
        break;
      case 6:
        files_.opensFail = !files_.opensFail;
        if (real_) real_->SetOpenable(!files_.opensFail);
        break;
      case 7:
        if (!real_) files_.seeksFail = !files_.seeksFail;
        break;
      case 8:
        ReadOnAnother(lba);
        break;
      case 9:
        Select();
        break;
      case 10:
        if (!real_) files_.chunk = size_t{lba % 512} * 64;
        break;
      default:
        Resize(lba, input_.Byte());
        break;
    }
  }

  void Select() {
    Same(drive_.SelectImage(path_), model_.Reopen(), "SelectImage");
    if (drive_.ImagePath() != path_) Fail("the drive names another image than it was given");
  }

  // A file in memory delivers fewer or more bytes than it reports; a file of the system is cut
  // or grown, and reports that size to whoever opens it next.
  void Resize(uint32_t lba, uint8_t bytes) {
    if (!real_) {
      files_.dataSize = uint64_t{lba} * kSectorSize + bytes;
      return;
    }
    files_.dataSize = files_.reportedSize = SystemImageFile::Size(lba, bytes);
    real_->Resize(files_.dataSize);
  }

  static void Same(bool got, bool expected, const char* what) {
    if (got != expected) Fail("%s says %d, the model %d", what, got, expected);
  }

  // Checks a read the drive made into `at`; returns whether data came (the drive was open).
  bool Check(ImageModel& model, uint32_t lba, uint32_t count, const uint8_t* at,
             std::vector<uint8_t>* kept) {
    if (!model.EnsureOpen()) {
      model.Unread(lba, count);
      return false;
    }
    uint32_t delivered = files_.failedSeeks != seeksBefore_ ? 0 : model.Delivered(lba, count);
    model.Unread(lba + delivered, count - delivered);
    std::vector<uint8_t> bytes = Expected(lba, count, delivered);
    if (std::memcmp(at, bytes.data(), bytes.size()) != 0) {
      Fail("a read of %u sectors from %u: not the %u sectors the image gave, then zeros", count,
           lba, delivered);
    }
    if (kept) *kept = std::move(bytes);
    return true;
  }

  void Read(Returned& own, uint32_t lba, uint32_t count, const uint8_t* at) {
    if (Check(model_, lba, count, at, &own.bytes)) own.at = at;
  }

  void ReadSome(uint32_t lba, uint32_t count) {
    const uint8_t* at = drive_.ReadSectors(lba, count);
    if (count > kMaxSectorsPerRead) {
      model_.Unread(lba, count);
    } else if (count > 0) {
      Read(readSectors_, lba, count, at);
    }
  }

  void ReadInto(uint32_t lba, uint32_t count) {
    std::unique_ptr<uint8_t[]> destination(new uint8_t[size_t{count} * kSectorSize]);
    const uint8_t* at = drive_.ReadSectorsInto(destination.get(), lba, count);
    if (Check(model_, lba, count, at, nullptr) && at != destination.get()) {
      Fail("ReadSectorsInto did not read into the destination");
    }
  }

  void Capacity() {
    uint32_t got = drive_.GetCapacity();
    uint64_t expected = model_.EnsureOpen() ? std::min<uint64_t>(model_.sectors, UINT32_MAX) : 0;
    if (got != expected)
      Fail("capacity %u, the model %llu", got, static_cast<unsigned long long>(expected));
  }

  void ReadOnAnother(uint32_t lba) {
    std::unique_ptr<CDiscDrive> other = drive_.OpenAnother();
    if (!other) Fail("an image drive gave no other drive");
    if (!other->IsImageFile()) Fail("the other drive of an image reads no file");
    ImageModel model(files_);
    const uint8_t* at = other->ReadSector(lba);
    Check(model, lba, 1, at, nullptr);
    if (other->unreadSectors != model.unread) Fail("the other drive miscounted its unread");
  }

  FuzzInput& input_;
  MemoryImageFiles& files_;
  SystemImageFile* real_;
  std::filesystem::path path_;
  CImageDrive drive_;
  ImageModel model_;
  Returned sector_, read32_, readSectors_;
  uint64_t seeksBefore_ = 0;
};

uint64_t Size(FuzzInput& input, bool real) {
  uint16_t sectors = input.Little16();
  uint32_t bytes = uint32_t{input.Byte()} * 8;
  return real ? SystemImageFile::Size(sectors, bytes) : uint64_t{sectors} * kSectorSize + bytes;
}

// Sets files up as the input's header says; true when the image is a file of the system.
bool SetUp(FuzzInput& input, MemoryImageFiles& files) {
  uint8_t flags = input.Byte();
  bool real = flags & 4;
  uint64_t reported = Size(input, real);
  files.dataSize = Size(input, real);
  uint64_t failFrom = input.Little16();
  size_t chunk = size_t{input.Byte()} * 64;
  uint32_t period = input.Byte() % 8;
  if (real) {
    files.reportedSize = files.dataSize;
    return true;
  }
  files.endSeekFails = flags & 1;
  files.reportedSize = reported + (flags & 2 ? kHugeSectors * kSectorSize : 0);
  if (failFrom != 0) files.failFrom = failFrom * 512;
  files.chunk = chunk;
  // Every call interrupted would never end; a drive rightly tries again.
  files.interruptEvery = period < 2 ? 0 : period;
  return false;
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  MemoryImageFiles files;
  SystemImageFile* real = SetUp(input, files) ? &SystemImageFile::Get() : nullptr;
  uint32_t descriptors = 0;
  if (real) {
    real->Reset(files.dataSize);
    descriptors = OpenDescriptors();
  }
  {
    ImageDriveCheck check(input, files, real);
    check.Run();
  }
  if (files.openFiles != 0) Fail("%d image files left open", files.openFiles);
  if (real && OpenDescriptors() != descriptors) Fail("a descriptor of the image left open");
  return 0;
}
