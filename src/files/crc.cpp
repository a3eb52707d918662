#include "files/crc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/byte_find.h"
#include "files/input_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvia {

namespace {

// One byte step of the reflected polynomial, bit by bit.
constexpr std::uint16_t crc16_step_bits(std::uint16_t crc, std::uint8_t byte) {
  crc ^= byte;
  for (int i = 0; i < 8; ++i) {
    crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

// The same step for every byte value, built at compile time, and for eight
// bytes at once: v[k][b] is the effect of byte b followed by k zero bytes.
// Every save and every read runs the checksum over the whole file; eight
// independent lookups per step make that several times cheaper than one
// byte after the other, with exactly the bit-by-bit result.
struct crc_table {
  std::uint16_t v[8][256];
  constexpr crc_table() : v() {
    for (int b = 0; b < 256; ++b) v[0][b] = crc16_step_bits(0, static_cast<std::uint8_t>(b));
    for (int k = 1; k < 8; ++k) {
      for (int b = 0; b < 256; ++b) {
        v[k][b] = static_cast<std::uint16_t>((v[k - 1][b] >> 8) ^ v[0][v[k - 1][b] & 0xFFu]);
      }
    }
  }
};
constexpr crc_table kTable;

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, std::uint8_t byte) {
  return static_cast<std::uint16_t>((crc >> 8) ^ kTable.v[0][(crc ^ byte) & 0xFFu]);
}

std::uint16_t crc16_string(std::uint16_t crc, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) crc = crc16_update(crc, static_cast<std::uint8_t>(*p));
  return crc;
}

std::uint16_t crc16_bytes(std::uint16_t crc, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  const auto& t = kTable.v;
  for (; n >= 8; n -= 8, p += 8) {
    const unsigned c = crc ^ (p[0] | (p[1] << 8));
    crc = static_cast<std::uint16_t>(t[7][c & 0xFFu] ^ t[6][c >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
                                     t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; n > 0; --n, ++p) crc = crc16_update(crc, *p);
  return crc;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What the checksum of the whole file must be, given the text captured
// from the last checksum line: the stored number, continued over that line.
// *fits (if given) false when the stored number does not fit in 16 bits.
std::uint16_t expected_for(const unsigned char* captured, std::size_t len, bool* fits) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const int d = hex_digit(static_cast<char>(captured[i]));
    if (d < 0) break;
    value = std::min<std::uint32_t>((value << 4) | static_cast<std::uint32_t>(d), 0x10000u);
  }
  if (fits) *fits = value <= 0xFFFFu;
  std::uint16_t crc = static_cast<std::uint16_t>(value);
  crc = crc16_string(crc, "<!-->");
  crc = crc16_bytes(crc, captured, len);
  return crc16_string(crc, "</!-->\n");
}

// The scan for the stored checksum, one byte at a time. Line ends are
// normalised first (CR becomes LF, an LF right after a CR is skipped). The
// scan keeps the current tag and the text run since the last tag; "<" in a
// tag, ">" outside one, a tag of more than 63 characters or a text run of
// more than 63 (62 after a closing tag) end it. A tag "!--" switches
// capturing on, "/!--" off; while on, the text after a tag is captured, and
// the last captured text is the stored checksum.
class checksum_scan {
 public:
  // false once the scan has ended; later bytes change nothing.
  bool feed(unsigned char b) {
    const bool after_cr = prev_cr_;
    prev_cr_ = (b == '\r');
    if (b == '\n' && after_cr) return true;
    if (b == '\r') b = '\n';
    if (in_tag_) {
      if (b == '<') return false;
      if (b == '>') {
        in_tag_ = false;
        const bool close = tag_len_ > 0 && tag_[0] == '/';
        const char* t = close ? tag_ + 1 : tag_;
        if (tag_len_ == (close ? 4u : 3u) && t[0] == '!' && t[1] == '-' && t[2] == '-') capturing_ = !close;
        after_close_ = close;
        text_len_ = 0;
        if (capturing_) captured_len_ = 0;
        return true;
      }
      if (tag_len_ >= kMax) return false;
      if (tag_len_ < sizeof tag_) tag_[tag_len_] = static_cast<char>(b);
      ++tag_len_;
      return true;
    }
    if (b == '>') return false;
    if (b == '<') {
      in_tag_ = true;
      tag_len_ = 0;
      return true;
    }
    if (text_len_ >= (after_close_ ? kMax - 1 : kMax)) return false;
    ++text_len_;
    if (capturing_) captured_[captured_len_++] = static_cast<char>(b);
    return true;
  }

  // The same over a block of bytes: runs of ordinary bytes are taken whole,
  // the rest one at a time.
  bool feed_block(const unsigned char* p, std::size_t n) {
    std::size_t pos = 0;
    while (pos < n) {
      if (prev_cr_ && p[pos] == '\n') {  // the LF of a CR LF
        prev_cr_ = false;
        ++pos;
        continue;
      }
      const std::size_t q = find_special<false>(p, pos, n, '<', '>', '\r', '\r', '\r');
      if (q > pos && !ordinary_run(p + pos, q - pos)) return false;
      if (q == n) return true;
      if (!feed(p[q])) return false;
      pos = q + 1;
    }
    return true;
  }

  // The value crc16 over the whole file must equal; *fits (if given) false
  // when the stored number does not fit in 16 bits.
  std::uint16_t expected(bool* fits) const {
    return expected_for(reinterpret_cast<const unsigned char*>(captured_), captured_len_, fits);
  }

 private:
  static constexpr std::size_t kMax = 63;  // characters of a tag or a text run

  // `run` ordinary bytes, exactly as feed would take them one by one.
  bool ordinary_run(const unsigned char* p, std::size_t run) {
    prev_cr_ = false;
    if (in_tag_) {
      for (std::size_t k = 0; k < run && tag_len_ + k < sizeof tag_; ++k) tag_[tag_len_ + k] = static_cast<char>(p[k]);
      if (tag_len_ + run > kMax) return false;
      tag_len_ += run;
      return true;
    }
    const std::size_t room = (after_close_ ? kMax - 1 : kMax) - text_len_;  // the text run never passes its limit
    const std::size_t take = std::min(run, room);
    if (capturing_) {
      std::memcpy(captured_ + captured_len_, p, take);
      captured_len_ += take;
    }
    text_len_ += take;
    return run <= room;
  }

  char tag_[4] = {};  // only "!--" and "/!--" matter
  std::size_t tag_len_ = 0;
  char captured_[kMax] = {};
  std::size_t captured_len_ = 0;  // never more than the text run
  std::size_t text_len_ = 0;
  bool in_tag_ = false;
  bool capturing_ = false;
  bool after_close_ = false;
  bool prev_cr_ = false;
};

// The positions of "<" and ">" in the 64 bytes from base (fewer at the end
// of the data); false when one of them is a CR.
bool angle_brackets(const unsigned char* data, std::size_t n, std::size_t base, std::uint64_t* mask) {
  std::uint64_t m = 0;
#if defined(__SSE2__)
  if (base + 64 <= n) {
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i cr = _mm_set1_epi8('\r');
    unsigned crs = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + 16 * k));
      crs |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr)));
      m |= static_cast<std::uint64_t>(static_cast<unsigned>(
               _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt)))))
           << (16 * k);
    }
    *mask = m;
    return crs == 0;
  }
