/*
 * Turns preset records into JSON and back, and reads JSON text strictly. Text goes through
 * parse_preset_json, which refuses repeated keys and deep nesting, then through json_to_preset,
 * which fills a copy of the model's default record by way of one json_checker. The checker keeps
 * the message of the fault that stopped the walk, with its path. As a last step the finished
 * record is written as the model's file in memory, read back and compared through preset_to_json,
 * so the two directions must agree on keys and order of entries.
 */
#include "cli/preset_json.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <vector>

#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/field_ranges.h"
#include "model/name_codec.h"

namespace norvia {

using nlohmann::json;
// show prints the keys in the order the format lists them.
using ojson = nlohmann::ordered_json;

// ---- Names --------------------------------------------------------------

namespace {

constexpr unsigned kArrowFirst = 0x2190;  // the file format keeps U+2190..U+2195
constexpr unsigned kArrowLast = 0x2195;   // as the bytes 0x80..0x85
// One byte of each name field stays free for the closing NUL.
constexpr std::size_t kMaxPresetName = kPresetNameSize - 1;    // 12
constexpr std::size_t kMaxChannelName = kChannelNameSize - 1;  // 9

// Next code point of UTF-8 text at *pos; false for a broken sequence.
bool next_code_point(const std::string& s, std::size_t* pos, unsigned* cp) {
  // The caller keeps *pos below s.size(). On failure *pos and *cp stay as they were.
  const auto lead = static_cast<unsigned char>(s[*pos]);
  int more;
  unsigned value;
  // The high bits of the lead byte tell how many continuation bytes follow. A stray continuation
  // byte (0x80..0xBF) or a lead of 0xF8 and above fits no case and is refused.
  if (lead < 0x80) {
    more = 0, value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, value = lead & 0x07;
  } else {
    return false;
  }
  // The last byte needed is at *pos + more: with *pos 3, two more bytes and a size of 5, index 5
  // is past the end and the text is cut short.
  if (*pos + static_cast<std::size_t>(more) >= s.size()) return false;
  for (int k = 1; k <= more; ++k) {
    const auto c = static_cast<unsigned char>(s[*pos + k]);
    if ((c & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits. For E2 86 90 the value goes 0x2, 0x86, 0x2190, the
    // first arrow.
    value = (value << 6) | (c & 0x3F);
  }
  *pos += static_cast<std::size_t>(more) + 1;
  *cp = value;
  return true;
}

std::string u_plus(unsigned cp) {
  char buf[16];
  // The decoder yields at most 21 bits, so the longest text is "U+1FFFFF", well within the buffer.
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

}  // namespace

std::string name_to_utf8(const char* bytes, std::size_t size) { return name_bytes_to_utf8(bytes, size); }

// ---- Record to JSON -----------------------------------------------------

namespace {

ojson xo_to_json(const xo_section& s) {
  // A braced list of pairs that each start with a string becomes a JSON object; both frequency/Q
  // pairs are printed whatever the type.
  return {{"type", s.type}, {"freq1", s.freq[0]}, {"freq2", s.freq[1]}, {"q1", s.q[0]}, {"q2", s.q[1]}};
}

// Numbers are the record's raw integers, without units or scaling, so that reading them back needs
// no rounding.
ojson channel_to_json(const channel_block& c) {
  ojson peq = ojson::array();
  // Every band is printed, used or not, because its place in the array is what identifies it on
  // the way back.
  for (const peq_band& b : c.peq) peq.push_back({{"freq", b.freq}, {"q", b.q}, {"gain", b.gain}});
  ojson shelf = ojson::array();
  for (const shelf_section& s : c.shelf) shelf.push_back({{"freq", s.freq}, {"gain", s.gain}});
  return {
      {"name", name_to_utf8(c.name, kChannelNameSize)},
      {"route", c.route},
      {"gain", c.gain},
      {"groups", c.groups},
      {"phase", c.phase},
      {"hp", xo_to_json(c.xo[0])},
      {"lp", xo_to_json(c.xo[1])},
      {"peq", peq},
      {"shelf", shelf},
      {"limiter",
       {{"attack", c.lim_attack}, {"release", c.lim_release}, {"threshold", c.lim_threshold},
        {"gain", c.lim_gain}}},
      {"delay", c.delay},
      {"sysdelay", c.sysdelay},
  };
}

}  // namespace

ojson preset_to_json(const preset_record& r, int type) {
  ojson channels = ojson::array();
  for (const channel_block& c : r.channel) channels.push_back(channel_to_json(c));
  // A type without a name gives "device": null, which json_to_preset refuses because it is not a
  // string.
  const char* model = model_name(type);
  return {
      {"device", model ? ojson(model) : ojson(nullptr)},
      {"name", name_to_utf8(r.name, kPresetNameSize)},
      {"lock", r.lock},
      {"potmode", r.potmode},
      {"mute", r.mute},
      {"dynpeq",
       {{"attack", r.dyn_attack}, {"release", r.dyn_release}, {"threshold", r.dyn_threshold},
        {"ratio", r.dyn_ratio}}},
      {"channels", channels},
  };
}

// ---- JSON to record -----------------------------------------------------

namespace {

// JSON text of a value for a message; a string built in code (not parsed)
// may hold broken UTF-8, which is replaced rather than thrown on.
std::string quote(const json& v) {
  const std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (!v.is_string()) return excerpt(text);
  // dump puts quotes around a string. They come off before the cut and go back on after it, so a
  // shortened excerpt still ends in a quote.
  return "\"" + excerpt(text.substr(1, text.size() - 2)) + "\"";
}

// Arrays and objects are named by kind only, which keeps a large one out of the message.
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::string: return "a string (" + quote(v) + ")";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return quote(v);  // numbers, true/false, null
  }
}

std::string member(const std::string& path, const char* key) {
  // member("", "name") is "name"; member("channels[0]", "hp") is "channels[0].hp".
  return path.empty() ? std::string(key) : path + "." + key;
}

// The member obj[key], or nullptr when it is not there.
const json* find_member(const json& obj, const char* key) {
  auto it = obj.find(key);
  // The pointer leads into obj and is good only while obj lives unchanged. A value that is no
  // object has no members, so it gives nullptr too.
  return it == obj.end() ? nullptr : &*it;
}

std::string element(const std::string& path, std::size_t i) {
  // Indexes in messages count from 0, as in JSON: the first channel is "channels[0]".
  return path + "[" + std::to_string(i) + "]";
}

// Walks the JSON of one preset, stops at the first fault and remembers it.
class json_checker {
 public:
  const std::string& error() const { return error_; }

  // Always returns false, so a check can end in `return fail(...)`. A second call would replace
  // the message, which is why callers must stop at the first false.
  bool fail(const std::string& path, const std::string& what) {
    error_ = (path.empty() ? std::string("(top level)") : path) + ": " + what;
    return false;
  }

  // `v` must be an object with no keys but `keys`.
  bool object(const json& v, const std::string& path, std::initializer_list<const char*> keys) {
    if (!v.is_object()) return fail(path, "expected an object, got " + describe(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      // A misspelled key would otherwise leave its field at the default without a word. Missing
      // keys are fine here, and an empty object passes.
      if (!known) return fail(member(path, excerpt(it.key()).c_str()), "unknown key");
    }
    return true;
  }

  // The optional array obj[key] with at most `max` entries, or nullptr.
  bool array(const json& obj, const std::string& path, const char* key, std::size_t max,
             const json** out) {
    *out = nullptr;
    auto it = obj.find(key);
    // *out stays null for a missing array, and callers test it before they loop. An explicit null
    // is not "missing" and fails the type check below.
    if (it == obj.end()) return true;
    const std::string p = member(path, key);
    if (!it->is_array()) return fail(p, "expected an array, got " + describe(*it));
    // This limit is what keeps the callers' index inside the record's fixed arrays. Fewer entries
    // are accepted, and the rest of the record keeps its defaults.
    if (it->size() > max) {
      return fail(p, "has " + std::to_string(it->size()) + " entries, at most " + std::to_string(max));
    }
    *out = &*it;
    return true;
  }

  // The optional integer obj[key] within the range of field `f`, stored into *target.
  template <typename T>
  bool integer(const json& obj, const std::string& path, const char* key, field f, T* target) {
    // The range of `f` must fit the type T, since the value is cast to T after the check with no
    // further test.
    const long lo = range_of(f).lo;
    const long hi = range_of(f).hi;
    auto it = obj.find(key);
    // *target is not touched when the key is missing, so the default already in the record stands.
    if (it == obj.end()) return true;
    const std::string p = member(path, key);
    const json& v = *it;
    // 3.0 is a floating-point value in JSON and is refused, as are true and "3".
    if (!v.is_number_integer()) return fail(p, "expected an integer, got " + describe(v));
    bool inside;
    long value = 0;
    // The parser holds non-negative numbers as unsigned. They are compared with the upper limit
    // before any conversion, because 18446744073709551615 cast to a signed type first could pass
    // as -1. The cast of hi relies on hi not being negative.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      inside = u <= static_cast<std::uint64_t>(hi);
      value = inside ? static_cast<long>(u) : 0;
      // The lower limit needs its own test, as it may be above 0: with a range of 10..20, a 5
      // passes the first comparison and fails here.
      inside = inside && value >= lo;
    } else {
      const auto s = v.get<std::int64_t>();
      inside = s >= lo && s <= hi;
      value = inside ? static_cast<long>(s) : 0;
    }
    if (!inside) {
      return fail(p, quote(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    *target = static_cast<T>(value);
    return true;
  }

  // The optional name obj[key]: at most `max_chars` characters that a preset
  // file carries unchanged, padded with blanks to max_chars when `pad`, stored
  // NUL-filled into dest[0..dest_size).
  bool name(const json& obj, const std::string& path, const char* key, std::size_t max_chars, bool pad,
            char* dest, std::size_t dest_size) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    const std::string p = member(path, key);
    if (!it->is_string()) return fail(p, "expected a string, got " + describe(*it));
    const std::string& text = it->get_ref<const std::string&>();
    std::string bytes;
    // next_code_point moves pos past the whole character, so the loop has no step of its own.
    for (std::size_t pos = 0; pos < text.size();) {
      unsigned cp = 0;
      if (!next_code_point(text, &pos, &cp)) return fail(p, "is not valid UTF-8");
      if (cp >= 32 && cp <= 126) {
        bytes += static_cast<char>(cp);
      } else if (cp >= kArrowFirst && cp <= kArrowLast) {
        // The arrows keep their order: U+2192 is the third and becomes 0x82.
        bytes += static_cast<char>(0x80 + (cp - kArrowFirst));
      } else {
        return fail(p, "character " + u_plus(cp) +
                           " cannot be stored (names take printable ASCII and the arrows U+2190..U+2195)");
      }
    }
    // Each accepted character has become one byte, so this counts characters: an arrow counts once
    // although it takes three bytes in UTF-8.
    if (bytes.size() > max_chars) {
      return fail(p, quote(*it) + " has " + std::to_string(bytes.size()) + " characters, at most " +
                         std::to_string(max_chars));
    }
    // Padding comes before the length check below because the blanks go into the file too. "Sub"
    // as a channel name becomes "Sub" and six blanks.
    if (pad) bytes.resize(max_chars, ' ');
    // A character can take more room in the file than in the record, so a name within max_chars
    // may still be too long.
    const std::size_t escaped = escaped_length(bytes.data(), bytes.size());
    if (escaped > kMaxFileText) {
      return fail(p, quote(*it) + " takes " + std::to_string(escaped) + " characters in the file, at most " +
                         std::to_string(kMaxFileText));
    }
    // The record starts as a copy of the defaults, so the old name is cleared first; otherwise a
    // shorter name would keep its tail. dest_size must be larger than max_chars for a NUL to
    // remain.
    std::memset(dest, 0, dest_size);
    std::memcpy(dest, bytes.data(), bytes.size());
    return true;
  }

  // Every value of `n` either reaches the file of `model` and reads back as
  // given, or holds the model's default: a field the model's file does not
  // carry (the RK614's third channel, the QSB61's limiter gain, ...) or
  // carries only in part (mute bits beyond the channels) must not be
  // dropped without a word. A default value passes, so that the output of
  // nvp show, which prints every field, writes again.
  bool stored_by_model(const preset_record& n, int model) {
    // The round trip runs in memory through the real writer and reader, so the check follows the
    // file format without a list of fields per model.
    const std::string file = xml_format(n, model);
    preset_record back = preset_def;
    const int result =
        xml_read_bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &back, kReadPreset);
    if (result != kReadOk) return fail("", std::string("the file would not read back: ") + read_result_text(result));
    // Comparing the JSON forms gives each value a path for the message. The defaults must be the
    // ones json_to_preset starts from, or a field left out of the input could be refused.
    return same_or_default(preset_to_json(n, model), preset_to_json(back, model),
                           preset_to_json(model == kQSB61 ? preset_defqsb61 : preset_def, model), "", model);
  }

 private:
  bool same_or_default(const ojson& given, const ojson& back, const ojson& def, const std::string& path, int model) {
    // All three trees come from preset_to_json and so have the same shape; at() and the shared
    // array index below rely on that.
    if (given.is_object()) {
      for (auto it = given.begin(); it != given.end(); ++it) {
        const std::string p = member(path, it.key().c_str());
        if (!same_or_default(*it, back.at(it.key()), def.at(it.key()), p, model)) return false;
      }
      return true;
    }
    if (given.is_array()) {
      for (std::size_t i = 0; i < given.size(); ++i) {
        if (!same_or_default(given[i], back[i], def[i], element(path, i), model)) return false;
      }
      return true;
    }
    // If 3 is given, the file gives back 0 and the default is 0, the value would be lost and is
    // refused. A given 0 passes, and so does a default that the file changes.
    if (given == back || given == def) return true;
    return fail(path, given.dump(-1, ' ', false, json::error_handler_t::replace) + " is not stored by the " +
                          model_name(model) + " (its file would give " +
                          back.dump(-1, ' ', false, json::error_handler_t::replace) + ")");
  }

  std::string error_;
};

bool xo_from_json(json_checker& c, const json& v, const std::string& p, xo_section* s) {
  // The chain stops at the first false, which keeps that fault's message. Fields before it are
  // already stored in *s by then, so callers pass a scratch record.
  return c.object(v, p, {"type", "freq1", "freq2", "q1", "q2"}) &&
         c.integer(v, p, "type", field::xo_type, &s->type) && c.integer(v, p, "freq1", field::xo_freq, &s->freq[0]) &&
         c.integer(v, p, "freq2", field::xo_freq, &s->freq[1]) && c.integer(v, p, "q1", field::xo_q, &s->q[0]) &&
         c.integer(v, p, "q2", field::xo_q, &s->q[1]);
}

bool channel_from_json(json_checker& c, const json& v, const std::string& p, channel_block* b) {
  if (!c.object(v, p, {"name", "route", "gain", "groups", "phase", "hp", "lp", "peq", "shelf", "limiter",
                       "delay", "sysdelay"})) {
    return false;
  }
  // `true` pads the channel name with blanks to its full width; the preset's own name is stored
  // unpadded.
  if (!c.name(v, p, "name", kMaxChannelName, true, b->name, kChannelNameSize) ||
      !c.integer(v, p, "route", field::route, &b->route) || !c.integer(v, p, "gain", field::gain, &b->gain) ||
      !c.integer(v, p, "groups", field::groups, &b->groups) || !c.integer(v, p, "phase", field::phase, &b->phase)) {
    return false;
  }
  // Either section may be missing and then keeps its default. "hp" belongs to xo[0] and "lp" to
  // xo[1], as channel_to_json prints them.
  const json* hp = find_member(v, "hp");
  const json* lp = find_member(v, "lp");
  if (hp && !xo_from_json(c, *hp, member(p, "hp"), &b->xo[0])) return false;
  if (lp && !xo_from_json(c, *lp, member(p, "lp"), &b->xo[1])) return false;

  const json* peq = nullptr;
  if (!c.array(v, p, "peq", kPeqBands, &peq)) return false;
  // A band object may be partial too: {"gain": 5} changes the gain and leaves the default
  // frequency and Q.
  for (std::size_t i = 0; peq && i < peq->size(); ++i) {
    const std::string q = element(member(p, "peq"), i);
    const json& e = (*peq)[i];
    peq_band& band = b->peq[i];
    if (!c.object(e, q, {"freq", "q", "gain"}) || !c.integer(e, q, "freq", field::peq_freq, &band.freq) ||
        !c.integer(e, q, "q", field::peq_q, &band.q) || !c.integer(e, q, "gain", field::peq_gain, &band.gain)) {
      return false;
    }
  }
  const json* shelf = nullptr;
  // The 2 must not exceed the size of channel_block's shelf array, which is indexed by i below.
  if (!c.array(v, p, "shelf", 2, &shelf)) return false;
  for (std::size_t i = 0; shelf && i < shelf->size(); ++i) {
    const std::string q = element(member(p, "shelf"), i);
    const json& e = (*shelf)[i];
    shelf_section& s = b->shelf[i];
    if (!c.object(e, q, {"freq", "gain"}) || !c.integer(e, q, "freq", field::shelf_freq, &s.freq) ||
        !c.integer(e, q, "gain", field::shelf_gain, &s.gain)) {
      return false;
    }
  }
  const json* lim = find_member(v, "limiter");
  // The JSON groups these four values in one object, while the record holds them as separate
  // fields of the channel.
  if (lim) {
    const std::string q = member(p, "limiter");
    if (!c.object(*lim, q, {"attack", "release", "threshold", "gain"}) ||
        !c.integer(*lim, q, "attack", field::lim_attack, &b->lim_attack) ||
        !c.integer(*lim, q, "release", field::lim_release, &b->lim_release) ||
        !c.integer(*lim, q, "threshold", field::lim_threshold, &b->lim_threshold) ||
        !c.integer(*lim, q, "gain", field::lim_gain, &b->lim_gain)) {
      return false;
    }
  }
  return c.integer(v, p, "delay", field::delay, &b->delay) && c.integer(v, p, "sysdelay", field::sysdelay, &b->sysdelay);
}

}  // namespace

// On failure *r and *type are left alone, since all work goes into a local record that is copied
// out at the end.
bool json_to_preset(const json& j, preset_record* r, int* type, std::string* error) {
  json_checker c;
  // Every exit goes through here, so the message reaches the caller on each failure; `error` may
  // be null.
  auto done = [&](bool ok) {
    if (!ok && error) *error = c.error();
    return ok;
  };
  if (!c.object(j, "", {"device", "name", "lock", "potmode", "mute", "dynpeq", "channels"})) return done(false);

  auto dev = j.find("device");
  // "device" is the one required key: the model selects the defaults to start from and the file
  // format to check against.
  if (dev == j.end()) return done(c.fail("device", "missing (RK614, RK856 or QSB61)"));
  if (!dev->is_string()) return done(c.fail("device", "expected a string, got " + describe(*dev)));
  const int model = model_from_name(dev->get<std::string>());
  if (model == 0) return done(c.fail("device", "unknown model " + quote(*dev) + " (RK614, RK856 or QSB61)"));

  // Fields the JSON leaves out keep these values, so {"device": "QSB61"} alone gives that model's
  // default preset.
  preset_record n = model == kQSB61 ? preset_defqsb61 : preset_def;
  if (!c.name(j, "", "name", kMaxPresetName, false, n.name, kPresetNameSize) ||
      !c.integer(j, "", "lock", field::lock, &n.lock) || !c.integer(j, "", "potmode", field::potmode, &n.potmode) ||
      !c.integer(j, "", "mute", field::mute, &n.mute)) {
    return done(false);
  }
  const json* dyn = find_member(j, "dynpeq");
  if (dyn && !(c.object(*dyn, "dynpeq", {"attack", "release", "threshold", "ratio"}) &&
               c.integer(*dyn, "dynpeq", "attack", field::dyn_attack, &n.dyn_attack) &&
               c.integer(*dyn, "dynpeq", "release", field::dyn_release, &n.dyn_release) &&
               c.integer(*dyn, "dynpeq", "threshold", field::dyn_threshold, &n.dyn_threshold) &&
               c.integer(*dyn, "dynpeq", "ratio", field::dyn_ratio, &n.dyn_ratio))) {
    return done(false);
  }
  const json* channels = nullptr;
  if (!c.array(j, "", "channels", kChannels, &channels)) return done(false);
  // Entry i fills channel i, and channels beyond the end of the array keep their defaults.
  for (std::size_t i = 0; channels && i < channels->size(); ++i) {
    if (!channel_from_json(c, (*channels)[i], element("channels", i), &n.channel[i])) return done(false);
  }
  // This has to come last, because it needs the complete record with its defaults and values
  // merged.
  if (!c.stored_by_model(n, model)) return done(false);
  *r = n;
  *type = model;
  return done(true);
}

// ---- Text to JSON ----------------------------------------------------------

std::string excerpt(const std::string& text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Count characters, not bytes: a UTF-8 continuation byte starts none.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of a character, so none is split. With max_chars 3, "abc"
    // comes back whole and "abcd" becomes "abc...".
    if (chars++ == max_chars) return text.substr(0, i) + "...";
  }
  return text;
}

namespace {

// Deeper than any preset (the top object, channels, a channel, a section).
constexpr int kMaxJsonDepth = 16;

// Thrown from the parser callback to end the parse at once; returning false there would only drop
// the value and read on. It is not derived from json::exception, so its text is reported without
// the "malformed JSON" prefix.
struct json_refused {
  std::string what;
};

// The parser's message without its "[json.exception...] " prefix and with
// every quoted excerpt of the input cut to a readable length.
std::string parser_message(const json::exception& e) {
  std::string what = e.what();
  const auto close = what.find("] ");
  // Only the text up to the first "] " goes; a message without it stays whole.
  if (close != std::string::npos) what.erase(0, close + 2);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = what.find('\'', pos);
    const std::size_t end = open == std::string::npos ? open : what.find('\'', open + 1);
    // Reached when no quote is left or the last one has no partner; the remaining text is then
    // added unchanged by the return.
    if (end == std::string::npos) break;
    // The piece taken from `what` ends with the opening quote, so only the closing one is added.
    out += what.substr(pos, open + 1 - pos) + excerpt(what.substr(open + 1, end - open - 1)) + "'";
    pos = end + 1;
  }
  return out + what.substr(pos);
}

}  // namespace

bool parse_preset_json(const std::string& text, json* out, std::string* error) {
  // A stack with one set per open object, so "freq" may appear in every band but only once within
  // each. Arrays have no keys and need no entry.
  std::vector<std::set<std::string>> keys;  // the keys of each object being read
  const json::parser_callback_t refuse_repeats = [&keys](int depth, json::parse_event_t event, json& parsed) {
    if (depth > kMaxJsonDepth) throw json_refused{"nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    switch (event) {
      case json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
        // Dropping the finished object's set makes the keys that follow count for the enclosing
        // object again.
        if (!keys.empty()) keys.pop_back();
        break;
      case json::parse_event_t::key:
        // insert reports false in .second when the key is already in the set of the innermost
        // object.
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second) {
          throw json_refused{"repeated key " + quote(parsed)};
        }
        break;
      default:
        break;
    }
    // true keeps the value in the result; false would discard it.
    return true;
  };
  // The assignment runs only after parse has returned, so *out keeps its old value on either
  // failure.
  try {
    *out = json::parse(text, refuse_repeats);
  } catch (const json_refused& r) {
    if (error) *error = r.what;
    return false;
  } catch (const json::exception& e) {
    // Syntax errors, and numbers beyond what a double holds (1e400).
    if (error) *error = "malformed JSON: " + parser_message(e);
    return false;
  }
  return true;
}

}  // namespace norvia
