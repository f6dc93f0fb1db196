// The disc check and the catalogue: a disc that may not be ready, whose volume descriptor and
// size come from the input. The check must refuse with its exact message or find the one
// edition of that size, and give the identifier as the descriptor holds it.
//
// Input: a byte of readiness (bit 0 clear: not ready) and size kind, a byte of edition, 32
// bytes of volume identifier, four bytes of size (for the kinds that are not an edition's own),
// then a locale name.

#include <cstring>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/disc_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/sector_drive.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kVolumeDescriptorSector = 16;
constexpr size_t kVolumeIdOffset = 40;
constexpr size_t kVolumeIdLength = 32;

bool Is(const char* failure, const char* expected) {
  return failure && std::strcmp(failure, expected) == 0;
}

uint32_t Size(uint8_t kind, const DiscEdition& edition, uint32_t raw) {
  switch (kind % 5) {
    case 0:
      return edition.sectorCount;
    case 1:
      return edition.sectorCount + 1;
    case 2:
      return edition.sectorCount - 1;
    case 3:
      return edition.sectorCount + 2;
    default:
      return raw;
  }
}

void CheckEdition(const DiscCheck& check) {
  const DiscEdition* edition = check.edition;
  if (edition != FindDiscEdition(check.sectors)) Fail("the check found another edition");
  if (!edition) {
    if (!Is(check.failure, "Invalid disc size.")) Fail("a size refused wrongly");
    return;
  }
  if (check.failure) Fail("an edition found, and a failure: %s", check.failure);
  if (check.sectors != edition->sectorCount && check.sectors != edition->sectorCount + 1) {
    Fail("%u sectors taken for the edition of %u", check.sectors, edition->sectorCount);
  }
  for (uint32_t start : edition->startSectors) {
    if (start >= edition->sectorCount) Fail("a movie starts past its edition's end");
  }
}

void CheckLocale(const std::string& name, uint32_t localeId) {
  bool japanese = name == "ja" || (name.size() > 2 && name.compare(0, 2, "ja") == 0 &&
                                   std::string("_.-@").find(name[2]) != std::string::npos);
  if (IsJapaneseLocaleName(name) != japanese) Fail("the locale \"%s\" misread", name.c_str());
  bool japaneseId = (localeId & 0x3FF) == 0x11;
  if ((&SelectMovieNames(localeId) == &movieNamesJapanese) != japaneseId) {
    Fail("the locale identifier %08X misread", localeId);
  }
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  uint8_t kind = input.Byte();
  const DiscEdition& edition = discEditions[input.Byte() % kEditionCount];
  std::vector<uint8_t> descriptor(kSectorSize, 0);
  std::span<const uint8_t> id = input.Bytes(kVolumeIdLength);
  std::copy(id.begin(), id.end(), descriptor.begin() + kVolumeIdOffset);
  uint32_t raw = input.Little32();
  SectorDrive drive(Size(kind >> 1, edition, raw));
  drive.ready = kind & 1;
  drive.Place(kVolumeDescriptorSector, descriptor);

  DiscCheck check = CheckDisc(drive);
  if (!drive.ready) {
    if (check.ready || !Is(check.failure, "DVD isn't inserted.") || check.edition)
      Fail("a disc not ready passed or was refused wrongly");
  } else {
    size_t n = 0;
    // A disc too small to hold the descriptor reads as zeros there.
    bool onDisc = drive.GetCapacity() > kVolumeDescriptorSector;
    while (onDisc && n < id.size() && id[n] != ' ' && id[n] != 0) ++n;
    std::string expected(id.begin(), id.begin() + static_cast<std::ptrdiff_t>(n));
    if (expected != check.volumeId) Fail("the volume identifier read as \"%s\"", check.volumeId);
    if (expected.rfind("FINAL_FANTASY_X", 0) != 0) {
      if (!Is(check.failure, "It's not FFX disc.") || check.edition)
        Fail("another disc passed or was refused wrongly");
    } else {
      CheckEdition(check);
    }
  }
  std::span<const uint8_t> locale = input.Rest();
  CheckLocale(std::string(locale.begin(), locale.end()), raw);
  return 0;
}
