// Draws the description pictures of the application library as SVG.
//
//   make_pictures PRESET.json DESC.json OUT_EN.svg OUT_DE.svg
//
// PRESET.json is the preset's own source (the JSON of "nvp show"), so the
// picture shows the settings the preset file really holds: which inputs feed
// which amplifier channel, each channel's name, crossover, limiter and delay,
// and the speaker it drives. DESC.json adds the words a reader needs, in
// English and German:
//   {"title": [en, de], "inputs": {"A": [en, de], ...},
//    "speakers": [[en, de], ...one per channel], "note": [en, de]}
// scripts/make-library.sh runs it for every preset of the library.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/preset_json.h"
#include "model/preset.h"
#include "model/routing.h"

namespace {

using nlohmann::json;
using norvia::preset_record;

constexpr int kWidth = 520;
constexpr int kHeight = 300;

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// UTF-8 bytes of accented letters match no case and are copied unchanged.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The text of a [en, de] pair, or `fallback` when it is missing.
std::string pick(const json& pair, int de, const std::string& fallback) {
  // The language flag doubles as the index, so it must be 0 or 1. A null value, an array of
  // another length or an entry that is not a string gives the fallback; an empty string counts as
  // present and is returned.
  if (pair.is_array() && pair.size() == 2 && pair[de].is_string()) return pair[de].get<std::string>();
  return fallback;
}

// Removes trailing spaces only; leading ones stay. A name that is empty or all spaces gives an
// empty string.
std::string trim(const std::string& s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// Names a route mask bit as DESC.json spells it under "inputs". The order follows the bit numbers
// and must match the tables in source_label; a bit outside 0 to kSources - 1 would read past the
// array.
const char* source_key(int bit) {
  static const char* const keys[norvia::kSources] = {"A",  "B",  "C",  "D",  "d1L", "d1R",
                                                     "d2L", "d2R", "O1", "O2", "O3",  "O4"};
  return keys[bit];
}

std::string source_label(int bit, int de) {
  static const char* const en[norvia::kSources] = {"Input A", "Input B", "Input C", "Input D",
                                                   "Digital 1 L", "Digital 1 R", "Digital 2 L",
                                                   "Digital 2 R", "Dante 1", "Dante 2", "Dante 3",
                                                   "Dante 4"};
  static const char* const dee[norvia::kSources] = {"Eingang A", "Eingang B", "Eingang C", "Eingang D",
                                                    "Digital 1 L", "Digital 1 R", "Digital 2 L",
                                                    "Digital 2 R", "Dante 1", "Dante 2", "Dante 3",
                                                    "Dante 4"};
  return de ? dee[bit] : en[bit];
}

std::string filter_type(int type, bool low_pass, int de) {
  // Type 0 means "off" for a low-pass only; for a high-pass it is a real filter and gets the first
  // name below. Numbers outside 0 to 2 also take the first name.
  if (low_pass && type == 0) return de ? "aus" : "off";
  static const char* const names[3] = {"Q1.2", "BW12", "LR24"};
  return names[type < 0 || type > 2 ? 0 : type];
}

// Frequency of a crossover section as the filter uses it (pair 2 for type 2).
int xo_freq(const norvia::xo_section& s) { return s.type == 2 ? s.freq[1] : s.freq[0]; }

// Works in whole centimetres to avoid rounding, and pads the remainder to two digits: 345 becomes
// 3.45 m (3,45 m in German) and 5 becomes 0.05 m.
std::string metres(int cm, int de) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d%c%02d m", cm / 100, de ? ',' : '.', cm % 100);
  return buf;
}

struct box {
  int x, y, w, h;
};

void rect(std::ostringstream& o, const box& b, const char* fill, const char* stroke) {
  o << "  <rect x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.w << "\" height=\"" << b.h
    << "\" rx=\"4\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"/>\n";
}

// y is the baseline, not the top, of the text. The string is escaped here, so callers pass it raw;
// escaping it beforehand would show the entities in the picture.
void text(std::ostringstream& o, int x, int y, int size, const char* weight, const char* fill,
          const std::string& s) {
  o << "  <text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" font-weight=\"" << weight
    << "\" fill=\"" << fill << "\">" << escape(s) << "</text>\n";
}

// A cubic curve whose two control points share the middle x, so it leaves and arrives
// horizontally. From 130,60 to 180,100 they are 155,60 and 155,100. With equal heights it is a
// straight line.
void line(std::ostringstream& o, int x1, int y1, int x2, int y2, const char* stroke) {
  o << "  <path d=\"M" << x1 << " " << y1 << " C" << (x1 + x2) / 2 << " " << y1 << " " << (x1 + x2) / 2
    << " " << y2 << " " << x2 << " " << y2 << "\" fill=\"none\" stroke=\"" << stroke
    << "\" stroke-width=\"1.5\"/>\n";
}

// Builds the whole SVG as a string in one language. A first pass over the channels finds the
// sources in use, which sets the height of the left column; then the source boxes are laid out,
// and last each channel is drawn with its lines and its speaker.
std::string picture(const preset_record& r, int type, const json& desc, int de) {
  // The type number serves as the channel count, so it must be at least 1: the row height below is
  // divided by it.
  const int channels = type;
  // Sources in use, in the analog input mode the library presets are made for.
  std::vector<int> sources;
  std::uint16_t used = 0;
  // Joins the masks of the channels, so a source feeding several of them still gets a single box.
  for (int ch = 0; ch < channels; ++ch) used |= norvia::route_mask(type, 0, r.channel[ch].route);
  for (int bit = 0; bit < norvia::kSources; ++bit) {
    if (used & (1u << bit)) sources.push_back(bit);
  }

  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\">\n";
  o << "  <rect x=\"0\" y=\"0\" width=\"" << kWidth << "\" height=\"" << kHeight << "\" fill=\"#ffffff\"/>\n";
  text(o, 10, 20, 14, "bold", "#1a3c6e", pick(desc.value("title", json()), de, trim(r.name)));

  const int top = 46, bottom = 262;
  text(o, 10, top - 6, 10, "bold", "#555555", de ? "Quellen" : "Sources");
  text(o, 180, top - 6, 10, "bold", "#555555",
       std::string(norvia::model_name(type)) + (de ? " Kanäle" : " channels"));
  text(o, 375, top - 6, 10, "bold", "#555555", de ? "Lautsprecher" : "Speakers");

  // Rows: sources on the left, channels in the middle, speakers on the right.
  const int n_src = static_cast<int>(sources.size());
  // Guards the division when no channel has a source. The box height then comes out negative, but
  // the loop that would use it does not run.
  const int src_pitch = n_src ? (bottom - top) / n_src : 0;
  const int ch_pitch = (bottom - top) / channels;
  // Boxes fill their row less a 6-pixel gap, up to a limit: four channels have rows of 54 and
  // boxes of 48, two have rows of 108 and boxes held at 52.
  const int src_h = std::min(34, src_pitch - 6), ch_h = std::min(52, ch_pitch - 6);
  // Indexed by source bit, not by row, so the channel loop can look up a line's start from its
  // mask. Entries of unused sources stay 0 and are not read, as each channel's mask is part of the
  // union above.
  std::vector<int> src_mid(norvia::kSources, 0);
  for (int i = 0; i < n_src; ++i) {
    const int bit = sources[i];
    const box b{10, top + i * src_pitch + (src_pitch - src_h) / 2, 120, src_h};
    src_mid[bit] = b.y + b.h / 2;
    const bool dante = bit >= 8;
    rect(o, b, dante ? "#fbe9d0" : "#e3eefb", dante ? "#c77d1a" : "#3a6ea5");
    text(o, b.x + 6, b.y + 14, 11, "bold", "#222222", source_label(bit, de));
    const json inputs = desc.value("inputs", json::object());
    // An input without a description yields null here, then an empty string, and the box keeps
    // just its label.
    const std::string what = pick(inputs.value(source_key(bit), json()), de, "");
    if (!what.empty()) text(o, b.x + 6, b.y + 27, 10, "normal", "#444444", what);
  }

  const json speakers = desc.value("speakers", json::array());
  for (int ch = 0; ch < channels; ++ch) {
    const norvia::channel_block& c = r.channel[ch];
    const box a{180, top + ch * ch_pitch + (ch_pitch - ch_h) / 2, 160, ch_h};
    const int mid = a.y + a.h / 2;
    const std::uint16_t mask = norvia::route_mask(type, 0, c.route);
    for (int bit = 0; bit < norvia::kSources; ++bit) {
      // 130 is the right edge of the source boxes (10 + 120); the two must change together.
      if (mask & (1u << bit)) line(o, 130, src_mid[bit], a.x, mid, "#7a8ea8");
    }
    rect(o, a, "#f2f2f2", "#333333");
    const std::string letter(1, static_cast<char>('A' + ch));
    text(o, a.x + 6, a.y + 14, 11, "bold", "#222222",
         (de ? "Ausgang " : "Out ") + letter + ": " + trim(c.name));
    // Section 0 is the high-pass and section 1 the low-pass. A low-pass of type 0 is written
    // without its frequency, as in "HP 80 Hz LR24, LP off".
    std::string xo = "HP " + std::to_string(xo_freq(c.xo[0])) + " Hz " + filter_type(c.xo[0].type, false, de);
    xo += de ? ", TP " : ", LP ";
    xo += c.xo[1].type == 0 ? filter_type(0, true, de)
                            : std::to_string(xo_freq(c.xo[1])) + " Hz " + filter_type(c.xo[1].type, true, de);
    text(o, a.x + 6, a.y + 28, 9, "normal", "#333333", xo);
    std::string dyn = "Limiter " + std::to_string(c.lim_threshold) + " dB";
    if (c.delay) dyn += ", Delay " + metres(c.delay, de);
    text(o, a.x + 6, a.y + 41, 9, "normal", "#333333", dyn);

    // Centred on the channel box, so the connecting line runs level: in a box 48 high, 7 + 17
    // gives the same middle as 48 / 2.
    const box s{375, a.y + (a.h - 34) / 2, 135, 34};
    line(o, a.x + a.w, mid, s.x, s.y + s.h / 2, "#333333");
    rect(o, s, "#e8f5e4", "#3d8b37");
    // The description may list fewer speakers than there are channels; the others show the channel
    // name alone.
    const json pair = ch < static_cast<int>(speakers.size()) ? speakers[ch] : json();
    text(o, s.x + 6, s.y + 14, 11, "bold", "#222222", trim(c.name));
    text(o, s.x + 6, s.y + 27, 10, "normal", "#444444", pick(pair, de, ""));
  }
  const std::string note = pick(desc.value("note", json()), de, "");
  if (!note.empty()) text(o, 10, 288, 10, "normal", "#8a1c1c", note);
  o << "</svg>\n";
  return o.str();
}

bool read_json(const char* path, json* j) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  try {
    *j = json::parse(in);
  } catch (const json::exception& e) {
    std::cerr << path << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

bool write_text(const char* path, const std::string& s) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << s;
  // Closing flushes the buffer, so a full disk may only show up now. Testing the stream before
  // this would miss it.
  out.close();
  if (!out) std::cerr << path << ": cannot be written\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage ends with 2, a failure while reading, converting or writing with 1, so a calling
  // script can tell them apart.
  if (argc != 5) {
    std::cerr << "usage: make_pictures PRESET.json DESC.json OUT_EN.svg OUT_DE.svg\n";
    return 2;
  }
  json preset_json, desc;
  if (!read_json(argv[1], &preset_json) || !read_json(argv[2], &desc)) return 1;
  preset_record r{};
  int type = 0;
  std::string error;
  if (!norvia::json_to_preset(preset_json, &r, &type, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  // Has to come before picture(), which would take this type number for a channel count.
  if (type == norvia::kQSB61) {
    std::cerr << argv[1] << ": the QSB61 has no application library\n";
    return 1;
  }
  // The German picture is written only if the English one succeeded; if the German one fails, the
  // English file remains.
  return write_text(argv[3], picture(r, type, desc, 0)) && write_text(argv[4], picture(r, type, desc, 1)) ? 0 : 1;
}
