/*
 * Computes every sample of a test picture from its position, the frame number and the settings
 * alone, so equal settings give equal pictures. MakePatternMovie calls MakePatternPicture for each
 * frame, which takes a luma and chroma triple from PatternSample at each position and stores it
 * clamped in the planes. ReadI420File fills the same planes from a file, and ToI420Bytes lays them
 * out again in the order it reads.
 */
#include "tools/mkdisc/video/source_pictures.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace reelout::mkdisc {

// A macroblock has 16x16 = 256 luma samples and 8x8 = 64 in each chroma plane, so 40x28
// macroblocks take 286720 and twice 71680 bytes, all zero at first.
YuvPicture::YuvPicture(int widthMbValue, int heightMbValue)
    : widthMb(widthMbValue),
      heightMb(heightMbValue),
      y(static_cast<size_t>(256 * widthMbValue * heightMbValue)),
      cb(static_cast<size_t>(64 * widthMbValue * heightMbValue)),
      cr(static_cast<size_t>(64 * widthMbValue * heightMbValue)) {}

namespace {

// Multiplication carries only upwards, so the shifts bring high bits down into the low bytes that
// the callers use. Unsigned overflow wraps and is part of the mixing.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Values out of range stick at the ends instead of wrapping: 260 becomes 255, not 4.
uint8_t Clamp8(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Rounds towards minus infinity for a positive b: FloorDiv(-1, 8) is -1 where plain division gives
// 0. Without this the cells on both sides of zero would merge into one of double width.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Value noise: random levels on an 8-sample lattice, bilinearly blended, so the texture is
// smooth enough to compress and varied enough for motion search to lock on.
int Texture(int x, int y, uint32_t seed) {
  constexpr int kCell = 8;
  int cx = FloorDiv(x, kCell), cy = FloorDiv(y, kCell);
  // The offsets stay within 0..7 for negative positions too: x = -1 lies in cell -1 at offset 7.
  int fx = x - cx * kCell, fy = y - cy * kCell;
  auto level = [&](int ix, int iy) {
    return static_cast<int>(Hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed) & 255);
  };
  int top = level(cx, cy) * (kCell - fx) + level(cx + 1, cy) * fx;
  int bottom = level(cx, cy + 1) * (kCell - fx) + level(cx + 1, cy + 1) * fx;
  // The four weights add up to 64, so the result stays within 0..255. Halfway between levels 100
  // and 200 on the top edge, top is 1200 and the result 1200 * 8 / 64 = 150.
  return (top * (kCell - fy) + bottom * fy) / (kCell * kCell);
}

struct Sample {
  int luma, cb, cr;
};

Sample Gradient(int x, int y, const PatternSettings& s, int frame) {
  int u = x - s.motionX * frame, v = y - s.motionY * frame;
  // The masks also wrap negative positions, so luma runs from 40 to 210 and starts again every 512
  // samples; u + v = 256 gives 40 + 85 = 125.
  return {40 + ((u + v) & 511) * 170 / 511, 128 + ((u >> 3) & 63) - 32, 128 - ((v >> 3) & 63) + 32};
}

Sample Checkerboard(int x, int y, const PatternSettings& s, int frame) {
  // Adding the displacement moves the squares against the motion settings, where the gradient
  // subtracts it and moves with them.
  int u = x + s.motionX * frame, v = y + s.motionY * frame;
  bool white = ((FloorDiv(u, 12) + FloorDiv(v, 12)) & 1) != 0;
  return {white ? 235 : 16, white ? 100 : 160, white ? 150 : 110};
}

// The frame number alters the seed, so each frame is a new field and the motion settings play no
// part. One hash supplies all three samples from separate bytes.
Sample Noise(int x, int y, const PatternSettings& s, int frame) {
  uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                    s.seed + static_cast<uint32_t>(frame) * 7919u);
  return {static_cast<int>(h & 255), static_cast<int>((h >> 8) & 255),
          static_cast<int>((h >> 16) & 255)};
}

