// The 418-byte preset record: everything a user can set for one amplifier.
//
// The structure below is laid out so that its natural C++ layout is exactly
// the record's byte layout (every multi-byte field falls on an even offset),
// so whole-record and whole-block copies are plain byte copies that keep the
// reserved bytes too. The static_asserts in preset.cpp pin every offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace norvia {

// Device type codes; a code is also the number of channel blocks in use.
enum : int { kRK614 = 2, kQSB61 = 3, kRK856 = 4 };

constexpr int kChannels = 4;        // channel blocks in every record

// The number of channels of a model: its device type code, kept within the
// record's channel blocks for a code no model has.
constexpr int channel_count(int model) { return model < 0 ? 0 : model > kChannels ? kChannels : model; }
constexpr int kPeqBands = 8;
constexpr std::size_t kPresetNameSize = 13;   // 12 characters + NUL
constexpr std::size_t kChannelNameSize = 10;  // 9 characters + NUL

// Lock flags (tail byte `lock`).
enum : std::uint8_t {
  kLockDelay = 0x01,
  kLockPeq = 0x02,
  kLockXover = 0x04,   // crossover and system delay
  kLockDynamics = 0x08,
  kLockRouting = 0x10, // routing and polarity
  kLockLink = 0x20,    // mute/level link
  kLockNames = 0x40,
  kLockFactory = 0x80,
};

// Dynamic EQ ratio value that means "Bass Dyn." is off.
constexpr std::uint8_t kDynEqOff = 31;

struct xo_section {           // 8 bytes; xo[0] high-pass, xo[1] low-pass
  std::uint8_t type;          // HP: 0 "Q 1.2", 1 Butterworth, 2 Linkwitz-Riley; LP: 0 off
  std::uint8_t reserved;
  std::uint16_t freq[2];      // Hz, pairs 1 and 2
  std::uint8_t q[2];          // 0.1 units
};

struct peq_band {             // 6 bytes
  std::uint16_t freq;         // Hz
  std::uint8_t q;             // 0.1 units
  std::int8_t gain;           // 0.1 dB; 0 = band off
  std::uint8_t reserved[2];
};

struct shelf_section {        // 4 bytes; shelf[0] low shelf, shelf[1] high shelf
  std::uint16_t freq;         // Hz
  std::int8_t gain;           // 0.1 dB; 0 = off
  std::uint8_t reserved;
};

struct channel_block {        // 96 bytes
  char name[kChannelNameSize];  // 9 characters padded with blanks, NUL
  std::uint8_t route;
  std::uint8_t reserved1;
  std::int16_t gain;          // RK: 0.1 dB; QSB61: dB
  std::uint8_t groups;        // low nibble level group, high nibble mute group
  std::uint8_t phase;
  xo_section xo[2];
  peq_band peq[kPeqBands];
  shelf_section shelf[2];
  std::uint8_t lim_attack;    // ms
  std::uint8_t lim_release;   // 10 ms
  std::int8_t lim_threshold;  // dB
  std::int8_t lim_gain;       // dB
  std::uint16_t delay;        // cm
  std::uint8_t sysdelay;      // cm
  std::uint8_t reserved2;
};

struct preset_record {        // 418 bytes
  char name[kPresetNameSize];
  char text2[13];             // "programmed"; only ever copied
  channel_block channel[kChannels];
  std::uint8_t potmode;       // QSB61
  std::uint8_t mute;          // RK: bit per channel
  std::uint8_t lock;          // RK: kLock* flags
  std::uint8_t dyn_attack;    // QSB61 dynamic EQ, ms
  std::uint8_t dyn_release;   // 10 ms
  std::int8_t dyn_threshold;  // dB
  std::uint8_t dyn_ratio;     // kDynEqOff = off
  std::uint8_t reserved;
};

static_assert(sizeof(channel_block) == 96);
static_assert(sizeof(preset_record) == 418);

inline int level_group(const channel_block& c) { return c.groups & 0x0F; }
inline int mute_group(const channel_block& c) { return c.groups >> 4; }
inline void set_level_group(channel_block& c, int g) {
  c.groups = static_cast<std::uint8_t>((c.groups & 0xF0) | (g & 0x0F));
}
inline void set_mute_group(channel_block& c, int g) {
  c.groups = static_cast<std::uint8_t>((c.groups & 0x0F) | ((g & 0x0F) << 4));
}

bool operator==(const preset_record& a, const preset_record& b);
// Prints the fields, so that a failed comparison in a test is readable.
std::ostream& operator<<(std::ostream& os, const preset_record& r);

// ---- Device models --------------------------------------------------------

// True for 2, 3 and 4.
bool valid_device_type(int type);
// "RK614", "QSB61", "RK856"; nullptr for any other code.
const char* model_name(int type);
// Device type code of a model name, any case; 0 when unknown.
int model_from_name(const std::string& name);
// VERSION written to files: 4 for the amplifiers, 2 for the QSB61.
int model_file_version(int type);
// Style sheet named in the prolog: "RK856.xsl" or "QSB61.xsl".
const char* model_stylesheet(int type);

// ---- Default records ---------------------------------------------------------

extern const preset_record preset_def;       // RK856 / RK614 default
extern const preset_record preset_def2;      // the same, channels "Default  "
extern const preset_record preset_defqsb61;  // QSB61 default

void Create_Default_Preset(preset_record* record);
void Create_Default_Preset_Speaker(preset_record* record);
void Create_Default_Preset_Qsb(preset_record* record);

// The record part of the New command: fills `record` with the model's
// default record. The interface then marks
// its document new and opens the wizard (or the editor) for the model.
void new_default_record(preset_record& record, int type);

}  // namespace norvia
