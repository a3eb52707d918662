/*
 * Builds the factory default records and provides the basic operations on a preset record:
 * filling, comparing, printing and looking up its model. The record is handled as one block of
 * bytes, copied with memcpy and compared with memcmp, so its layout is pinned by assertions. The
 * defaults are computed once by constexpr functions and then only copied. Model lookups treat the
 * QSB61 as the special case and mostly let other type codes share the amplifiers' values.
 */
#include "model/preset.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>

namespace norvia {

// These offsets fix the byte layout; moving or resizing a field stops the build. The numbers
// follow from one another: four channel blocks of 96 bytes after offset 26 put potmode at 26 + 384
// = 410.
static_assert(offsetof(preset_record, name) == 0);
static_assert(offsetof(preset_record, text2) == 13);
static_assert(offsetof(preset_record, channel) == 26);
static_assert(offsetof(preset_record, potmode) == 410);
static_assert(offsetof(preset_record, mute) == 411);
static_assert(offsetof(preset_record, lock) == 412);
static_assert(offsetof(preset_record, dyn_attack) == 413);
static_assert(offsetof(preset_record, dyn_release) == 414);
static_assert(offsetof(preset_record, dyn_threshold) == 415);
static_assert(offsetof(preset_record, dyn_ratio) == 416);
static_assert(offsetof(preset_record, reserved) == 417);
static_assert(offsetof(channel_block, route) == 10);
static_assert(offsetof(channel_block, gain) == 12);
static_assert(offsetof(channel_block, groups) == 14);
static_assert(offsetof(channel_block, phase) == 15);
static_assert(offsetof(channel_block, xo) == 16);
// Two crossover sections of 8 bytes lead from 16 to 32, eight bands of 6 bytes on to 80, and two
// shelves of 4 bytes on to 88.
static_assert(offsetof(channel_block, peq) == 32);
static_assert(offsetof(channel_block, shelf) == 80);
static_assert(offsetof(channel_block, lim_attack) == 88);
static_assert(offsetof(channel_block, lim_release) == 89);
static_assert(offsetof(channel_block, lim_threshold) == 90);
static_assert(offsetof(channel_block, lim_gain) == 91);
static_assert(offsetof(channel_block, delay) == 92);
static_assert(offsetof(channel_block, sysdelay) == 94);
static_assert(offsetof(xo_section, freq) == 2);
static_assert(offsetof(xo_section, q) == 6);
static_assert(sizeof(xo_section) == 8 && sizeof(peq_band) == 6 && sizeof(shelf_section) == 4);

namespace {

// Channel block with the values shared by every default channel.
constexpr channel_block make_channel(const char (&name)[kChannelNameSize], std::uint8_t route,
                                     xo_section hp, xo_section lp,
                                     const std::uint16_t (&peq_freq)[kPeqBands],
                                     std::uint16_t shelf1, std::uint16_t shelf2) {
  // Zeroes every field not set below, among them channel gain, groups, limiter threshold and
  // delay.
  channel_block c{};
  // The parameter type admits only arrays of exactly kChannelNameSize characters, which is why the
  // literals are padded with blanks: "Bass" plus five blanks plus the NUL makes 10.
  for (std::size_t i = 0; i < kChannelNameSize; ++i) c.name[i] = name[i];
  c.route = route;
  c.xo[0] = hp;
  c.xo[1] = lp;
  // Q 7 means 0.7, the lowest value allowed. Gain 0 leaves the band off, so the frequency is just
  // where it starts when switched on.
  for (int b = 0; b < kPeqBands; ++b) c.peq[b] = peq_band{peq_freq[b], 7, 0, {0, 0}};
  c.shelf[0] = shelf_section{shelf1, 0, 0};
  c.shelf[1] = shelf_section{shelf2, 0, 0};
  c.lim_attack = 1;
  // In units of 10 ms, so 100 ms.
  c.lim_release = 10;
  return c;
}

// Both frequency pairs start at the same value, so changing the type does not move the frequency;
// the Q values are given per pair.
constexpr xo_section xo(std::uint8_t type, std::uint16_t f, std::uint8_t q1, std::uint8_t q2) {
  return xo_section{type, 0, {f, f}, {q1, q2}};
}

constexpr std::uint16_t kRkPeq[kPeqBands] = {50, 100, 300, 600, 1000, 3000, 8000, 12000};

constexpr preset_record make_rk_default(bool speaker) {
  preset_record r{};
  constexpr char kName[] = "Preset";
  constexpr char kText2[] = "programmed";
  // sizeof counts the NUL as well, so 7 bytes are copied here and 11 for the second text, both
  // within their 13-byte fields.
  for (std::size_t i = 0; i < sizeof kName; ++i) r.name[i] = kName[i];
  for (std::size_t i = 0; i < sizeof kText2; ++i) r.text2[i] = kText2[i];
  const char names[4][kChannelNameSize] = {"Out A    ", "Out B    ", "Out C    ", "Out D    "};
  for (int ch = 0; ch < kChannels; ++ch) {
    // Both arms are arrays of the same size, so the choice remains an array that can bind to
    // make_channel's reference parameter. Each output is routed by its own channel number.
    r.channel[ch] = make_channel(speaker ? "Default  " : names[ch], static_cast<std::uint8_t>(ch),
                                 xo(1, 35, 12, 7), xo(0, 120, 7, 7), kRkPeq, 200, 4000);
  }
  r.potmode = 7;
  return r;
}

constexpr preset_record make_qsb_default() {
  preset_record r{};
  constexpr char kName[] = "Preset";
  constexpr char kText2[] = "programmed";
  for (std::size_t i = 0; i < sizeof kName; ++i) r.name[i] = kName[i];
  for (std::size_t i = 0; i < sizeof kText2; ++i) r.text2[i] = kText2[i];
  // These two lists differ from kRkPeq only in the third entry, 500 and 1000 in place of 300.
  constexpr std::uint16_t bass_peq[kPeqBands] = {50, 100, 500, 600, 1000, 3000, 8000, 12000};
  constexpr std::uint16_t top_peq[kPeqBands] = {50, 100, 1000, 600, 1000, 3000, 8000, 12000};
  // The low-pass is type 2, which reads pair 1. The high shelf at 4000 Hz lies above the Sub's
  // limit of 500, but its gain is 0, so bring_into_range leaves it alone.
  r.channel[0] = make_channel("Bass     ", 2, xo(0, 50, 12, 7), xo(2, 120, 7, 7), bass_peq, 500, 4000);
  r.channel[1] = make_channel("Out A    ", 0, xo(2, 120, 12, 7), xo(0, 1000, 7, 7), top_peq, 1000, 4000);
  r.channel[2] = make_channel("Out B    ", 1, xo(2, 120, 12, 7), xo(0, 1000, 7, 7), top_peq, 1000, 4000);
  r.channel[3] = make_channel("Not Avail", 0, xo(1, 35, 12, 7), xo(0, 120, 7, 7), kRkPeq, 1000, 4000);
  r.potmode = 7;
  r.dyn_attack = 7;
  // Also in 10 ms steps, so 300 ms. The dynamic EQ starts switched off, and these values wait
  // until it is switched on.
  r.dyn_release = 30;
  r.dyn_threshold = -15;
  r.dyn_ratio = kDynEqOff;
  return r;
}

}  // namespace

// The initializers are constant expressions, so the records are ready before any dynamic
// initialization runs.
const preset_record preset_def = make_rk_default(false);
const preset_record preset_def2 = make_rk_default(true);
const preset_record preset_defqsb61 = make_qsb_default();

// Copies every byte, reserved ones included, so a fresh record compares equal to its default.
void Create_Default_Preset(preset_record* record) { std::memcpy(record, &preset_def, sizeof *record); }
void Create_Default_Preset_Speaker(preset_record* record) {
  std::memcpy(record, &preset_def2, sizeof *record);
}
void Create_Default_Preset_Qsb(preset_record* record) {
  std::memcpy(record, &preset_defqsb61, sizeof *record);
}

// Any type other than the QSB61, even an invalid one, gets the amplifier default. The speaker
// variant has to be asked for by its own function.
void new_default_record(preset_record& record, int type) {
  if (type == kQSB61) {
    Create_Default_Preset_Qsb(&record);
  } else {
    Create_Default_Preset(&record);
  }
}

// Bytes that no page shows count too: two names with the same text but different bytes after the
// NUL make the records differ.
bool operator==(const preset_record& a, const preset_record& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool valid_device_type(int type) { return type == kRK614 || type == kQSB61 || type == kRK856; }

// Null for an unknown code, which a caller must check before using the result as a string.
const char* model_name(int type) {
  switch (type) {
    case kRK614: return "RK614";
    case kQSB61: return "QSB61";
    case kRK856: return "RK856";
    default: return nullptr;
  }
}

// Ignores case, so "qsb61" finds the QSB61; surrounding blanks are not stripped and prevent a
// match. Returns 0 when no model fits.
int model_from_name(const std::string& name) {
  std::string upper = name;
  // The lambda takes unsigned char because toupper is undefined for negative values other than
  // EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (int type : {kRK614, kQSB61, kRK856}) {
    if (upper == model_name(type)) return type;
  }
  return 0;
}

int model_file_version(int type) { return type == kQSB61 ? 2 : 4; }

const char* model_stylesheet(int type) { return type == kQSB61 ? "QSB61.xsl" : "RK856.xsl"; }

namespace {
// Stops at the field's end as well as at a NUL, since a name may fill its field completely.
std::string field_text(const char* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && p[i] != '\0'; ++i) s += p[i];
  return s;
}
}  // namespace

