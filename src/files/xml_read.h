// Preset file reader: a small streaming reader made for exactly the preset
// files the writer produces and the library index files, not a general XML
// parser.
//
// It decodes UTF-8 and character references itself, keeps the path of open
// elements as a stack of small state numbers, accepts only the elements it
// knows where it expects them, skips unrecognised elements whole, checks every
// value against the range of its field and stops at the first error with a
// result code. Files come from anywhere (storage media, other programs, hand
// edits), so no input can make it read or write outside its buffers, the
// record or the library: texts are cut to their fields, list entries beyond a
// capacity are dropped, the nesting stack is bounded.
#pragma once

#include <cstddef>
#include <string>

#include "model/preset.h"

namespace norvia {

// Results of xml_read.
enum : int {
  kReadOk = 0,
  kReadEndTagWithoutElement = 1,  // an end tag for which no element is open
  kReadNoRule = 2,                // a tag or value in a state without a rule
  kReadDuplicateId = 3,           // a start tag carries its ID attribute twice
  kReadTooLong = 4,               // tag or text over 63 characters, reference over 9
  kReadMalformed = 6,             // "<" in a tag, ">" in text, "--" in a comment, bad number
  kReadChecksumWrong = 7,         // mode 0 only
  kReadIncomplete = 8,            // mode 0 only: no complete PRESET element
  kReadNoIndex = 9,               // xml_read_index only: the file holds no SYNC element
  kReadAttrNameTooLong = 16,
  kReadAttrWithoutEquals = 17,
  kReadAttrValueWithoutQuote = 18,
  kReadAttrValueTooLong = 19,
  kReadCannotOpen = 32,
};

// Reading modes.
enum : int {
  kReadPreset = 0,   // checksum required, record reset to preset_def, one complete PRESET required
  kReadOverlay = 1,  // laid over the record as it stands; no checksum or completeness checks
};

struct library_record;

// What a read reports besides the record, and the library index record it
// fills. A caller that needs neither passes no outputs at all.
struct read_outputs {
  // Set from a valid PRESET start tag (its DEVICE), or to the library's model
  // when a SYNC element opens; left as the caller set it when the file holds
  // neither, so a caller can preset the model it assumes.
  int model = 0;
  // The caller's index record: its model and channel say which rules apply
  // to a SYNC element, whose lists the read fills in. Without one (or with an
  // invalid model in it) a SYNC element is refused with code 2.
  library_record* library = nullptr;
};

// Reads the file at `path` into `record`. Any mode other than kReadOverlay is
// read as kReadPreset. A file that cannot be opened or read gives 32, and so
// does anything that is not a regular file or is larger than 1 MiB
// (read_input_file): nothing blocks, nothing grows without bound. On 32
// *reason (if given) says why ("No such file or directory", "not a regular
// file", ...).
//
// Writes only *record and *outputs (if given). After an error the record
// keeps what was stored before it.
int xml_read(const std::string& path, preset_record* record, int mode, read_outputs* outputs = nullptr,
             std::string* reason = nullptr);

// A library index file, read into `library` as mode 1 does: besides, it must
// hold a SYNC element (9 otherwise), so that an empty file or one of random
// bytes is no index with empty lists.
int xml_read_index(const std::string& path, preset_record* record, library_record* library,
                   std::string* reason = nullptr);

// "PATH: invalid (code N): what the code means[: reason]", what a failed
// read tells the user.
std::string read_failure(const std::string& path, int result, const std::string& reason = {});

// The same over bytes in memory; in mode 0 the checksum check is made on
// these bytes.
int xml_read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode,
                   read_outputs* outputs = nullptr);

// 0 when `tag` (the text between "<" and ">") is no tag of `name`; the length
// of `name` for a start tag; -1 for an end tag ("/" + name). The name must be
// followed by the end of the text, a blank or "/"; a TAB or line feed is no
// separator.
int cmp_tag(const char* tag, const char* name);

constexpr std::size_t kAttributeMax = 9;  // characters of an attribute name or value

struct xml_attribute {
  char name[kAttributeMax + 1];
  char value[kAttributeMax + 1];
};

// Reads the next attribute of `tag` from position `pos` (a position after the
// tag name). Returns the position after it, or 0 when there is no further
// attribute or on an error, which is stored in *result (16, 17, 18 or 19). A
// lone "/" at the end of the tag yields the name "/" and an empty value.
std::size_t read_attribute(const char* tag, std::size_t pos, xml_attribute* attribute, int* result);

// Number parsing. decimals >= 0: a fixed-point value times 10^decimals, further
// digits cut; decimals -1: the fraction ignored and the last digit of the
// integer part dropped (release times). Overflow stays at 2147483647 before
// the sign is applied. A character that does not belong to a number sets
// *result (if given) to 6 and gives 0.
int xml_get_int(const char* text, int decimals, int* result);

// Copies at most size - 1 characters of `text` and pads with blanks to exactly
// size - 1 characters, then a NUL.
void xml_get_string(char* target, const char* text, std::size_t size);

// "code 7: checksum wrong" and so on; every code has a text.
const char* read_result_text(int code);
// The same without the code: "checksum wrong".
const char* read_result_description(int code);

}  // namespace norvia
