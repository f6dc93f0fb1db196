#pragma once
// Source pictures for the picture encoder: 8-bit 4:2:0 frames whose size is a whole number of
// macroblocks, made by generators with known content and motion, or read from raw I420 files.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace reelout::mkdisc {

struct YuvPicture {
  YuvPicture() = default;
  YuvPicture(int widthMbValue, int heightMbValue);

  int Width() const { return 16 * widthMb; }
  int Height() const { return 16 * heightMb; }
  int ChromaWidth() const { return 8 * widthMb; }
  int ChromaHeight() const { return 8 * heightMb; }

  // plane 0 is luminance, 1 Cb, 2 Cr.
  std::vector<uint8_t>& Plane(int plane) { return plane == 0 ? y : plane == 1 ? cb : cr; }
  const std::vector<uint8_t>& Plane(int plane) const {
    return plane == 0 ? y : plane == 1 ? cb : cr;
  }
  int PlaneWidth(int plane) const { return plane == 0 ? Width() : ChromaWidth(); }
  int PlaneHeight(int plane) const { return plane == 0 ? Height() : ChromaHeight(); }

  int widthMb = 0;
  int heightMb = 0;
  std::vector<uint8_t> y, cb, cr;
};

// What a generator draws; every kind moves with the frame number so that predicted pictures
// find real motion.
enum class PatternKind {
  kGradient,       // smooth diagonal ramps drifting right and down
  kMovingObjects,  // textured discs and squares travelling over a textured background
  kNoise,          // independent pseudo-random samples: every coefficient costs bits
  kCheckerboard,   // high-contrast squares scrolling left: large levels
};

struct PatternSettings {
  PatternKind kind = PatternKind::kMovingObjects;
  int widthMb = 40;
  int heightMb = 28;
  // Whole-sample displacement per frame of the moving content (what motion search should find).
  int motionX = 3;
  int motionY = 2;
  uint32_t seed = 1;
};

YuvPicture MakePatternPicture(const PatternSettings& settings, int frame);
std::vector<YuvPicture> MakePatternMovie(const PatternSettings& settings, int frameCount);

// Frames of raw planar I420 (Y, then Cb, then Cr at half resolution), as many as the file
// holds whole frames; empty when the file cannot be read.
std::vector<YuvPicture> ReadI420File(const std::filesystem::path& path, int widthMb, int heightMb);
// The same frames as raw I420 bytes, in order.
std::vector<uint8_t> ToI420Bytes(const YuvPicture& picture);

}  // namespace reelout::mkdisc