// The casts to int matter, because a stream prints byte-sized fields as characters. The second
// text and the reserved bytes are not printed, so two unequal records can look the same here.
std::ostream& operator<<(std::ostream& os, const preset_record& r) {
  os << "{name=\"" << field_text(r.name, sizeof r.name) << "\" potmode=" << int(r.potmode)
     << " mute=" << int(r.mute) << " lock=" << int(r.lock) << " dyn={" << int(r.dyn_attack) << ','
     << int(r.dyn_release) << ',' << int(r.dyn_threshold) << ',' << int(r.dyn_ratio) << '}';
  for (int ch = 0; ch < kChannels; ++ch) {
    const channel_block& c = r.channel[ch];
    os << "\n  ch" << ch << " name=\"" << field_text(c.name, sizeof c.name) << "\" route=" << int(c.route)
       << " gain=" << c.gain << " groups=" << int(c.groups) << " phase=" << int(c.phase);
    // Both pairs are shown whichever the type reads; the default amplifier high-pass prints as
    // hp={1,35/35,12/7}.
    for (int s = 0; s < 2; ++s) {
      const xo_section& x = c.xo[s];
      os << (s == 0 ? " hp={" : " lp={") << int(x.type) << ',' << x.freq[0] << '/' << x.freq[1] << ','
         << int(x.q[0]) << '/' << int(x.q[1]) << '}';
    }
    os << " peq=[";
    for (int b = 0; b < kPeqBands; ++b) {
      os << (b ? " " : "") << c.peq[b].freq << ',' << int(c.peq[b].q) << ',' << int(c.peq[b].gain);
    }
    os << "] shelf=[" << c.shelf[0].freq << ',' << int(c.shelf[0].gain) << ' ' << c.shelf[1].freq << ','
       << int(c.shelf[1].gain) << "] lim={" << int(c.lim_attack) << ',' << int(c.lim_release) << ','
       << int(c.lim_threshold) << ',' << int(c.lim_gain) << "} delay=" << c.delay
       << " sysdelay=" << int(c.sysdelay);
  }
  return os << '}';
}

}  // namespace norvia
