#include "files/xml_write.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/crc.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/xml_read.h"

namespace norvia {

namespace {

std::size_t default_write(const void* data, std::size_t size, std::size_t count, std::FILE* fp) {
  return std::fwrite(data, size, count, fp);
}

// The first short write's system error is the reason the save reports.
void short_write(xml_out* state, int err) {
  if (state->error == 0) state->sys_errno = err;
  state->error = kWriteShort;
}

template <typename T>
T fail(std::string* reason, T result, const std::string& why) {
  if (reason) *reason = why;
  return result;
}

// What the system said, or `fallback` when a call failed without saying.
std::string reason_of(int err, const char* fallback) { return err != 0 ? system_reason(err) : std::string(fallback); }

// Bytes to the file through the test seam; a short write is recorded, the
// checksum is not touched.
void send_bytes(xml_out* state, const char* data, std::size_t n) {
  errno = 0;
  if (state->fp == nullptr || write_hook(data, 1, n, state->fp) != n) short_write(state, errno);
}

// The one place where bytes leave the writer. The checksum covers what was
// meant to be written, so a short write shows up as a read-back mismatch.
// Into memory the checksum is left to whoever holds the bytes: one pass over
// the whole text costs far less than a pass per tag.
void write_bytes(xml_out* state, const char* data, std::size_t n) {
  if (n == 0) return;
  if (state->mem != nullptr) {
    state->mem->append(data, n);
    return;
  }
  send_bytes(state, data, n);
  state->crc = crc16_bytes(state->crc, data, n);
}

// A primitive's text: built straight onto the end of the in-memory file, or
// into one piece that goes to the stream in a single write. Forced inline:
// out of line it costs about a sixth of the whole formatting time.
template <typename Build>
inline __attribute__((always_inline)) void put_text(xml_out* state, Build&& build) {
  std::string piece;
  build(state->mem != nullptr ? *state->mem : piece);
  if (state->mem == nullptr) write_bytes(state, piece.data(), piece.size());
}

void put_text_element(xml_out* state, const char* tag, const char* text, std::size_t max_len) {
  xml_write_tag(state, tag, "", false);
  xml_put_string(state, text, max_len);
  xml_write_tag(state, tag, nullptr, false);
}

void put_int_element(xml_out* state, const char* tag, const char* attributes, int value, int decimals) {
  xml_write_tag(state, tag, attributes, false);
  xml_put_int(state, value, decimals);
  xml_write_tag(state, tag, nullptr, false);
}

void put_int_element(xml_out* state, const char* tag, int value, int decimals) {
  put_int_element(state, tag, "", value, decimals);
}

std::string id_attribute(int n) { return "ID=\"" + std::to_string(n) + "\""; }

void write_xo(xml_out* state, const xo_section& xo, const char* id) {
  xml_write_tag(state, "XO", id, true);
  put_int_element(state, "FREQ", "ID=\"1\"", xo.freq[0], 0);
  put_int_element(state, "Q", "ID=\"1\"", xo.q[0], 1);
  put_int_element(state, "FREQ", "ID=\"2\"", xo.freq[1], 0);
  put_int_element(state, "Q", "ID=\"2\"", xo.q[1], 1);
  put_int_element(state, "TYPE", xo.type, 0);
  xml_write_tag(state, "XO", nullptr, true);
}

void write_channel(xml_out* state, const preset_record& record, int c, int type) {
  const bool qsb = (type == kQSB61);
  const channel_block& ch = record.channel[c];

  xml_write_tag(state, "CHANNEL", id_attribute(c + 1).c_str(), true);
  put_text_element(state, "NAME", ch.name, kChannelNameSize);
  put_int_element(state, "DELAY", ch.delay, 2);
  if (!qsb) put_int_element(state, "SYSDELAY", ch.sysdelay, 2);
  put_int_element(state, "GAIN", ch.gain, qsb ? 0 : 1);  // the QSB61 counts whole dB
  if (!qsb) put_int_element(state, "MUTE", (record.mute >> c) & 1, 0);
  put_int_element(state, "PHASE", ch.phase, 0);
  put_int_element(state, "ROUTE", ch.route, 0);
  if (!qsb) {
    put_int_element(state, "GROUP", "ID=\"GAIN\"", level_group(ch), 0);
    put_int_element(state, "GROUP", "ID=\"MUTE\"", mute_group(ch), 0);
  }
  write_xo(state, ch.xo[0], "ID=\"HP\"");
  write_xo(state, ch.xo[1], "ID=\"LP\"");

  const int bands = qsb ? 2 : kPeqBands;
  for (int b = 0; b < bands; ++b) {
    const peq_band& band = ch.peq[b];
    xml_write_tag(state, "PEQ", id_attribute(b + 1).c_str(), true);
    put_int_element(state, "FREQ", band.freq, 0);
    put_int_element(state, "GAIN", band.gain, 1);
    put_int_element(state, "Q", band.q, 1);
    xml_write_tag(state, "PEQ", nullptr, true);
  }

  if (qsb) {
    xml_write_shelf(state, ch.shelf[1], 1, type);  // the QSB61 has the high shelf only
  } else {
    xml_write_shelf(state, ch.shelf[0], 0, type);
    xml_write_shelf(state, ch.shelf[1], 1, type);
  }

  if (qsb && c == 0) {
    xml_write_tag(state, "DYNPEQ", "", true);
    // The note sits at the start of the next line, and the first child
    // follows it on that same line.
    Fwrite_P_crc(state, "<!--  nur in Channel 1; bezieht sich immer auf PEQ2  -->");
    put_int_element(state, "AT", record.dyn_attack, 0);
    put_int_element(state, "RT", record.dyn_release, -1);
    put_int_element(state, "THRESHOLD", record.dyn_threshold, 0);
    put_int_element(state, "RATIO", record.dyn_ratio, 0);
    xml_write_tag(state, "DYNPEQ", nullptr, true);
  }

  xml_write_tag(state, "LIMITER", "", true);
  put_int_element(state, "AT", ch.lim_attack, 0);
  put_int_element(state, "RT", ch.lim_release, -1);
  put_int_element(state, "THRESHOLD", ch.lim_threshold, 0);
  if (!qsb) put_int_element(state, "GAIN", ch.lim_gain, 0);
  xml_write_tag(state, "LIMITER", nullptr, true);

  xml_write_tag(state, "CHANNEL", nullptr, true);
}

// Everything before the checksum line. `type` must be valid.
void write_body(xml_out* state, const preset_record& record, int type) {
  const char* model = model_name(type);

  xml_write_tag(state, "?xml version=\"1.0\" encoding=\"utf-8\"?", "", true);
  state->indent = 0;
  const std::string sheet = std::string("?xml-stylesheet type=\"text/xsl\" href=\"") + model_stylesheet(type) + "\"?";
  xml_write_tag(state, sheet.c_str(), "", true);
  state->indent = 0;

  const std::string root_attributes =
      std::string("DEVICE=\"") + model + "\" VERSION=\"" + std::to_string(model_file_version(type)) + "\"";
  xml_write_tag(state, "PRESET", root_attributes.c_str(), true);
  put_text_element(state, "AUTHOR", model, std::strlen(model));
  put_text_element(state, "NAME", record.name, kPresetNameSize);
  if (type == kQSB61) {
    put_int_element(state, "POTMODE", record.potmode, 0);
  } else {
    put_int_element(state, "LOCK", record.lock, 0);
  }
  for (int c = 0; c < channel_count(type); ++c) write_channel(state, record, c, type);
  xml_write_tag(state, "PRESET", nullptr, true);
}

// "<!-->" + checksum of everything before, lowercase hex + "</!-->" + LF.
void write_checksum_line(xml_out* state, std::uint16_t crc) {
  char line[32];
  std::snprintf(line, sizeof line, "<!-->%x</!-->\n", static_cast<unsigned>(crc));
  Fwrite_crc(state, line);
}

// Reads back what the file at `fd` holds from its start, at most `limit`
// bytes. false when a read fails (errno says why).
bool read_back(int fd, std::size_t limit, std::string* bytes) {
  bytes->resize(limit);
  std::size_t have = 0;
  while (have < limit) {
    const ssize_t n = ::pread(fd, bytes->data() + have, limit - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes->resize(have);
  return true;
}

}  // namespace

write_fn write_hook = &default_write;

void Fwrite_crc(xml_out* state, const char* text) { write_bytes(state, text, std::strlen(text)); }

void Fwrite_P_crc(xml_out* state, const char* text) { write_bytes(state, text, std::strlen(text)); }

void xml_write_tag(xml_out* state, const char* tag, const char* attributes, bool line_end) {
  put_text(state, [&](std::string& text) {
    if (attributes == nullptr) {
      if (state->indent > 0) --state->indent;
      if (line_end) text.append(state->indent, '\t');
      text += "</";
      text += tag;
      text += ">\n";
    } else {
      text.append(state->indent, '\t');
      ++state->indent;
      text += '<';
      text += tag;
      if (attributes[0] != '\0') {
        text += ' ';
        text += attributes;
      }
      text += '>';
      if (line_end) text += '\n';
    }
  });
}

void xml_put_int(xml_out* state, int value, int decimals) {
  const long long v = value;
  const unsigned long long magnitude = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
  char digits[24];
  const std::size_t len = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  const auto n = static_cast<std::size_t>(decimals > 0 ? decimals : 0);
  put_text(state, [&](std::string& text) {
    if (v < 0) text += '-';
    if (n == 0) {
      text.append(digits, len);
      if (decimals < 0 && v != 0) text += '0';
    } else if (len <= n) {
      text += "0.";
      text.append(n - len, '0');
      text.append(digits, len);
    } else {
      text.append(digits, len - n);
      text += '.';
      text.append(digits + (len - n), n);
    }
  });
}

namespace {

void append_numref(std::string* text, unsigned code) {
  char ref[16];
  const int n = std::snprintf(ref, sizeof ref, "&#x%x;", code);
  text->append(ref, static_cast<std::size_t>(n));
}

}  // namespace

void xml_write_numref(xml_out* state, unsigned code) {
  put_text(state, [&](std::string& text) { append_numref(&text, code); });
}

void xml_put_string(xml_out* state, const char* text, std::size_t max_len) {
  put_text(state, [&](std::string& out) {
    for (std::size_t i = 0; i < max_len && text[i] != '\0'; ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b == '<') {
        out += "&lt;";
      } else if (b == '>') {
        out += "&gt;";
      } else if (b == '&') {
        out += "&amp;";
      } else if (b < 128) {
        out += static_cast<char>(b);
      } else {
        // 128..133 are the amplifier's arrow characters.
        append_numref(&out, b <= 133 ? 0x2190u + (b - 128u) : b);
      }
    }
  });
}

std::size_t escaped_size(unsigned char b) {
  switch (b) {
    case '<':
    case '>': return 4;  // "&lt;" "&gt;"
    case '&': return 5;  // "&amp;"
    default:
      if (b < 128) return 1;
      return b <= 133 ? 8 : 6;  // "&#x2190;" for the arrows, "&#xe4;" for the rest
  }
}

std::size_t escaped_length(const char* text, std::size_t max_len) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < max_len && text[i] != '\0'; ++i) n += escaped_size(static_cast<unsigned char>(text[i]));
  return n;
}

