#pragma once
// A SCSI generic system whose device files answer as the fuzz input says: every request takes
// its reply from the input (a failed ioctl, good status with any residue, a check condition with
// sense data of any format and length, transport and driver errors). Reads deliver the disc's
// bytes (the image pattern of the LBA asked for) and scribble behind what they delivered. Every
// request is logged with its answer, so that a check can hold a command to the replies it got.

#include <scsi/sg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "drive/sg/sg_system.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/memory_image_files.h"

namespace reelout::fuzz {

// What the device did with one request, as the transport must then report it.
struct SgAnswer {
  bool sent = false;  // the ioctl carried the request out and no transport error came back
  bool good = false;  // with good status
  uint32_t transferred = 0;
  uint8_t senseKey = 0;
};

// One request as the device received it, and its answer.
struct SgExchange {
  std::array<uint8_t, 16> cdb{};
  uint32_t length = 0;
  SgAnswer answer;
};

class ScriptedSgSystem : public SgSystem {
 public:
  explicit ScriptedSgSystem(FuzzInput& input) : input_(input) {}

  std::vector<std::string> names;
  bool opensFail = false;
  int openDevices = 0;
  SgAnswer last;
  std::vector<SgExchange> exchanges;  // since the check last cleared them

  int OpenDevice(const std::string& path) override {
    if (opensFail || path.empty()) return -1;
    ++openDevices;
    return 3;
  }
  void CloseDevice(int) override { --openDevices; }
  std::vector<std::string> DeviceNames() override { return names; }

  int SendRequest(int, sg_io_hdr_t& request) override {
    SgExchange exchange;
    std::copy_n(request.cmdp, std::min<size_t>(request.cmd_len, exchange.cdb.size()),
                exchange.cdb.begin());
    exchange.length = request.dxfer_len;
    int result = Answer(request);
    exchange.answer = last;
    exchanges.push_back(exchange);
    return result;
  }

 private:
  int Answer(sg_io_hdr_t& request) {
    last = {};
    uint8_t mode = input_.Byte();
    if (mode % 8 == 1) return -1;
    const uint8_t* cdb = request.cmdp;
    uint32_t length = request.dxfer_len;
    auto* data = static_cast<uint8_t*>(request.dxferp);
    request.status = request.host_status = request.driver_status = 0;
    request.resid = 0;
    switch (mode % 8) {
      case 2:
        return Residue(request, static_cast<int>(input_.Little16()) - 0x100);
      case 3:
        return CheckCondition(request, mode);
      case 4:
        request.host_status = 1 + mode / 8;
        return Deliver(cdb, data, 0, length);
      case 5:
        return DriverStatus(request, mode >> 3);
      default:
        return Good(cdb, data, length, length);
    }
  }

  int Residue(sg_io_hdr_t& request, int resid) {
    request.resid = resid;
    uint32_t length = request.dxfer_len;
    // No residue below zero: all came. One past the request: nothing did.
    uint32_t given = resid < 0                                ? length
                     : static_cast<uint32_t>(resid) <= length ? length - resid
                                                              : 0;
    return Good(request.cmdp, static_cast<uint8_t*>(request.dxferp), given, length);
  }

  // Only the driver's own sense flag leaves a reply good.
  int DriverStatus(sg_io_hdr_t& request, unsigned status) {
    request.driver_status = static_cast<unsigned short>(status);
    auto* data = static_cast<uint8_t*>(request.dxferp);
    if ((status & ~0x08u) == 0)
      return Good(request.cmdp, data, request.dxfer_len, request.dxfer_len);
    return Deliver(request.cmdp, data, 0, request.dxfer_len);
  }

  int Good(const uint8_t* cdb, uint8_t* data, uint32_t given, uint32_t length) {
    last.sent = true;
    last.good = true;
    last.transferred = given;
    return Deliver(cdb, data, given, length);
  }

  int CheckCondition(sg_io_hdr_t& request, uint8_t mode) {
    request.status = 0x02;
    uint8_t sense[32] = {};
    sense[0] = input_.Byte();
    sense[1] = input_.Byte();
    sense[2] = input_.Byte();
    request.sb_len_wr =
        static_cast<unsigned char>(std::min<uint32_t>(mode >> 3, request.mx_sb_len));
    std::memcpy(request.sbp, sense, request.sb_len_wr);
    last.sent = true;
    last.senseKey = SenseKeyOf(sense, request.sb_len_wr);
    // A failing transfer may have broken off half-way.
    return Deliver(request.cmdp, static_cast<uint8_t*>(request.dxferp), 0, request.dxfer_len);
  }

  // The sense key as the standard places it in each format.
  static uint8_t SenseKeyOf(const uint8_t* sense, uint32_t length) {
    if (length < 3) return 0;
    uint8_t format = sense[0] & 0x7F;
    if (format == 0x70 || format == 0x71) return sense[2] & 0x0F;
    if (format == 0x72 || format == 0x73) return sense[1] & 0x0F;
    return 0;
  }

  // given bytes of the reply, then stale bytes up to length.
  int Deliver(const uint8_t* cdb, uint8_t* data, uint32_t given, uint32_t length) {
    if (!data) return 0;
    if (cdb[0] == 0x28) {
      uint64_t from = uint64_t{Big32(cdb + 2)} * kSectorSize;
      for (uint32_t i = 0; i < given; ++i) data[i] = ImageByte(from + i);
    } else {
      std::span<const uint8_t> reply = input_.Bytes(given);
      std::copy(reply.begin(), reply.end(), data);
      std::fill(data + reply.size(), data + given, 0);
    }
    std::fill(data + given, data + length, 0xEE);
    return 0;
  }

  static uint32_t Big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }

  FuzzInput& input_;
};

}  // namespace reelout::fuzz
