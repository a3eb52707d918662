/*
 * Compares two presets by turning each compared field into the text a user reads and recording the
 * pairs whose texts differ. diff_presets builds a differ, whose run walks the preset's own fields,
 * then the channels both presets have, then those only one has. Each field goes through add, which
 * drops equal pairs and names the scope, so the list keeps the order of the calls. diff_text and
 * diff_json turn that list into output. Because texts and not raw values are compared, a
 * difference that the formatting hides is not reported.
 */
#include "cli/preset_diff.h"

#include <cstdio>

#include "cli/nvp.h"
#include "model/routing.h"

namespace norvia {

namespace {

// fmt must hold exactly one conversion for a double; snprintf cuts the result at 47 characters.
std::string format(const char* fmt, double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
// For fields stored in tenths: raw -45 with " dB" gives "-4.5 dB".
std::string tenths(int raw, const char* unit) { return format("%.1f", raw / 10.0) + unit; }
std::string whole(int v, const char* unit) { return std::to_string(v) + unit; }
// Delays are stored in centimetres: 343 gives "3.43 m".
std::string metres(int cm) { return format("%.2f m", cm / 100.0); }

// Trailing blanks are dropped because channel names can be padded with them; names that differ
// only there count as equal.
std::string quoted(const char* bytes, std::size_t size) {
  std::string s = name_to_utf8(bytes, size);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return "\"" + s + "\"";
}

// Null for a type without a name, which lets xo_type_name fall back to the number, as in "type 7".
const char* hp_type_name(int t) {
  switch (t) {
    case 0: return "Q 1.2";
    case 1: return "Butterworth 2.";
    case 2: return "Linkwitz-Riley 4.";
    default: return nullptr;
  }
}
// Type 0 means off only in section 1, the low-pass; in the high-pass it is the "Q 1.2" filter.
std::string xo_type_name(int section, int t) {
  if (section == 1 && t == 0) return "OFF";
  const char* n = hp_type_name(t);
  return n != nullptr ? n : "type " + std::to_string(t);
}

std::string level_group_name(int g) {
  switch (g) {
    case 0: return "independent";
    case 1: return "Gr 1";
    case 2: return "Gr 2";
    default: return "code " + std::to_string(g);
  }
}
// Code 1 has no name and prints as "code 1", like any other value outside the list.
std::string mute_group_name(int g) {
  switch (g) {
    case 0: return "independent";
    case 2: return "Gr 1 strong";
    case 3: return "Gr 1 weak";
    case 4: return "Gr 2 strong";
    case 5: return "Gr 2 weak";
    default: return "code " + std::to_string(g);
  }
}

// Bit n selects names[n], so the table must stay in the order of the flag bits. A lock of 130 has
// bits 1 and 7 set and gives "PEQ, Factory Preset".
std::string lock_names(int lock) {
  static const char* const names[8] = {"Delay", "PEQ", "Crossover / System Delay", "Limiter",
                                       "Routing & Polarity", "Mute- / Level-Link", "Names",
                                       "Factory Preset"};
  std::string s;
  for (int bit = 0; bit < 8; ++bit) {
    if ((lock & (1 << bit)) == 0) continue;
    if (!s.empty()) s += ", ";
    s += names[bit];
  }
  return s.empty() ? "none" : s;
}

// The input mode the editor starts a preset of this model in, which gives
// the route numbers their names.
int start_input_mode(int type) { return type == kQSB61 ? 2 : 0; }

// ch must be below 3 for the kQSB61 and below 4 for other models.
const char* caption(int type, int ch) {
  static const char* const rk[4] = {"Out A", "Out B", "Out C", "Out D"};
  static const char* const qsb[3] = {"Sub", "Out A", "Out B"};
  return type == kQSB61 ? qsb[ch] : rk[ch];
}

// The frequency and Q pair a crossover section uses: pair 2 for type 2.
int xo_pair(const xo_section& s) { return s.type == 2 ? 1 : 0; }

// Holds references to both records, so they must outlive it; diff_presets uses it as a temporary
// within one call.
class differ {
 public:
  differ(const preset_record& a, int ta, const preset_record& b, int tb)
      : a_(a), b_(b), ta_(ta), tb_(tb) {}

  std::vector<preset_difference> run() {
    preset_fields();
    // The type value doubles as the channel count. With types 3 and 4, channels 0..2 are compared
    // field by field, and channel 3 is reported once as present on one side and absent on the
    // other.
    const int common = ta_ < tb_ ? ta_ : tb_;
    for (int ch = 0; ch < common; ++ch) channel_fields(ch);
    for (int ch = common; ch < ta_ || ch < tb_; ++ch) {
      const bool in_a = ch < ta_;
      add(ch, "channel", in_a ? "present" : "absent", in_a ? "absent" : "present");
    }
    // Moves the list out of the object, so run is meant for one call per differ.
    return std::move(out_);
  }

 private:
  void add(int ch, const std::string& field, const std::string& va, const std::string& vb) {
    if (va == vb) return;
    std::string scope = "Preset";
    if (ch >= 0) {
      // Caption and name come from the first preset as long as it has the channel, otherwise from
      // the second. A renamed channel is therefore listed under its old name.
      const int type = ch < ta_ ? ta_ : tb_;
      const preset_record& r = ch < ta_ ? a_ : b_;
      scope = std::string(caption(type, ch)) + " " +
              quoted(r.channel[ch].name, sizeof r.channel[ch].name);
    }
    out_.push_back({ch, scope, field, va, vb});
  }

  void preset_fields() {
    add(-1, "model", model_name(ta_), model_name(tb_));
    add(-1, "name", quoted(a_.name, sizeof a_.name), quoted(b_.name, sizeof b_.name));
    // With a kQSB61 on one side only, both flags are false and just the model and the name are
    // compared here.
    const bool qsb = ta_ == kQSB61 && tb_ == kQSB61;
    const bool rk = ta_ != kQSB61 && tb_ != kQSB61;
    if (rk) add(-1, "locks", lock_names(a_.lock), lock_names(b_.lock));
    if (qsb) {
      auto pot = [](int m) { return m == 0 ? std::string("Gain") : m == 1 ? std::string("Limiter") : whole(m, ""); };
      add(-1, "Poti Mode", pot(a_.potmode), pot(b_.potmode));
      // Off is a special value of the ratio, so switching the function on or off reports this
      // field and the ratio below.
      auto dyn_on = [](const preset_record& r) { return r.dyn_ratio == kDynEqOff ? "OFF" : "ON"; };
      add(-1, "Bass Dyn.", dyn_on(a_), dyn_on(b_));
      add(-1, "Bass Dyn. attack", whole(a_.dyn_attack, " ms"), whole(b_.dyn_attack, " ms"));
      // Release times are stored in steps of 10 ms: 25 gives "250 ms".
      add(-1, "Bass Dyn. release", whole(a_.dyn_release * 10, " ms"), whole(b_.dyn_release * 10, " ms"));
      add(-1, "Bass Dyn. threshold", whole(a_.dyn_threshold, " dB"), whole(b_.dyn_threshold, " dB"));
      add(-1, "Bass Dyn. ratio", whole(a_.dyn_ratio, ""), whole(b_.dyn_ratio, ""));
    }
  }

  // The kQSB61 stores this gain in whole decibels, the others in tenths: raw 6 is "6 dB" there and
  // "0.6 dB" elsewhere.
  std::string gain(const preset_record& r, int type, int ch) const {
    const int g = r.channel[ch].gain;
    return type == kQSB61 ? whole(g, " dB") : tenths(g, " dB");
  }

  void channel_fields(int ch) {
    const channel_block& x = a_.channel[ch];
    const channel_block& y = b_.channel[ch];
    add(ch, "name", quoted(x.name, sizeof x.name), quoted(y.name, sizeof y.name));
    // Each side is named with its own model and start mode, since a route number has a name only
    // together with these.
    add(ch, "input routing", route_name(ta_, start_input_mode(ta_), x.route),
        route_name(tb_, start_input_mode(tb_), y.route));
    add(ch, "gain", gain(a_, ta_, ch), gain(b_, tb_, ch));
    add(ch, "polarity", x.phase == 0 ? "0°" : "180°", y.phase == 0 ? "0°" : "180°");
    if (ta_ != kQSB61 && tb_ != kQSB61) {
      // The mute field belongs to the whole preset, with one bit per channel: 5 is binary 101 and
      // mutes channels 0 and 2.
      auto muted = [ch](const preset_record& r) { return (r.mute >> ch) & 1 ? "muted" : "not muted"; };
      add(ch, "mute", muted(a_), muted(b_));
      add(ch, "level group", level_group_name(level_group(x)), level_group_name(level_group(y)));
      add(ch, "mute group", mute_group_name(mute_group(x)), mute_group_name(mute_group(y)));
    }
    static const char* const section_names[2] = {"High Pass", "Low Pass"};
    for (int s = 0; s < 2; ++s) {
      const xo_section& p = x.xo[s];
      const xo_section& q = y.xo[s];
      const std::string name = section_names[s];
      add(ch, name + " type", xo_type_name(s, p.type), xo_type_name(s, q.type));
      // A low-pass that is off in both has no frequency a user can see.
      if (s == 1 && p.type == 0 && q.type == 0) continue;
      // Each side reads the pair its own type uses. If one preset has type 1 and the other type 2,
      // freq[0] of the first is compared with freq[1] of the second, because those are the values
      // in effect.
      add(ch, name + " frequency", whole(p.freq[xo_pair(p)], " Hz"), whole(q.freq[xo_pair(q)], " Hz"));
      add(ch, name + " Q", tenths(p.q[xo_pair(p)], ""), tenths(q.q[xo_pair(q)], ""));
    }
    for (int n = 0; n < kPeqBands; ++n) {
      const peq_band& p = x.peq[n];
      const peq_band& q = y.peq[n];
      const std::string name = "PEQ " + std::to_string(n + 1);
      add(ch, name + " frequency", whole(p.freq, " Hz"), whole(q.freq, " Hz"));
      add(ch, name + " Q", tenths(p.q, ""), tenths(q.q, ""));
      add(ch, name + " gain", tenths(p.gain, " dB"), tenths(q.gain, " dB"));
    }
    static const char* const shelf_names[2] = {"Low Shelf", "High Shelf"};
    for (int s = 0; s < 2; ++s) {
      const std::string name = shelf_names[s];
      add(ch, name + " frequency", whole(x.shelf[s].freq, " Hz"), whole(y.shelf[s].freq, " Hz"));
      add(ch, name + " gain", tenths(x.shelf[s].gain, " dB"), tenths(y.shelf[s].gain, " dB"));
    }
    add(ch, "limiter attack", whole(x.lim_attack, " ms"), whole(y.lim_attack, " ms"));
    add(ch, "limiter release", whole(x.lim_release * 10, " ms"), whole(y.lim_release * 10, " ms"));
    add(ch, "limiter threshold", whole(x.lim_threshold, " dB"), whole(y.lim_threshold, " dB"));
    add(ch, "limiter gain", whole(x.lim_gain, " dB"), whole(y.lim_gain, " dB"));
    add(ch, "delay", metres(x.delay), metres(y.delay));
    if (ta_ != kQSB61 && tb_ != kQSB61) add(ch, "system delay", metres(x.sysdelay), metres(y.sysdelay));
  }

  const preset_record& a_;
  const preset_record& b_;
  int ta_, tb_;
  std::vector<preset_difference> out_;
};

}  // namespace

std::vector<preset_difference> diff_presets(const preset_record& a, int type_a,
                                            const preset_record& b, int type_b) {
  return differ(a, type_a, b, type_b).run();
}

// An empty list gives an empty string, so equal presets produce no lines.
std::string diff_text(const std::vector<preset_difference>& d) {
  std::string s;
  for (const preset_difference& x : d) s += x.scope + ": " + x.field + ": " + x.a + " -> " + x.b + "\n";
  return s;
}

nlohmann::ordered_json diff_json(const std::vector<preset_difference>& d) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const preset_difference& x : d) {
    nlohmann::ordered_json e;
    // Both arms are wrapped in the JSON type because the conditional operator needs a common one.
    e["channel"] = x.channel < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(x.channel + 1);
    e["scope"] = x.scope;
    e["field"] = x.field;
    e["a"] = x.a;
    e["b"] = x.b;
    list.push_back(std::move(e));
  }
  nlohmann::ordered_json j;
  // Must follow the same list as "differences": presets that differ only in uncompared bytes count
  // as equal.
  j["equal"] = d.empty();
  j["differences"] = std::move(list);
  return j;
}

}  // namespace norvia
