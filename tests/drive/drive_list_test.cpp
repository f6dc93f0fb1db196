/*
 * Checks how inquiry data becomes the text of a drive row, and how the table of found drives and
 * its row list stay in step. The text tests feed made-up inquiry blocks to FillDriveEntry and
 * compare the resulting strings. The table tests add entries, call Finish and then look them up by
 * row number.
 */
#include <gtest/gtest.h>

#include <string>

#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/selectable_drive.h"
#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::InquiryData;

// Only the end of each field is trimmed, and single spaces join the fields. A revision of " 1  "
// keeps its leading space, so two spaces stand before the 1.
TEST(DriveEntryText, TrimsTrailingSpacesAndZeros) {
  struct Case {
    const char* name;
    std::string vendor, product, revision;
    const char* row;
  };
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
  // Bytes after the revision are filled too, so a copy that runs past the last field would show an
  // X.
  for (size_t i = 36; i < inquiry.size(); ++i) inquiry[i] = 'X';
  DriveEntry entry;
  FillDriveEntry(entry, inquiry.data());
  EXPECT_STREQ(entry.vendor, "VVVVVVVV");
  EXPECT_STREQ(entry.product, "PPPPPPPPPPPPPPPP");
  EXPECT_STREQ(entry.revision, "RRRR");
}

struct Entry {
  int id = 0;
};

TEST(DriveTable, PlaceholderRowWhenNothingWasFound) {
  DriveTable<Entry> table;
  DriveRowList list;
  table.Finish(&list);
  EXPECT_EQ(list.Rows(), std::vector<std::string>{"C/DVD-ROM is not available."});
  // The placeholder is selected although Find gives null for it, so callers must check the result.
  EXPECT_EQ(list.SelectedRow(), 0);
  // The placeholder row stands for no device.
  for (int row : {-1, 0, 1}) EXPECT_EQ(table.Find(row), nullptr) << row;
}

TEST(DriveTable, HoldsAtMost256EntriesInOrder) {
  DriveTable<Entry> table;
  DriveRowList list;
  // The last 44 additions are dropped from both table and list, so row 255 is the final one in
  // each.
  for (int i = 0; i < 300; ++i) table.Add({i}, std::to_string(i), &list);
  table.Finish(&list);
  ASSERT_EQ(table.entryCount, 256u);
  ASSERT_EQ(list.Rows().size(), 256u);
  EXPECT_EQ(list.Rows()[255], "255");
  EXPECT_EQ(list.SelectedRow(), 0);
  ASSERT_NE(table.Find(255), nullptr);
  EXPECT_EQ(table.Find(255)->id, 255);
  EXPECT_EQ(table.Find(256), nullptr);
}

}  // namespace
}  // namespace reelout
