/*
 * Builds a picture of the 64 KB memory together with the list of writes that produce it, and turns
 * the Load writes into a HEX file. All random draws come from the caller's generator, so the same
 * generator state gives the same image. MakeSoakImage has AddPieces fill the space below and above
 * the program. IntelHexFile takes addresses from the pieces and data from the byte array, so the
 * two must stay in step.
 */
#include "soak/soak_image.h"

#include <algorithm>
#include <cstdio>

namespace quarx::testing {
namespace {

// Lengths of the pieces of each kind: Load carries most bytes (32 a
// request), Fill most of the rest in constant runs (252 a request), Edit a
// few hundred single bytes (one a request).
struct PieceShape {
  WritePiece::Kind kind;
  int weight, shortest, longest;
};
constexpr PieceShape kShapes[] = {
    {WritePiece::kLoad, 25, 256, 2048},
    {WritePiece::kFill, 45, 64, 1024},
    {WritePiece::kEdit, 30, 1, 16},
};

// Covers from up to but not including to, without gaps or overlaps, and adds nothing when the two
// are equal. The positions are wider than 16 bits because to may be 0x10000.
void AddPieces(std::mt19937& random, SoakImage& image, unsigned from, unsigned to) {
  std::discrete_distribution<int> kind({kShapes[0].weight, kShapes[1].weight, kShapes[2].weight});
  std::uniform_int_distribution<int> byte(0, 255);
  for (unsigned at = from; at < to;) {
    const PieceShape& shape = kShapes[kind(random)];
    const int wanted = std::uniform_int_distribution<int>(shape.shortest, shape.longest)(random);
    // The last piece is cut to the room left, so it can fall below its kind's shortest: with 100
    // bytes left, a Fill of 600 becomes 100.
    const int length = static_cast<int>(std::min<unsigned>(static_cast<unsigned>(wanted), to - at));
    image.pieces.push_back({shape.kind, static_cast<std::uint16_t>(at), length});
    const int value = byte(random);
    for (int i = 0; i < length; ++i)
      image.bytes[at + i] = static_cast<std::uint8_t>(shape.kind == WritePiece::kFill ? value : byte(random));
    at += static_cast<unsigned>(length);
  }
}

std::string Record(int type, std::uint16_t address, const std::uint8_t* data, int count) {
  char text[16];
  std::snprintf(text, sizeof text, ":%02X%04X%02X", count, address, type);
  std::string line = text;
  unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%02X", data[i]);
    line += text;
    sum += data[i];
  }
  // The checksum brings the sum of the record's bytes to 0 modulo 256. The end record sums to 1,
  // so it reads :00000001FF.
  std::snprintf(text, sizeof text, "%02X\n", -sum & 0xFF);
  return line + text;
}

}  // namespace

SoakImage ProgramImage(const SoakProgram& program) {
  SoakImage image;
  image.pieces.push_back({WritePiece::kLoad, program.start, static_cast<int>(program.bytes.size())});
  std::copy(program.bytes.begin(), program.bytes.end(), image.bytes.begin() + program.start);
  return image;
}

SoakImage MakeSoakImage(std::mt19937& random, const SoakProgram& program) {
  SoakImage image;
  // The program must end at or below 0x10000, as the copy below does not check.
  const unsigned start = program.start, end = start + program.bytes.size();
  AddPieces(random, image, 0, start);
  image.pieces.push_back({WritePiece::kLoad, program.start, static_cast<int>(end - start)});
  std::copy(program.bytes.begin(), program.bytes.end(), image.bytes.begin() + start);
  AddPieces(random, image, end, 0x10000);
  return image;
}

std::string IntelHexFile(const SoakImage& image, std::uint16_t start) {
  std::string file;
  for (const WritePiece& piece : image.pieces) {
    if (piece.kind != WritePiece::kLoad) continue;
    // A piece of 100 bytes gives records of 32, 32, 32 and 4.
    for (int done = 0; done < piece.length; done += 32) {
      const auto at = static_cast<std::uint16_t>(piece.address + done);
      file += Record(0, at, &image.bytes[at], std::min(32, piece.length - done));
    }
  }
  // The start as CS:IP: CS 0, IP the program's start.
  const std::uint8_t csip[4] = {0, 0, static_cast<std::uint8_t>(start >> 8),
                                static_cast<std::uint8_t>(start)};
  return file + Record(3, 0, csip, 4) + Record(1, 0, nullptr, 0);
}

std::string HexNumber(unsigned value) {
  // Holds the leading 0, up to six digits and the terminator; 0xA000 gives 0A000.
  char text[8];
  std::snprintf(text, sizeof text, "0%X", value);
  return text;
}

}  // namespace quarx::testing
