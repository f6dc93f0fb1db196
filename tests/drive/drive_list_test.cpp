/*
 * Checks how INQUIRY text becomes a list row, and how a row or a name is turned into the device in
 * use. The text tests call FillDriveEntry and DriveRowText directly. The list tests put fake
 * devices behind a DirectDrive, list or select, and then look at the transport's inUse pointer and
 * at the commands each fake recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "drive/drive_entry.h"
#include "drive/selectable_drive.h"
#include "tests/drive/fake_scsi_device.h"
#include "tests/drive/fake_scsi_transport.h"

namespace reelout {
namespace {

using testing::InquiryData;

TEST(DriveEntryText, TrimsTrailingSpacesAndZeros) {
  struct Case {
    const char* name;
    std::string vendor, product, revision;
    const char* row;
  };
  // Address, vendor, product and revision are joined by single spaces, and an empty field keeps
  // its separator: a blank vendor leaves two spaces after "(E:)", an empty revision leaves one at
  // the end. Leading and inner spaces of a field stay.
  const Case cases[] = {
      {"padded with spaces", "ABC     ", "DVD DRIVE       ", "1.0 ", "(E:) ABC DVD DRIVE 1.0"},
      {"vendor of only spaces", "        ", "DVD-ROM         ", "1.00", "(E:)  DVD-ROM 1.00"},
      {"padded with zeros", std::string("AB\0\0\0\0\0\0", 8), "X", "", "(E:) AB X "},
      {"full width", "VENDOR12", "PRODUCT-16-CHARS", "REV4", "(E:) VENDOR12 PRODUCT-16-CHARS REV4"},
      {"inner space kept", "A B     ", "C  D            ", " 1  ", "(E:) A B C  D  1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveEntry entry;
    FillDriveEntry(entry, InquiryData(5, c.vendor, c.product, c.revision).data());
    EXPECT_EQ(DriveRowText(DriveLetterAddress('E'), entry), c.row);
  }
}

TEST(DriveEntryText, FieldsAreTakenFromTheirOwnBytesOnly) {
  // No zero between the fields: each copy must stop at its own width.
  auto inquiry = InquiryData(5, "VVVVVVVV", "PPPPPPPPPPPPPPPP", "RRRR");
  for (size_t i = 36; i < inquiry.size(); ++i) inquiry[i] = 'X';
  DriveEntry entry;
  FillDriveEntry(entry, inquiry.data());
  EXPECT_STREQ(entry.vendor, "VVVVVVVV");
  EXPECT_STREQ(entry.product, "PPPPPPPPPPPPPPPP");
  EXPECT_STREQ(entry.revision, "RRRR");
}

using testing::DirectDrive;
using testing::FakeScsiDevice;

TEST(DriveList, PlaceholderRowWhenNoCdDvdDeviceAnswers) {
  FakeScsiDevice disk, mute, dvd;
  disk.inquiry = InquiryData(0, "DISK", "", "");
  mute.failOpcode = 0x12;
  DirectDrive drive;
  drive.Fake().devices = {{"/dev/a", &disk}, {"/dev/b", &mute}, {"/dev/c", nullptr}};
  drive.Fake().inUse = &dvd;
  DriveListing listing = drive.ListDrives();
  EXPECT_EQ(listing.rows, std::vector<std::string>{"C/DVD-ROM is not available."});
  EXPECT_EQ(listing.selectedRow, 0);
  // The placeholder row, no selection and a row beyond stand for no device: none is in use.
  for (int row : {-1, 0, 1}) {
    // Set again for each row, so that the null below shows that the refused selection itself let
    // go of the device.
    drive.Fake().inUse = &dvd;
    EXPECT_FALSE(drive.SelectListedEntry(row)) << row;
    EXPECT_EQ(drive.Fake().inUse, nullptr) << row;
  }
  EXPECT_FALSE(SelectFirstDrive(drive));
}

TEST(DriveList, AtMost256DevicesInScanOrder) {
  FakeScsiDevice dvd, last;
  last.inquiry = InquiryData(5, "LAST", "", "");
  DirectDrive drive;
  // Index 255 is the last that fits. The other 299 entries share one fake, so its command count
  // shows how far the scan went: indexes 0 to 254 make 255 commands, and going on to index 256
  // would add another.
  for (int i = 0; i < 300; ++i) {
    drive.Fake().devices.emplace_back("/dev/d" + std::to_string(i), i == 255 ? &last : &dvd);
  }
  DriveListing listing = drive.ListDrives();
  ASSERT_EQ(listing.rows.size(), 256u);
  EXPECT_EQ(listing.rows[0], "(/dev/d0) VENDOR PRODUCT 1.00");
  EXPECT_EQ(listing.rows[255], "(/dev/d255) LAST  ");
  EXPECT_EQ(listing.selectedRow, 0);
  // The scan stops once the list is full.
  EXPECT_EQ(dvd.commands.size(), 255u);
  ASSERT_TRUE(drive.SelectListedEntry(255));
  EXPECT_EQ(drive.Fake().inUse, &last);
  EXPECT_FALSE(drive.SelectListedEntry(256));
}

TEST(DriveList, NameOnlyAListingKnowsSelectsItsRow) {
  // A system such as ASPI names its devices by the letters a listing learns.
  FakeScsiDevice e, f;
  DirectDrive drive;
  // AddressOfName now gives nothing, so "f:" has to be found among the listed rows, where case
  // does not matter. The count for `e` stays at 1 when "E:" follows: that selection uses the
  // listing already made.
  drive.Fake().resolvesNames = false;
  drive.Fake().devices = {{"E:", &e}, {"F:", &f}};
  EXPECT_TRUE(drive.SelectDevice("f:"));
  EXPECT_EQ(drive.Fake().inUse, &f);
  EXPECT_EQ(e.commands.size(), 1u);  // listed once, for the name
  EXPECT_TRUE(drive.SelectDevice("E:"));
  EXPECT_EQ(drive.Fake().inUse, &e);
  EXPECT_EQ(e.commands.size(), 1u);
  EXPECT_FALSE(drive.SelectDevice("G:"));
  EXPECT_EQ(drive.Fake().inUse, nullptr);
}

}  // namespace
}  // namespace reelout
