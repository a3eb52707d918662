/*
 * Formats printf-style arguments through a fixed stack buffer.
 */
#include "filters/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace norvia {

std::string format_text(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  // Text past 511 characters is cut, still terminated.
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

}  // namespace norvia
