#pragma once
// Backend over the ASPI for Win32 library: devices are found by host adapter, target and LUN,
// and every command is a request block whose completion the library signals through an event.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drive/aspi/aspi_requests.h"
#include "drive/aspi/aspi_system.h"
#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/scsi_drive.h"

namespace reelout {

struct AspiDriveEntry {
  uint8_t adapter = 0;
  uint8_t target = 0;
  uint8_t lun = 0;
  char letter = 0;  // only for choosing a device by its letter
  DriveEntry texts;
};

inline constexpr const char* kAspiLibraryName = "WNASPI32.DLL";
inline constexpr uint32_t kAspiWaitMilliseconds = 5000;

class CAspiDrive : public ScsiDrive {
 public:
  // Loads the library; when it is missing or unusable the front end is told and asked to close
  // the main window, and the object lives on with no adapters.
  CAspiDrive(std::unique_ptr<AspiSystem> system, AspiFrontEnd frontEnd = {});
  ~CAspiDrive() override;

  void ListDrives() override;
  bool SelectListedEntry(int row) override;
  // "E:" or "e:": the listed device that the library places on that letter.
  bool SelectDevice(const std::string& device) override;
  // The library is reached by address and holds nothing open: the address stays.
  void CloseDevice() override {}
  void SelectTarget(uint8_t adapter, uint8_t target, uint8_t lun);

  uint8_t AdapterCount() const { return adapterCount; }
  const DriveTable<AspiDriveEntry>& Entries() const { return table_; }
  // Requests whose abort was refused and that the library has not completed yet.
  size_t ParkedRequests() const { return parked_.size(); }

 protected:
  ScsiReply SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                        uint32_t timeoutSeconds) override;

 private:
  struct Address {
    uint8_t adapter, target, lun;
  };
  struct ParkedRequest {
    std::unique_ptr<AspiRequest> request;
    AspiEvent event;
  };

  void Open();
  void Refuse(const char* message);
  void ShowMessage(const std::string& text);
  Address Selected() const;
  // Runs cdb for the address through the request's own buffer; on completion the data is
  // copied to `data`. Returns SRB_Status.
  uint8_t Execute(Address address, const ScsiCdb& cdb, uint8_t* data, uint32_t length);
  SrbExecScsiCmd& NewRequest(Address address, const ScsiCdb& cdb, uint32_t length);
  uint8_t ExecuteSrb();
  bool AbortSrb(SrbExecScsiCmd& request);
  void ReclaimParked();
  uint8_t InquireDeviceType(uint8_t adapter, uint8_t target, uint8_t lun);
  char QueryDriveLetter(uint8_t adapter, uint8_t target, uint8_t lun);
  void ScanAdapter(uint8_t adapter);

  std::unique_ptr<AspiSystem> system_;
  AspiFrontEnd frontEnd_;
  bool libraryOpen_ = false;
  uint8_t adapterCount = 0;
  // selectedAdapter, selectedTarget and selectedLun in one word, so that the worker never sees
  // half a selection.
  std::atomic<uint32_t> selectedAddress{0};
  // The request of the command in flight, with its buffer; replaced when a refused abort
  // parks it.
  std::unique_ptr<AspiRequest> request_;
  std::vector<ParkedRequest> parked_;
  TransferBuffer<512> inquiryStorage_;
  const uint8_t* inquiryData = nullptr;
  DriveTable<AspiDriveEntry> table_;
};

}  // namespace reelout