// A textured background scrolling by the settings' motion, one disc moving twice as fast the
// other way and one square moving down; everything stays inside the picture's bounds.
Sample MovingObjects(int x, int y, const PatternSettings& s, int frame, int width, int height) {
  int bx = x - s.motionX * frame, by = y - s.motionY * frame;
  Sample sample{30 + Texture(bx, by, s.seed) * 3 / 4, 110 + Texture(bx, by, s.seed + 1) / 8,
                120 + Texture(bx, by, s.seed + 2) / 8};
  // The remainder applies to the whole product. At width 640 and motionX 3, frame 10 puts the
  // centre at 213 + 60 = 273, and frame 36 has wrapped round to 213 + 3 = 216.
  int discX = width / 3 + 2 * s.motionX * frame % (width / 3);
  int discY = height / 2 - s.motionY * frame % (height / 4);
  int dx = x - discX, dy = y - discY;
  int radius = std::min(width, height) / 6;
  if (dx * dx + dy * dy < radius * radius) {
    // Texture is taken relative to the disc's centre, so its pattern travels with it.
    sample = {200 + Texture(dx, dy, s.seed + 3) / 5, 90, 170};
  }
  // The square falls 3 samples a frame whatever the settings say, and being drawn last it covers
  // the disc where they meet.
  int squareX = 2 * width / 3, squareY = height / 6 + 3 * frame % (height / 2);
  int side = std::min(width, height) / 5;
  if (x >= squareX && x < squareX + side && y >= squareY && y < squareY + side) {
    sample = {60 + Texture(x - squareX, y - squareY, s.seed + 4) / 2, 170, 80};
  }
  return sample;
}

Sample PatternSample(int x, int y, const PatternSettings& s, int frame, int width, int height) {
  switch (s.kind) {
    case PatternKind::kGradient:
      return Gradient(x, y, s, frame);
    case PatternKind::kNoise:
      return Noise(x, y, s, frame);
    case PatternKind::kCheckerboard:
      return Checkerboard(x, y, s, frame);
    case PatternKind::kMovingObjects:
      // Leaving the switch here lets the final return also serve a value outside the enumeration.
      break;
  }
  return MovingObjects(x, y, s, frame, width, height);
}

}  // namespace

YuvPicture MakePatternPicture(const PatternSettings& settings, int frame) {
  YuvPicture picture(settings.widthMb, settings.heightMb);
  int width = picture.Width(), height = picture.Height();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Sample s = PatternSample(x, y, settings, frame, width, height);
      picture.y[static_cast<size_t>(y * width + x)] = Clamp8(s.luma);
      // Only positions with both coordinates even pass, so chroma is the top left sample of each
      // 2x2 group, not an average: (6, 4) goes to chroma (3, 2).
      if ((x | y) & 1) continue;
      size_t c = static_cast<size_t>((y / 2) * picture.ChromaWidth() + x / 2);
      picture.cb[c] = Clamp8(s.cb);
      picture.cr[c] = Clamp8(s.cr);
    }
  }
  return picture;
}

std::vector<YuvPicture> MakePatternMovie(const PatternSettings& settings, int frameCount) {
  std::vector<YuvPicture> pictures;
  for (int frame = 0; frame < frameCount; ++frame) {
    pictures.push_back(MakePatternPicture(settings, frame));
  }
  return pictures;
}

std::vector<YuvPicture> ReadI420File(const std::filesystem::path& path, int widthMb, int heightMb) {
  std::vector<YuvPicture> pictures;
  std::ifstream in(path, std::ios::binary);
  // The size check also keeps the loop finite: empty planes would make every read count as
  // complete.
  if (!in || widthMb <= 0 || heightMb <= 0) return pictures;
  for (;;) {
    YuvPicture picture(widthMb, heightMb);
    for (int plane = 0; plane < 3; ++plane) {
      auto& bytes = picture.Plane(plane);
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // A short read is the normal end as well as a cut-off frame, which is dropped. At 40x28 a
      // frame is 430080 bytes, so a file of 1000000 gives two pictures.
      if (static_cast<size_t>(in.gcount()) != bytes.size()) return pictures;
    }
    pictures.push_back(std::move(picture));
  }
}

std::vector<uint8_t> ToI420Bytes(const YuvPicture& picture) {
  std::vector<uint8_t> bytes;
  for (int plane = 0; plane < 3; ++plane) {
    const auto& samples = picture.Plane(plane);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
  }
  return bytes;
}

}  // namespace reelout::mkdisc
