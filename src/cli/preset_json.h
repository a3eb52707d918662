// The preset record as JSON and back: the format of `nvp show` and the input
// of `nvp write`.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "model/preset.h"

namespace norvia {

// The record as the JSON of `nvp show`, for device type `type`: all four
// channel blocks, every number the record's own integer, names mapped from
// the file format's bytes (0x80..0x85 the arrows U+2190..U+2195, other bytes
// Latin-1) and channel names with their trailing blanks.
nlohmann::ordered_json preset_to_json(const preset_record& r, int type);

// The other way round: `device` chooses the model, every field not given
// keeps the model's default record, and every value given is checked against
// its field's range, its type and what a preset file can carry: a field the
// model's file does not carry must hold the model's default (or the value
// reading the file gives it). On an error
// *error gets one line naming the field, e.g.
// "channels[1].peq[3].gain: 130 is outside -120..120", and *r and *type stay
// as they were.
bool json_to_preset(const nlohmann::json& j, preset_record* r, int* type, std::string* error);

// Parses `text` as the JSON of one preset. Besides malformed text it refuses
// a key given twice in one object (instead of keeping the last) and nesting
// deeper than any preset has; on a failure *error gets one line.
bool parse_preset_json(const std::string& text, nlohmann::json* out, std::string* error);

// At most `max_chars` characters of `text` (UTF-8), with "..." when cut: how
// much of an offending value a message quotes.
std::string excerpt(const std::string& text, std::size_t max_chars = 60);

// A name's bytes (up to the first NUL, at most `size` bytes) as UTF-8, with
// the file format's character mapping.
std::string name_to_utf8(const char* bytes, std::size_t size);

}  // namespace norvia