void xml_write_shelf(xml_out* state, const shelf_section& shelf, int index, int type) {
  const std::string id = (type == kQSB61) ? std::string() : id_attribute(index + 1);
  xml_write_tag(state, "SHELF", id.c_str(), true);
  put_int_element(state, "FREQ", shelf.freq, 0);
  put_int_element(state, "GAIN", shelf.gain, 1);
  xml_write_tag(state, "SHELF", nullptr, true);
}

// A preset file is under 6 KiB; room for it from the start saves regrowing.
constexpr std::size_t kFormatReserve = 8192;

std::string xml_format(const preset_record& record, int type) {
  std::string out;
  if (!valid_device_type(type)) return out;
  out.reserve(kFormatReserve);
  xml_out state;
  state.mem = &out;
  write_body(&state, record, type);
  write_checksum_line(&state, crc16_bytes(kCrcInit, out.data(), out.size()));
  return out;
}

namespace {

// The name `text` (at most max_len bytes) within the limit of one text in a
// file; false with the reason otherwise.
bool name_fits(const char* text, std::size_t max_len, const std::string& what, std::string* why) {
  const std::size_t n = escaped_length(text, max_len);
  if (n <= kMaxFileText) return true;
  *why = what + " takes " + std::to_string(n) + " characters in the file, at most " + std::to_string(kMaxFileText);
  return false;
}

// Every name the file of `type` carries fits. A name that does not would
// end the checksum scan (and the amplifier's reader) inside it.
bool names_fit(const preset_record& record, int type, std::string* why) {
  if (!name_fits(record.name, kPresetNameSize, "the preset name", why)) return false;
  for (int c = 0; c < type; ++c) {
    if (!name_fits(record.channel[c].name, kChannelNameSize, "the name of channel " + std::to_string(c + 1), why)) {
      return false;
    }
  }
  return true;
}

// The file made of `body` and its checksum line passes the reader's own
// check, as opening it will.
bool reads_back(const std::string& body, std::uint16_t crc, std::string* why) {
  std::string file = body;
  xml_out line;
  line.mem = &file;
  write_checksum_line(&line, crc);
  preset_record scratch{};
  const int result =
      xml_read_bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &scratch, kReadPreset);
  if (result == kReadOk) return true;
  *why = std::string("it would read as invalid (") + read_result_text(result) + ")";
  return false;
}

}  // namespace