#endif
  const std::size_t end = std::min(base + 64, n);
  for (std::size_t k = base; k < end; ++k) {
    if (data[k] == '\r') return false;
    if (data[k] == '<' || data[k] == '>') m |= std::uint64_t{1} << (k - base);
  }
  *mask = m;
  return true;
}

// The same scan for data without a CR, which is every file the writer makes:
// with no line ends to normalise only the positions of "<" and ">" matter,
// and the captured text is a range of the data. false (and nothing set)
// when the data holds a CR before the scan ends.
//
// The checksum of every byte is computed on the way, a block of 64 bytes
// when the scan takes it, so that the processor works on both at once; *crc
// is that checksum (when the result is true).
bool quick_scan(const unsigned char* data, std::size_t n, std::uint16_t* expected, bool* fits, std::uint16_t* crc) {
  constexpr std::size_t kMax = 63;
  std::size_t base = 0;
  std::uint64_t mask = 0;
  std::uint16_t sum = kCrcInit;
  if (n > 0) {
    if (!angle_brackets(data, n, 0, &mask)) return false;
    sum = crc16_bytes(sum, data, std::min<std::size_t>(64, n));
  }
  // The next "<" or ">", or n at the end of the data; false on a CR.
  std::size_t q = 0;
  const auto next = [&]() {
    while (mask == 0) {
      base += 64;
      if (base >= n) {
        q = n;
        return true;
      }
      if (!angle_brackets(data, n, base, &mask)) return false;
      sum = crc16_bytes(sum, data + base, std::min<std::size_t>(64, n - base));
    }
    q = base + static_cast<std::size_t>(__builtin_ctzll(mask));
    mask &= mask - 1;
    return true;
  };
  std::size_t start = 0;  // of the current text run
  std::size_t captured = 0, captured_len = 0;
  bool capturing = false, after_close = false;
  for (;;) {
    // Text up to the next "<".
    if (!next()) return false;
    const std::size_t run = q - start;
    const std::size_t limit = after_close ? kMax - 1 : kMax;
    if (capturing) captured_len = std::min(run, limit);
    if (q == n || run > limit || data[q] == '>') break;
    // A tag up to the next ">".
    const std::size_t t = q + 1;
    if (!next()) return false;
    if (q == n || q - t > kMax || data[q] == '<') break;
    const std::size_t len = q - t;
    if (data[t] != '/' && data[t] != '!') {
      after_close = false;
    } else {
      const bool close = len > 0 && data[t] == '/';
      const unsigned char* name = data + t + (close ? 1 : 0);
      if (len == (close ? 4u : 3u) && name[0] == '!' && name[1] == '-' && name[2] == '-') capturing = !close;
      after_close = close;
    }
    start = q + 1;
    if (capturing) {
      captured = q + 1;
      captured_len = 0;
    }
  }
  *expected = expected_for(data + captured, captured_len, fits);
  const std::size_t taken = std::min(base + 64, n);  // the blocks summed so far
  *crc = crc16_bytes(sum, data + taken, n - taken);
  return true;
}

