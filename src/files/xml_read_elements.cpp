// The elements of preset files: which tag opens, closes or skips what, and
// where each value goes with which range.
#include <cstdint>
#include <cstring>

#include "files/library.h"
#include "files/xml_read.h"
#include "files/xml_read_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvia::xml_reader {

// Clearing the whole field first leaves no bytes of an earlier, longer text behind the new one and
// supplies the terminating NUL. The size must be at least 1, because size - 1 is unsigned. With
// size 5, "ABCDEFG" is stored as "ABCD" and a NUL.
void copy_cut(char* target, std::size_t size, const char* text) {
  std::memset(target, 0, size);
  std::size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(target, text, n);
}

// The fallback of the tag handlers for whatever they don't accept. A stray end tag is an error, an
// empty element needs no action because it has no content to skip, and a start tag opens a kSkip
// level that skip_tag leaves again at the matching end tag.
void unrecognised(reader& r, bool end, bool empty) {
  if (end) {
    r.result = kReadEndTagWithoutElement;
    return;
  }
  if (empty) return;
  std::size_t n = 0;
  while (r.tag[n] != '\0' && r.tag[n] != ' ') ++n;  // the tag text is at most kTagMax long
  // The name is kept because r.tag is overwritten by the following tags, while skip_tag has to
  // compare each of them with the element being skipped.
  std::memcpy(r.skip_name, r.tag, n);
  r.skip_name[n] = '\0';
  r.skip_depth = 1;
  open_level(r, kSkip);
}

// Returns false only with an error in r.result, so callers just return. The position is the one
// after the tag name, and r.result must be kReadOk on entry, since the general path reports
// success by testing it.
bool read_attributes(reader& r, std::size_t pos, tag_attributes* a) {
  // The one form the writer uses, ` ID="v"` up to the end of the tag, read
  // straight; it gives what the general loop below would.
  const char* t = r.tag;
  const std::size_t n = r.tag_len;
  // The first test guarantees room for the five characters up to the opening quote plus a closing
  // one, so the unsigned length cannot wrap. For CHANNEL ID="12", pos is 7 and n is 15: the value
  // starts at 12 and is 15 - 1 - 12 = 2 characters long.
  if (pos + 6 <= n && t[pos] == ' ' && t[pos + 1] == 'I' && t[pos + 2] == 'D' && t[pos + 3] == '=' &&
      t[pos + 4] == '"' && t[n - 1] == '"' && n - 1 - (pos + 5) <= kAttributeMax) {
    const std::size_t v = pos + 5, vn = n - 1 - v;
    bool plain = true;
    // A quote inside the supposed value means that the last quote belongs to a further attribute,
    // as in ID="a" X="b". Such tags, and those with a NUL in the value, go to the general loop.
    for (std::size_t k = 0; k < vn; ++k) plain = plain && t[v + k] != '"' && t[v + k] != '\0';
    if (plain) {
      a->has_id = true;
      std::memcpy(a->id, t + v, vn);
      a->id[vn] = '\0';
      return true;
    }
  }
  // The attribute functions see the tag text up to its first NUL.
  const void* nul = std::memchr(r.tag, '\0', r.tag_len);
  const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - r.tag) : r.tag_len;
  xml_attribute at;
  // A return of 0 means either the end of the tag or an error; the final test of r.result tells
  // them apart. Attributes with other names are read and ignored, and of a repeated DEVICE,
  // VERSION or mode the last one counts, whereas a repeated ID is an error.
  while ((pos = read_attribute_in(r.tag, len, pos, &at, &r.result)) != 0) {
    if (at.name[0] == '/' && at.name[1] == '\0') {
      a->empty = true;
    } else if (is_text(at.name, "ID")) {
      if (a->has_id) {
        r.result = kReadDuplicateId;
        return false;
      }
      a->has_id = true;
      std::memcpy(a->id, at.value, sizeof a->id);
    } else if (is_text(at.name, "DEVICE")) {
      std::memcpy(a->device, at.value, sizeof a->device);
    } else if (is_text(at.name, "VERSION")) {
      std::memcpy(a->version, at.value, sizeof a->version);
    } else if (is_text(at.name, "mode")) {
      std::memcpy(a->mode, at.value, sizeof a->mode);
    }
  }
  return r.result == kReadOk;
}

