/*
 * Maps a chip's name to its emulation and to its usual base port, each through a separate lookup.
 */
#include "serial_chip.h"

#include "acia.h"
#include "sio.h"
#include "uart16550.h"

namespace qxemu {
namespace {

struct ChipEntry {
  const char* name;
  std::uint8_t port;  // where boards of the RC2014 kind put it
};
constexpr ChipEntry kChips[] = {{"acia", 0x80}, {"sio", 0x80}, {"16550", 0xA0}};

}  // namespace

// The names here repeat those in kChips, so a new chip needs an entry in both. Matching is exact
// and case-sensitive; an unknown name gives a null pointer.
std::unique_ptr<SerialChip> MakeSerialChip(const std::string& name, std::uint8_t base,
                                           std::uint64_t byte_cycles) {
  if (name == "acia") return std::make_unique<Acia>(base, byte_cycles);
  if (name == "sio") return std::make_unique<Sio>(base, byte_cycles);
  if (name == "16550") return std::make_unique<Uart16550>(base, byte_cycles);
  return nullptr;
}

std::optional<std::uint8_t> DefaultSerialPort(const std::string& name) {
  for (const ChipEntry& chip : kChips)
    if (name == chip.name) return chip.port;
  return std::nullopt;
}

}  // namespace qxemu
