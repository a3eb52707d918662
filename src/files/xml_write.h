// Preset file writer: the record as a checksummed XML text file, byte for byte.
//
// The writing primitives put the file's text into memory, or to a stream while
// keeping a running CRC-16 of what was meant to be written. xml_write saves
// atomically: it writes the body to a temporary file beside the target, reads
// it back to compare the checksums, appends the checksum line, flushes it to
// disk and only then renames it over the target. On any failure the temporary
// file is removed and an existing target stays exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/preset.h"

namespace norvia {

// Results of xml_write.
enum : int {
  kWriteOk = 0,
  kWriteNotReadable = 4,      // the file would not read back (a name too long once escaped); nothing written
  kWriteChecksumDiffers = 7,  // read-back checksum differs (a short write in the body ends here)
  kWriteCannotCreate = 32,    // cannot create, reopen or put the file in place; invalid type
  kWriteShort = 33,           // a write was short although the check passed (the checksum line)
};

// Writer state, one per file being written. Output goes to `fp`, or, when
// `mem` is set, is appended to that string instead (used by xml_format).
struct xml_out {
  std::uint8_t indent = 0;    // current element depth
  std::uint8_t error = 0;     // 33 once any write was short
  std::uint16_t crc = 0xFFFF; // running checksum of every byte meant for `fp`; with `mem`
                              // the holder of the bytes computes it in one pass
  int sys_errno = 0;          // errno of the first short write, 0 when it gave none
  std::FILE* fp = nullptr;
  std::string* mem = nullptr;
};

// Test seam: the function every file write goes through, std::fwrite by
// default. Tests replace it to inject short writes (e.g. "fail after N bytes")
// and must restore it afterwards.
using write_fn = std::size_t (*)(const void* data, std::size_t size, std::size_t count, std::FILE* fp);
extern write_fn write_hook;

// Writes the bytes of `text` (no terminator); a short write sets error 33. The
// checksum continues over all of `text`, written or not.
void Fwrite_crc(xml_out* state, const char* text);
// The same for constant texts (tag names, fixed words).
void Fwrite_P_crc(xml_out* state, const char* text);

// Start tag when `attributes` is given (an empty text means none), end tag
// when it is nullptr. Start: indentation, depth + 1, "<tag[ attributes]>",
// LF only with line_end. End: depth - 1, indentation only with line_end,
// "</tag>" and always LF.
void xml_write_tag(xml_out* state, const char* tag, const char* attributes, bool line_end);

// decimals 0: integer; 1 or 2: fixed point with that many decimals;
// -1: integer times ten (release times: 10 -> "100", 0 -> "0").
void xml_put_int(xml_out* state, int value, int decimals);
// Escaped text, up to the first NUL or max_len bytes, whichever comes first,
// so an unterminated field is never read past its end.
void xml_put_string(xml_out* state, const char* text, std::size_t max_len);
// Characters the byte `b` of a name takes in the file once escaped.
std::size_t escaped_size(unsigned char b);
// The same for a whole name, up to its first NUL or max_len bytes.
std::size_t escaped_length(const char* text, std::size_t max_len);
// The most characters one text of a file may take: the reader and the
// checksum scan stop at a longer one.
constexpr std::size_t kMaxFileText = 63;

// "&#x" + code in lowercase hexadecimal + ";".
void xml_write_numref(xml_out* state, unsigned code);
// One SHELF element: without attribute for the QSB61 (type 3), otherwise
// ID = index + 1.
void xml_write_shelf(xml_out* state, const shelf_section& shelf, int index, int type);

// Saves `record` as a preset file for device type `type` (2, 3 or 4) at
// `path`, replacing an existing file only when everything succeeded.
// Returns one of the kWrite* results; an invalid type writes nothing and
// returns 32. The file is checked with the reader before anything is made:
// one it would refuse (a name that takes more than kMaxFileText characters
// once escaped) gives 4 and keeps the old file. The target follows the
// rules of output_target (files/output_file.h): a new name or a regular
// file that is not write-protected; anything else gives 32. On a failure
// *reason (if given) says why, in the system's words where a system call
// failed ("No space left on device", "Permission denied"); it stays empty
// when the bytes read back simply differ.
int xml_write(const std::string& path, const preset_record& record, int type, std::string* reason = nullptr);

// Whether xml_write takes `record` for `type` as far as its content goes:
// a valid type and every name within kMaxFileText characters once escaped.
// False with the reason xml_write would give.
bool xml_writable(const preset_record& record, int type, std::string* reason = nullptr);

// The exact bytes xml_write puts in the file, checksum line included; empty
// for an invalid type.
std::string xml_format(const preset_record& record, int type);

// "code 7: checksum of the written file differs" and so on.
const char* write_result_text(int code);
// The same without the code: "checksum of the written file differs".
const char* write_result_description(int code);

}  // namespace norvia
