// CRC-16 (reflected polynomial 0xA001, initial 0xFFFF, no final XOR) and the
// checks of the checksum line that ends every preset file.
#pragma once

#include <cstdint>
#include <string>

namespace norvia {

constexpr std::uint16_t kCrcInit = 0xFFFF;

std::uint16_t crc16_update(std::uint16_t crc, std::uint8_t byte);
// Continues `crc` over the bytes of a NUL-terminated text.
std::uint16_t crc16_string(std::uint16_t crc, const char* text);
// Continues `crc` over `n` bytes.
std::uint16_t crc16_bytes(std::uint16_t crc, const void* data, std::size_t n);

// Checksum of every byte of the file, from kCrcInit. When the file cannot be
// read (read_input_file: no FIFO, device or file over 1 MiB) the result is
// kCrcInit and *opened (if given) becomes false.
std::uint16_t crc16_file(const std::string& path, bool* opened = nullptr);

// Finds the stored checksum line and returns the value crc16_file must equal
// for the file to be valid. *opened as for crc16_file. *fits (if given)
// becomes false when the stored number exceeds 0xFFFF: such a file is
// invalid whatever its checksum.
std::uint16_t crc_seek(const std::string& path, bool* opened = nullptr, bool* fits = nullptr);

// The same scan over bytes in memory.
std::uint16_t crc_seek_bytes(const unsigned char* data, std::size_t n, bool* fits = nullptr);

// The whole check over bytes in memory, in one pass: the checksum of every
// byte equals what the stored checksum line asks, and the stored number fits
// in 16 bits.
bool crc_bytes_valid(const unsigned char* data, std::size_t n);

// crc_bytes_valid over the file's bytes, and the file could be read.
bool crc_file_valid(const std::string& path, bool* opened = nullptr);

}  // namespace norvia