namespace {

// A small decimal number (IDs, VERSION); -1 unless the text is 1..3 digits.
int small_number(const char* text) {
  int v = 0;
  std::size_t i = 0;
  for (; text[i] != '\0'; ++i) {
    // A fourth character is refused before it is added, so the result stays within 0..999. Leading
    // zeros are accepted: "007" gives 7.
    if (i == 3 || text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return i == 0 ? -1 : v;
}

// Characters of `t` before its first blank, "/" or NUL; `t` lies in a tag
// buffer with at least 16 bytes from it on.
std::size_t name_length(const char* t) {
#if defined(__SSE2__)
  // Compares 16 characters at once, whatever the alignment. Each ending character sets its bit in
  // the mask and the lowest set bit is the length: for "PEQ ID" bit 3 is the first, so 3. A zero
  // mask must not reach __builtin_ctz, whose result is then undefined; the loop below handles
  // longer names.
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_setzero_si128()), _mm_cmpeq_epi8(x, _mm_set1_epi8(' '))),
                                 _mm_cmpeq_epi8(x, _mm_set1_epi8('/')));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m));
  if (mask != 0) return static_cast<std::size_t>(__builtin_ctz(mask));
#endif
  std::size_t k = 0;
  while (t[k] != '\0' && t[k] != ' ' && t[k] != '/') ++k;
  return k;
}

// Only tags with the name of the skipped element change the depth; everything else inside is
// passed over without checks. For <X><X></X></X> the depth goes 1, 2, 1, 0, and the level closes
// at the second end tag. Empty elements are left out because no end tag would balance them.
void skip_tag(reader& r, bool empty) {
  if (empty) return;
  int m = cmp_tag(r.tag, r.skip_name);
  if (m > 0) {
    if (r.skip_depth < SIZE_MAX) ++r.skip_depth;
  } else if (m < 0) {
    if (--r.skip_depth == 0) close_level(r);
  }
}

// The numeric ID of a start tag, or -1; false when reading the attributes failed.
bool tag_id(reader& r, std::size_t pos, int* id) {
  tag_attributes a;
  if (!read_attributes(r, pos, &a)) return false;
  *id = a.has_id ? small_number(a.id) : -1;
  return true;
}

