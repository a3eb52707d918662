/*
 * Describes, checks and prints references to preset fields. The table kFields holds the name, the
 * kind and the home page of each field, and the lookups go through info, which indexes it by the
 * enum value. References are built by ref_to and page_ref, and model_has_field then tells whether
 * a given model really has what one points at. Building a reference checks nothing, so a reference
 * can name a field or channel that the model lacks.
 */
#include "model/field_ref.h"

#include <iterator>
#include <ostream>

#include "model/eq_sections.h"

namespace norvia {

namespace {

// One row of kFields. The channel flag is true for a field kept once per channel block and false
// for one of the record as a whole.
struct field_info {
  field_id id;
  const char* name;
  bool channel;
  field_page home;
};

// A row's position must equal its enum value, because info uses the value as the index. A new
// field goes at the same place here as in field_id.
constexpr field_info kFields[] = {
    {field_id::none, "none", false, field_page::none},
    {field_id::preset_name, "preset_name", false, field_page::create_preset},
    {field_id::lock, "lock", false, field_page::create_preset},
    {field_id::potmode, "potmode", false, field_page::channel_setup},
    {field_id::dyn_attack, "dyn_attack", false, field_page::peq},
    {field_id::dyn_release, "dyn_release", false, field_page::peq},
    {field_id::dyn_threshold, "dyn_threshold", false, field_page::peq},
    {field_id::dyn_ratio, "dyn_ratio", false, field_page::peq},
    {field_id::channel_name, "channel_name", true, field_page::channel_setup},
    {field_id::route, "route", true, field_page::routing},
    {field_id::gain, "gain", true, field_page::channel_setup},
    {field_id::polarity, "polarity", true, field_page::channel_setup},
    {field_id::mute, "mute", true, field_page::channel_setup},
    {field_id::level_group, "level_group", true, field_page::channel_setup},
    {field_id::mute_group, "mute_group", true, field_page::channel_setup},
    {field_id::hp_type, "hp_type", true, field_page::crossover},
    {field_id::hp_freq, "hp_freq", true, field_page::crossover},
    {field_id::hp_q, "hp_q", true, field_page::crossover},
    {field_id::lp_type, "lp_type", true, field_page::crossover},
    {field_id::lp_freq, "lp_freq", true, field_page::crossover},
    {field_id::lp_q, "lp_q", true, field_page::crossover},
    {field_id::band_freq, "band_freq", true, field_page::peq},
    {field_id::band_q, "band_q", true, field_page::peq},
    {field_id::band_gain, "band_gain", true, field_page::peq},
    {field_id::shelf_freq, "shelf_freq", true, field_page::peq},
    {field_id::shelf_gain, "shelf_gain", true, field_page::peq},
    {field_id::limiter_attack, "limiter_attack", true, field_page::limiter},
    {field_id::limiter_release, "limiter_release", true, field_page::limiter},
    {field_id::limiter_threshold, "limiter_threshold", true, field_page::limiter},
    {field_id::limiter_gain, "limiter_gain", true, field_page::limiter},
    {field_id::delay, "delay", true, field_page::delay},
    {field_id::system_delay, "system_delay", true, field_page::delay},
};

// Walks the table with a counter, so a swapped or skipped row stops the build. Rows missing at the
// very end pass this check, and info returns null for their fields.
constexpr bool fields_in_order() {
  int i = 0;
  for (const field_info& f : kFields)
    if (static_cast<int>(f.id) != i++) return false;
  return true;
}
static_assert(fields_in_order(), "kFields must list the fields in enum order");

// Null for a value past the table, such as one cast from an integer. The callers turn that into a
// neutral answer: false, "?" or no page.
const field_info* info(field_id f) {
  const auto i = static_cast<std::size_t>(f);
  return i < std::size(kFields) ? &kFields[i] : nullptr;
}

bool is_dynamic_eq(field_id f) {
  return f == field_id::dyn_attack || f == field_id::dyn_release || f == field_id::dyn_threshold ||
         f == field_id::dyn_ratio;
}

constexpr std::uint8_t kAllLocks = kLockDelay | kLockPeq | kLockXover | kLockDynamics | kLockRouting |
                                   kLockLink | kLockNames | kLockFactory;

// True for exactly one known lock bit. Clearing the lowest set bit must leave nothing: 4 & 3 is 0
// and passes, 6 & 5 is 4 and fails. Index 0 needs its own test, since it would pass that one too.
bool single_lock_flag(int index) {
  return index > 0 && index <= 0xFF && (index & (index - 1)) == 0 && (index & ~kAllLocks) == 0;
}

}  // namespace

bool is_channel_field(field_id f) {
  const field_info* i = info(f);
  return i != nullptr && i->channel;
}

const char* field_name(field_id f) {
  const field_info* i = info(f);
  return i != nullptr ? i->name : "?";
}

// The switch has no default, so that a compiler can warn about a page added to the enum but not
// here. The "?" after it serves values outside the enum.
const char* page_name(field_page p) {
  switch (p) {
    case field_page::none: return "none";
    case field_page::routing: return "routing";
    case field_page::link_simulation: return "link_simulation";
    case field_page::channel_setup: return "channel_setup";
    case field_page::crossover: return "crossover";
    case field_page::peq: return "peq";
    case field_page::limiter: return "limiter";
    case field_page::delay: return "delay";
    case field_page::channel_tools: return "channel_tools";
    case field_page::create_preset: return "create_preset";
    case field_page::system_response: return "system_response";
  }
  return "?";
}

field_page home_page(field_id f) {
  const field_info* i = info(f);
  return i != nullptr ? i->home : field_page::none;
}

// The dynamic EQ fields belong to the record but are shown on the Sub channel's tab, so the
// channel argument is overridden for them: ref_to(field_id::dyn_ratio, 3) still refers to channel
// 0.
field_ref ref_to(field_id f, int channel, int index) {
  field_ref ref;
  ref.page = home_page(f);
  ref.channel = is_dynamic_eq(f) ? 0 : channel;
  ref.field = f;
  ref.index = index;
  return ref;
}

field_ref page_ref(field_page page, int channel) {
  field_ref ref;
  ref.page = page;
  ref.channel = channel;
  return ref;
}

// A page set in the reference wins over the field's home page. With neither a page nor a field the
// result is none.
field_page page_of(const field_ref& ref) { return ref.page != field_page::none ? ref.page : home_page(ref.field); }

bool model_has_field(int type, const field_ref& ref) {
  if (!valid_device_type(type)) return false;
  const bool qsb = type == kQSB61;
  const int ch = ref.channel;
  // The device type code itself serves as the number of channels here.
  const bool channel_in_model = ch >= 0 && ch < type;
  // A page-only reference is settled before the field checks; channel -1 stands for a page without
  // a channel tab.
  if (ref.field == field_id::none) return ch == -1 || channel_in_model;
  // Values outside the table must be refused here, or the default case below would accept them.
  if (info(ref.field) == nullptr) return false;
  if (is_channel_field(ref.field) && !channel_in_model) return false;
  switch (ref.field) {
    case field_id::lock:
      return !qsb && single_lock_flag(ref.index);
    case field_id::potmode:
      // Channel -1 means the mode of the whole device, 0 and up the potentiometer of that channel.
      return qsb && (ch == -1 || channel_in_model);
    case field_id::dyn_attack:
    case field_id::dyn_release:
    case field_id::dyn_threshold:
    case field_id::dyn_ratio:
      return qsb;
    case field_id::mute:
    case field_id::level_group:
    case field_id::mute_group:
    case field_id::system_delay:
    case field_id::limiter_gain:
      return !qsb;
    case field_id::hp_type:
    case field_id::hp_freq:
    case field_id::hp_q:
      return has_high_pass(type, ch);
    case field_id::band_freq:
    case field_id::band_q:
    case field_id::band_gain:
      // Index 2 is thus a band on an amplifier but not on the QSB61, which ends at index 1.
      return ref.index >= 0 && ref.index < eq_band_count(type);
    case field_id::shelf_freq:
    case field_id::shelf_gain:
      // Index 1, the high shelf, is on every model; index 0 depends on the low shelf.
      return ref.index == 1 || (ref.index == 0 && has_low_shelf(type));
    default:
      return true;
  }
}

std::ostream& operator<<(std::ostream& os, field_id f) { return os << field_name(f); }

std::ostream& operator<<(std::ostream& os, field_page p) { return os << page_name(p); }

std::ostream& operator<<(std::ostream& os, const field_ref& ref) {
  os << ref.page << ' ' << ref.field;
  if (ref.channel >= 0) os << " ch " << ref.channel;
  // For these fields index 0 is a real choice, such as the first band, so it is printed too.
  // Elsewhere an index shows up only when it is not 0, which makes a stray one visible.
  const bool indexed = ref.field == field_id::lock || ref.field == field_id::band_freq ||
                       ref.field == field_id::band_q || ref.field == field_id::band_gain ||
                       ref.field == field_id::shelf_freq || ref.field == field_id::shelf_gain;
  if (indexed || ref.index != 0) os << " [" << ref.index << ']';
  return os;
}

}  // namespace norvia