// The same scan for files of the writer's form, whose markup the scan
// would pass without stopping: every "<" and ">" in turn, no CR, no run of
// text or tag text longer than 62 (the shortest limit). Checked 64 bytes at
// a time with bit masks; then only the tags that start with "!" or "/!"
// decide what is captured. false (and nothing set) when the data is not of
// that form (or larger than 8 KiB); quick_scan then takes it.
bool bulk_scan(const unsigned char* data, std::size_t n, std::uint16_t* expected, bool* fits, std::uint16_t* crc) {
  constexpr std::size_t kWords = 128;
  constexpr std::size_t kMaxGap = 62;
  constexpr std::size_t kMaxMarks = 8;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::size_t words = (n + 63) / 64;
  if (n == 0 || words > kWords) return false;
  std::uint64_t lt[kWords], gt[kWords];
  std::size_t marks[kMaxMarks];  // the "!" of each tag starting "!" or "/!"
  std::size_t mark_count = 0;
  std::uint16_t sum = kCrcInit;
  bool in_tag = false;
  std::size_t last = kNone;  // the last "<" or ">" so far
  std::uint64_t carry_lt = 0, carry_slash = 0;
  for (std::size_t w = 0; w < words; ++w) {
    const std::size_t base = w * 64;
    const std::size_t len = std::min<std::size_t>(64, n - base);
    std::uint64_t l = 0, g = 0, bang = 0, slash = 0;
    bool cr = false;
#if defined(__SSE2__)
    if (len == 64) {
      const __m128i vlt = _mm_set1_epi8('<');
      const __m128i vgt = _mm_set1_epi8('>');
      const __m128i vbang = _mm_set1_epi8('!');
      const __m128i vslash = _mm_set1_epi8('/');
      const __m128i vcr = _mm_set1_epi8('\r');
      unsigned crs = 0;
      for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + 16 * k));
        const auto bits = [](__m128i m) {
          return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        l |= bits(_mm_cmpeq_epi8(x, vlt)) << (16 * k);
        g |= bits(_mm_cmpeq_epi8(x, vgt)) << (16 * k);
        bang |= bits(_mm_cmpeq_epi8(x, vbang)) << (16 * k);
        slash |= bits(_mm_cmpeq_epi8(x, vslash)) << (16 * k);
        crs |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, vcr)));
      }
      cr = crs != 0;
    } else