// At the top level only PRESET and SYNC are accepted. Bit 0 of r.done stands for a finished
// PRESET, after which another one is skipped whole; bit 1 records that a SYNC element was opened.
// A PRESET with an unknown DEVICE or a VERSION outside 1..4 is skipped too, without an error and
// without setting a bit.
void root_tag(reader& r, bool end, bool empty) {
  int pos;
  if (!end && !(r.done & 1u) && (pos = tag_match(r, "PRESET")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    int model = 0;
    for (int type : {kRK614, kQSB61, kRK856}) {
      if (std::strcmp(a.device, model_name(type)) == 0) model = type;  // exactly as written, no other case
    }
    int version = small_number(a.version);
    if (model != 0 && version >= 1 && version <= 4) {
      if (r.found_model) *r.found_model = model;
      r.model = model;
      r.version = version;
      r.seen_channels = 0;
      if (a.empty) {
        // An empty PRESET gets no end tag, so it counts as finished here and no level is opened.
        r.done |= 1u;
      } else {
        open_level(r, kPreset);
      }
      return;
    }
  } else if (!end && !empty && tag_match(r, "SYNC") > 0) {
    // Checked before anything is changed, because the model copied from the library record below
    // selects the rules for the content of the element.
    if (!r.library || !valid_device_type(static_cast<int>(r.library->model))) {
      r.result = kReadNoRule;  // the caller has not said which model's rules apply
      return;
    }
    r.model = static_cast<int>(r.library->model);
    if (r.found_model) *r.found_model = r.model;
    r.done |= 2u;
    open_level(r, kSync);
    return;
  }
  unrecognised(r, end, empty);
}

void preset_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "PRESET") < 0) {
      close_level(r);
      r.done |= 1u;
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  // Empty elements carry no value, so the record keeps what it holds for them. Returning before
  // the ID checks also means that an empty CHANNEL doesn't use up its ID.
  if (empty) return;
  int pos;
  if (tag_match(r, "AUTHOR") > 0) return open_level(r, kAuthor);
  if (tag_match(r, "NAME") > 0) return open_level(r, kName);
  if (tag_match(r, "LOCK") > 0) return open_level(r, kLock);
  if (tag_match(r, "POTMODE") > 0) return open_level(r, kPotmode);
  if ((pos = tag_match(r, "CHANNEL")) > 0) {
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    // The model number doubles as the highest channel ID. IDs count from 1 and indexes from 0, so
    // ID 3 is channel index 2 and bit 2 of the mask. A missing or unreadable ID arrives as -1,
    // fails the range test and has the element skipped.
    if (id >= 1 && id <= r.model && !(r.seen_channels & (1u << (id - 1)))) {
      r.channel = id - 1;
      // The masks of bands, shelves and sections hold for one channel; left over from the previous
      // one they would make this channel's elements look like duplicates.
      r.seen_bands = r.seen_shelves = r.seen_sections = 0;
      open_level(r, kChannel);
      return;
    }
  }
  unrecognised(r, end, empty);
}

