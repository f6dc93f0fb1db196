#pragma once
// The transport over the ASPI for Win32 library: devices are found by host adapter, target and
// LUN, and every command is a request block whose completion the library signals through an
// event.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive/aspi/aspi_requests.h"
#include "drive/aspi/aspi_system.h"
#include "drive/scsi_transport.h"

namespace reelout {

inline constexpr const char* kAspiLibraryName = "WNASPI32.DLL";
inline constexpr uint32_t kAspiWaitMilliseconds = 5000;

class AspiTransport : public ScsiTransport {
 public:
  // Shows a message while a command runs ("Timeout.", "Abort Failed.").
  using MessageShower = std::function<void(const std::string&)>;

  // Loads the library; when it is missing or unusable that is its Failure(), and it lives on
  // with no adapters.
  AspiTransport(std::unique_ptr<AspiSystem> system, MessageShower showMessage);
  ~AspiTransport() override;

  // Stores the address; nothing is sent to the device.
  bool Open(const ScsiAddress& address) override;
  // The library is reached by address and holds nothing open: the address stays.
  void Close() override {}
  ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                 uint32_t timeoutSeconds) override;

  // Every LUN of every target of every adapter that answers its inquiry, targets varying
  // slowest, the adapter's own id left out.
  std::vector<ScsiAddress> FindDevices() override;
  ScsiReply SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;
  // The drive letter the library places the device on.
  std::string RowAddress(const ScsiAddress& address) override;
  // Devices are named by their letters only, which the listing learns.
  std::optional<ScsiAddress> AddressOfName(const std::string&) override { return std::nullopt; }
  DriveFailure Failure() const override { return failure_; }

  uint8_t AdapterCount() const { return adapterCount_; }
  // Requests whose abort was refused and that the library has not completed yet.
  size_t ParkedRequests() const { return parked_.size(); }

 private:
  struct ParkedRequest {
    std::unique_ptr<AspiRequest> request;
    AspiEvent event;
  };

  void Load();
  ScsiAddress Selected() const;
  // Runs cdb for the address through the request's own buffer; on completion the data is
  // copied to `data`. Returns SRB_Status.
  uint8_t Execute(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data, uint32_t length);
  ScsiReply Reply(uint8_t status, uint32_t length) const;
  SrbExecScsiCmd& NewRequest(const ScsiAddress& address, const ScsiCdb& cdb, uint32_t length);
  uint8_t ExecuteSrb();
  bool AbortSrb(SrbExecScsiCmd& request);
  void ReclaimParked();
  void ScanAdapter(uint8_t adapter, std::vector<ScsiAddress>& devices);

  std::unique_ptr<AspiSystem> system_;
  MessageShower showMessage_;
  bool libraryOpen_ = false;
  DriveFailure failure_ = DriveFailure::kNone;
  uint8_t adapterCount_ = 0;
  // selectedAdapter, selectedTarget and selectedLun in one word, so that the worker never sees
  // half a selection.
  std::atomic<uint32_t> selectedAddress_{0};
  // The request of the command in flight, with its buffer; replaced when a refused abort
  // parks it.
  std::unique_ptr<AspiRequest> request_;
  std::vector<ParkedRequest> parked_;
};

}  // namespace reelout
