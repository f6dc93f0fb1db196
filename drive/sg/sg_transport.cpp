/*
 * Finds the CD/DVD device files and carries each command to one of them as an SG_IO request. Names
 * from the system's listing are parsed, sorted and turned into paths. Send uses the device chosen
 * by Open, while SendTo is given a path for each call. Both pass their descriptor to SendOn, which
 * fills the request and turns its outcome into a ScsiReply.
 */
#include "drive/sg/sg_transport.h"

#include <algorithm>

namespace reelout {

namespace {

constexpr unsigned char kSenseLength = 14;
constexpr uint32_t kMaxDeviceDigits = 9;

// "sr" and a decimal number written without leading zeros.
bool ParseCdDeviceName(const std::string& name, uint32_t& number) {
  // At most nine digits keep the value within uint32_t, up to 999999999.
  if (name.size() < 3 || name.size() > 2 + kMaxDeviceDigits || name.compare(0, 2, "sr") != 0) {
    return false;
  }
  // "sr0" passes but "sr01" does not, so CdDevicePath rebuilds exactly the name that was listed.
  if (name[2] == '0' && name.size() > 3) return false;
  number = 0;
  for (size_t i = 2; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + static_cast<uint32_t>(name[i] - '0');
  }
  return true;
}

}  // namespace

std::vector<uint32_t> CdDeviceNumbers(const std::vector<std::string>& names) {
  std::vector<uint32_t> numbers;
  for (const std::string& name : names) {
    uint32_t number = 0;
    if (ParseCdDeviceName(name, number)) numbers.push_back(number);
  }
  // Sorting numbers puts sr2 before sr10, which sorting the names would not.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string CdDevicePath(uint32_t number) {
  return "/dev/sr" + std::to_string(number);
}

// device_ is built from *system_, so system_ must stay declared before it in the class.
SgTransport::SgTransport(std::unique_ptr<SgSystem> system)
    : system_(std::move(system)), device_(*system_) {}

bool SgTransport::Open(const ScsiAddress& address) {
  return device_.Open(address.path);
}

void SgTransport::Close() {
  device_.Close();
}

ScsiReply SgTransport::Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                            uint32_t timeoutSeconds) {
  return device_.SendOnOpen(
      [&](int handle) { return SendOn(handle, cdb, data, length, timeoutSeconds); });
}

std::vector<ScsiAddress> SgTransport::FindDevices() {
  std::vector<ScsiAddress> devices;
  for (uint32_t number : CdDeviceNumbers(system_->DeviceNames())) {
    devices.push_back({CdDevicePath(number)});
  }
  return devices;
}

ScsiReply SgTransport::SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                              uint32_t length, uint32_t timeoutSeconds) {
  return device_.SendOnOwn(
      address.path, [&](int handle) { return SendOn(handle, cdb, data, length, timeoutSeconds); });
}

ScsiReply SgTransport::SendOn(int fd, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                              uint32_t timeoutSeconds) {
  ScsiCdb command = cdb;
  unsigned char sense[32] = {};
  sg_io_hdr_t request{};
  request.interface_id = 'S';
  request.dxfer_direction = length ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
  request.cmd_len = command.length;
  request.mx_sb_len = kSenseLength;
  request.dxfer_len = length;
  request.dxferp = length ? data : nullptr;
  request.cmdp = command.bytes.data();
  request.sbp = sense;
  // SG_IO counts in milliseconds: 30 seconds become 30000.
  request.timeout = timeoutSeconds * 1000;
  ScsiReply reply;
  if (system_->SendRequest(fd, request) != 0) return reply;
  if (request.status != 0) {
    reply.result = ScsiResult::kFailed;
    reply.senseKey = SenseKey(sense, std::min<uint32_t>(request.sb_len_wr, kSenseLength));
    return reply;
  }
  // A transport error or a time-out, like a request the system rejects, is not a failure
  // status of the device.
  constexpr unsigned kDriverSense = 0x08;
  // The driver's sense flag only says that sense data is present, so it is masked out: 0x08 alone
  // passes, 0x06 returns the reply at its defaults.
  if (request.host_status != 0 || (request.driver_status & ~kDriverSense) != 0) return reply;
  reply.result = ScsiResult::kOk;
  // resid: what the device did not deliver; a value outside the request delivers nothing.
  uint32_t resid = request.resid > 0 ? static_cast<uint32_t>(request.resid) : 0;
  // With length 2048, a resid of 48 gives 2000 bytes and a resid of 3000 gives 0.
  reply.transferred = resid <= length ? length - resid : 0;
  return reply;
}

}  // namespace reelout