void channel_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "CHANNEL") < 0) {
      // The channel is marked when it closes, not when it opens. Once the highest channel has
      // closed, the mask is cleared, so any CHANNEL that follows is accepted again and overwrites
      // what was stored.
      r.seen_channels |= 1u << r.channel;
      close_level(r);
      if (r.channel == r.model - 1) r.seen_channels = 0;
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  int pos;
  if (tag_match(r, "NAME") > 0) return open_level(r, kName);
  if (tag_match(r, "DELAY") > 0) return open_level(r, kDelay);
  if (tag_match(r, "SYSDELAY") > 0) return open_level(r, kSysdelay);
  if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
  if (tag_match(r, "MUTE") > 0) return open_level(r, kMute);
  if (tag_match(r, "PHASE") > 0) return open_level(r, kPhase);
  if (tag_match(r, "ROUTE") > 0) return open_level(r, kRoute);
  if (tag_match(r, "LIMITER") > 0) return open_level(r, kLimiter);
  if (tag_match(r, "DYNPEQ") > 0) return open_level(r, kDynpeq);
  if ((pos = tag_match(r, "GROUP")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    if (a.has_id && is_text(a.id, "GAIN")) return open_level(r, kGroupGain);
    if (a.has_id && is_text(a.id, "MUTE")) return open_level(r, kGroupMute);
  } else if ((pos = tag_match(r, "PEQ")) > 0) {
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    if (id >= 1 && id <= kPeqBands && !(r.seen_bands & (1u << (id - 1)))) {
      r.band = id - 1;
      // Conversion applies to a single band and starts only at its TYPE value, so each band has to
      // begin with the flag cleared.
      r.converting = false;
      return open_level(r, kPeq);
    }
  } else if ((pos = tag_match(r, "SHELF")) > 0) {
    if (r.model == kQSB61) {  // the bass system's only shelf is shelf 2, written without ID
      r.shelf = 1;
      return open_level(r, kShelf);
    }
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    if (id >= 1 && id <= 2 && !(r.seen_shelves & (1u << (id - 1)))) {
      r.shelf = id - 1;
      return open_level(r, kShelf);
    }
  } else if ((pos = tag_match(r, "XO")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    // HP is section 0 and LP section 1, the index into the channel's xo array. A missing or
    // different ID gives -1 and the element is skipped.
    int section = !a.has_id ? -1 : is_text(a.id, "HP") ? 0 : is_text(a.id, "LP") ? 1 : -1;
    if (section >= 0 && !(r.seen_sections & (1u << section))) {
      r.section = section;
      r.seen_freq = r.seen_q = 0;
      return open_level(r, kXo);
    }
  }
  unrecognised(r, end, empty);
}

// FREQ ID="k" and Q ID="k" of a crossover section.
template <std::size_t N>
bool xo_pair_tag(reader& r, const char (&name)[N], unsigned* seen, int* index) {
  int pos = tag_match(r, name);
  if (pos <= 0) return false;
  int id;
  // True means that the tag has been dealt with, even if reading its attributes failed, so the
  // caller must check r.result before opening a level. An ID outside 1..2 or a repeated one gives
  // false, and the tag ends up in unrecognised.
  if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return true;  // result is set
  if (id < 1 || id > 2 || (*seen & (1u << (id - 1)))) return false;
  *index = id - 1;
  *seen |= 1u << (id - 1);
  return true;
}

// Handles the containers inside a channel. Opening a value element only records its state; where
// the value goes is decided in handle_value from that state and its parent, which is why GAIN,
// FREQ, Q and TYPE can share one state across several containers.
void section_tag(reader& r, std::uint8_t state, bool end, bool empty) {
  if (end) {
    if (ends_element(r, state)) {
      if (state == kXo) r.seen_sections |= 1u << r.section;
      if (state == kPeq) r.seen_bands |= 1u << r.band;
      if (state == kShelf) r.seen_shelves |= 1u << r.shelf;
      close_level(r);
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  switch (state) {
    case kXo:
      if (xo_pair_tag(r, "FREQ", &r.seen_freq, &r.freq_id)) {
        if (r.result == kReadOk) open_level(r, kFreq);
        return;
      }
      if (xo_pair_tag(r, "Q", &r.seen_q, &r.q_id)) {
        if (r.result == kReadOk) open_level(r, kQ);
        return;
      }
      if (tag_match(r, "TYPE") > 0) return open_level(r, kType);
      break;
    case kPeq:
      if (tag_match(r, "FREQ") > 0) return open_level(r, kFreq);
      if (tag_match(r, "Q") > 0) return open_level(r, kQ);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      if (tag_match(r, "TYPE") > 0) return open_level(r, kType);
      break;
    case kShelf:
      if (tag_match(r, "FREQ") > 0) return open_level(r, kFreq);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      break;
    case kLimiter:
      if (tag_match(r, "AT") > 0) return open_level(r, kLimAttack);
      if (tag_match(r, "RT") > 0) return open_level(r, kLimRelease);
      if (tag_match(r, "THRESHOLD") > 0) return open_level(r, kLimThreshold);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      break;
    case kDynpeq:
      if (tag_match(r, "AT") > 0) return open_level(r, kDynAttack);
      if (tag_match(r, "RT") > 0) return open_level(r, kDynRelease);
      if (tag_match(r, "THRESHOLD") > 0) return open_level(r, kDynThreshold);
      if (tag_match(r, "RATIO") > 0) return open_level(r, kDynRatio);
      break;
    default:
      break;
  }
  unrecognised(r, end, empty);
}

bool number(reader& r, int decimals, int* v) {
  *v = xml_get_int(r.value, decimals, &r.result);
  return r.result == kReadOk;
}

// The value read as the field is written in a file, stored when it lies in
// the field's range.
template <typename T>
void read_field(reader& r, T& target, field f) {
  int v = 0;
  // Text that is no number sets the result and stops the read, with the target unchanged. A number
  // outside the range is no error; the field just keeps its value.
  if (number(r, range_of(f, r.model).decimals, &v)) store(target, v, f);
}

// The shelf a converting VERSION 1 band stands for: band 1 is shelf 1, band 6
// shelf 2; other bands have none.
shelf_section* converted_shelf(reader& r) {
  channel_block& c = r.record->channel[r.channel];
  if (r.band == 0) return &c.shelf[0];
  if (r.band == 5) return &c.shelf[1];
  return nullptr;
}

// In a VERSION 1 file, TYPE 1 turns a band into a shelf. FREQ and GAIN may come before or after
// TYPE: what the band already holds is moved here, and later values are sent to the shelf by
// handle_value. The r.converting test keeps a second TYPE from overwriting the shelf with the
// neutral values below.
void peq_type(reader& r, int v) {
  if (r.version != 1 || v != 1 || r.converting) return;
  r.converting = true;
  peq_band& b = r.record->channel[r.channel].peq[r.band];
  if (shelf_section* s = converted_shelf(r)) {
    store(s->freq, b.freq, field::shelf_freq);
    store(s->gain, b.gain, field::shelf_gain);
  }
  // The band is left neutral, with zero gain, because the shelf takes over its effect. A q of 7 is
  // what the text "0.7" gives when read with one decimal.
  b.freq = 1000;
  b.gain = 0;
  b.q = 7;
}

}  // namespace

void handle_tag(reader& r) {
  // The name's position and length are set before dispatch, since handle_named_tag doesn't measure
  // the tag itself. For "/PEQ" they are 1 and 3.
  r.name_off = r.tag[0] == '/' ? 1 : 0;
  r.name_len = name_length(r.tag + r.name_off);
  handle_named_tag(r);
}

// The innermost open element decides which handler sees the tag. The skip state is tested first,
// so that nothing inside a skipped element is interpreted.
void handle_named_tag(reader& r) {
  const char* t = r.tag;
  if (t[0] == '?') return;  // processing instruction
  const bool end = t[0] == '/';
  const std::size_t n = r.tag_len;
  const bool empty = !end && n > 0 && t[n - 1] == '/';
  if (r.level == 0) return root_tag(r, end, empty);
  const std::uint8_t state = r.stack[r.level - 1];
  if (state == kSkip) return skip_tag(r, empty);
  // A value element holds text only. Its own end tag closes it, a child element is skipped whole,
  // and any other end tag is an error.
  if (is_value_element(state)) {
    if (end && ends_element(r, state)) return close_level(r);
    return unrecognised(r, end, empty);
  }
  switch (state) {
    case kPreset: return preset_tag(r, end, empty);
    case kChannel: return channel_tag(r, end, empty);
    case kXo:
    case kPeq:
    case kShelf:
    case kLimiter:
    case kDynpeq: return section_tag(r, state, end, empty);
    case kSync: return sync_tag(r, end, empty);
    case kAppList:
    case kLibList:
    case kSpeakerList:
    case kSpeakerApps:
    case kBasisList:
    case kPre:
    case kSpeaker:
    case kSetup: return list_tag(r, state, end, empty);
    default: r.result = kReadNoRule; return;
  }
}

void handle_value(reader& r) {
  if (r.level == 0) return;
  const std::uint8_t state = r.stack[r.level - 1];
  if (!is_value_element(state)) return;  // indentation inside containers, skipped elements
  const std::uint8_t parent = r.level >= 2 ? r.stack[r.level - 2] : std::uint8_t{kNone};
  preset_record& p = *r.record;
  // Formed for every value, including those outside a CHANNEL, so r.channel must be a valid index
  // at all times.
  channel_block& c = p.channel[r.channel];
  int v = 0;
  switch (state) {
    case kAuthor:
      return;
    case kName:
      if (parent == kPreset) {
        // The two names are stored differently: the preset name is filled up with NULs, the
        // channel name with blanks.
        copy_cut(p.name, kPresetNameSize, r.value);
      } else {
        xml_get_string(c.name, r.value, kChannelNameSize);
      }
      return;
    case kLock:
      if (!number(r, 0, &v) || !range_of(field::lock).contains(v)) return;
      // The range is checked on the number from the file, before it is widened to the six low
      // bits.
      if (r.version <= 3 && (v & kLockNames)) v |= 0x3F;  // old files: the name lock meant all locks
      p.lock = static_cast<std::uint8_t>(v);
      return;
    case kPotmode:
      read_field(r, p.potmode, field::potmode);
      return;
    case kDelay:
      read_field(r, c.delay, field::delay);
      return;
    case kSysdelay:
      read_field(r, c.sysdelay, field::sysdelay);
      return;
    case kMute:
      if (!number(r, 0, &v)) return;
      // Mutes are one bit per channel in a field of the whole preset: channel index 2 is bit value
      // 4. Only 1 mutes; every other number clears the bit and leaves the other channels alone.
      if (v == 1) {
        p.mute = static_cast<std::uint8_t>(p.mute | (1u << r.channel));
      } else {
        p.mute = static_cast<std::uint8_t>(p.mute & ~(1u << r.channel));
      }
      return;
    case kPhase:
      read_field(r, c.phase, field::phase);
      return;
    case kRoute:
      read_field(r, c.route, field::route);
      return;
    case kGroupGain:
      if (number(r, 0, &v) && range_of(field::level_group).contains(v)) set_level_group(c, v);
      return;
    case kGroupMute:
      if (number(r, 0, &v) && range_of(field::mute_group).contains(v)) set_mute_group(c, v);
      return;
    case kGain:
      switch (parent) {
        case kChannel:
          read_field(r, c.gain, field::gain);
          return;
        case kPeq:
          // Read with one decimal whichever field receives it, so "-3.5" becomes -35. For a
          // converting band without a shelf the value is dropped.
          if (!number(r, 1, &v)) return;
          if (!r.converting) {
            store(c.peq[r.band].gain, v, field::peq_gain);
          } else if (shelf_section* s = converted_shelf(r)) {
            store(s->gain, v, field::shelf_gain);
          }
          return;
        case kShelf:
          read_field(r, c.shelf[r.shelf].gain, field::shelf_gain);
          return;
        case kLimiter:
          read_field(r, c.lim_gain, field::lim_gain);
          return;
        default:
          break;
      }
      break;
    case kFreq:
      if (!number(r, 0, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].freq[r.freq_id], v, field::xo_freq); return;
        case kPeq:
          if (!r.converting) {
            store(c.peq[r.band].freq, v, field::peq_freq);
          } else if (shelf_section* s = converted_shelf(r)) {
            store(s->freq, v, field::shelf_freq);
          }
          return;
        case kShelf: store(c.shelf[r.shelf].freq, v, field::shelf_freq); return;
        default: break;
      }
      break;
    case kQ:
      if (!number(r, 1, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].q[r.q_id], v, field::xo_q); return;
        case kPeq:
          // A converting band keeps the neutral q set by peq_type, so a Q after TYPE is ignored
          // just as one before it was replaced.
          if (!r.converting) store(c.peq[r.band].q, v, field::peq_q);
          return;
        default: break;
      }
      break;
    case kType:
      if (!number(r, 0, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].type, v, field::xo_type); return;
        case kPeq: peq_type(r, v); return;
        default: break;
      }
      break;
    case kLimAttack:
      read_field(r, c.lim_attack, field::lim_attack);
      return;
    case kLimRelease:
      read_field(r, c.lim_release, field::lim_release);
      return;
    case kLimThreshold:
      read_field(r, c.lim_threshold, field::lim_threshold);
      return;
    case kDynAttack:
      // The four dynamic values belong to the whole preset although DYNPEQ stands inside a
      // CHANNEL, so a later channel's values replace those of an earlier one.
      read_field(r, p.dyn_attack, field::dyn_attack);
      return;
    case kDynRelease:
      read_field(r, p.dyn_release, field::dyn_release);
      return;
    case kDynThreshold:
      read_field(r, p.dyn_threshold, field::dyn_threshold);
      return;
    case kDynRatio:
      read_field(r, p.dyn_ratio, field::dyn_ratio);
      return;
    default:
      if (library_value(r, state, parent)) return;
      break;
  }
  r.result = kReadNoRule;  // a value element under a parent it never opens in
}

}  // namespace norvia::xml_reader