#endif
    {
      for (std::size_t k = 0; k < len; ++k) {
        const unsigned char b = data[base + k];
        const std::uint64_t bit = std::uint64_t{1} << k;
        if (b == '<') l |= bit;
        if (b == '>') g |= bit;
        if (b == '!') bang |= bit;
        if (b == '/') slash |= bit;
        if (b == '\r') cr = true;
      }
    }
    if (cr) return false;
    sum = crc16_bytes(sum, data + base, len);
    lt[w] = l;
    gt[w] = g;
    const std::uint64_t both = l | g;
    if (both == 0) {
      if (w + 1 < words || in_tag) return false;  // (a tag at the end would not matter, but it is rare)
      continue;
    }
    const std::size_t first = base + static_cast<std::size_t>(__builtin_ctzll(both));
    if ((last == kNone ? first : first - last - 1) > kMaxGap) return false;
    last = base + 63 - static_cast<std::size_t>(__builtin_clzll(both));
    // In turn: the parity of the marks so far says text (0) or tag (1)
    // before each byte; "<" belongs in text, ">" in a tag.
    std::uint64_t parity = both;
    for (int shift = 1; shift < 64; shift <<= 1) parity ^= parity << shift;
    if (in_tag) parity = ~parity;
    const std::uint64_t before = parity ^ both;
    if ((l & before) != 0 || (g & ~before) != 0) return false;
    if (__builtin_popcountll(both) & 1) in_tag = !in_tag;
    // "!" right after "<", or after "</".
    const std::uint64_t after_lt = (l << 1) | carry_lt;
    const std::uint64_t after_lt_slash = after_lt & slash;
    std::uint64_t found = (after_lt & bang) | (((after_lt_slash << 1) | carry_slash) & bang);
    carry_lt = l >> 63;
    carry_slash = after_lt_slash >> 63;
    for (; found != 0; found &= found - 1) {
      if (mark_count == kMaxMarks) return false;
      marks[mark_count++] = base + static_cast<std::size_t>(__builtin_ctzll(found));
    }
  }
  if (!in_tag && last != kNone && n - last - 1 > kMaxGap) return false;
  if (!in_tag && last == kNone && n > kMaxGap) return false;

  // The next ">" at or after p, or kNone; the last "<" or ">" before p, or kNone.
  const auto next_gt = [&](std::size_t p) {
    for (std::size_t w = p / 64; w < words; ++w) {
      const std::uint64_t m = w == p / 64 ? gt[w] >> (p % 64) << (p % 64) : gt[w];
      if (m != 0) return w * 64 + static_cast<std::size_t>(__builtin_ctzll(m));
    }
    return kNone;
  };
  const auto previous_mark = [&](std::size_t p) {
    for (std::size_t w = p / 64 + 1; w-- > 0;) {
      std::uint64_t m = lt[w] | gt[w];
      if (w == p / 64) m &= p % 64 == 0 ? 0 : ~std::uint64_t{0} >> (64 - p % 64);
      if (m != 0) return w * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(m));
    }
    return kNone;
  };
  const auto text_before = [&](std::size_t p, std::size_t* start) {
    const std::size_t m = previous_mark(p);
    *start = m == kNone ? 0 : m + 1;
  };

  // Only a tag "!--" switches capturing on and "/!--" off; while it is on,
  // each tag's end starts the captured text anew.
  bool capturing = false;
  std::size_t captured = 0, captured_len = 0;
  for (std::size_t k = 0; k < mark_count; ++k) {
    const std::size_t bang_at = marks[k];
    const bool close = data[bang_at - 1] == '/';
    const std::size_t open_at = bang_at - (close ? 2 : 1);  // its "<"
    const std::size_t end = next_gt(bang_at);
    if (end == kNone) break;  // the data ends inside it
    const std::size_t tag_len = end - open_at - 1;
    if (tag_len != (close ? 4u : 3u) || data[bang_at + 1] != '-' || data[bang_at + 2] != '-') continue;
    if (!close) {
      capturing = true;
    } else if (capturing) {
      // The text that was captured last: the one right before this tag.
      text_before(open_at, &captured);
      captured_len = open_at - captured;
      capturing = false;
    }
  }
  if (capturing) {
    // On to the end: the text after the last tag, or before the "<" of a
    // tag the data ends in.
    if (in_tag) {
      text_before(last, &captured);
      captured_len = last - captured;
    } else {
      captured = last + 1;
      captured_len = n - captured;
    }
  }
  *expected = expected_for(data + captured, captured_len, fits);
  *crc = sum;
  return true;
}

bool read_all(const std::string& path, std::string* data, bool* opened, std::string* reason) {
  const bool ok = read_input_file(path, data, reason);
  if (opened) *opened = ok;
  return ok;
}

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::uint16_t crc16_file(const std::string& path, bool* opened) {
  std::string data;
  if (!read_all(path, &data, opened, nullptr)) return kCrcInit;
  return crc16_bytes(kCrcInit, data.data(), data.size());
}

std::uint16_t crc_seek_bytes(const unsigned char* data, std::size_t n, bool* fits) {
  checksum_scan scan;
  scan.feed_block(data, n);
  return scan.expected(fits);
}

bool crc_bytes_valid(const unsigned char* data, std::size_t n) {
  std::uint16_t crc;
  bool fits = false;
  std::uint16_t expected;
  if (!bulk_scan(data, n, &expected, &fits, &crc) && !quick_scan(data, n, &expected, &fits, &crc)) {
    // CR line ends: the byte-wise scan normalises them.
    crc = crc16_bytes(kCrcInit, data, n);
    checksum_scan scan;
    scan.feed_block(data, n);
    expected = scan.expected(&fits);
  }
  return fits && crc == expected;
}

std::uint16_t crc_seek(const std::string& path, bool* opened, bool* fits) {
  std::string data;
  if (!read_all(path, &data, opened, nullptr)) {
    if (fits) *fits = false;
    return kCrcInit;
  }
  return crc_seek_bytes(bytes_of(data), data.size(), fits);
}

bool crc_file_valid(const std::string& path, bool* opened) {
  std::string data;
  if (!read_all(path, &data, opened, nullptr)) return false;
  return crc_bytes_valid(bytes_of(data), data.size());
}

}  // namespace norvia