bool xml_writable(const preset_record& record, int type, std::string* reason) {
  std::string why;
  if (!valid_device_type(type)) {
    why = "unknown device type";
  } else {
    (void)names_fit(record, type, &why);
  }
  if (reason) *reason = why;
  return why.empty();
}

int xml_write(const std::string& path, const preset_record& record, int type, std::string* reason) {
  if (reason) reason->clear();
  if (!valid_device_type(type)) return fail(reason, int{kWriteCannotCreate}, "unknown device type");
  // Before anything is made, so that the old file stays as it is.
  std::string why;
  if (!xml_writable(record, type, &why)) return fail(reason, int{kWriteNotReadable}, why);

  std::string body;
  body.reserve(kFormatReserve);
  xml_out format;
  format.mem = &body;
  write_body(&format, record, type);
  const std::uint16_t crc = crc16_bytes(kCrcInit, body.data(), body.size());
  // The names were the one way known to make such a file; this catches any
  // other.
  if (!reads_back(body, crc, &why)) return fail(reason, int{kWriteNotReadable}, why);

  std::string target;
  mode_t mode = 0;
  if (!output_target(path, &target, &mode, reason)) return kWriteCannotCreate;
  temp_output temp;
  if (!temp.create(target, mode, reason)) return kWriteCannotCreate;
  const int fd = temp.fd();

  std::FILE* fp = ::fdopen(fd, "wb");
  if (fp == nullptr) return fail(reason, int{kWriteCannotCreate}, system_reason(errno));
  (void)temp.take_fd();  // the stream closes it now
  // Unbuffered: the body is already one piece of memory, so each write below
  // goes to the file as it is, and a failure is seen at that write.
  std::setvbuf(fp, nullptr, _IONBF, 0);
  struct stream_closer {
    std::FILE* fp;
    ~stream_closer() {
      if (fp != nullptr) std::fclose(fp);
    }
  } closer{fp};

  xml_out state;
  state.fp = fp;
  send_bytes(&state, body.data(), body.size());

  // Read back through the same descriptor: a file that vanished or was
  // replaced meanwhile can never be the one put in place. One byte more than
  // was meant shows a file that grew.
  std::string on_disk;
  if (!read_back(fd, body.size() + 1, &on_disk)) return fail(reason, int{kWriteCannotCreate}, system_reason(errno));
  if (crc16_bytes(kCrcInit, on_disk.data(), on_disk.size()) != crc) {
    // A short write in the body ends here; its system error says why.
    const std::string short_why = state.error != 0 ? reason_of(state.sys_errno, "a write was short") : std::string();
    return fail(reason, int{kWriteChecksumDiffers}, short_why);
  }

  write_checksum_line(&state, crc);
  errno = 0;
  if (std::fflush(fp) != 0 || ::fsync(fd) != 0) short_write(&state, errno);
  closer.fp = nullptr;
  errno = 0;
  if (std::fclose(fp) != 0) short_write(&state, errno);
  if (state.error != 0) return fail(reason, int{kWriteShort}, reason_of(state.sys_errno, "a write was short"));

  if (!temp.rename_onto(target, reason)) return kWriteCannotCreate;
  return kWriteOk;
}

const char* write_result_text(int code) {
  switch (code) {
    case kWriteOk: return "code 0: written";
    case kWriteNotReadable: return "code 4: the file would not read back";
    case kWriteChecksumDiffers: return "code 7: checksum of the written file differs";
    case kWriteCannotCreate: return "code 32: the file cannot be created or reopened";
    case kWriteShort: return "code 33: a write was short";
    default: return "unknown write result";
  }
}

const char* write_result_description(int code) {
  const char* text = write_result_text(code);
  const char* after = std::strstr(text, ": ");
  return after ? after + 2 : text;
}

}  // namespace norvia
